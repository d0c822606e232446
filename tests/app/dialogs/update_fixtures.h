/*
 * Builds the byte inputs that the update tests hand to a local server, and the folder views they
 * compare afterwards. TarArchive writes entries through libarchive into a fixed in-memory buffer,
 * while CabArchive assembles a cabinet byte by byte with little-endian helpers. Sha256Hex gives
 * the checksum text a control file carries. Snapshot turns a folder tree into a sorted map from
 * relative path to rights plus content. Two snapshots are equal only when no entry was added,
 * removed, rewritten or given other rights.
 */
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace dravik::testing {

// One entry of an archive built for a test.
struct ArchiveEntry {
  // Path written into the archive exactly as given; the tests use it to plant names with "./",
  // "..", absolute roots or backslashes.
  QByteArray name;
  // Content bytes; TarArchive writes them only for File entries, while CabArchive stores them for
  // every entry.
  QByteArray data;
  enum Kind { File, Folder, Symlink, Hardlink, Device } kind = File;
  // Target of a Symlink or Hardlink entry; the other kinds ignore it.
  QByteArray link_target;
};

// A ustar archive of `entries`, as a server would send it.
inline QByteArray TarArchive(const std::vector<ArchiveEntry>& entries) {
  archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  // The whole archive must fit in these 64 KiB; archive_write_open_memory reports how many bytes
  // it filled through `used`.
  QByteArray out(64 * 1024, '\0');
  size_t used = 0;
  archive_write_open_memory(a, out.data(), static_cast<size_t>(out.size()), &used);
  for (const ArchiveEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.constData());
    // Default rights for every kind; the Folder case raises them to 0755.
    archive_entry_set_perm(entry, 0644);
    switch (e.kind) {
      case ArchiveEntry::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, e.data.size());
        break;
      case ArchiveEntry::Folder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        archive_entry_set_perm(entry, 0755);
        break;
      case ArchiveEntry::Symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, e.link_target.constData());
        break;
      case ArchiveEntry::Hardlink:
        // A hard link is a regular-file header that points at link_target and carries no data of
        // its own.
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, e.link_target.constData());
        break;
      case ArchiveEntry::Device:
        archive_entry_set_filetype(entry, AE_IFCHR);
        archive_entry_set_rdev(entry, 0x0103);
        break;
    }
    archive_write_header(a, entry);
    // Only regular files have a body; every other kind is written as a header alone.
    if (e.kind == ArchiveEntry::File) archive_write_data(a, e.data.constData(), e.data.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
  // Cuts the unused tail of the preallocated buffer, so the result is exactly the bytes libarchive
  // produced.
  out.truncate(static_cast<qsizetype>(used));
  return out;
}

// A cabinet of plain files, stored without compression (one folder, one data block).
inline QByteArray CabArchive(const std::vector<ArchiveEntry>& entries) {
  // Little-endian writers: u16 emits the low byte first, and u32 emits its low half and then its
  // high half.
  const auto u16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
  const auto u32 = [&u16](QByteArray& b, quint32 v) {
    u16(b, quint16(v & 0xFFFF));
    u16(b, quint16(v >> 16));
  };
  QByteArray files;
  QByteArray data;
  for (const ArchiveEntry& e : entries) {
    // Each file record holds the size, the offset of its bytes within the folder's data
    // (data.size() before appending), the folder index, date, time and attributes, then the
    // NUL-terminated name, so it takes 16 bytes plus the name length plus one.
    u32(files, quint32(e.data.size()));
    u32(files, quint32(data.size()));
    u16(files, 0);       // folder
    u16(files, 0x5A21);  // 1 Jan 2025
    u16(files, 0);
    u16(files, 0x20);  // archive attribute
    files.append(e.name).append('\0');
    data.append(e.data);
  }
  // 36 is the header from "MSCF" through the last u16 before the folder (4 + 5×4 + 2 + 5×2), and 8
  // is the folder record (u32 + two u16). For one entry "texts\it.txt" holding "Ciao", the file
  // records take 16 + 13 = 29 bytes, so data_start is 73, the block is 8 + 4 = 12 bytes and the
  // cabinet is 85 bytes long.
  const quint32 header_size = 36, folder_size = 8;
  const quint32 data_start = header_size + folder_size + quint32(files.size());
  QByteArray block;
  u32(block, 0);  // no checksum
  // Both sizes equal the raw data length because the single block is stored uncompressed.
  u16(block, quint16(data.size()));
  u16(block, quint16(data.size()));
  block.append(data);
  QByteArray cab("MSCF");
  u32(cab, 0);
  // Total cabinet length: header, folder, file records and the one data block.
  u32(cab, data_start + quint32(block.size()));
  u32(cab, 0);
  // Offset of the first file record, directly after the header and the folder.
  u32(cab, header_size + folder_size);
  u32(cab, 0);
  cab.append(char(3)).append(char(1));
  // One folder; every file record above names folder 0.
  u16(cab, 1);
  u16(cab, quint16(entries.size()));
  u16(cab, 0);
  u16(cab, 0);
  u16(cab, 0);
  // Folder record: where its single data block starts, followed by its block count and its
  // compression type.
  u32(cab, data_start);
  u16(cab, 1);
  u16(cab, 0);  // stored
  // The order matches the offsets written above: header and folder, then the file records, then
  // the block.
  return cab + files + block;
}

// Lowercase hex text of the SHA-256 digest, 64 characters, in the form a control file's Sha256
// value takes.
inline QByteArray Sha256Hex(const QByteArray& data) {
  return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// Every file and folder below `folder` (hidden ones too) with its bytes and rights.
inline QMap<QString, QByteArray> Snapshot(const QString& folder) {
  QMap<QString, QByteArray> snapshot;
  // NoDotAndDotDot keeps "." and ".." out, while Hidden and System make dot files and special
  // entries count too.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    // Rights come first, so a change of permissions alone is enough to make two entries differ.
    QByteArray value = QByteArray::number(int(info.permissions())) + ':';
    // Tested before isFile because QFileInfo::isFile follows links; for a link, the target text is
    // compared rather than what it points to.
    if (info.isSymLink()) {
      value += "link->" + info.symLinkTarget().toUtf8();
    } else if (info.isFile()) {
      QFile f(path);
      f.open(QIODevice::ReadOnly);
      value += f.readAll();
    } else {
      value += "<dir>";
    }
    // Keys are relative paths with '/' separators; QMap keeps them sorted, which the tests rely on
    // when they compare keys() with a literal list.
    snapshot.insert(QDir(folder).relativeFilePath(path), value);
  }
  return snapshot;
}

}  // namespace dravik::testing
