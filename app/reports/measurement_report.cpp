/*
 * Builds the measurement report. It picks a layout: the user's file in the data folder when
 * present, else the built-in one. It answers the layout's variables and pictures through callbacks
 * and appends the result to a ReportDocument, which the preview shows or a batch collects.
 * Callbacks takes the remark, the diagram and the logo at the moment it is called. The free
 * helpers find files regardless of letter case, propose PDF names and open the preview.
 */
#include "app/reports/measurement_report.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

#include "app/reports/diagram_picture.h"
#include "app/reports/measurement_report_values.h"
#include "measurement/defines.h"
#include "measurement/measurement_state.h"
#include "platform/main_window_services.h"
#include "platform/report/page_printer.h"
#include "platform/report/report_preview.h"

namespace dravik {

namespace {

// A Qt resource path: the layout is compiled into the program.
const QString kBuiltInLayout = QStringLiteral(":/reports/measurement_report.xml");
// Joined directly to the data folder, so that folder text must end with a separator; the same
// holds for the default logo.
const QString kUserLayout = QStringLiteral("Protokoll.xml");
const QString kDefaultLogo = QStringLiteral("Report-Logo.bmp");

// An unset remark callback gives an empty remark.
QString Remark(const ReportContext& c) {
  return c.remark ? c.remark() : QString();
}

}  // namespace

// An exact file is returned as it stands. Otherwise the folder is scanned and the first entry
// whose name matches ignoring case wins. A missing folder lists nothing and gives empty.
QString ExistingFileIgnoringCase(const QString& path) {
  if (path.isEmpty()) return {};
  const QFileInfo info(path);
  if (info.isFile()) return path;
  const QDir dir = info.dir();
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(name);
  }
  return {};
}

QString ReportPdfName(const QString& file) {
  // Without a file the data folder is proposed, with no name.
  if (file.isEmpty()) return DataDir.isEmpty() ? QString() : DataDir + u'/';
  const QFileInfo info(file);
  // completeBaseName drops only the last suffix, for example "/d/mod.a.csv" gives "/d/mod.a.pdf".
  return info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".pdf");
}

void ShowReportPreview(const ReportContext& context, const ReportDocument& document,
                       bool page_width, bool close_after_print, const QString& export_name) {
  // Used only when the context has no printer. It lives until the preview has closed.
  SystemPagePrinter system_printer;
  PagePrinter& printer = context.printer != nullptr ? *context.printer : system_printer;
  ReportPreview preview(document, *context.services, *context.prompts, printer, context.window);
  preview.SetCloseAfterPrint(close_after_print);
  preview.SetExportName(export_name);
  if (page_width) preview.SetZoom(ReportPreview::ZoomMode::PageWidth);
  // A show_preview hook takes over the showing; without one the preview runs modal.
  if (context.show_preview) {
    context.show_preview(preview);
  } else {
    preview.exec();
  }
}

MeasurementReport::MeasurementReport(const ReportContext& context) : context_(context) {
  QString error;
  // The built-in layout is part of the program: a fault in it is the program's.
  if (!ReadReportLayoutFile(kBuiltInLayout, built_in_, error))
    qWarning("built-in report layout: %s", qPrintable(error));
}

QString MeasurementReport::UserLayoutPath() const {
  return context_.data_folder + kUserLayout;
}

// When the user's file exists it is read again on every call. A read error shows "ErrCreatingProt"
// and returns null. If the file later disappears, the layout read earlier stays in use, since
// user_layout_ is never cleared.
const ReportLayout* MeasurementReport::Layout() {
  const QString path = UserLayoutPath();
  if (QFileInfo::exists(path)) {
    ReportLayout read;
    QString error;
    if (!ReadReportLayoutFile(path, read, error)) {
      context_.services->MessageDlg(context_.services->GetTextOrDefault(u"ErrCreatingProt") +
                                        u'\n' + QDir::toNativeSeparators(error),
                                    MsgDlgType::Error, mbOK);
      return nullptr;
    }
    user_layout_ = std::move(read);
    CheckLogoExists();  // the report is made all the same, without the logo
  }
  return user_layout_ ? &*user_layout_ : &built_in_;
}

