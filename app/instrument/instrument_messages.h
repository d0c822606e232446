#pragma once

#include <QString>
#include <QStringView>

#include "platform/main_window_services.h"

namespace dravik {

// Text tables of the instrument windows.
inline constexpr QStringView kFileListTexts = u"TDateilisteForm";

// "Cannot open selected port: COM1"; `port` as messages show it (TCommPortDriver::Port).
QString PortMessage(const MainWindowServices& ui, const QString& port);
// The instrument at `port` does not respond, and what to check.
QString NoResponseMessage(const MainWindowServices& ui, const QString& port);

}  // namespace dravik
