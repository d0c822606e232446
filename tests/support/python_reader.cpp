/*
 * Runs a Python script with python3 and collects its exit code and output.
 */
#include "support/python_reader.h"

#include <QProcess>

namespace dravik::testing {

PythonOutput RunPython(const QString& script, const QStringList& arguments) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          QStringList{QStringLiteral("-c"), script} + arguments);
  PythonOutput result;
  if (!p.waitForFinished(60000)) {
    result.err = QStringLiteral("python3 did not finish: ") + p.errorString();
    return result;
  }
  // A crash leaves exit_code at -1, as does a run that never finished within 60 seconds.
  result.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  result.out = QString::fromUtf8(p.readAllStandardOutput());
  result.err = QString::fromUtf8(p.readAllStandardError());
  return result;
}

}  // namespace dravik::testing
