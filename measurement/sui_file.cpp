#include "measurement/sui_file.h"

#include <QFile>
#include <QFileInfo>

#include "measurement/measurement_state.h"
#include "measurement/util.h"
#include "platform/whole_file_writer.h"

namespace dravik {

namespace {

// Files are read whole up to this size; every version's body is far smaller.
constexpr qint64 kMaxSuiFileRead = 64 * 1024;
// The labels and the status line show names shortened to this many characters.
constexpr int kShownNameLength = 50;

QString ShortName(const QString& name) {
  return ShortenFileName(kShownNameLength, name);
}

// `first` and `second` with one blank between them (texts may already end with one).
QString WithBlank(const QString& first, const QString& second) {
  return first.endsWith(QLatin1Char(' ')) ? first + second : first + QLatin1Char(' ') + second;
}

enum class FileRead { Ok, OpenFailed, NotSui };

// Opens read-only and reads the start of the file; `version` 0 when it is no SUI file.
FileRead ReadWholeFile(const QString& name, QByteArray& bytes, int& version) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return FileRead::OpenFailed;
  bytes = file.read(kMaxSuiFileRead);
  version = SuiVersion(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return version == 0 ? FileRead::NotSui : FileRead::Ok;
}

std::string_view Body(const QByteArray& bytes) {
  return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))
      .substr(kSuiMagicSize);
}

// Moves what a body carried into the state.
void TakeContent(MeasurementState& state, const SuiContent& content) {
  state.MessDaten02 = content.record;
  state.Pm = content.Pm;
  state.MPP_Point = content.MPP_Point;
  if (content.has_vergleichs_modul) state.VergleichsModul = content.VergleichsModul;
  if (content.has_ranges) {
    state.ActSpannung = content.ActSpannung;
    state.ActStrom = content.ActStrom;
  }
}

// Temperatures: one measured temperature stands in for the other; none is -99.9.
void RepairTemperatures(MessDatenTyp02& m) {
  const float sensor = m.SensTemperatur;
  const float module = m.ModTemperatur;
  if (sensor <= kTemperatureLimit && module > kTemperatureLimit) m.SensTemperatur = module;
  if (module <= kTemperatureLimit && sensor > kTemperatureLimit) m.ModTemperatur = sensor;
  if (m.SensTemperatur <= kTemperatureLimit) m.SensTemperatur = kNoTemperature;
  if (m.ModTemperatur <= kTemperatureLimit) m.ModTemperatur = kNoTemperature;
}

}  // namespace

void ApplyReaderRepairs(MeasurementState& state) {
  RepairTemperatures(state.MessDaten02);
  ModulRecTyp& mod = state.MessDaten02.ModSens.Modul;
  if (mod.mctU == 1.0f) mod.mctU = static_cast<float>(Default_cTU);
  state.cTP = mod.mctP;
  state.cTU = mod.mctU;
}

bool MeasurementState::SaveToFile(QString& FileName, int capacity) {
  if (!QFileInfo(FileName).fileName().contains(QLatin1Char('.'))) {
    FileName = (FileName + QStringLiteral(".SUI")).left(capacity);
  }
  MainWindowServices& ui = Services();
  const QString shown = ShortName(FileName);
  ui.SetStatusText(0,
                   WithBlank(ui.GetTextOrDefault(u"WritingFile"), shown) + QStringLiteral("..."));

  // Written beside the target and renamed over it, so a failed write leaves the old file.
  if (!WriteWholeFile(FileName, SuiFileBytes(MessDaten02))) {
    ui.MessageDlg(ui.GetTextOrDefault(u"FileStr") + QStringLiteral(": ") + FileName +
                      QLatin1Char('\n') + ui.GetTextOrDefault(u"ProblemWritingFile"),
                  MsgDlgType::Error, mbOK);
    ui.SetStatusText(0, QString());
    return false;
  }
  DataModified = false;
  ui.SetStatusText(
      0, WithBlank(ui.GetTextOrDefault(u"FileStr"), shown) + ui.GetTextOrDefault(u"WasSaved"));
  CurrentFileName = FileName;
  ui.SetFileLabels(FileName);
  return true;
}

