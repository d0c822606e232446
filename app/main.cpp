// Dravik: one running copy per program file, then the main window, the data module and the
// plot print preview, in that order, and the event loop until the main window closes.
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <memory>

#include "app/dialogs/update/restart.h"
#include "app/main_window/main_form.h"
#include "app/main_window/single_instance.h"
#include "app/plugged_windows.h"
#include "masterdata/data_module.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "plot/plot_printer.h"
#include "plot/print_dialog.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Before any window: a second start of the same program file ends quietly, after handing
  // the file it was started with (a double click in the file manager) to the running copy.
  auto instance = std::make_unique<dravik::SingleInstance>(
      argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString());
  if (!instance->Claim()) {
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.isEmpty()) {
      const QString file = QFileInfo(dravik::CommandLineFileName(arguments)).absoluteFilePath();
      if (!instance->HandOver(file))
        qWarning("Dravik runs already and did not take %s", qPrintable(file));
    }
    return 0;
  }

  dravik::TMainForm main_form(dravik::MainFormOptions::FromApplication());
  dravik::TDM1 data_module(main_form.Services());
  main_form.SetDataModule(&data_module);
  dravik::PluggedWindows windows(main_form, data_module,
                                 [](const QUrl& url) { return QDesktopServices::openUrl(url); });
  instance->Listen([&main_form](const QString& file) { main_form.OpenHandedFile(file); });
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
