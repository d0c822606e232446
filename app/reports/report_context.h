#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace dravik {

class MainDiagram;
class MainWindowServices;
class MeasurementState;
class PagePrinter;
class PromptService;
class ReportPreview;
class TMFPrintDlg;

// What the reports and the outputs of the diagram need of the main window.
struct ReportContext {
  MeasurementState* state = nullptr;
  MainDiagram* diagram = nullptr;
  MainWindowServices* services = nullptr;  // texts of the active language and messages
  PromptService* prompts = nullptr;        // save dialogs
  std::function<QString()> remark;         // the remark box's text
  std::function<QString()> report_logo;    // settings
  std::function<QString()> report_firma;
  QString data_folder;  // the data folder below which "Protokoll.xml" and the logo lie, with "/"
  QWidget* window = nullptr;  // parent of the previews
  // Where reports and the diagram are printed; none: the system's printer, the program's dialog.
  PagePrinter* printer = nullptr;
  TMFPrintDlg* print_dialog = nullptr;
  // Shows a preview modally; tests look at it instead.
  std::function<void(ReportPreview&)> show_preview;
};

}  // namespace dravik
