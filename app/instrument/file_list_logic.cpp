/*
 * Holds the instrument's file list as rows of display text, raw name and mark, and carries out
 * fetching and deleting the marked rows over link_ and comm_. RetrieveFiles reads the device data,
 * uses the firmware string to choose one of four fetch paths, and retries or asks on each failure.
 * It then saves every fetched record as a .SUI file in a per-series folder and can afterwards
 * delete from the instrument only the rows that were saved. Progress, status and list refreshes go
 * out through the optional View callbacks, each checked before it is called. running_ blocks
 * re-entry, and AbortOp, set by AbortButton, is polled inside the loops between Pump calls.
 */
#include "app/instrument/file_list_logic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "app/instrument/instrument_messages.h"
#include "measurement/file_frames.h"
#include "measurement/firmware_gates.h"
#include "measurement/sui_file.h"
#include "measurement/trans_form.h"
#include "measurement/util.h"
#include "platform/comm_port_driver.h"

namespace dravik {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// Size requested from AllocateBuffer for the raw file on fetch path B.
constexpr std::size_t kRawFileBufferSize = 131071;
// Means "try again without asking": it is neither mrAbort nor mrIgnore, so the caller's retry loop
// runs once more.
constexpr int kAnswerAgain = mrNone;

// Sensor part of a fetched record at its defaults; the module data sheet shown stays.
void ResetSensorKeepModule(ModulSensorTyp& s) {
  // The module data is copied aside, because ResetModSens resets the whole record.
  const ModulRecTyp module = s.Modul;
  ResetModSens(s);
  s.SensorKalDat.Clear();
  s.Modul = module;
}
}  // namespace

FetchPath FetchPathFor(std::string_view firmware) {
  // "?" selects A; otherwise versions below 1.98 give B, versions below 2.00 give C, and the rest
  // give D. For example, "1.99" gives C and "2.10" gives D.
  if (firmware == "?") return FetchPath::A;
  if (CompareFirmware(firmware, "1.98") < 0) return FetchPath::B;
  if (CompareFirmware(firmware, "2.00") < 0) return FetchPath::C;
  return FetchPath::D;
}

FileListLogic::FileListLogic(MeasurementState& main, TTransForm& link, TCommPortDriver& comm)
    : main_(main), link_(link), comm_(comm) {}

QString FileListLogic::Text(QStringView id) const {
  return main_.Services().WindowText(kFileListTexts, id);
}

void FileListLogic::Pump() {
  // Prefers the window's event pump; without one, the comm clock processes events.
  if (View.process_messages) {
    View.process_messages();
  } else {
    comm_.GetClock().ProcessEvents(PumpMode::AllEvents);
  }
}

void FileListLogic::SetList(const QStringList& display, const QStringList& raw) {
  Entries.clear();
  // Rows are paired by index and any surplus in the longer list is dropped: 3 display texts and 2
  // raw names give 2 rows. Every new row starts unmarked.
  const qsizetype n = std::min(display.size(), raw.size());
  for (qsizetype k = 0; k < n; ++k)
    Entries.push_back({display[k], raw[k], false});
}

int FileListLogic::MarkedCount() const {
  return static_cast<int>(
      std::count_if(Entries.begin(), Entries.end(), [](const FileListRow& r) { return r.marked; }));
}

void FileListLogic::MarkAll(bool marked) {
  for (FileListRow& r : Entries)
    r.marked = marked;
  // Notifies the window, because marks changed here do not reach the list otherwise.
  if (View.list_changed) View.list_changed();
}

// ---- Texts and names --------------------------------------------------------------------------

QString FileListLogic::ProgressText(int percent) {
  std::int64_t seconds;
  // Estimates the time left from the average time per transferred file. For example, 6000 ms over
  // 2 files with 5 in total gives 3000 * 3 / 1000 = 9 seconds. Before the first file, 3 seconds
  // per file are assumed.
  if (TotalTransferTime > 0 && NoFilesTransferred > 0) {
    TransferTimePerFile = TotalTransferTime / NoFilesTransferred;
    seconds = std::int64_t{TransferTimePerFile} * (AnzDateien - NoFilesTransferred) / 1000;
  } else {
    seconds = std::int64_t{AnzDateien} * 3;
  }
  // Beyond a minute, whole minutes are shown: 150 seconds give "2 minutes left".
  if (seconds > 60) {
    return QStringLiteral("%1% (%2 minutes left)").arg(percent).arg(seconds / 60);
  }
  return QStringLiteral("%1% (%2 seconds left)").arg(percent).arg(seconds);
}

