// Dravik: one running copy per program file, then the main window, the data module and the
// plot print preview, in that order, and the event loop until the main window closes.
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <memory>

#include "app/dialogs/update/restart.h"
#include "app/files/file_commands.h"
#include "app/files/file_windows.h"
#include "app/main_window/main_commands.h"
#include "app/main_window/main_form.h"
#include "app/main_window/single_instance.h"
#include "app/reports/batch_reports.h"
#include "app/reports/report_commands.h"
#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "masterdata/modules/module_database.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/prompt_service.h"
#include "platform/text_catalog.h"
#include "plot/plot_printer.h"
#include "plot/print_dialog.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Before any window: a second start of the same program file ends quietly.
  auto instance = std::make_unique<dravik::SingleInstance>(
      argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString());
  if (!instance->Claim()) return 0;

  dravik::TMainForm main_form(dravik::MainFormOptions::FromApplication());
  dravik::TDM1 data_module(main_form.Services());
  main_form.SetDataModule(&data_module);
  dravik::CustomerChoosers customer_choosers(data_module, main_form.Services(), &main_form);
  main_form.Seams.edit_customer_database = [&customer_choosers] {
    return customer_choosers.ChooseCustomer().has_value();
  };
  dravik::FileWindowHooks file_hooks;
  dravik::FileCommands& files = main_form.Files();
  file_hooks.select_file = [&files](const QString& path) {
    files.SelectFile(path, QFileInfo(path).absolutePath() + QLatin1Char('/'));
  };
  file_hooks.module_btn_click = [&files, &main_form](dravik::MeasurementState& state) {
    return files.ModuleBtnClick(&state == &main_form.State(), state.MessDaten02.ModSens.Modul);
  };
  file_hooks.edit_series_count = [&files] { files.Lbl_AnzReiheDblClick(); };
  file_hooks.edit_parallel_count = [&files] { files.Lbl_AnzParaDblClick(); };
  file_hooks.export_files = [&files](const QStringList& paths) { files.ExportFiles(paths); };
  dravik::BatchReports batch_reports(main_form.Reports().Context());
  file_hooks.reports = batch_reports.Hooks();
  dravik::PlugFileWindows(main_form, std::move(file_hooks));
  main_form.Commands().SaveBtnClick = [&files] { files.SaveBtnClick(); };
  dravik::ModulEditHooks module_hooks;
  module_hooks.ask_text = [&main_form](const QString& caption, const QString& label) {
    QString value;
    if (!dravik::InputQuery(main_form.Prompts(), main_form.Texts(), caption, label, value))
      return std::optional<QString>();
    return std::optional<QString>(value);
  };
  module_hooks.open_url = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  dravik::ModuleDatabase module_database(data_module, main_form.Services(), module_hooks,
                                         &main_form);
  main_form.Seams.choose_module = module_database.Chooser();
  dravik::TMFPrintDlg print_dialog(&main_form.Services(), nullptr, &main_form);
  dravik::MFPrintDlg = &print_dialog;
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Dravik"));

  main_form.show();
  const int result = app.exec();
  dravik::MFPrintDlg = nullptr;
  // An installed update starts the program again, once this copy no longer holds the lock.
  instance.reset();
  dravik::RestartIfRequested();
  return result;
}
