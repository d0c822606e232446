#pragma once

#include <QUrl>
#include <functional>

#include "platform/serial_port_entry.h"

class QDialog;

namespace dravik {

// What the windows of this family take from the system: the serial ports, the port probe,
// the desktop's link opener and the modal loop. Tests replace parts of it and drive the
// windows without a person.
struct DialogEnvironment {
  PortLister list_ports;
  PortProbe port_exists;
  std::function<bool(const QUrl&)> open_url;
  std::function<int(QDialog&)> run_modal;
};

// The environment in use; every member set (the system's where nothing else was given).
DialogEnvironment& Dialogs();
// Back to the system's.
void ResetDialogs();
// Shows `dialog` modally through the environment; its result code.
int RunModal(QDialog& dialog);

}  // namespace dravik