bool MeasurementState::LoadFromFile(const QString& FileName, bool Berechnen, bool OhneMeldung) {
  MainWindowServices& ui = Services();
  ClearData();
  ClearVergleichsModul();
  ui.ClearNennDatenDisplay();
  DataModified = false;
  if (FileName.isEmpty() || FileName.compare(QStringLiteral(" ")) <= 0) return false;

  const QString shown = ShortName(FileName);
  if (!OhneMeldung) {
    ui.SetStatusText(0,
                     WithBlank(ui.GetTextOrDefault(u"ReadingFile"), shown) + QStringLiteral("..."));
  }
  const QString error_status =
      WithBlank(ui.GetTextOrDefault(u"FileStr"), shown) + ui.GetTextOrDefault(u"ErrReading");

  QByteArray bytes;
  int version = 0;
  const FileRead opened = ReadWholeFile(FileName, bytes, version);
  if (opened == FileRead::NotSui) {
    // Shown even to callers that asked for no messages: the user picked this file.
    ui.MessageDlg(shown + QStringLiteral(": ") + ui.GetTextOrDefault(u"NoKYVOfile"),
                  MsgDlgType::Error, mbOK);
    if (!OhneMeldung) ui.SetStatusText(0, error_status);
    return false;
  }
  if (opened == FileRead::Ok && version == 1) {
    ui.MessageDlg(WithBlank(ui.GetTextOrDefault(u"FileStr"), FileName) + QStringLiteral(": ") +
                      ui.GetTextOrDefault(u"UnknownVersion"),
                  MsgDlgType::Error, mbOK);
    return false;
  }

  bool read_ok = false;
  if (opened == FileRead::Ok) {
    SuiContent content;
    content.record = MessDaten02;  // fields a layout lacks keep their cleared values
    read_ok = ReadSuiBody(version, Body(bytes), content) == SuiBodyResult::Ok;
    if (read_ok) {
      TakeContent(*this, content);
      if (version == 6 || version == 7) ui.SetRemarkText(RemarkText(MessDaten02));
      ApplyReaderRepairs(*this);
      DatenKorrektur();
      if (Berechnen) Berechne(!OhneMeldung);
    }
  }

  if (OhneMeldung) {
    ui.SetRemarkText(RemarkText(MessDaten02));
    return read_ok;
  }
  if (!read_ok) {
    // Unreadable or cut short: the measurement stays cleared and keeps no file name.
    ui.SetStatusText(0, error_status);
    ui.MessageDlg(
        WithBlank(ui.GetTextOrDefault(u"FileStr"), FileName) + ui.GetTextOrDefault(u"ErrReading"),
        MsgDlgType::Error, mbOK);
    ui.KorrektButtons();
    ui.SetDisplay();
    return false;
  }
  ui.SetStatusText(
      0, WithBlank(ui.GetTextOrDefault(u"FileStr"), shown) + ui.GetTextOrDefault(u"WasRead"));
  CurrentFileName = FileName;
  ui.SetFileLabels(FileName);
  ui.KorrektButtons();
  ui.SetDisplay();
  return true;
}

bool ReadSUIFile(MeasurementState& state, const QString& FileName) {
  QByteArray bytes;
  int version = 0;
  if (ReadWholeFile(FileName, bytes, version) != FileRead::Ok) return false;

  state.ClearData();
  SuiContent content;
  content.record = state.MessDaten02;
  if (ReadSuiBody(version, Body(bytes), content) != SuiBodyResult::Ok) return false;
  TakeContent(state, content);

  MessDatenTyp02& m = state.MessDaten02;
  const int n = m.AnzDaten;
  if (version <= 7 && n != 0) {
    // Older files keep no Voc: take the last point that has a voltage.
    const float last = m.Wert_U[n];
    const float before_last = m.Wert_U[n - 1];
    if (last > 0) {
      m.Voc = last;
    } else if (before_last > 0) {
      m.Voc = before_last;
    } else {
      float highest = m.Wert_U[0];
      for (int i = 1; i <= n; ++i) {
        const float u = m.Wert_U[i];
        if (u > highest) highest = u;
      }
      m.Voc = highest;
    }
    m.Isc = m.Wert_I[0];
  }
  return true;
}

}  // namespace dravik
