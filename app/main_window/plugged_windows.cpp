/*
 * Builds the customer choosers, the module database and the browser's batch reports, and plugs
 * them and the file commands into the main window's seams and hooks. The objects are owned here
 * through unique pointers, while the form only receives raw pointers and lambdas that capture
 * them, so these objects must stay alive for as long as the form can call them. The constructor's
 * order matters: the batch reports are made before `PlugFileWindows`, because their hooks go into
 * the file window hooks passed to it.
 */
#include "app/main_window/plugged_windows.h"

#include <QFileInfo>

#include "app/files/file_commands.h"
#include "app/files/file_windows.h"
#include "app/main_window/main_commands.h"
#include "app/main_window/main_form.h"
#include "app/reports/batch_reports.h"
#include "app/reports/report_commands.h"
#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "masterdata/modules/module_database.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/prompt_service.h"
#include "platform/text_catalog.h"

namespace dravik {

PluggedWindows::PluggedWindows(TMainForm& form, TDM1& dm,
                               std::function<bool(const QUrl&)> open_url) {
  customer_choosers_ = std::make_unique<CustomerChoosers>(dm, form.Services(), &form);
  form.Seams.customer_choosers = customer_choosers_.get();
  // Editing the customer database counts as done only when a customer was actually chosen; a
  // cancelled chooser yields false.
  form.Seams.edit_customer_database = [choosers = customer_choosers_.get()] {
    return choosers->ChooseCustomer().has_value();
  };

  ModulEditHooks module_hooks;
  // Asks for a line of text through the form's prompts and returns nullopt when `InputQuery`
  // reports a cancel, so the module database can tell an empty answer from no answer.
  module_hooks.ask_text = [&form](const QString& caption, const QString& label) {
    QString value;
    if (!InputQuery(form.Prompts(), form.Texts(), caption, label, value))
      return std::optional<QString>();
    return std::optional<QString>(value);
  };
  module_hooks.open_url = std::move(open_url);
  module_database_ =
      std::make_unique<ModuleDatabase>(dm, form.Services(), std::move(module_hooks), &form);
  form.Seams.choose_module = module_database_->Chooser();

  FileCommands& files = form.Files();
  FileWindowHooks file_hooks;
  file_hooks.select_file = [&files](const QString& path) {
    // Passes the file and its folder with a trailing slash, for example "/data/run.txt" gives
    // "/data/".
    files.SelectFile(path, QFileInfo(path).absolutePath() + QLatin1Char('/'));
  };
  // Only the main window's own measurement is shown again after the choice.
  file_hooks.module_btn_click = [&files, &form](MeasurementState& state) {
    // The measurement is compared by address with the form's own state, so a copy with equal
    // contents still counts as another window's measurement.
    return files.ModuleBtnClick(&state == &form.State(), state.MessDaten02.ModSens.Modul);
  };
  file_hooks.edit_series_count = [&files] { files.Lbl_AnzReiheDblClick(); };
  file_hooks.edit_parallel_count = [&files] { files.Lbl_AnzParaDblClick(); };
  file_hooks.export_files = [&files](const QStringList& paths) { files.ExportFiles(paths); };
  batch_reports_ = std::make_unique<BatchReports>(form.Reports().Context());
  file_hooks.reports = batch_reports_->Hooks();
  PlugFileWindows(form, std::move(file_hooks));

  // The "save" command is bound to the file commands here, after they have been plugged into the
  // file windows.
  form.Commands().SaveBtnClick = [&files] { files.SaveBtnClick(); };
}

// Defined here rather than in the header, because destroying the unique pointers needs the
// complete types, which only this file includes.
PluggedWindows::~PluggedWindows() = default;

}  // namespace dravik
