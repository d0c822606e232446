// The update's archive reader: which compressions it reads and how many entries it takes.
#include "app/dialogs/update/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/environment_value.h"
#include "support/file_size_limit.h"
#include "update_fixtures.h"

namespace dravik {
namespace {

using testing::Snapshot;

// ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A tar archive of `count` files of `content`, compressed by `add_filter`, written to `path`.
bool WriteTar(const QString& path, int count, int (*add_filter)(archive*),
              const QByteArray& content = "x") {
  // Entries are written in pax restricted format through the given compression filter. The result
  // is false if opening, any header or data write, or the close fails.
  archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  add_filter(a);
  const QByteArray name = QFile::encodeName(path);
  bool ok = archive_write_open_filename(a, name.constData()) == ARCHIVE_OK;
  for (int k = 0; ok && k < count; ++k) {
    archive_entry* entry = archive_entry_new();
    // Names doc/0.txt, doc/1.txt, and so on, which the first test expects back in this order.
    const QByteArray entry_name = "doc/" + QByteArray::number(k) + ".txt";
    archive_entry_set_pathname(entry, entry_name.constData());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, content.size());
    ok = archive_write_header(a, entry) == ARCHIVE_OK &&
         archive_write_data(a, content.constData(), static_cast<size_t>(content.size())) ==
             content.size();
    archive_entry_free(entry);
  }
  // close runs even after a failed write, and its result is combined with ok; the archive is freed
  // in every case.
  ok = archive_write_close(a) == ARCHIVE_OK && ok;
  archive_write_free(a);
  return ok;
}

TEST(UpdateArchiveReader, ReadsTarCompressedWithGzipBzip2OrXz) {
  // Each compression, from none to xz, must unpack the same three entries.
  const std::pair<const char*, int (*)(archive*)> cases[] = {
      {"a.tar", archive_write_add_filter_none},
      {"a.tar.gz", archive_write_add_filter_gzip},
      {"a.tar.bz2", archive_write_add_filter_bzip2},
      {"a.tar.xz", archive_write_add_filter_xz},
  };
  for (const auto& [name, filter] : cases) {
    QTemporaryDir dir;
    const QString archive_path = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(WriteTar(archive_path, 3, filter)) << name;
    QStringList files;
    QString error;
    EXPECT_TRUE(ExtractUpdateArchive(archive_path, dir.filePath(QStringLiteral("out")), 1 << 20,
                                     files, error))
        << name << ": " << error.toStdString();
    EXPECT_EQ(files, (QStringList{"doc/0.txt", "doc/1.txt", "doc/2.txt"})) << name;
  }
}

// libarchive would hand these to lzop, lrzip or grzip from the PATH: none may be started.
TEST(UpdateArchiveReader, CompressionsThatNeedAProgramAreRefusedWithoutStartingOne) {
  QTemporaryDir dir;
  // Fake programs in a folder placed first on PATH; each appends its name to `ran` and exits with
  // 1, so any start leaves that file behind.
  const QString bin = dir.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString ran = dir.filePath(QStringLiteral("ran"));
  for (const char* program : {"lzop", "lrzip", "grzip"}) {
    const QString path = bin + u'/' + QString::fromLatin1(program);
    WriteFile(path, "#!/bin/sh\necho " + QByteArray(program) + " >> " + QFile::encodeName(ran) +
                        "\nexit 1\n");
    // Executable by the owner, so they would really run if started.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QByteArray path_value = QFile::encodeName(bin) + ':' + qgetenv("PATH");
  testing::EnvironmentValue path("PATH", &path_value);

  // Each case is a short header of the named compression followed by 512 zero bytes.
  const QByteArray padding(512, '\0');
  const std::pair<const char*, QByteArray> cases[] = {
      {"lzop", QByteArray("\x89LZO\x00\r\n\x1a\n\x10\x30\x20\xa0\x09\x40\x01\x05", 17) + padding},
      {"lrzip", QByteArray("LRZI\x00\x06", 6) + padding},
      {"grzip", QByteArray("GRZipII\x00\x02\x04:)", 12) + padding},
  };
  for (const auto& [what, bytes] : cases) {
    const QString archive_path = dir.filePath(QStringLiteral("update.tar"));
    WriteFile(archive_path, bytes);
    const QString out = dir.filePath(QStringLiteral("out"));
    QStringList files;
    QString error;
    // A refusal must set an error, list no files and leave `out` empty.
    EXPECT_FALSE(ExtractUpdateArchive(archive_path, out, 1 << 20, files, error)) << what;
    EXPECT_FALSE(error.isEmpty()) << what;
    EXPECT_TRUE(files.isEmpty()) << what;
    EXPECT_TRUE(Snapshot(out).isEmpty()) << what;
  }
  QFile started(ran);
  // If the file exists, its contents name the programs that ran and appear in the failure message.
  EXPECT_FALSE(started.exists()) << (started.open(QIODevice::ReadOnly)
                                         ? started.readAll().toStdString()
                                         : "");
}

// An archive of many tiny files unpacks to little but could fill the folder with entries.
TEST(UpdateArchiveReader, MoreEntriesThanAReleaseHoldsAreRefusedBeforeAnythingIsUnpacked) {
  // Exactly at the limit, and one past it.
  for (const int count : {kMaxUpdateArchiveEntries, kMaxUpdateArchiveEntries + 1}) {
    QTemporaryDir dir;
    const QString archive_path = dir.filePath(QStringLiteral("many.tar.gz"));
    ASSERT_TRUE(WriteTar(archive_path, count, archive_write_add_filter_gzip));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    QStringList files;
    QString error;
    const bool unpacked = ExtractUpdateArchive(archive_path, out, 1 << 20, files, error);
    if (count <= kMaxUpdateArchiveEntries) {
      EXPECT_TRUE(unpacked) << error.toStdString();
      EXPECT_EQ(files.size(), count);
    } else {
      EXPECT_FALSE(unpacked);
      // The message names the limit.
      EXPECT_EQ(error, QStringLiteral("the archive holds more than 10000 entries"));
      EXPECT_TRUE(files.isEmpty());
      // Nothing is written into `out` before the refusal.
      EXPECT_TRUE(Snapshot(out).isEmpty());
    }
  }
}

// A program file cut short by a full disk must not be staged as if it were whole.
TEST(UpdateArchiveReader, AFileTheDiskCannotHoldFailsTheArchive) {
  QTemporaryDir dir;
  const QString archive_path = dir.filePath(QStringLiteral("update.tar"));
  const QByteArray content(3000, 'p');
  ASSERT_TRUE(WriteTar(archive_path, 1, archive_write_add_filter_none, content));
  const QString out = dir.filePath(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(out));

  // The lambda runs under a size limit of 1000 that the 3000-byte entry cannot fit. It packs the
  // result flag and the error into one byte string, "1" or "0" followed by the error text.
  const testing::LimitedRun run = testing::RunWithFileSizeLimit(1000, [&] {
    QStringList files;
    QString error;
    const bool unpacked = ExtractUpdateArchive(archive_path, out, 1 << 20, files, error);
    return QByteArray(unpacked ? "1" : "0") + error.toUtf8();
  });
  EXPECT_TRUE(run.ended_cleanly);
  // Refusal, with the cannot-write message naming the entry.
  EXPECT_EQ(run.report, QByteArray("0cannot write \"doc/0.txt\""));

  QStringList files;
  QString error;
  // Without the limit the same archive unpacks completely to another folder, so the failure above
  // came from the limit alone.
  ASSERT_TRUE(ExtractUpdateArchive(archive_path, dir.filePath(QStringLiteral("room")), 1 << 20,
                                   files, error))
      << error.toStdString();
  QFile unpacked(dir.filePath(QStringLiteral("room/doc/0.txt")));
  ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
  EXPECT_EQ(unpacked.readAll(), content);
}

}  // namespace
}  // namespace dravik
