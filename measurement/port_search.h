#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "platform/serial_port_entry.h"

namespace dravik {

class MainWindowServices;
class MeasurementState;
class TCommPortDriver;
class TTransForm;

// One line of the search's report. The text is plain: an instrument's serial number is shown
// as it came, never read as markup.
struct SearchLine {
  enum class Kind { Testing, NotFound, Found, NoneFound };
  Kind kind = Kind::Testing;
  QString text;
};

// Tries the given ports in order for an instrument: ports that cannot be opened are skipped
// without a line; on every other one the settings record is asked for. The search goes on
// after a hit, so the last port that answered wins. Texts come from the "TFindKYVOForm" table.
class PortSearch {
 public:
  PortSearch(TTransForm& link, TCommPortDriver& comm, MeasurementState& state,
             MainWindowServices& services, PortProbe port_exists);

  // Each line as it is added.
  std::function<void(const SearchLine&)> on_line;

  // The device path of the last port where an instrument answered, or none. The port is
  // closed afterwards; the main window's settings record holds the last probe's result.
  std::optional<QString> Run(const QList<SerialPortEntry>& ports);

  // Ends the search after the port being tried (a window closed during the search).
  void RequestStop() { stop_requested_ = true; }
  bool Running() const { return running_; }

 private:
  void Add(SearchLine::Kind kind, const QString& text);
  QString Text(const char16_t* id) const;

  TTransForm& link_;
  TCommPortDriver& comm_;
  MeasurementState& state_;
  MainWindowServices& services_;
  PortProbe port_exists_;
  bool stop_requested_ = false;
  bool running_ = false;
};

}  // namespace dravik
