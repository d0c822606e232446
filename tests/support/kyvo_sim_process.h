/*
 * Starts the kyvo-sim tool as a child process with a link path in its own temporary folder, reads
 * the device path it prints as its first line, and stops it on destruction.
 */
#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace dravik::testing {

// kyvo-sim running for the length of a test; its device is reached through a link in a
// temporary folder.
class KyvoSimProcess {
 public:
  bool Start(const QStringList& options) {
    const QString program = QStringLiteral(DRAVIK_BINARY_DIR "/tools/kyvo-sim/kyvo-sim");
    if (!QFileInfo(program).isExecutable()) {
      error_ = program + QStringLiteral(" is not built");
      return false;
    }
    link_ = dir_.filePath(QStringLiteral("kyvo"));
    process_.start(program, QStringList{QStringLiteral("--link"), link_} + options);
    // Start only succeeds once the tool has printed something, waiting up to five seconds for each
    // step.
    if (!process_.waitForStarted(5000) || !process_.waitForReadyRead(5000)) {
      error_ = QStringLiteral("kyvo-sim did not start: ") + process_.errorString();
      return false;
    }
    device_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    // A first line not naming a /dev/ path fails Start without setting an error text.
    return device_.startsWith(QLatin1String("/dev/"));
  }
  ~KyvoSimProcess() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
  }
  const QString& Link() const { return link_; }
  const QString& Device() const { return device_; }
  const QString& Error() const { return error_; }
  QByteArray Log() { return process_.readAllStandardError(); }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  QString link_;
  QString device_;
  QString error_;
};

}  // namespace dravik::testing