bool FileListLogic::ValidDirName(QStringView name) {
  // Characters refused in folder and file names.
  static const QString refused = QStringLiteral("\"*/:<>?\\|");
  return std::none_of(name.begin(), name.end(), [](QChar c) { return refused.contains(c); });
}

bool FileListLogic::ValidNewFolderName(const QString& name) {
  // Also refuses the empty name and the names "." and "..", which do not name a new folder.
  return !name.isEmpty() && name != u"." && name != u".." && ValidDirName(name);
}

QString FileListLogic::FileNameOf(QStringView display) {
  QString name = display.toString();
  // Colons become underscores and dots become dashes, so "a.b:c" gives "a-b_c"; control characters
  // and refused characters then also become underscores.
  name.replace(u':', u'_');
  name.replace(u'.', u'-');
  for (QChar& c : name) {
    if (c.unicode() < 32 || c.unicode() == 127 || !ValidDirName(QStringView(&c, 1))) c = u'_';
  }
  return name;
}

QString FileListLogic::SeriesFolder(const QString& folder, int object_number) const {
  // The series folder is the destination plus the translated series word and the object number,
  // with AddBackslash applied after each part.
  return AddBackslash(AddBackslash(folder) + Text(u"Messreihe") + QString::number(object_number));
}

// ---- Retrieval --------------------------------------------------------------------------------

void FileListLogic::ShowProgress(int position, int index) {
  const int total = static_cast<int>(Entries.size());
  // The percentage uses the row index among all entries, not the count of marked rows: index 1 of
  // 4 entries gives 50%. A list with no entries shows 0%.
  const int percent = total > 0 ? (index + 1) * 100 / total : 0;
  if (View.progress) View.progress(position, ProgressText(percent));
}

void FileListLogic::FixTemperatures() {
  MessDatenTyp02& m = main_.MessDaten02;
  // A value at or below kTemperatureLimit counts as not measured. A missing temperature takes the
  // other one; if both are missing, both become kNoTemperature. For example, an unmeasured sensor
  // with the module at 25 gives 25 for both.
  const auto measured = [](float t) { return t > kTemperatureLimit; };
  float sensor = m.SensTemperatur;
  float module = m.ModTemperatur;
  if (!measured(sensor) && measured(module)) sensor = module;
  if (!measured(module) && measured(sensor)) module = sensor;
  if (!measured(sensor)) sensor = kNoTemperature;
  if (!measured(module)) module = kNoTemperature;
  m.SensTemperatur = sensor;
  m.ModTemperatur = module;
}

