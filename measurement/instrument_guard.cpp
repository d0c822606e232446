/*
 * Allows one instrument operation at a time through a flag and a holder name that all guards
 * share. A guard sets both only when they are free, and only that same guard clears them again, in
 * Release or in its destructor.
 */
#include "measurement/instrument_guard.h"

#include <QLoggingCategory>

namespace dravik {

Q_LOGGING_CATEGORY(lcGuard, "dravik.instrument", QtWarningMsg)

namespace {
// All instrument traffic runs on the user-interface thread; no lock is needed.
bool g_held = false;
QString g_holder;
}  // namespace

InstrumentGuard::InstrumentGuard(QStringView operation) {
  if (g_held) {
    qCDebug(lcGuard) << "refused" << operation << "while" << g_holder << "runs";
    // A refused guard keeps acquired_ false, so its destructor leaves the running holder's flag
    // alone.
    return;
  }
  g_held = true;
  g_holder = operation.toString();
  acquired_ = true;
}

InstrumentGuard::~InstrumentGuard() {
  Release();
}

void InstrumentGuard::Release() {
  if (!acquired_) return;
  acquired_ = false;
  g_held = false;
  g_holder.clear();
}

bool InstrumentGuard::Held() {
  return g_held;
}

QString InstrumentGuard::Holder() {
  return g_holder;
}

QString InstrumentGuard::BusyText(const MainWindowServices& services) {
  return services.WindowText(u"TTransForm", u"InstrumentBusy");
}

}  // namespace dravik
