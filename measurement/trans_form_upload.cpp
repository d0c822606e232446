// The link's uploads (a file in acknowledged blocks with a CRC trailer) and the two lists
// kept on the instrument that travel with them: the module list and the mission list.
#include <QDir>
#include <QFile>
#include <array>
#include <vector>

#include "measurement/crc32c.h"
#include "measurement/file_frames.h"
#include "measurement/instrument_lists.h"
#include "measurement/reply_reader.h"
#include "measurement/trans_form.h"
#include "platform/whole_file_writer.h"

namespace dravik {

// ---- Upload ("SF" / "SS") -------------------------------------------------------------------

std::uint8_t TTransForm::SendFile(const QString& SrcPath, const QString& FName,
                                  TCommPortDriver& Comm1, bool KannCRC, bool ToSystemPath) {
  Clock& clock = Comm1.GetClock();
  MainWindowServices& ui = Services();
  // Cleared here so that only a serial error raised during this upload ends the block loop, which
  // checks the flag before each block.
  main_.SerFehler = false;
  std::size_t sent = 0;
  bool timed_out = false;
  bool ok = true;

  const QString folder = AddBackslash(SrcPath);
  QFile file(folder + FName);
  // Nothing has been sent yet when the file cannot be opened or is too large, so both refusals
  // return NotDone without touching the link.
  if (!file.open(QIODevice::ReadOnly)) {
    ui.MessageDlg(ui.WindowText(u"TTransForm", u"CannotReadFile"), MsgDlgType::Error, mbOK);
    return TransferResult::NotDone;
  }
  ShowStatus(ui.WindowText(u"TTransForm", u"SendingFile") + folder + FName);
  clock.ProcessEvents(PumpMode::AllEvents);
  if (file.size() > static_cast<qint64>(kMaxUploadSize)) {
    ui.MessageDlg(ui.WindowText(u"TTransForm", u"FileTooLarge"), MsgDlgType::Error, mbOK);
    return TransferResult::NotDone;
  }
  const auto size = static_cast<std::size_t>(file.size());

  // The header carries the size measured before sending. A short header write does not return at
  // once: ok turns false, the block loop is skipped, the CRC trailer still goes when KannCRC is
  // set, and the result is TimeOut.
  const std::string header = UploadHeader(ToSystemPath, size, AnsiCommand(FName));
  if (Comm1.SendData(header.data(), header.size()) < header.size()) ok = false;
  clock.ProcessEvents(PumpMode::AllEvents);
  WaitForPrompt(Comm1, '>', 2000, true);  // awaited, but not required

  // The CRC covers the file's bytes only, not the header, and is updated block by block in read
  // order.
  std::uint32_t crc = kCrc32Start;
  std::array<char, kUploadBlockSize> block;
  while (sent < size && ok) {
    // A serial error ends the upload: buffers are flushed, the loop is left, and after the trailer
    // and the drain the result is TimeOut.
    if (main_.SerFehler) {
      ok = false;
      Comm1.FlushBuffers(true, false);
      break;
    }
    const qint64 n = file.read(block.data(), static_cast<qint64>(block.size()));
    // A read that yields nothing before `size` bytes are in ends the loop with ok false, which
    // also gives TimeOut.
    if (n <= 0) {
      ok = false;
    } else {
      sent += static_cast<std::size_t>(n);
      if (KannCRC) {
        for (qint64 k = 0; k < n; ++k)
          crc = UpdateCRC32(static_cast<std::uint8_t>(block[static_cast<std::size_t>(k)]), crc);
      }
    }
    if (ok && !timed_out) {
      // A short block write is the one failure inside the loop that returns at once: no trailer is
      // sent, and the result is NotDone rather than TimeOut.
      if (Comm1.SendData(block.data(), static_cast<std::size_t>(n)) < static_cast<std::size_t>(n)) {
        ui.MessageDlg(ui.WindowText(u"TTransForm", u"TimeOutCancel"), MsgDlgType::Error, mbOK);
        clock.ProcessEvents(PumpMode::AllEvents);
        return TransferResult::NotDone;
      }
      clock.ProcessEvents(PumpMode::AllEvents);
      // The instrument acknowledges every block but the last.
      if (sent < size) {
        ShowStatus(QStringLiteral("Waiting..."));
        // Without the '<' within 5 s the flag is set; the progress text is still shown, then the
        // check below ends the loop.
        if (!WaitForPrompt(Comm1, '<', 5000, true)) timed_out = true;
      }
      ShowStatus(ui.WindowText(u"TTransForm", u"Sendingfile") + FName + QStringLiteral(" - ") +
                 ui.WindowText(u"TTransForm", u"BytesSended") + QString::number(sent) +
                 ui.WindowText(u"TTransForm", u"OfTotal") + QString::number(size));
      WaitBusy(clock, 100);
      clock.ProcessEvents(PumpMode::AllEvents);
    }
    ok = ok && !timed_out;
  }

  // The trailer goes even after a time-out, a read failure or a serial error, with the CRC of the
  // bytes read so far; it is written as two 4-byte halves, so UploadTrailer must give at least 8
  // bytes.
  if (KannCRC) {
    WaitWithMessages(clock, 500);
    const std::string trailer = UploadTrailer(FinishCRC32(crc));
    if (Comm1.SendData(trailer.data(), 4) < 4 || Comm1.SendData(trailer.data() + 4, 4) < 4) {
      ui.MessageDlg(ui.WindowText(u"TTransForm", u"TimeOutCancel"), MsgDlgType::Error, mbOK);
      return TransferResult::NotDone;
    }
  }
  // The next operation may flush the output: return only once the last bytes have left.
  if (!Comm1.Drain()) {
    ui.MessageDlg(ui.WindowText(u"TTransForm", u"TimeOutCancel"), MsgDlgType::Error, mbOK);
    return TransferResult::NotDone;
  }
  file.close();
  ShowStatus(QString());
  clock.ProcessEvents(PumpMode::AllEvents);
  // Every exit from the loop other than the whole file having been sent gives TimeOut.
  return timed_out || !ok ? TransferResult::TimeOut : TransferResult::Done;
}

// ---- The temporary folder -------------------------------------------------------------------

QString TTransForm::TempFolder() {
  // An unset temp_folder_ counts as no folder. A missing folder, or a path over 260 characters, is
  // refused with a message and an empty result, which the callers here turn into NotDone.
  const QString folder = temp_folder_ ? temp_folder_() : QString();
  if (folder.isEmpty() || folder.size() > 260 || !QDir(folder).exists()) {
    Services().MessageDlg(QStringLiteral(u"Temporär-Verzeichnis konnte nicht ermittelt werden"),
                          MsgDlgType::Error, mbOK);
    return QString();
  }
  return AddBackslash(folder);
}

bool TTransForm::WriteTempFile(const QString& path, std::string_view bytes) {
  // On failure the path is shown with native separators and false is returned; the caller chooses
  // the result code.
  if (WriteWholeFile(path, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))))
    return true;
  Services().MessageDlg(
      Services().WindowText(u"TTransForm", u"CannotWriteFile") + QDir::toNativeSeparators(path),
      MsgDlgType::Error, mbOK);
  return false;
}

