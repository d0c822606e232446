/*
 * Carries out the main window's report and output commands over a ReportContext: printer set-up,
 * the measurement report, the analysis report, and the diagram's clipboard, print and STC-file
 * outputs. The constructor moves the context in and builds the MeasurementReport from the stored
 * copy, then loads the analysis layout once for every later analysis. SetReportPrinter owns a
 * printer and points the context at it. The analysis form is built at the first analysis and kept,
 * and the STC save dialog remembers its last file name between calls.
 */
#include "app/reports/report_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "app/reports/analyse_form.h"
#include "app/reports/diagram_outputs.h"
#include "app/reports/diagram_picture.h"
#include "app/reports/measurement_report.h"
#include "measurement/measurement_state.h"
#include "measurement/number_format.h"
#include "platform/main_window_services.h"
#include "platform/prompt_service.h"
#include "platform/report/page_printer.h"
#include "plot/print_dialog.h"

namespace dravik {

ReportCommands::ReportCommands(ReportContext context)
    : context_(std::move(context)), report_(std::make_unique<MeasurementReport>(context_)) {
  // A layout that cannot be read only gives a warning; construction goes on and analysis_layout_
  // keeps whatever the reader left in it.
  QString error;
  // The layout is part of the program: a fault in it is the program's.
  if (!ReadReportLayoutFile(QStringLiteral(":/reports/analysis_report.xml"), analysis_layout_,
                            error)) {
    qWarning("analysis report layout: %s", qPrintable(error));
  }
}

ReportCommands::~ReportCommands() = default;

void ReportCommands::SetReportPrinter(std::unique_ptr<PagePrinter> printer) {
  // Replacing the printer destroys the one owned before, so the context pointer is set again at
  // once and never dangles; a null printer leaves the context with no printer.
  own_printer_ = std::move(printer);
  context_.printer = own_printer_.get();
}

void ReportCommands::Druckereinrichtung2Click() {
  MainWindowServices& ui = *context_.services;
  // With no printer object, or one that reports no printer, only the error message is shown and no
  // set-up dialog opens.
  if (context_.printer == nullptr || !context_.printer->HasPrinter()) {
    ui.MessageDlg(ui.GetTextOrDefault(u"NoPrinter"), MsgDlgType::Error, mbOK);
    return;
  }
  context_.printer->Setup(context_.window);
}

void ReportCommands::AnalyseBtnClick() {
  MainWindowServices& t = *context_.services;
  if (!context_.state->VergleichsModulDefiniert()) {
    t.MessageDlg(t.GetTextOrDefault(u"ModuleNotDefined"), MsgDlgType::Error, mbOK);
    return;
  }
  // The form is created once with the window's texts and reused by every later analysis.
  if (!analyse_form_) analyse_form_ = std::make_unique<TAnalyseForm>(t);
  TAnalyseForm& form = *analyse_form_;
  // A false result from Analyse ends the command before any report is built.
  if (!form.Analyse(*context_.state, context_.remark ? context_.remark() : QString())) return;
  ReportCallbacks callbacks;
  const QString title = t.WindowText(u"TAnalyseForm", u"AnalyseReportTitle");
  // The callbacks hold the form by reference, so they are only valid while this call runs; the
  // title is answered here and every other name goes to the form.
  callbacks.value = [&form, title](const QString& name) -> ReportValue {
    if (name == u"AnalyseReportTitle") return title;
    return form.Meintext(name);
  };
  callbacks.table = [&form](const QString& name) { return form.Table(name); };
  // The diagram picture is prepared once, and the callback's copies share it through the shared
  // pointer; only the name "Kennlinie" gets a picture.
  auto diagram = std::make_shared<ReportPicture>(PreparePicture(*context_.diagram));
  callbacks.picture = [diagram](const QString& name,
                                const QRectF&) -> std::optional<ReportPicture> {
    if (name == u"Kennlinie") return *diagram;
    return std::nullopt;
  };
  ReportDocument document;
  document.SetTitle(title);
  document.Append(analysis_layout_, callbacks);
  ShowReportPreview(context_, document, true, false,
                    ReportPdfName(context_.state->CurrentFileName));
  form.FormClose();
}

void ReportCommands::ListeDrucken() {
  report_->ListeDrucken();
}

void ReportCommands::InZwischenablage1Click() {
  CopyDiagramToClipboard(*context_.diagram);
  MainWindowServices& t = *context_.services;
  t.MessageDlg(t.GetTextOrDefault(u"GrafikInClipBoard"), MsgDlgType::Information, mbOK);
}

void ReportCommands::Diagrammdrucken1Click() {
  // With no dialog in the context, the program's MFPrintDlg is used.
  PrintDiagram(*context_.diagram,
               context_.print_dialog != nullptr ? context_.print_dialog : MFPrintDlg);
}

void ReportCommands::STCKurveinDateischreiben1Click() {
  MainWindowServices& t = *context_.services;
  const QString current = context_.state->CurrentFileName;
  // The suggestion follows the open measurement, e.g. "C:/data/mod1.SUI" gives "mod1.TXT"; with no
  // open file the last saved name, at first "Kennlinie", is offered.
  if (!current.isEmpty()) stc_file_name_ = QFileInfo(current).completeBaseName() + ".TXT";
  FilePrompt prompt;
  prompt.kind = FilePrompt::Kind::Save;
  prompt.caption = t.GetTextOrDefault(u"STCSaveCaption");
  prompt.directory = DataDir;
  prompt.file_name = stc_file_name_;
  prompt.filter = t.GetTextOrDefault(u"STCFilter") + QStringLiteral(" (*.TXT *.txt)");
  prompt.default_suffix = QStringLiteral("TXT");
  const QStringList chosen = context_.prompts->AskFiles(prompt);
  // An empty list means the dialog was cancelled: nothing is written.
  if (chosen.isEmpty()) return;
  // Only the file name is kept for the next suggestion; the folder always starts at DataDir.
  stc_file_name_ = QFileInfo(chosen.front()).fileName();
  QString error;
  // The decimal point comes from the default locale, not from the report inputs' locale.
  const QByteArray text = StcCurveText(context_.state->TheoKurve0, DecimalPointOf(QLocale()));
  if (!WriteTextFile(chosen.front(), text, error)) {
    t.MessageDlg(t.GetTextOrDefault(u"FileNotWritten") + u'\n' +
                     QDir::toNativeSeparators(chosen.front()) + u'\n' + error,
                 MsgDlgType::Error, mbOK);
  }
}

}  // namespace dravik