bool MeasurementReport::CheckLogoExists() {
  const QString logo = context_.report_logo ? context_.report_logo() : QString();
  // No chosen logo counts as found.
  if (logo.isEmpty() || !ExistingFileIgnoringCase(logo).isEmpty()) return true;
  context_.services->MessageDlg(context_.services->GetTextOrDefault(u"LogoNotFound"),
                                MsgDlgType::Error, mbOK);
  return false;
}

std::optional<ReportPicture> MeasurementReport::Logo() const {
  const QString chosen = context_.report_logo ? context_.report_logo() : QString();
  // Without a chosen logo, "Report-Logo.bmp" in the data folder is tried.
  const QString path =
      ExistingFileIgnoringCase(chosen.isEmpty() ? context_.data_folder + kDefaultLogo : chosen);
  if (path.isEmpty()) return std::nullopt;
  QImageReader reader(path);
  // The format is taken from the content, so a file with a wrong extension still loads.
  reader.setDecideFormatFromContent(true);
  ReportPicture picture;
  picture.image = reader.read();
  if (picture.image.isNull()) return std::nullopt;  // not a picture: no logo
  if (chosen.isEmpty()) return picture;             // the default one keeps the layout's frame
  // 2.25 cm high, its right edge at 17.8 cm; one too wide for that is made smaller.
  const double aspect = static_cast<double>(picture.image.width()) / picture.image.height();
  double height = kLogoHeight;
  double width = height * aspect;
  if (width > kLogoRight) {
    width = kLogoRight;
    height = width / aspect;
  }
  // The right edge stays at kLogoRight: x = 178 - width.
  picture.rect = QRectF(kLogoRight - width, 0, width, height);
  return picture;
}

ReportCallbacks MeasurementReport::Callbacks() {
  ReportCallbacks callbacks;
  // context_.state and context_.diagram must be set here. The remark and the firm are asked for
  // once, now, and the inputs are captured by value into the value callback.
  const MeasurementReportInputs inputs{*context_.state,
                                       *context_.services,
                                       Remark(context_),
                                       context_.state->CurrentFileName,
                                       context_.report_firma ? context_.report_firma() : QString(),
                                       QLocale()};
  callbacks.value = [inputs](const QString& name) -> ReportValue {
    return MeasurementReportValue(inputs, name);
  };
  // The diagram as it is now: later changes of the measurement do not reach the report.
  auto diagram = std::make_shared<ReportPicture>(PreparePicture(*context_.diagram));
  // The logo file is read once here and shared by every copy of the picture callback.
  auto logo = std::make_shared<std::optional<ReportPicture>>(Logo());
  callbacks.picture = [diagram, logo](const QString& name,
                                      const QRectF&) -> std::optional<ReportPicture> {
    // Picture names are compared ignoring case, and the target rectangle is not used.
    if (name.compare(u"Bild1", Qt::CaseInsensitive) == 0 ||
        name.compare(u"Kennlinie", Qt::CaseInsensitive) == 0) {
      return *diagram;
    }
    // The logo may be empty, and then the layout gets no picture.
    if (name.compare(u"Logo", Qt::CaseInsensitive) == 0) return *logo;
    return std::nullopt;
  };
  return callbacks;
}

bool MeasurementReport::AppendTo(ReportDocument& document) {
  const ReportLayout* layout = Layout();
  // A user layout that could not be read appends nothing; its message was already shown.
  if (layout == nullptr) return false;
  // The preview's caption and the PDF's title in the active language, not the layout's.
  if (document.Title().isEmpty())
    document.SetTitle(context_.services->GetTextOrDefault(u"KYVOdata"));
  // Fresh callbacks are made for each append, so every report holds the state of its own moment.
  document.Append(*layout, Callbacks());
  return true;
}

void MeasurementReport::ListeDrucken() {
  ReportDocument document;
  // The preview opens at 100 %, closes after printing, and proposes the PDF beside the measurement
  // file.
  if (!AppendTo(document)) return;
  ShowReportPreview(context_, document, false, true,
                    ReportPdfName(context_.state->CurrentFileName));
}

}  // namespace dravik
