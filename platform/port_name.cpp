/*
 * Strips the Windows device prefix from a port name for display, leaving any other name as given.
 */
#include "platform/port_name.h"

namespace dravik {

QString ReducedPortName(QStringView port_name) {
  constexpr QStringView kDevicePrefix = u"\\\\.\\";
  const qsizetype at = port_name.indexOf(kDevicePrefix);
  if (at < 0) return port_name.toString();
  return port_name.sliced(at + kDevicePrefix.size()).toString();
}

}  // namespace dravik
