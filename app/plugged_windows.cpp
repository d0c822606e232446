/*
 * Builds the program's command objects and wires them into the main window. The constructor works
 * in dependency order. The customer choosers and the module database come first, because later
 * families read them from the form's seams. Then follow the file commands, the reports whose
 * context the batch reports reuse, the file windows and the measurement dialog command. The
 * dialogs and the instrument commands come last. The handlers capture references to objects this
 * class owns through unique pointers, and each menu command is bound with `bound_` as its context.
 */
#include "app/plugged_windows.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "app/dialogs/dialog_commands.h"
#include "app/files/file_commands.h"
#include "app/files/file_windows.h"
#include "app/instrument/instrument_menu.h"
#include "app/main_window/main_commands.h"
#include "app/main_window/main_form.h"
#include "app/measuring/measurement_dialog_command.h"
#include "app/reports/batch_reports.h"
#include "app/reports/report_commands.h"
#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "masterdata/modules/module_database.h"
#include "measurement/defines.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/prompt_service.h"
#include "platform/report/page_printer.h"
#include "platform/text_catalog.h"

namespace dravik {

PluggedWindows::PluggedWindows(TMainForm& form, TDM1& dm,
                               std::function<bool(const QUrl&)> open_url) {
  customer_choosers_ = std::make_unique<CustomerChoosers>(dm, form.Services(), &form);
  form.Seams.customer_choosers = customer_choosers_.get();
  // The customer database editor counts as done when a customer was chosen.
  form.Seams.edit_customer_database = [choosers = customer_choosers_.get()] {
    return choosers->ChooseCustomer().has_value();
  };

  ModulEditHooks module_hooks;
  // A cancelled prompt gives no value rather than an empty text.
  module_hooks.ask_text = [&form](const QString& caption, const QString& label) {
    QString value;
    if (!InputQuery(form.Prompts(), form.Texts(), caption, label, value))
      return std::optional<QString>();
    return std::optional<QString>(value);
  };
  module_hooks.open_url = std::move(open_url);
  module_database_ =
      std::make_unique<ModuleDatabase>(dm, form.Services(), std::move(module_hooks), &form);
  // This must be set before BindDialogs, which hands this seam to the dialog commands.
  form.Seams.choose_module = module_database_->Chooser();

  files_ = std::make_unique<FileCommands>(form);
  // Creates reports_, whose context the batch reports below take.
  BindReports(form);

  FileCommands& files = *files_;
  FileWindowHooks file_hooks;
  file_hooks.select_file = [&files](const QString& path) {
    // The folder passed along is the file's absolute folder with a trailing slash.
    files.SelectFile(path, QFileInfo(path).absolutePath() + QLatin1Char('/'));
  };
  // Only the main window's own measurement is shown again after the choice.
  file_hooks.module_btn_click = [&files, &form](MeasurementState& state) {
    return files.ModuleBtnClick(&state == &form.State(), state.MessDaten02.ModSens.Modul);
  };
  file_hooks.edit_series_count = [&files] { files.Lbl_AnzReiheDblClick(); };
  file_hooks.edit_parallel_count = [&files] { files.Lbl_AnzParaDblClick(); };
  file_hooks.export_files = [&files](const QStringList& paths) { files.ExportFiles(paths); };
  batch_reports_ = std::make_unique<BatchReports>(reports_->Context());
  file_hooks.reports = batch_reports_->Hooks();
  PlugFileWindows(form, std::move(file_hooks));
  // The main window's save button goes straight to the file commands.
  form.Commands().SaveBtnClick = [&files] { files.SaveBtnClick(); };
  // The file commands wait for the seams: tests may plug windows of their own until then.
  form.Seams.at_first_showing = [&files] { files.Bind(); };
  form.Seams.save_question = [&files] { return files.SaveQuestion(); };

  form.Seams.open_measurement_dialog =
      MeasurementDialogCommand(form, [&files](bool refresh, ModulRecTyp& module) {
        return files.ModuleBtnClick(refresh, module);
      });

  BindDialogs(form);
  BindInstrument(form);
}

PluggedWindows::~PluggedWindows() = default;

void PluggedWindows::BindReports(TMainForm& form) {
  // Remark, logo and company are read through functions, so each report gets the values that are
  // current when it runs.
  ReportContext c;
  c.state = &form.State();
  c.diagram = &form.Diagram();
  c.services = &form.Services();
  c.prompts = &form.Prompts();
  c.remark = [&form] { return form.Memo1->toPlainText(); };
  c.report_logo = [&form] { return form.IniSettings().ReportLogo; };
  c.report_firma = [&form] { return form.IniSettings().ReportFirma; };
  // The data folder is cleaned and always ends with a slash.
  c.data_folder =
      QDir::cleanPath(form.Options().locations.common_data_dir + AppDataSubPath) + QLatin1Char('/');
  c.window = &form;
  reports_ = std::make_unique<ReportCommands>(std::move(c));
  reports_->SetReportPrinter(std::make_unique<SystemPagePrinter>());

  ReportCommands& r = *reports_;
  const auto bind = [&form, this](const char* id, std::function<void()> handler) {
    form.BindCommand(QString::fromLatin1(id), std::move(handler), &bound_);
  };
  // Several ids can share one handler, e.g. a menu item and a tool button run the same report
  // command.
  for (const char* id : {"Drucken1", "DruckBtn"})
    bind(id, [&r] { r.ListeDrucken(); });
  for (const char* id : {"ClipBoardBtn", "DiagramminZwischenablage1"})
    bind(id, [&r] { r.InZwischenablage1Click(); });
  bind("AnalyseBtn", [&r] { r.AnalyseBtnClick(); });
  bind("Diagrammdrucken1", [&r] { r.Diagrammdrucken1Click(); });
  bind("STCKurveinDateischreiben1", [&r] { r.STCKurveinDateischreiben1Click(); });
  bind("Druckereinrichtung2", [&r] { r.Druckereinrichtung2Click(); });
}

void PluggedWindows::BindDialogs(TMainForm& form) {
  // Reads form.Seams.choose_module, so the module database must already be plugged in.
  dialogs_ = std::make_unique<DialogCommands>(form.Services(), form.State(), form.Texts(),
                                              form.Seams.choose_module, &form);
  DialogCommands& d = *dialogs_;
  form.Seams.close_side_windows = [&d] { d.CloseSideWindows(); };
  const auto bind = [&form, this](const char* id, std::function<void()> handler) {
    form.BindCommand(QString::fromLatin1(id), std::move(handler), &bound_);
  };
  for (const char* id : {"Optionen1", "ToolButton16"})
    bind(id, [&form] { Optionen1Click(form); });
  bind("Info2", [&form] { Info2Click(form.Texts(), &form); });
  bind("ImInternetnachUpdatessuchen1", [&form] { ImInternetnachUpdatessuchen1Click(form); });
  for (const char* id : {"SerieninnenwiderstandRsberechnen1", "ToolButton3"})
    bind(id, [&d] { d.SerieninnenwiderstandRsberechnen1Click(); });
  bind("Messdatenlisteanzeigen1", [&d] { d.Messdatenanzeigen1Click(); });
  bind("Inhalt2", [&d] { d.ShowHelp(QString()); });
  // "Suchen3" opens the help at the section reported for the focused control, while "Inhalt2"
  // opens it with an empty section.
  bind("Suchen3", [&d, &form] { d.ShowHelp(form.Commands().FocusedHelpSection()); });
}

void PluggedWindows::BindInstrument(TMainForm& form) {
  for (const char* id :
       {"ToolButton2", "ToolButton7", "ToolButton9", "ToolButton4", "ToolButton6", "ToolButton11",
        "DateienaufKYVOverwalten1", "DatumUhrzeitaufKYVOuebertragen1",
        "KYVOSensordatenbankbearbeiten1", "Dauermessung1"}) {
    const QString command = QString::fromLatin1(id);
    // Ids for which the instrument family returns no handler stay unbound.
    if (std::function<void()> handler = InstrumentCommandHandler(form, command))
      form.BindCommand(command, std::move(handler), &bound_);
  }
}

}  // namespace dravik
