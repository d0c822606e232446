/*
 * Holds one process-wide DialogEnvironment, built from the system's ports, the desktop's link
 * opener and QDialog::exec. Tests may overwrite it, and ResetDialogs restores it.
 */
#include "app/dialogs/dialog_environment.h"

#include <QDesktopServices>
#include <QDialog>

#include "platform/serial/serial_ports.h"

namespace dravik {

namespace {

DialogEnvironment SystemEnvironment() {
  DialogEnvironment e;
  e.list_ports = SystemSerialPorts;
  e.port_exists = PortExists;
  e.open_url = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  e.run_modal = [](QDialog& dialog) { return dialog.exec(); };
  return e;
}

}  // namespace

DialogEnvironment& Dialogs() {
  // Built on the first call only; changes made through the returned reference last for the run.
  static DialogEnvironment environment = SystemEnvironment();
  return environment;
}

void ResetDialogs() {
  Dialogs() = SystemEnvironment();
}

int RunModal(QDialog& dialog) {
  return Dialogs().run_modal(dialog);
}

}  // namespace dravik