// ---- Module list ----------------------------------------------------------------------------

std::uint8_t TTransForm::SendModulData(const ModulListenTyp& Data, TCommPortDriver& Comm1) {
  const QString folder = TempFolder();
  if (folder.isEmpty()) return TransferResult::NotDone;
  const QString name = QString::fromLatin1(kModuleFileName);
  // The record bytes are staged in a temporary file because SendFile uploads from disk; nothing
  // here removes the file afterwards.
  if (!WriteTempFile(folder + name, RecordBytes(Data))) {
    ShowStatus(QString());
    return TransferResult::SendFailed;
  }
  // The CRC trailer is on and the system-path header is used. Only Done brings the success box;
  // any other code is passed back with no further message here.
  const std::uint8_t result = SendFile(folder, name, Comm1, true, true);
  if (result == TransferResult::Done) {
    Services().MessageDlg(Services().WindowText(u"TTransForm", u"ModulesDataTransferred"),
                          MsgDlgType::Information, mbOK);
  }
  ShowStatus(QString());
  return result;
}

std::uint8_t TTransForm::HolModulData(const GeraeteDatenTyp&, ModulListenTyp& Data,
                                      TCommPortDriver& Comm1) {
  Clock& clock = Comm1.GetClock();
  std::vector<char> buffer;
  if (!AllocateBuffer(buffer, kModuleListBufferSize)) return TransferResult::NotDone;

  // No flush: bytes left over from an earlier time-out are read as the reply.
  const std::int64_t sent_at = clock.NowMs();
  // A send failure is reported as ReceiveFailed, not SendFailed.
  if (!Comm1.SendString("RM;")) return TransferResult::ReceiveFailed;
  ReplyReader reader(Comm1, buffer);
  // sizeof(ModulListenTyp) is only the first guess: once the first byte is in, the callback
  // replaces it with the length that byte announces.
  reader.expected = sizeof(ModulListenTyp);
  reader.timeout_ms = 5000;
  reader.start_ms = sent_at;
  reader.on_byte = [](ReplyReader& r) {
    if (r.Count() == 1) r.expected = ModuleListReplyLength(static_cast<std::uint8_t>(r.Bytes()[0]));
    return true;
  };
  const std::uint8_t received = ReceiveResult(reader.Read(), TransferResult::ReceiveFailed);
  ShowStatus(QString());
  if (received != TransferResult::Done) return received;  // also a reply beyond the buffer
  // Only the announced bytes are parsed; anything received past them is ignored.
  TakeModuleList(reader.Bytes().substr(0, reader.expected), Data);
  return TransferResult::Done;
}

