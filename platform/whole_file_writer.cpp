/*
 * Writes through a QSaveFile opened unbuffered, so each write reaches the temporary file at once
 * and its failure is seen. The first failure is stored in error_ and cancels the save file; after
 * that, Write and Commit only answer false. CheckedDevice routes a streaming writer's output
 * through Write. MoveIntoPlace and WriteWholeFile are free-standing forms, for files already
 * finished and for a single byte array.
 */
#include "platform/whole_file_writer.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace dravik {

WholeFileWriter::WholeFileWriter(const QString& file_name)
    : file_name_(file_name), file_(file_name), device_(*this) {}

WholeFileWriter::~WholeFileWriter() {
  if (!committed_) Cancel();
}

bool WholeFileWriter::Open() {
  error_.clear();
  committed_ = false;
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    Fail(file_.errorString());
    return false;
  }
  device_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  return true;
}

bool WholeFileWriter::Write(QByteArrayView bytes) {
  if (Failed()) return false;
  if (!file_.isOpen()) {
    Fail(QStringLiteral("the file is not open"));
    return false;
  }
  qsizetype done = 0;
  while (done < bytes.size()) {
    // A write the disk cut short is tried again for the rest, which then tells the reason.
    const qint64 written = file_.write(bytes.data() + done, bytes.size() - done);
    if (written <= 0) {
      Fail(file_.errorString());
      return false;
    }
    done += written;
  }
  return true;
}

QIODevice& WholeFileWriter::Device() {
  return device_;
}

bool WholeFileWriter::Commit() {
  if (!Failed() && !file_.isOpen()) Fail(QStringLiteral("the file is not open"));
  if (!Failed() && (!file_.flush() || file_.error() != QFileDevice::NoError))
    Fail(file_.errorString());
  if (Failed()) return false;
  // device_ is closed before the commit, so a streaming writer cannot add bytes once the file is
  // in place.
  device_.close();
  if (!file_.commit()) {
    Fail(file_.errorString());
    return false;
  }
  // Marks success, so the destructor does not cancel.
  committed_ = true;
  return true;
}

void WholeFileWriter::Cancel() {
  // The device stays open: a streaming writer goes on writing and is refused quietly.
  if (!file_.isOpen()) return;
  // commit() after cancelWriting() removes the temporary file and leaves the target alone.
  file_.cancelWriting();
  file_.commit();
}

QString WholeFileWriter::ErrorText() const {
  return QDir::toNativeSeparators(file_name_) + QStringLiteral(": ") + error_;
}

void WholeFileWriter::Fail(const QString& reason) {
  // Only the first reason is kept. Later failures, such as writes refused after the cancel, leave
  // it as it was.
  if (Failed()) return;
  error_ = reason.isEmpty() ? QStringLiteral("write error") : reason;
  Cancel();
}

qint64 WholeFileWriter::CheckedDevice::writeData(const char* data, qint64 size) {
  // Returning -1 makes QIODevice::write fail for the streaming writer as well, so it learns of the
  // failure at once.
  return owner_.Write(QByteArrayView(data, size)) ? size : -1;
}

bool MoveIntoPlace(const QString& finished, const QString& target, QString* error) {
  const auto fail = [error](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  // A new file gets owner read-write and read for group and others, which is mode 0644.
  const QFile::Permissions permissions =
      QFile::exists(target)
          ? QFile::permissions(target)
          : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
  QFile::setPermissions(finished, permissions);
  QFile synced(finished);
  // fsync on a fresh read-only handle puts the finished data on disk before the rename gives it
  // the target's name.
  if (!synced.open(QIODevice::ReadOnly) || ::fsync(synced.handle()) != 0)
    return fail(
        QStringLiteral("cannot write %1 to the disk").arg(QDir::toNativeSeparators(target)));
  synced.close();
  // rename() replaces the target in one step; QFile::rename would refuse an existing one.
  if (::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) !=
      0) {
    return fail(QDir::toNativeSeparators(target) + QStringLiteral(": ") +
                QString::fromLocal8Bit(std::strerror(errno)));
  }
  return true;
}

bool WriteWholeFile(const QString& file_name, QByteArrayView bytes, QString* error) {
  WholeFileWriter writer(file_name);
  // Short-circuits: a failed Open skips Write and Commit. The destructor cancels whatever is left
  // uncommitted.
  const bool written = writer.Open() && writer.Write(bytes) && writer.Commit();
  if (!written && error) *error = writer.ErrorText();
  return written;
}

}  // namespace dravik