// Fills MessDaten02 from the row by the chosen path and returns the transfer result. On a failed
// transfer the link's own code is passed on, so AfterFailure can show it for path D.
std::uint8_t FileListLogic::Fetch(FetchPath path, const FileListRow& row, bool crc) {
  MeasurementState& s = main_;
  MessDatenTyp02& m = s.MessDaten02;
  switch (path) {
    case FetchPath::A: {
      CurveData curve;
      if (const std::uint8_t r = link_.HolDatei(row.raw, curve, comm_); r != TransferResult::Done) {
        return r;
      }
      float temperature = kNoTemperature;
      float irradiance = 0;
      comm_.FlushBuffers(true, false);
      // A failed temperature query does not fail the fetch; it leaves no temperature and zero
      // irradiance.
      if (link_.HolTempStrahl(temperature, irradiance, comm_) != TransferResult::Done) {
        temperature = kNoTemperature;
        irradiance = 0;
      }
      s.ClearData();
      ResetSensorKeepModule(m.ModSens);
      std::memcpy(m.Wert_U, curve.DataU, sizeof m.Wert_U);
      std::memcpy(m.Wert_I, curve.DataI, sizeof m.Wert_I);
      m.AnzDaten = curve.Anzahl;
      m.SensTemperatur = temperature;
      m.ModTemperatur = temperature;
      // A negative irradiance is stored as 0 and also used for the before and after values.
      m.Strahlung = std::max(irradiance, 0.0f);
      m.StrahlVor = m.Strahlung;
      m.StrahlNach = m.Strahlung;
      m.StrahlungSchwankt = 0;
      m.ModSens.ObjectNumber = 1;
      m.ModSens.SensorName.SetText(Text(u"SensStdName"));
      m.ModSens.SensorKalFakt = 100.0;
      m.ModSens.SensorTyp.Assign(ZellTypNamen[0]);
      m.ModSens.SensorctI = static_cast<float>(Default_cTI);
      m.Geraet = s.GeraeteDaten;
      m.Geraet.SerienNr.Clear();
      m.DatumDerMessung.SetText(row.display);
      return TransferResult::Done;
    }
    case FetchPath::B: {
      std::vector<char> buffer;
      if (!AllocateBuffer(buffer, kRawFileBufferSize)) return TransferResult::NotDone;
      if (const std::uint8_t r = link_.HolFile(row.raw, buffer, comm_); r != TransferResult::Done) {
        return r;
      }
      const std::string_view bytes(buffer.data(), buffer.size());
      // The frame's length word plus 2 bytes, clipped to what was received: a word of 100 reads
      // 102 bytes when the buffer holds at least that many.
      const std::size_t length = std::min<std::size_t>(FrameLengthWord(bytes) + 2u, bytes.size());
      s.ClearData();
      ResetSensorKeepModule(m.ModSens);
      // The serial number is parsed into a copy and written back to the device data only when the
      // file is read successfully.
      ShortString<14> serial = s.GeraeteDaten.SerienNr;
      if (CurveFileRF(bytes.substr(0, length), m, serial) != TransferResult::Done) {
        return TransferResult::NotDone;
      }
      s.GeraeteDaten.SerienNr = serial;
      m.Geraet = s.GeraeteDaten;
      m.DatumDerMessung.SetText(row.display);
      return TransferResult::Done;
    }
    case FetchPath::C: {
      CurveData curve;
      if (const std::uint8_t r = link_.HolDatei_3(row.raw, curve, comm_, crc);
          r != TransferResult::Done) {
        return r;
      }
      s.ClearData();
      curve.StoreInto(m);
      FixTemperatures();
      m.Geraet = s.GeraeteDaten;
      m.DatumDerMessung.SetText(row.display);
      return TransferResult::Done;
    }
    case FetchPath::D: {
      // Into a copy: a failed fetch must not leave half a record.
      MessDatenTyp02 record = m;
      if (const std::uint8_t r = link_.HolDatei_4(row.raw, record, comm_);
          r != TransferResult::Done) {
        return r;
      }
      m = record;
      FixTemperatures();
      // A blank date in the record is replaced by the list's display text.
      if (m.DatumDerMessung.Compare(" ") <= 0) m.DatumDerMessung.SetText(row.display);
      return TransferResult::Done;
    }
  }
  return TransferResult::NotDone;
}

// Paths A and B ask on every failure, offering Abort and Retry. Paths C and D retry silently
// first, then also offer Ignore, which the caller records as Skipped. Path D prefixes the link's
// error code.
int FileListLogic::AfterFailure(FetchPath path, const FileListRow& row, std::uint8_t result,
                                int& failures) {
  MainWindowServices& ui = main_.Services();
  const QString failed = Text(u"TransferOfData") + row.display + kCrLf + Text(u"Failed") + kCrLf;
  switch (path) {
    case FetchPath::A:
      return ui.MessageDlg(failed + Text(u"TryAgain"), MsgDlgType::Error, mbAbort | mbRetry);
    case FetchPath::B:
      return ui.MessageDlg(failed + kCrLf + Text(u"TryAgain"), MsgDlgType::Error,
                           mbAbort | mbRetry);
    case FetchPath::C:
    case FetchPath::D: {
      // Every second failure in a row asks.
      if (++failures < 3) return kAnswerAgain;
      failures = 1;
      const QString code = path == FetchPath::D
                               ? QStringLiteral("Err: ") + QString::number(result) + kCrLf
                               : QString();
      return ui.MessageDlg(code + failed + Text(u"TryAgain"), MsgDlgType::Error,
                           mbAbort | mbRetry | mbIgnore);
    }
  }
  // Unknown paths end the run as if Abort were chosen.
  return mrAbort;
}

