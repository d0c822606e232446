#pragma once

#include <QString>
#include <QStringList>

namespace dravik {

// The most entries an update archive may hold: far more than a release of the program has.
inline constexpr int kMaxUpdateArchiveEntries = 10000;

// Unpacks a tar (plain or compressed with gzip, bzip2 or xz) or CAB archive of an update into
// `folder`. An archive of more than kMaxUpdateArchiveEntries entries is refused before anything
// is unpacked, and no other compression is read. Only plain files and folders are taken; an entry
// with an absolute path, a "..", a link, a device or any other special kind refuses the whole
// archive, as does an entry larger than the rest of `max_total` bytes. The names of the files
// unpacked, relative to `folder`, go to `files`. False with the reason in `error`; what was
// unpacked so far is left for the caller to remove.
bool ExtractUpdateArchive(const QString& archive, const QString& folder, qint64 max_total,
                          QStringList& files, QString& error);

}  // namespace dravik
