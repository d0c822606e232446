/*
 * Keeps one pending restart, program and arguments, until the end of the run; a later request
 * replaces an earlier one.
 */
#include "app/dialogs/update/restart.h"

#include <QProcess>
#include <optional>
#include <utility>

namespace dravik {

namespace {

std::optional<std::pair<QString, QStringList>>& Pending() {
  static std::optional<std::pair<QString, QStringList>> pending;
  return pending;
}

}  // namespace

void RequestRestart(const QString& program, const QStringList& arguments) {
  Pending() = std::make_pair(program, arguments);
}

bool RestartRequested() {
  return Pending().has_value();
}

void RestartIfRequested() {
  if (!Pending()) return;
  // Copied and cleared before starting, so a second call finds nothing and starts no second copy.
  const auto [program, arguments] = *Pending();
  Pending().reset();
  if (!QProcess::startDetached(program, arguments))
    qWarning("cannot start %s again", qPrintable(program));
}

}  // namespace dravik
