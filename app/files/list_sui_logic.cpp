/*
 * Draws each measurement file of a folder as a small current-voltage picture and builds its tip
 * text. The hidden plot and red line series set up in the constructor are reused for every
 * picture: LocalDrawCanvas loads a state into them and Picture renders them into an image.
 * ScanFolder reads every file into the shared state_, so after a scan, or after InfoTip, state_
 * holds the last file read.
 */
#include "app/files/list_sui_logic.h"

#include <QDir>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/files/list_files_model.h"
#include "app/files/list_files_rules.h"
#include "app/main_window/diagram_rules.h"
#include "measurement/number_format.h"
#include "measurement/sui_file.h"

namespace dravik {

namespace {

constexpr QStringView kWindow = u"TListSUIForm";

// A point is drawn only when both values are finite and at least one is positive: (0, 0) and NaN
// pairs are dropped, (0, 5.2) is kept.
bool Shown(float u, float i) {
  return std::isfinite(u) && std::isfinite(i) && (u > 0 || i > 0);
}

}  // namespace

TListSUILogic::TListSUILogic(MainWindowServices& main)
    : main_(main), reader_services_(main), state_(&reader_services_) {
  // Size and look are fixed once; only ranges, captions and points change per picture.
  plot_.SetSize(kPictureWidth, kPictureHeight);
  plot_.SetColor(QColor(254, 253, 235));
  plot_.SetFieldColor(Qt::white);
  plot_.SetBorderStyle(bs_BlackRect);
  plot_.SetZoom(zpdNone);
  plot_.SetPan(zpdNone);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(7);
  plot_.SetFont(font);
  for (Tsp_Axis* axis : {plot_.LeftAxis(), plot_.BottomAxis(), plot_.RightAxis()}) {
    // Automatic ranges are off because LocalDrawCanvas sets every range itself.
    axis->SetAutoMin(false);
    axis->SetAutoMax(false);
  }
  plot_.RightAxis()->SetNoTicks(true);
  plot_.RightAxis()->SetNoTicksLabel(true);
  Tsp_LineAttr red;
  red.SetColor(Qt::red);
  line_.SetLineAttr(red);
  line_.PointAttr()->SetKind(ptRectangle);
  line_.PointAttr()->SetVisible(false);
  line_.SetPlot(&plot_);
}

QString TListSUILogic::Text(QStringView id) const {
  return main_.WindowText(kWindow, id);
}

void TListSUILogic::LocalDrawCanvas(const MeasurementState& state) {
  line_.SetLegend(Text(u"IUCurve"));
  plot_.LeftAxis()->SetCaption(Text(u"StromAchse"));
  plot_.RightAxis()->SetCaption(Text(u"LeistungsAchse"));
  plot_.BottomAxis()->SetCaption(Text(u"SpannungsAchse"));
  line_.SetLockInvalidate(true);

  const MessDatenTyp02& m = state.MessDaten02;
  // With no data, last is -1, so both loops do nothing and the series stays empty and inactive.
  const int last = m.AnzDaten > 0 ? state.LastPoint() : -1;
  double umax = 0, imax = 0;
  for (int k = 0; k <= last; ++k) {
    if (!Shown(m.Wert_U[k], m.Wert_I[k])) continue;
    umax = std::max(umax, double(m.Wert_U[k]));
    imax = std::max(imax, double(m.Wert_I[k]));
  }
  // The voltage axis reaches at least 5 V, even for a file without points. The right axis spans
  // the product of both tops, e.g. 40 V and 9 A give 0..360.
  const double u_top = std::max(5.0, VoltageAxisMax(umax));
  const double i_top = CurrentAxisMax(imax);
  plot_.BottomAxis()->SetMinMax(0, u_top);
  plot_.LeftAxis()->SetMinMax(0, i_top);
  plot_.RightAxis()->SetMinMax(0, u_top * i_top);

  line_.Clear();
  line_.SetActive(last >= 0);
  for (int k = 0; k <= last; ++k) {
    if (Shown(m.Wert_U[k], m.Wert_I[k])) line_.AddXY(m.Wert_U[k], m.Wert_I[k]);
  }
  line_.SetLockInvalidate(false);
}

QImage TListSUILogic::Picture(const MeasurementState& state) {
  LocalDrawCanvas(state);
  // Filled white first, so any area the plot leaves unpainted stays white.
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  plot_.DrawPlot(&painter, kPictureWidth, kPictureHeight);
  return image;
}

TListSUILogic::Scan TListSUILogic::ScanFolder(const QString& folder,
                                              const std::function<void(int)>& progress) {
  Scan scan;
  // absolutePath drops a trailing slash, so exactly one '/' joins folder and file name.
  const QString base = QDir(folder).absolutePath() + QLatin1Char('/');
  const QStringList files = SuiFilesOf(folder);
  if (progress) progress(0);
  bool asked = false;
  for (int n = 0; n < files.size(); ++n) {
    // Checked before reading the next file, so the question comes only when a file follows the
    // hundredth one read; unreadable files do not count toward the hundred.
    if (scan.files_read == kAskAfter && !asked) {
      asked = true;
      if (main_.MessageDlg(Text(u"MoreThan100Files"), MsgDlgType::Warning, mbYes | mbNo) != mrYes) {
        break;
      }
    }
    // Unreadable files are skipped without a message; files read without points count in
    // files_read but get no item.
    if (!ReadSUIFile(state_, base + files[n])) continue;
    ++scan.files_read;
    if (state_.MessDaten02.AnzDaten > 0) {
      scan.items.push_back({files[n], Picture(state_), InfoTipOf(state_, files[n])});
    }
    if (progress && scan.files_read % kAskAfter == 0) progress(scan.files_read);
  }
  // Items are re-sorted with the locale's collation, whatever order SuiFilesOf returned.
  std::sort(scan.items.begin(), scan.items.end(), [](const GalleryItem& a, const GalleryItem& b) {
    return QString::localeAwareCompare(a.name, b.name) < 0;
  });
  return scan;
}

QString TListSUILogic::InfoTip(const QString& path) {
  if (!ReadSUIFile(state_, path)) return QString();
  // dirName() yields the last path component, the file name.
  return InfoTipOf(state_, QDir(path).dirName());
}

QString TListSUILogic::InfoTipOf(const MeasurementState& state, const QString& name) const {
  const MessDatenTyp02& m = state.MessDaten02;
  // Decimal separator from the current locale, degree text from the main window's texts.
  const QChar point = DecimalPointOf(QLocale());
  const QString degrees = main_.GetTextOrDefault(u"GrdC");
  return QStringList{
      Text(u"FileStr") + QStringLiteral(": ") + name,
      QStringLiteral("Voc=") + FormatFloat(u"0.00", m.Voc, point) + 'V',
      QStringLiteral("Isc=") + FormatFloat(u"0.0", m.Isc, point) + 'A',
      QStringLiteral("Pm=") + FormatFloat(u"0.0", ListedPm(state), point) + 'W',
      QStringLiteral("Tsens=") + FormatFloat(u"0.0", m.SensTemperatur, point) + degrees,
      QStringLiteral("Tmod=") + FormatFloat(u"0.0", m.ModTemperatur, point) + degrees,
      QStringLiteral("Eeff=") + FormatFloat(u"0", m.Strahlung, point) + QStringLiteral("W/m2")}
      .join(QLatin1Char('\n'));
}

}  // namespace dravik
