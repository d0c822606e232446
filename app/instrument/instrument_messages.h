#pragma once

#include <QString>
#include <QStringView>

#include "platform/main_window_services.h"

namespace dravik {

// Text tables of the instrument windows.
inline constexpr QStringView kFileListTexts = u"TDateilisteForm";

// "Cannot open selected port: COM1", with the port in use.
QString PortMessage(const MainWindowServices& ui);
// The instrument at the port in use does not respond, and what to check.
QString NoResponseMessage(const MainWindowServices& ui);

}  // namespace dravik
