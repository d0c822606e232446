/*
 * Tests WholeFileWriter, which either replaces a file whole or leaves it as it was. Each test
 * starts with target.dat holding kOld. A file size limit from the test support makes writes fail
 * part-way, and the checks confirm that the old bytes remain, that no temporary file is left in
 * the folder, and that the error names the file. Other tests cover permissions kept on replace,
 * MoveIntoPlace with a file built elsewhere, a writer cancelled or dropped without commit, and a
 * target whose folder does not exist.
 */
#include "platform/whole_file_writer.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/file_size_limit.h"

namespace dravik {
namespace {

const QByteArray kOld = QByteArray("the old file, which must survive a failed write\n");

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// The ways a caller hands its bytes to the writer.
enum class Feed { OneWrite, Chunks, Device };

// The Chunks and Device feeds send 3000 bytes as 30 pieces of 100. No write result is checked, so
// Commit alone has to notice an earlier failure.
bool WriteThrough(WholeFileWriter& writer, Feed feed, const QByteArray& bytes) {
  if (!writer.Open()) return false;
  switch (feed) {
    case Feed::OneWrite:
      writer.Write(bytes);
      break;
    case Feed::Chunks:
      for (qsizetype i = 0; i < bytes.size(); i += 100)
        writer.Write(bytes.mid(i, 100));
      break;
    case Feed::Device:
      // As a streaming writer does: it looks at no result.
      for (qsizetype i = 0; i < bytes.size(); i += 100)
        writer.Device().write(bytes.mid(i, 100));
      break;
  }
  return writer.Commit();
}

class WholeFileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    target_ = dir_.filePath(QStringLiteral("target.dat"));
    WriteBytes(target_, kOld);
  }
  QTemporaryDir dir_;
  QString target_;
};

TEST_F(WholeFileWriterTest, AWriteThatCannotGrowTheFileKeepsTheOldOneAndSaysWhichFile) {
  struct Case {
    const char* what;
    qint64 limit;  // bytes the disk takes of the new file
    Feed feed;
  };
  const Case cases[] = {
      {"nothing fits, one write", 0, Feed::OneWrite},
      {"part fits, one write", 700, Feed::OneWrite},
      {"part fits, in chunks", 700, Feed::Chunks},
      {"part fits, through the device", 700, Feed::Device},
      {"nothing fits, through the device", 0, Feed::Device},
  };
  const QByteArray fresh(3000, 'n');
  for (const Case& c : cases) {
    // The lambda's bytes come back as run.report: "1" or "0" for the commit, a newline, then the
    // error text.
    const testing::LimitedRun run = testing::RunWithFileSizeLimit(c.limit, [&] {
      WholeFileWriter writer(target_);
      const bool committed = WriteThrough(writer, c.feed, fresh);
      return QByteArray::number(committed) + '\n' + writer.ErrorText().toUtf8();
    });
    ASSERT_TRUE(run.ended_cleanly) << c.what;
    // A leading "0" means Commit returned false.
    EXPECT_TRUE(run.report.startsWith("0\n")) << c.what << ": " << run.report.toStdString();
    EXPECT_TRUE(run.report.contains(target_.toUtf8() + ": ")) << c.what;
    // The name is followed by more than "0\n" and ": ", which take four characters, so a reason
    // must come after it.
    EXPECT_GT(run.report.size(), target_.size() + 4) << c.what << ": a reason follows the name";
    EXPECT_EQ(ReadBytes(target_), kOld) << c.what;
    // Only the target remains, so no temporary file was left behind.
    EXPECT_EQ(testing::NamesIn(dir_.path()), QStringList{QStringLiteral("target.dat")}) << c.what;

    // With room the same write goes through.
    WholeFileWriter writer(target_);
    EXPECT_TRUE(WriteThrough(writer, c.feed, fresh)) << c.what;
    EXPECT_FALSE(writer.Failed()) << c.what;
    EXPECT_EQ(ReadBytes(target_), fresh) << c.what;
    EXPECT_EQ(testing::NamesIn(dir_.path()), QStringList{QStringLiteral("target.dat")}) << c.what;
    // The old bytes are restored so the next case starts from the same file.
    WriteBytes(target_, kOld);
  }
}

TEST_F(WholeFileWriterTest, AReplacedFileKeepsItsPermissions) {
  const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(target_, mode));
  ASSERT_TRUE(WriteWholeFile(target_, "new"));
  EXPECT_EQ(ReadBytes(target_), "new");
  // The ReadUser and WriteUser flags describe the current user's access rather than the mode set,
  // so they are masked out before comparing.
  EXPECT_EQ(QFile::permissions(target_) & ~(QFile::ReadUser | QFile::WriteUser), mode);
}

TEST_F(WholeFileWriterTest, AFinishedFileTakesTheTargetsPlaceAndPermissions) {
  const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(target_, mode));
  const QString finished = dir_.filePath(QStringLiteral(".finished"));
  WriteBytes(finished, "built by a library");
  // MoveIntoPlace replaces the target's contents, gives it the target's permissions and removes
  // the source file.
  ASSERT_TRUE(MoveIntoPlace(finished, target_));
  EXPECT_EQ(ReadBytes(target_), "built by a library");
  EXPECT_EQ(QFile::permissions(target_) & ~(QFile::ReadUser | QFile::WriteUser), mode);
  EXPECT_FALSE(QFile::exists(finished));

  // A place it cannot go: the old file stays, the finished one is the caller's to remove.
  WriteBytes(finished, "again");
  QString error;
  // The target's folder does not exist, so the move fails, the error mentions the path, and the
  // finished file stays where it was.
  EXPECT_FALSE(MoveIntoPlace(finished, dir_.filePath(QStringLiteral("missing/x")), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("missing"))) << error.toStdString();
  EXPECT_EQ(ReadBytes(finished), "again");
  EXPECT_EQ(ReadBytes(target_), "built by a library");
}

TEST_F(WholeFileWriterTest, CancellingOrDroppingTheWriterKeepsTheOldFile) {
  {
    WholeFileWriter writer(target_);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("half of it"));
    writer.Cancel();
    // Once Cancel has been called, Commit fails.
    EXPECT_FALSE(writer.Commit());
  }
  {
    WholeFileWriter writer(target_);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("half of it"));
  }
  EXPECT_EQ(ReadBytes(target_), kOld);
  EXPECT_EQ(testing::NamesIn(dir_.path()), QStringList{QStringLiteral("target.dat")});
}

TEST_F(WholeFileWriterTest, AFileThatCannotBeCreatedIsReportedWithItsName) {
  const QString missing = dir_.filePath(QStringLiteral("no/such/folder/x.dat"));
  QString error;
  EXPECT_FALSE(WriteWholeFile(missing, "x", &error));
  // The error starts with the full path followed by ": ", and nothing is created.
  EXPECT_TRUE(error.startsWith(missing + QStringLiteral(": "))) << error.toStdString();
  EXPECT_FALSE(QFile::exists(missing));
}

}  // namespace
}  // namespace dravik
