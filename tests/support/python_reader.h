#pragma once

#include <QString>
#include <QStringList>

namespace dravik::testing {

// What an independent reader (a Python script run by /usr/bin/python3) printed.
struct PythonOutput {
  int exit_code = -1;
  QString out;
  QString err;
};

// Runs `script` with `arguments` (sys.argv[1:]) and waits for it.
PythonOutput RunPython(const QString& script, const QStringList& arguments = {});

}  // namespace dravik::testing
