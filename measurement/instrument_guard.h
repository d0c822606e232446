#pragma once

#include <QString>
#include <QStringView>

#include "platform/main_window_services.h"

namespace dravik {

// One instrument operation at a time, program-wide. The link's waits process window events,
// so without this a click or a timer could start a second exchange in the middle of the
// first. Whoever starts instrument traffic (a command, a dialog, the live display) takes the
// guard before opening the port and keeps it until the port is closed; a refused caller does
// nothing (and tells the user, see BusyText); timers just skip their turn while it is held.
// Take it only at the outermost step: it does not nest.
class InstrumentGuard {
 public:
  // `operation` names the holder in logs and in the refusal.
  explicit InstrumentGuard(QStringView operation);
  ~InstrumentGuard();
  InstrumentGuard(const InstrumentGuard&) = delete;
  InstrumentGuard& operator=(const InstrumentGuard&) = delete;

  bool Acquired() const { return acquired_; }
  explicit operator bool() const { return acquired_; }

  // Gives the guard up before the end of the scope.
  void Release();

  static bool Held();
  static QString Holder();  // empty when free
  // The message for a refused operation, in the active language.
  static QString BusyText(const MainWindowServices& services);

 private:
  bool acquired_ = false;
};

}  // namespace dravik