FileListLogic::Outcome FileListLogic::WriteWithoutOverwrite(QString& name) {
  MeasurementState& s = main_;
  // When the file exists and holds exactly the bytes this record would be saved as, nothing is
  // written and the existing file counts as saved.
  if (QFileInfo::exists(name)) {
    QFile existing(name);
    const QByteArray bytes = SuiFileBytes(s.MessDaten02);
    if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() &&
        existing.readAll() == bytes) {
      // Fetched before: the file on the PC is this measurement already.
      s.DataModified = false;
      s.CurrentFileName = name;
      s.Services().SetFileLabels(name);
      return Outcome::Saved;
    }
    const int answer = s.Services().MessageDlg(
        Text(u"FileExists1") + QDir::toNativeSeparators(name) + kCrLf + Text(u"FileExists2"),
        MsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    // No keeps both files: the lowest free "base (k).SUI" from k = 2 is used, so with "x (2).SUI"
    // taken the new file becomes "x (3).SUI". Cancel or a closed dialog gives NotSaved.
    if (answer == mrNo) {
      const QFileInfo info(name);
      const QString base = info.path() + u'/' + info.completeBaseName();
      for (int k = 2;; ++k) {
        const QString other = QStringLiteral("%1 (%2).SUI").arg(base).arg(k);
        if (!QFileInfo::exists(other)) {
          name = other;
          break;
        }
      }
    } else if (answer != mrYes) {
      return Outcome::NotSaved;
    }
  }
  // name is passed in and out, so the caller records the path that was actually written.
  return s.SaveToFile(name, 4096) ? Outcome::Saved : Outcome::SaveFailed;
}

FileListLogic::Outcome FileListLogic::SaveFetched(const FileListRow& row, const QString& folder) {
  MeasurementState& s = main_;
  // The record is corrected and computed before saving, and its remark is cleared both in the
  // window and in the record.
  s.DatenKorrektur();
  s.Berechne(false);
  if (View.clear_remark) View.clear_remark();
  std::memset(s.MessDaten02.Bemerkung, 0, sizeof s.MessDaten02.Bemerkung);

  const QString dir = SeriesFolder(folder, s.MessDaten02.ModSens.ObjectNumber);
  // QDir::mkdir creates only the last level, so the destination folder itself must already exist.
  if (!QFileInfo(dir).isDir() && !QDir().mkdir(dir)) {
    s.Services().MessageDlg(
        Text(u"DestDir") + QDir::toNativeSeparators(dir) + Text(u"CannotBeCreated"),
        MsgDlgType::Error, mbOK);
    return Outcome::SaveFailed;
  }
  QString name = dir + FileNameOf(row.display) + QStringLiteral(".SUI");
  const Outcome outcome = WriteWithoutOverwrite(name);
  // SavedFiles lists the written or matching paths of the current run; RetrieveFiles clears it at
  // the start.
  if (outcome == Outcome::Saved) SavedFiles.append(name);
  return outcome;
}

void FileListLogic::ReportUnsaved(const std::vector<std::pair<QString, Outcome>>& unsaved) {
  // One message covers every row that was not saved, each with its reason; Aborted and any other
  // outcome fall to the cancelled text.
  if (unsaved.empty()) return;
  QString text = Text(u"NotSavedList");
  for (const auto& [display, outcome] : unsaved) {
    QStringView why;
    switch (outcome) {
      case Outcome::Skipped:
        why = u"NotSavedSkipped";
        break;
      case Outcome::SaveFailed:
        why = u"NotSavedFailed";
        break;
      case Outcome::NotSaved:
        why = u"NotSavedExists";
        break;
      default:
        why = u"NotSavedCancelled";
        break;
    }
    text += kCrLf + display + QStringLiteral(": ") + Text(why);
  }
  main_.Services().MessageDlg(text, MsgDlgType::Information, mbOK);
}

