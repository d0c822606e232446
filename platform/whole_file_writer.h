#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

namespace dravik {

// Writes a file whole or not at all. The bytes go to a temporary file beside the target, which
// replaces the target only when every write, the flush and the close succeeded; on any failure
// the temporary file is removed and the old file stays byte for byte as it was. A replaced file
// keeps its permissions, and the new one is synced to disk before it takes the old one's place.
//
// QSaveFile alone is not enough: its commit() succeeds when its last buffered flush failed (a
// full disk), which leaves a truncated file in place of the old one. So the file is written
// unbuffered and every write is checked.
class WholeFileWriter {
 public:
  explicit WholeFileWriter(const QString& file_name);
  ~WholeFileWriter();  // an open write that was not committed is cancelled
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  bool Open();
  // Appends `bytes`; a short or failed write cancels the whole file and answers false.
  bool Write(QByteArrayView bytes);
  // For writers that stream into a device of their own (the PDF writer): its writes go through
  // Write(), so a failure among them makes Commit() fail.
  QIODevice& Device();
  // Puts the new file in place of the old one; false when anything failed, now or before.
  bool Commit();
  // Drops what was written; the old file stays as it was.
  void Cancel();

  bool Failed() const { return !error_.isEmpty(); }
  const QString& FileName() const { return file_name_; }
  // Why it failed ("No space left on device"); empty when nothing failed.
  const QString& ErrorString() const { return error_; }
  // The file's name and why it failed, for messages: "/path/name: No space left on device".
  QString ErrorText() const;

 private:
  class CheckedDevice : public QIODevice {
   public:
    explicit CheckedDevice(WholeFileWriter& owner) : owner_(owner) {}
    bool isSequential() const override { return true; }

   protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

   private:
    WholeFileWriter& owner_;
  };

  void Fail(const QString& reason);

  QString file_name_;
  QSaveFile file_;
  CheckedDevice device_;
  QString error_;
  bool committed_ = false;
};

// For files a library builds itself (dBase tables, workbooks): puts the finished file `finished`
// in place of `target` as the writer above does, with the target's permissions (a new file's
// when there is none) and synced to disk first. On failure `finished` is left for the caller to
// remove, the target stays as it was, and `error` (when given) gets the reason.
bool MoveIntoPlace(const QString& finished, const QString& target, QString* error = nullptr);

// Writes `bytes` as the whole file `file_name`. On failure `error` (when given) gets the file's
// name and the reason, and the old file is left as it was.
bool WriteWholeFile(const QString& file_name, QByteArrayView bytes, QString* error = nullptr);

}  // namespace dravik
