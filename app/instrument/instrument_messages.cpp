#include "app/instrument/instrument_messages.h"

#include "measurement/defines.h"
#include "platform/port_name.h"

namespace dravik {

QString PortMessage(const MainWindowServices& ui) {
  return ui.GetTextOrDefault(u"CannotOpenPort") + QStringLiteral(": ") +
         ReducedPortName(ComPortName);
}

QString NoResponseMessage(const MainWindowServices& ui) {
  return ui.GetTextOrDefault(u"DevNotReady1") + ReducedPortName(ComPortName) +
         ui.GetTextOrDefault(u"DevNotReady2") + QStringLiteral("\r\n") +
         ui.GetTextOrDefault(u"DevNotReady3");
}

}  // namespace dravik
