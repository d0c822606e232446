#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace dravik::testing {

// Sets an environment variable (or removes it) for the length of a test.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, const QByteArray* value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value != nullptr) {
      qputenv(name, *value);
    } else {
      qunsetenv(name);
    }
  }
  ~EnvironmentValue() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

}  // namespace dravik::testing
