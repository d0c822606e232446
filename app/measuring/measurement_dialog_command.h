#pragma once

#include <functional>

#include "measurement/defines.h"

namespace dravik {

class TMainForm;

// Dauermessung1Click: opens the measurement dialog of `form` on its port; the dialog is made
// on first use and kept for the run. `module_btn_click` is the module database as a chooser
// into a module record (the files family's ModuleBtnClick); none: the dialog's module label
// cannot be edited.
std::function<void()> MeasurementDialogCommand(
    TMainForm& form, std::function<bool(bool refresh, ModulRecTyp& module)> module_btn_click = {});

}  // namespace dravik
