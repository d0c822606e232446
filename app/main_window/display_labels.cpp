/*
 * Builds the texts that the main window's labels and remark memo show for the current measurement,
 * all read from the MeasurementState. MeasurementLabels fills the instrument, sensor, date, file
 * and project labels, shortening the file name twice for two label widths. ClearedModuleLabels
 * takes the captions from the text catalog and leaves every value at "-", and
 * ComparisonModuleLabels starts from it and fills in the module's values. RemarkForDisplay turns
 * every line end into a single LF.
 */
#include "app/main_window/display_labels.h"

#include "measurement/measurement_state.h"
#include "measurement/util.h"
#include "platform/main_window_services.h"

namespace dravik {

namespace {

// Character limits passed to ShortenFileName: the bottom file label gets 70, the label under the
// diagram gets 50.
constexpr int kFileLabelLength = 70;
constexpr int kDiagramFileLength = 50;

// Compares as UTF-16 text, so an empty text and a single blank count as unset.
bool IsSet(QStringView text) {
  return text.compare(u" ") > 0;
}

// Same test as IsSet, but it uses the record field's own Compare and Text.
template <typename Field>
QString OrDash(const Field& field) {
  return field.Compare(" ") > 0 ? field.Text() : QStringLiteral("-");
}

}  // namespace

DisplayLabels MeasurementLabels(const MeasurementState& state) {
  const MessDatenTyp02& m = state.MessDaten02;
  DisplayLabels l;
  l.serial_number = m.Geraet.SerienNr.Text();
  l.sensor = m.ModSens.SensorName.Text();
  l.date = m.DatumDerMessung.Text();
  if (IsSet(state.CurrentFileName)) {
    l.file = ShortenFileName(kFileLabelLength, state.CurrentFileName);
    l.file_hint = state.CurrentFileName;
    l.file_short = ShortenFileName(kDiagramFileLength, state.CurrentFileName);
  } else {
    // The hint stays empty when there is no file name.
    l.file = l.file_short = QStringLiteral("-");
  }
  l.customer = OrDash(m.Kunde);
  l.plant = OrDash(m.Anlage);
  l.part = OrDash(m.Teil);
  return l;
}

ModuleLabels ClearedModuleLabels(const MainWindowServices& texts) {
  ModuleLabels l;
  l.module_caption = texts.GetTextOrDefault(u"s_Modul");
  l.maker_caption = texts.GetTextOrDefault(u"s_Herst");
  l.cell_caption = texts.GetTextOrDefault(u"s_Techno");
  l.series_caption = texts.GetTextOrDefault(u"s_ModsSer");
  l.parallel_caption = texts.GetTextOrDefault(u"s_ModsPar");
  return l;
}

ModuleLabels ComparisonModuleLabels(const MeasurementState& state,
                                    const MainWindowServices& texts) {
  // Starts from the cleared labels so that the captions come from the same catalog keys.
  ModuleLabels l = ClearedModuleLabels(texts);
  const MessDatenTyp02& m = state.MessDaten02;
  const ModulRecTyp& mod = m.ModSens.Modul;
  l.module = mod.mName.Text();
  l.maker = mod.mHerst.Text();
  l.cell_type = mod.mTyp.Text();
  l.series = QString::number(m.ModsSer);
  l.parallel = QString::number(m.ModsPar);
  return l;
}

QString RemarkForDisplay(const MeasurementState& state) {
  QString text = RemarkText(state.MessDaten02);
  // CR LF must be replaced before a lone CR, otherwise "a\r\nb" would become "a\n\nb" and show an
  // extra blank line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

}  // namespace dravik
