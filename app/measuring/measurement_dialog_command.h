#pragma once

#include <functional>

namespace dravik {

class TMainForm;

// Dauermessung1Click: opens the measurement dialog of `form` on its port; the dialog is made
// on first use and kept for the run.
std::function<void()> MeasurementDialogCommand(TMainForm& form);

}  // namespace dravik