// ---- Mission list ---------------------------------------------------------------------------

std::uint8_t TTransForm::SendMissionData(const MissionDataType& MissionData,
                                         TCommPortDriver& Comm1) {
  const QString folder = TempFolder();
  if (folder.isEmpty()) return TransferResult::NotDone;
  const QString name = QString::fromLatin1(kMissionFileName);
  if (!WriteTempFile(folder + name, MissionFileText(MissionData))) {
    // Unlike SendModulData, this path leaves the status line as it is, on failure and on success.
    return TransferResult::SendFailed;
  }
  const std::uint8_t result = SendFile(folder, name, Comm1, true, true);
  if (result == TransferResult::Done) {
    Services().MessageDlg(Services().WindowText(u"TTransForm", u"MissionDataTransferred"),
                          MsgDlgType::Information, mbOK);
  }
  return result;
}

std::uint8_t TTransForm::HolMissionData(MissionDataType& MissionData, TCommPortDriver& Comm1) {
  Clock& clock = Comm1.GetClock();
  std::vector<char> buffer;
  if (!AllocateBuffer(buffer, kFileBufferSize)) return TransferResult::NotDone;

  const std::int64_t sent_at = clock.NowMs();
  // The reply is a 2-byte length word followed by the file text. A send failure is reported as
  // ReceiveFailed.
  if (!Comm1.SendString(std::string("GS") + kMissionFileName + ";")) {
    return TransferResult::ReceiveFailed;
  }
  // Busy: the program does not react until the file or the time-out.
  ReplyReader reader(Comm1, buffer);
  reader.expected = 5;
  reader.timeout_ms = 5000;
  reader.start_ms = sent_at;
  // Waiting is busy, with progress shown through ShowReadBytes every 50 bytes; the 5 s limit is
  // set to restart on progress.
  reader.restart_timeout_on_progress = true;
  reader.waiting = ReplyReader::Waiting::Busy;
  reader.progress_every = 50;
  reader.on_progress = [this](std::size_t count) { ShowReadBytes(count); };
  reader.on_byte = [](ReplyReader& r) {
    // The length word counts the text only, so the total is that plus 2: a word of 300 means 302
    // bytes. A word of 0 makes expected 2, which is already reached; that is the empty file below.
    if (r.Count() == 2) r.expected = std::size_t{FrameLengthWord(r.Bytes())} + 2;
    return true;
  };
  const std::uint8_t received = ReceiveResult(reader.Read(), TransferResult::ReceiveFailed);
  ShowStatus(QString());
  if (received != TransferResult::Done) return received;  // also a reply beyond the buffer

  // The list box and the entry count are reset only after a successful receive; on any failure
  // above, both keep their earlier contents.
  ListBox1.clear();
  MissionData.TotalEntries = 0;
  if (reader.expected == 2) return TransferResult::NotDone;  // an empty file

  const std::vector<std::string> lines =
      MissionFileLines(reader.Bytes().substr(2, reader.expected - 2));
  // Every line goes into the list box, including any beyond the entry capacity.
  for (const std::string& line : lines)
    ListBox1.append(AnsiToQString(line));
  // No lines, or an empty first line, is a valid empty list: Done with zero entries.
  if (lines.empty() || lines.front().empty()) return TransferResult::Done;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // With too many lines, the first kMissionCapacity entries are already stored and counted when
    // ReceiveFailed is returned.
    if (k >= kMissionCapacity) return TransferResult::ReceiveFailed;
    // Starting from the stored entry means that any field ReadMissionLine leaves unset keeps its
    // previous value.
    MissionEntryType entry = MissionData.Dat[k];
    ReadMissionLine(lines[k], entry);
    MissionData.Dat[k] = entry;
    MissionData.TotalEntries = static_cast<std::int32_t>(k + 1);
  }
  return TransferResult::Done;
}

}  // namespace dravik