void FileListLogic::RetrieveFiles(const QString& folder, bool delete_after) {
  if (running_) return;
  MeasurementState& s = main_;
  MainWindowServices& ui = s.Services();
  Clock& clock = comm_.GetClock();
  // Only asks when marked rows would overwrite modified, assigned data that has points; any answer
  // but Yes leaves everything untouched.
  if (MarkedCount() > 0 && s.DataIsAssigned && s.DataModified && s.MessDaten02.AnzDaten > 0 &&
      ui.MessageDlg(Text(u"DiscardChanges"), MsgDlgType::Confirmation, mbYes | mbNo) != mrYes) {
    return;
  }

  running_ = true;
  if (View.running) View.running(true);
  Pump();
  DataDir = folder;
  if (View.status) View.status(Text(u"FileTransfer"));
  AnzDateien = MarkedCount();
  TransferTimePerFile = 3000;
  TotalTransferTime = 0;
  NoFilesTransferred = 0;
  SavedFiles.clear();
  if (View.progress_start) View.progress_start(AnzDateien);
  if (View.progress) View.progress(0, QStringLiteral("0%"));
  Pump();

  bool ended = false;  // by the answer Abort or a failed save: nothing is deleted
  std::vector<bool> saved(Entries.size(), false);
  std::vector<std::pair<QString, Outcome>> unsaved;
  if (AnzDateien > 0) {
    comm_.FlushBuffers(true, false);
    Pump();
    // Without device data nothing is fetched, and ended also blocks the delete step.
    if (link_.HolGeraeteDaten(s.GeraeteDaten, comm_, s.KYVOTyp) != TransferResult::Done) {
      ui.MessageDlg(NoResponseMessage(ui, comm_.Port()), MsgDlgType::Error, mbOK);
      ended = true;
    } else {
      const bool crc = link_.KYVOKannCRC(comm_);
      if (View.status) {
        View.status(Text(u"Connected") + s.GeraeteDaten.SerienNr.Text() +
                    (crc ? QStringLiteral(" / CRC") : QString()));
      }
      Pump();
      const std::string_view firmware = s.GeraeteDaten.Firmware.Bytes();
      const FetchPath path = FetchPathFor(firmware);
      int processed = 0;
      for (std::size_t i = 0; i < Entries.size() && !ended; ++i) {
        // After an abort, every further marked row is listed as aborted and is not fetched.
        if (Entries[i].marked && AbortOp)
          unsaved.emplace_back(Entries[i].display, Outcome::Aborted);
        if (!AbortOp && Entries[i].marked) {
          const FileListRow row = Entries[i];
          ShowProgress(++processed, static_cast<int>(i));
          Pump();
          // Starting at 1 makes the first failure on paths C and D retry without asking.
          int failures = 1;
          bool fetched = false;
          Outcome outcome = Outcome::Aborted;
          for (;;) {
            const std::int64_t start = clock.NowMs();
            comm_.FlushBuffers(true, false);
            const std::uint8_t r = Fetch(path, row, crc);
            int answer = kAnswerAgain;
            if (r == TransferResult::Done) {
              fetched = true;
            } else {
              s.ClearData();
              s.ResetModSensData();
              answer = AfterFailure(path, row, r, failures);
            }
            // Failed attempts count toward the total time, while NoFilesTransferred counts only
            // fetched files, so retries raise the per-file estimate.
            TotalTransferTime += static_cast<std::int32_t>(clock.NowMs() - start);
            if (fetched) break;
            if (answer == mrAbort) {
              ended = true;
              break;
            }
            if (answer == mrIgnore) {
              outcome = Outcome::Skipped;
              break;
            }
            // An abort during retries leaves the row's outcome as Aborted.
            if (AbortOp) break;
          }
          if (fetched) {
            outcome = SaveFetched(row, folder);
            // Counted as transferred even when saving fails, since the transfer itself took place.
            ++NoFilesTransferred;
            if (outcome == Outcome::Saved) {
              saved[i] = true;
              if (View.set_display) View.set_display();
            }
            // A failed save ends the run, so the delete step is skipped.
            if (outcome == Outcome::SaveFailed) ended = true;
          }
          if (outcome != Outcome::Saved) unsaved.emplace_back(row.display, outcome);
          if (ended) {
            for (std::size_t k = i + 1; k < Entries.size(); ++k) {
              if (Entries[k].marked) unsaved.emplace_back(Entries[k].display, Outcome::Aborted);
            }
            break;
          }
        }
        // Marks are kept only when deleting follows and the firmware is not "?". With firmware "?"
        // every processed row is unmarked, so the delete step finds nothing marked.
        if (firmware == "?" || !delete_after) Entries[i].marked = false;
        if (View.list_changed) View.list_changed();
        Pump();
      }
      ReportUnsaved(unsaved);
    }
  }

  if (!ended && delete_after) {
    // Only what is safe on the PC leaves the instrument.
    for (std::size_t i = 0; i < Entries.size(); ++i)
      Entries[i].marked = Entries[i].marked && saved[i];
    if (View.list_changed) View.list_changed();
    DeleteMarked();
    // After deleting, DataDir is the destination with a trailing separator.
    DataDir = AddBackslash(folder);
    if (View.set_display) View.set_display();
  }

  // The window leaves the running state before the progress bar is hidden, which also restores its
  // cursor.
  if (View.running) View.running(false);
  if (View.status) View.status(QString());
  if (View.progress_end) View.progress_end();
  running_ = false;
}

