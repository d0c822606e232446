/*
 * Builds the two port error texts from the window's text table with the port name inserted; the
 * no-response text puts its third part on a new line.
 */
#include "app/instrument/instrument_messages.h"

namespace dravik {

QString PortMessage(const MainWindowServices& ui, const QString& port) {
  return ui.GetTextOrDefault(u"CannotOpenPort") + QStringLiteral(": ") + port;
}

QString NoResponseMessage(const MainWindowServices& ui, const QString& port) {
  return ui.GetTextOrDefault(u"DevNotReady1") + port + ui.GetTextOrDefault(u"DevNotReady2") +
         QStringLiteral("\r\n") + ui.GetTextOrDefault(u"DevNotReady3");
}

}  // namespace dravik
