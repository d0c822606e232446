#pragma once

#include <QString>
#include <QStringView>

namespace dravik {

// The port name as messages and the status line show it: the part after the first "\\.\"
// of a Windows device name ("\\.\COM12" gives "COM12"); any other name unchanged.
QString ReducedPortName(QStringView port_name);

}  // namespace dravik