// ---- Deletion ---------------------------------------------------------------------------------

void FileListLogic::DeleteFiles() {
  // running_ blocks a second entry, but View.running is not called, so the window's controls are
  // not disabled for this.
  if (running_) return;
  running_ = true;
  DeleteMarked();
  running_ = false;
}

void FileListLogic::RemoveDeleted(const std::vector<bool>& deleted) {
  // Erases from the back so earlier indices stay valid: deleting {1, 3} from 5 rows erases row 3
  // and then row 1. Indices past the current list are skipped.
  for (std::size_t k = deleted.size(); k-- > 0;) {
    if (deleted[k] && k < Entries.size()) Entries.erase(Entries.begin() + static_cast<long>(k));
  }
  if (View.list_changed) View.list_changed();
}

void FileListLogic::DeleteMarked() {
  MeasurementState& s = main_;
  MainWindowServices& ui = s.Services();
  const auto finish = [this] {
    if (View.status) View.status(QString());
    if (View.progress_end) View.progress_end();
  };
  const QString question =
      Text(u"qReallyDelete1") + kCrLf + Text(u"qReallyDelete2") + kCrLf + Text(u"qReallyDelete3");
  // No and Cancel both leave the instrument untouched and only clear the status and progress.
  if (ui.MessageDlg(question, MsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes) {
    finish();
    return;
  }
  if (View.status) View.status(Text(u"FileDelete"));
  if (View.progress_start) View.progress_start(MarkedCount());
  if (View.progress) View.progress(0, QStringLiteral("0%"));
  Pump();

  const Str6 firmware = s.GeraeteDaten.Firmware;
  // For firmware "?" or versions below 1.97, each delete command is followed by a 100 wait on the
  // comm clock.
  const bool pause = firmware == "?" || CompareFirmware(firmware.Bytes(), "1.97") < 0;
  std::vector<bool> deleted(Entries.size(), false);
  if (MarkedCount() > 0) {
    for (std::size_t i = 0; i < Entries.size(); ++i) {
      // Progress steps over every row, marked or not, so the bar reaches the end together with the
      // list.
      ShowProgress(static_cast<int>(i), static_cast<int>(i));
      Pump();
      if (AbortOp) {
        ui.MessageDlg(Text(u"ProcCancelledByUser"), MsgDlgType::Information, mbOK);
        // What is gone from the instrument leaves the list too.
        RemoveDeleted(deleted);
        finish();
        return;
      }
      if (!Entries[i].marked) continue;
      int failures = 1;
      for (;;) {
        const std::uint8_t r = link_.LoeschDatei(Entries[i].raw, comm_, firmware);
        if (pause) WaitBusy(comm_.GetClock(), 100);
        if (r == TransferResult::Done) {
          deleted[i] = true;
          break;
        }
        // Like fetching, the first failure retries silently and the second one asks; Yes retries,
        // any other answer stops the loop.
        if (++failures < 3) continue;
        failures = 1;
        if (ui.MessageDlg(Text(u"CouldNotDelete") + Entries[i].raw + kCrLf + Text(u"TryAgain"),
                          MsgDlgType::Error, mbYes | mbNo | mbCancel) != mrYes) {
          RemoveDeleted(deleted);
          finish();
          return;
        }
      }
    }
  }
  // Every marked row reaching this point was deleted, because a refused retry returns earlier; so
  // all marked rows leave the list.
  std::vector<bool> marked(Entries.size());
  for (std::size_t i = 0; i < Entries.size(); ++i)
    marked[i] = Entries[i].marked;
  RemoveDeleted(marked);
  finish();
}

void FileListLogic::AbortButton() {
  // AbortOp is only set here and is polled by the running loops; the window's showEvent clears it
  // again.
  if (main_.Services().MessageDlg(Text(u"AbortNow"), MsgDlgType::Confirmation, mbYes | mbNo) ==
      mrYes) {
    AbortOp = true;
  }
}

}  // namespace dravik
