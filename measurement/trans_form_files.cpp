// The link's files on the instrument: the file list, the fetch of whole measurement records
// and of raw files, deletion and the probe for CRC-protected transfers.
#include <array>
#include <vector>

#include "measurement/file_frames.h"
#include "measurement/firmware_gates.h"
#include "measurement/reply_reader.h"
#include "measurement/trans_form.h"

namespace dravik {

namespace {
// What is left of a refused frame would be read as the start of the next reply.
void DiscardRestOfReply(TCommPortDriver& comm) {
  Clock& clock = comm.GetClock();
  const std::int64_t start = clock.NowMs();
  char c;
  while (clock.NowMs() - start < 5000 && comm.ReadChar(c))
    clock.ProcessEvents(PumpMode::PaintOnly);
}

// The file list ends at its "<", but the instrument may send more in the same burst; left in
// the input, it would be read as the reply of an operation that does not flush. Dropped until
// the line has been quiet for 50 ms, and for at most a second of a line that babbles on.
void DropUntilQuiet(TCommPortDriver& comm) {
  constexpr int kQuietMs = 50;
  constexpr int kLimitMs = 1000;
  Clock& clock = comm.GetClock();
  const std::int64_t start = clock.NowMs();
  std::int64_t last_byte = start;
  char c;
  while (clock.NowMs() - last_byte < kQuietMs && clock.NowMs() - start < kLimitMs) {
    if (comm.CountRX() > 0) {
      while (comm.CountRX() > 0 && comm.ReadChar(c)) {
      }
      last_byte = clock.NowMs();
    } else {
      comm.WaitForInput(ReplyReader::kPollStepMs);
    }
    clock.ProcessEvents(PumpMode::AllEvents);
  }
}
}  // namespace

// ---- File list ("FL;") ----------------------------------------------------------------------

std::uint8_t TTransForm::HolDateiliste(QStringList& Liste1, QStringList& Liste2,
                                       TCommPortDriver& Comm1) {
  Clock& clock = Comm1.GetClock();
  std::vector<char> buffer;
  if (!AllocateBuffer(buffer, kFileListBufferSize)) return TransferResult::NotDone;
  Comm1.FlushBuffers(true, true);
  clock.ProcessEvents(PumpMode::AllEvents);
  WaitWithMessages(clock, 10);

  const std::int64_t sent_at = clock.NowMs();
  if (!Comm1.SendString("FL;")) return TransferResult::NotDone;

  // A full instrument takes its time; the list ends with "<".
  ReplyReader reader(Comm1, buffer);
  reader.expected = SIZE_MAX;
  reader.timeout_ms = 3600000;
  reader.start_ms = sent_at;
  reader.stop_at_expected = true;
  reader.on_byte = [](ReplyReader& r) {
    if (r.LastByte() == '<') r.expected = r.Count();
    return true;
  };
  QString shown;
  reader.on_poll = [&](std::size_t count, std::int64_t elapsed_ms) {
    if (elapsed_ms / 100 % 10 != 0) return;  // the first tenth of every second
    const QString text = QStringLiteral("Data: %1 - %2 s").arg(count).arg(elapsed_ms / 1000);
    if (text == shown) return;
    ShowStatus(text);
    shown = text;
  };
  switch (reader.Read()) {
    case ReplyReader::End::Complete:
      DropUntilQuiet(Comm1);
      break;
    case ReplyReader::End::TimeOut:
      return TransferResult::TimeOut;
    default:
      return TransferResult::NotDone;  // longer than any list
  }

  std::uint8_t result = TransferResult::Done;
  Liste1.clear();
  Liste2.clear();
  for (const FileListEntry& e : ParseFileList(reader.Bytes())) {
    if (!e.readable) result = TransferResult::NotDone;
    Liste1.append(e.date_line);
    Liste2.append(e.entry);
  }
  return result;
}

// ---- Whole measurement record ("RQ" / "RV01") -----------------------------------------------

std::uint8_t TTransForm::HolDatei_4(const QString& FName, MessDatenTyp02& Data,
                                    TCommPortDriver& Comm1, bool) {
  Clock& clock = Comm1.GetClock();
  std::vector<char> buffer;
  if (!AllocateBuffer(buffer, kFileBufferSize)) return TransferResult::NotDone;
  if (FileNameRefused(FName, 11)) return TransferResult::NotDone;

  const RecordFetchLayout layout = RecordFetchFor(main_.GeraeteDaten.Firmware.Bytes());
  const std::size_t frame_length = FileRecordFrameLength(layout.current_record);
  const std::string name = AnsiCommand(FName);
  const std::int64_t sent_at = clock.NowMs();
  if (!Comm1.SendString(std::string(layout.command) + name + ";")) {
    return TransferResult::ReceiveFailed;
  }

  // Busy: the program does not react until the record or the time-out.
  ReplyReader reader(Comm1, buffer);
  reader.expected = layout.first_guess;
  reader.timeout_ms = 5000;
  reader.start_ms = sent_at;
  reader.restart_timeout_on_progress = true;
  reader.waiting = ReplyReader::Waiting::Busy;
  reader.stop_at_expected = true;
  reader.progress_every = 50;
  reader.on_progress = [this](std::size_t count) { ShowReadBytes(count); };
  reader.on_byte = [frame_length](ReplyReader& r) {
    if (r.Count() != 2) return true;
    // A length the layout does not have would put the trailer somewhere in the record.
    if (FrameLengthWord(r.Bytes()) != frame_length) return false;
    r.expected = frame_length;
    return true;
  };
  const ReplyReader::End end = reader.Read();
  ShowStatus(QString());
  switch (end) {
    case ReplyReader::End::Complete:
      break;
    case ReplyReader::End::TimeOut:
      return TransferResult::TimeOut;
    case ReplyReader::End::Refused:
      DiscardRestOfReply(Comm1);
      return TransferResult::UnexpectedReply;
    case ReplyReader::End::Overflow:
      return TransferResult::ReceiveFailed;
  }

  const std::string_view frame = reader.Bytes().substr(0, frame_length);
  const std::uint8_t checked = CrcResult(CheckCrcTrailer(frame));
  if (checked != TransferResult::Done) return checked;
  // A record of more points than it holds would replace the measurement with one that no
  // reader takes back once it is saved.
  const std::string_view count =
      frame.substr(kFileRecordOffset + offsetof(MessDatenTyp02, AnzDaten));
  if (FrameLengthWord(count) > kMaxPointIndex) return TransferResult::NotDone;
  // Another file's record must not replace the measurement in memory.
  if (UpperAsciiLetters(FileRecordName(frame, layout.current_record)) != UpperAsciiLetters(name)) {
    return TransferResult::UnexpectedReply;
  }
  TakeApartFileRecord(frame, layout.current_record, Data);
  return TransferResult::Done;
}

// ---- Raw file ("RF") ------------------------------------------------------------------------

std::uint8_t TTransForm::HolFile(const QString& FName, std::span<char> Data,
                                 TCommPortDriver& Comm1) {
  Clock& clock = Comm1.GetClock();
  if (!Data.empty()) Data[0] = 0;
  Comm1.FlushBuffers(true, true);
  clock.ProcessEvents(PumpMode::AllEvents);
  if (!Comm1.SendString("RF" + AnsiCommand(FName) + ";")) return TransferResult::ReceiveFailed;

  ReplyReader reader(Comm1, Data);
  reader.expected = 1024;
  reader.timeout_ms = 15000;
  reader.restart_timeout_on_progress = true;
  reader.stop_at_expected = true;
  reader.progress_every = 1000;
  reader.on_progress = [this](std::size_t count) { ShowReadBytes(count); };
  reader.on_byte = [&Comm1](ReplyReader& r) {
    if (r.Count() == 2) r.expected = std::size_t{FrameLengthWord(r.Bytes())} + 2;
    // The length word holds the length modulo 65536: bytes still coming at its end mean a
    // file of 64 KiB or more.
    if (r.Count() == r.expected && Comm1.CountRX() > 0) r.expected += 65536;
    return true;
  };
  // A file longer than the caller's buffer fails.
  return ReceiveResult(reader.Read(), TransferResult::ReceiveFailed);
}

// ---- Deletion ("DF") ------------------------------------------------------------------------

std::uint8_t TTransForm::LoeschDatei(const QString& FName, TCommPortDriver& Comm1,
                                     const Str6& Firmware) {
  if (FileNameRefused(FName, 10)) return TransferResult::NotDone;
  if (!Comm1.SendString("DF" + AnsiCommand(FName) + ";")) return TransferResult::SendFailed;
  // Older instruments do not confirm.
  if (!Passes(Firmware.Bytes(), FirmwareGate::DeletionAcknowledged)) return TransferResult::Done;
  return WaitForPrompt(Comm1, '<', 5000, false) ? TransferResult::Done : TransferResult::TimeOut;
}

// ---- CRC capability ("CR;") -----------------------------------------------------------------

bool TTransForm::KYVOKannCRC(TCommPortDriver& Comm1) {
  std::array<char, 16> buffer{};
  if (!Comm1.SendString("CR;")) return false;
  ReplyReader reader(Comm1, buffer);
  reader.expected = 3;
  reader.timeout_ms = 1000;
  reader.restart_timeout_on_progress = true;
  reader.progress_every = 1;  // every byte restarts the second
  reader.limit_ms = 3 * reader.timeout_ms + ReplyReader::LineTimeMs(buffer.size());
  reader.waiting = ReplyReader::Waiting::Busy;
  reader.overflow = ReplyReader::Overflow::Drop;
  if (reader.Read() != ReplyReader::End::Complete) return false;
  return reader.Bytes().substr(0, 2) == "CR";
}

}  // namespace dravik
