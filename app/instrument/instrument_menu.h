#pragma once

#include <QStringView>
#include <functional>

namespace dravik {

class TMainForm;

// The handler of one of the main window's instrument commands, by the id of its menu entry or
// tool button; none for a command whose window does not exist yet (it stays disabled). The
// commands and their windows are made on first use and kept for the run.
std::function<void()> InstrumentCommandHandler(TMainForm& form, QStringView id);

}  // namespace dravik
