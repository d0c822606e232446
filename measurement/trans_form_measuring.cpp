// The link's measuring: the start command, the four measurement generations and the fetch of
// stored curves, with the receivers of the "RB;", "RX;" and "RY;" frames.
#include <algorithm>
#include <array>
#include <vector>

#include "measurement/firmware_gates.h"
#include "measurement/reply_reader.h"
#include "measurement/trans_form.h"

namespace dravik {

namespace {
void ZeroCurve(CurveData& d) {
  std::fill(std::begin(d.DataU), std::end(d.DataU), 0.0f);
  std::fill(std::begin(d.DataI), std::end(d.DataI), 0.0f);
}

std::string_view View(const std::vector<char>& buffer) {
  return std::string_view(buffer.data(), buffer.size());
}

constexpr std::string_view kCurrentMeasurementFile = "currmeas.tmp";

// The "RB;" and "RX;" frames are read whole, whatever count they announce, so that nothing of
// them is left to be taken as the start of the next reply; a count above 8190 is a failure
// once the frame is in. Bytes beyond the buffer are thrown away, and the caller refuses a
// curve of more than 251 points when it takes the frame apart.
constexpr std::uint16_t kMaxAnnouncedIndex = 8190;

std::uint8_t ReadWholeCurveFrame(ReplyReader& reader, std::size_t (*length)(std::size_t)) {
  reader.overflow = ReplyReader::Overflow::Drop;
  // Long enough for the largest frame still read whole; a line that never falls silent ends.
  reader.limit_ms = reader.timeout_ms + ReplyReader::LineTimeMs(length(kMaxAnnouncedIndex));
  // A buffer too small for the count word keeps the starting length.
  reader.on_byte = [length](ReplyReader& r) {
    if (r.Count() == 2 && r.Bytes().size() == 2) r.expected = length(CurvePointIndex(r.Bytes()));
    return true;
  };
  const ReplyReader::End end = reader.Read();
  if (end == ReplyReader::End::Complete && reader.Bytes().size() >= 2 &&
      CurvePointIndex(reader.Bytes()) > kMaxAnnouncedIndex) {
    return TransferResult::ReceiveFailed;
  }
  return ReceiveResult(end, TransferResult::ReceiveFailed);
}
}  // namespace

// ---- Start ("SM") -------------------------------------------------------------------------

std::uint8_t TTransForm::StartMeasure(std::uint8_t ActU, std::uint8_t ActI,
                                      TCommPortDriver& Comm1) {
  Clock& clock = Comm1.GetClock();
  Comm1.FlushBuffers(true, true);
  clock.ProcessEvents(PumpMode::AllEvents);
  WaitWithMessages(clock, 50);

  const std::int64_t sent_at = clock.NowMs();
  if (!Comm1.SendString(AnsiCommand(QStringLiteral("SM%1,%2;").arg(ActU).arg(ActI)))) {
    return TransferResult::SendFailed;
  }
  WaitWithMessages(clock, 50);

  // The sweep takes its time; the program waits busy for "MR;" up to 15 s after the command.
  std::array<char, 10> buffer{};
  ReplyReader reader(Comm1, buffer);
  reader.expected = 3;
  reader.timeout_ms = 15000;
  reader.start_ms = sent_at;
  reader.waiting = ReplyReader::Waiting::Busy;
  reader.overflow = ReplyReader::Overflow::Drop;
  const bool timed_out = reader.Read() != ReplyReader::End::Complete;

  if (measure_status_) {
    measure_status_(timed_out ? QStringLiteral("StartMeas: TimeOut")
                              : QStringLiteral("StartMeas: ok"));
  }
  if (timed_out) return TransferResult::TimeOut;
  return reader.Bytes().substr(0, 3) == "MR;" ? TransferResult::Done
                                              : TransferResult::UnexpectedReply;
}

std::uint8_t TTransForm::StartWithRetries(std::uint8_t u, std::uint8_t i, TCommPortDriver& Comm1) {
  std::uint8_t result = TransferResult::TimeOut;
  for (int attempt = 0; attempt < 3; ++attempt) {
    result = StartMeasure(u, i, Comm1);
    if (result == TransferResult::Done) break;
    WaitWithMessages(Comm1.GetClock(), 500);
  }
  return result;
}

std::uint8_t TTransForm::FetchWithRetries(const std::function<std::uint8_t()>& fetch,
                                          Clock& clock) {
  std::uint8_t result = TransferResult::TimeOut;
  for (int attempt = 0; attempt < 3; ++attempt) {
    result = fetch();
    if (result == TransferResult::Done || result == TransferResult::NotDone) break;
    WaitWithMessages(clock, 500);
  }
  return result;
}

// ---- Reset of the outputs after a failed RX or RY measurement ---------------------------------

void TTransForm::ResetRX(CurveData& Data) const {
  ZeroCurve(Data);
  Data.Temperatur = kNoTemperature;
  Data.Strahlung = 0;
  Data.StrahlVor = 0;
  Data.StrahlNach = 0;
  Data.StrahlungSchwankt = false;
  Data.Anzahl = 0;
  Data.ModSensData.ObjectNumber = 0;
  Data.ModSensData.SensorName.Assign("Default");
}

void TTransForm::ResetRY(CurveData& Data) const {
  ResetRX(Data);
  Data.ModTemperatur = kNoTemperature;
  Data.UmgebTemperatur = kNoTemperature;
  main_.ResetModSensData();
  Data.ModSensData = main_.MessDaten02.ModSens;
}

// ---- The four measurements ----------------------------------------------------------------

// The common start of the three transfers that fetch the curve themselves: an empty curve, the
// receive buffer, the start command with its retries and the second the instrument needs
// afterwards (waited also after a failed start).
std::uint8_t TTransForm::BeginMeasurement(std::uint8_t SpannungSet, std::uint8_t StromSet,
                                          CurveData& Data, std::vector<char>& buffer,
                                          TCommPortDriver& Comm1) {
  Data.Anzahl = 0;
  if (!AllocateBuffer(buffer, kMeasureBufferSize)) return TransferResult::NotDone;
  ZeroCurve(Data);
  const std::uint8_t start = StartWithRetries(SpannungSet, StromSet, Comm1);
  WaitWithMessages(Comm1.GetClock(), 1000);
  return start;
}

std::uint8_t TTransForm::MachMessung(std::uint8_t SpannungSet, std::uint8_t StromSet,
                                     CurveData& Data, TCommPortDriver& Comm1) {
  Clock& clock = Comm1.GetClock();
  std::vector<char> buffer;
  const std::uint8_t start = BeginMeasurement(SpannungSet, StromSet, Data, buffer, Comm1);
  if (start != TransferResult::Done) return start;

  const std::uint8_t fetched =
      FetchWithRetries([&] { return RetrieveDataBinary(buffer, Comm1); }, clock);
  if (fetched != TransferResult::Done) return TransferResult::AttemptsUsedUp;
  // A point index beyond 250 cannot be taken apart.
  return TakeApartRB(View(buffer), Data) ? TransferResult::Done : TransferResult::NotDone;
}

std::uint8_t TTransForm::MachMessung2(std::uint8_t SpannungSet, std::uint8_t StromSet,
                                      CurveData& Data, TCommPortDriver& Comm1) {
  Clock& clock = Comm1.GetClock();
  std::vector<char> buffer;
  const std::uint8_t start = BeginMeasurement(SpannungSet, StromSet, Data, buffer, Comm1);
  if (start != TransferResult::Done) return start;

  const std::uint8_t fetched =
      FetchWithRetries([&] { return RetrieveDataBinary_2(buffer, Comm1); }, clock);
  if (fetched != TransferResult::Done) return TransferResult::AttemptsUsedUp;
  if (!TakeApartRX(View(buffer), Data)) {
    ResetRX(Data);
    return TransferResult::CrcWrong;  // the frame cannot be taken apart
  }
  return TransferResult::Done;
}

std::uint8_t TTransForm::MachMessung3(std::uint8_t SpannungSet, std::uint8_t StromSet,
                                      CurveData& Data, TCommPortDriver& Comm1) {
  Clock& clock = Comm1.GetClock();
  std::vector<char> buffer;
  const std::uint8_t start = BeginMeasurement(SpannungSet, StromSet, Data, buffer, Comm1);
  if (start != TransferResult::Done) return start;

  std::size_t length = 0;
  const std::uint8_t fetched =
      FetchWithRetries([&] { return RetrieveDataBinary_3(buffer, Comm1, length); }, clock);
  if (fetched != TransferResult::Done) return TransferResult::AttemptsUsedUp;
  if (!TakeApartRY(View(buffer).substr(0, length), ExtendedFrameRY(), Data)) {
    ResetRY(Data);
    return TransferResult::CrcWrong;  // the frame cannot be taken apart
  }
  return TransferResult::Done;
}

std::uint8_t TTransForm::MachMessung4(std::uint8_t SpannungSet, std::uint8_t StromSet,
                                      CurveData& Data, TCommPortDriver& Comm1) {
  Clock& clock = Comm1.GetClock();
  Data.Anzahl = 0;
  ZeroCurve(Data);

  const std::uint8_t start = StartWithRetries(SpannungSet, StromSet, Comm1);
  if (start != TransferResult::Done) {
    return static_cast<std::uint8_t>(TransferResult::StartFailedOffset + start);
  }
  WaitWithMessages(clock, 1000);

  const QString name = QString::fromLatin1(kCurrentMeasurementFile);
  const std::uint8_t fetched =
      FetchWithRetries([&] { return HolDatei_3(name, Data, Comm1, true); }, clock);
  if (fetched != TransferResult::Done) ResetRY(Data);
  return fetched;
}

// ---- Stored curves ------------------------------------------------------------------------

std::uint8_t TTransForm::HolDatei(const QString& FName, CurveData& Data, TCommPortDriver& Comm1) {
  Data.Anzahl = 0;
  std::vector<char> buffer;
  if (!AllocateBuffer(buffer, kFileBufferSize)) return TransferResult::NotDone;
  ZeroCurve(Data);
  if (FileNameRefused(FName, 12)) return TransferResult::NotDone;

  // A list entry ends in "(" + file name + ")"; without "(" the whole entry less its last
  // character is the name.
  const qsizetype open = FName.lastIndexOf(QLatin1Char('('));
  const QString name = FName.mid(open + 1, FName.size() - open - 2);
  if (!Comm1.SendString(AnsiCommand(QStringLiteral("LF") + name + QLatin1Char(';')))) {
    return TransferResult::NotDone;
  }
  if (RetrieveDataBinary(buffer, Comm1) != TransferResult::Done) return TransferResult::TimeOut;
  // A point index beyond 250 cannot be taken apart.
  return TakeApartRB(View(buffer), Data) ? TransferResult::Done : TransferResult::NotDone;
}

std::uint8_t TTransForm::HolDatei_3(const QString& FName, CurveData& Data, TCommPortDriver& Comm1,
                                    bool MitCRC) {
  Clock& clock = Comm1.GetClock();
  Data.Anzahl = 0;
  std::vector<char> buffer;
  if (!AllocateBuffer(buffer, kFileBufferSize)) return TransferResult::NotDone;
  ZeroCurve(Data);
  if (FileNameRefused(FName, 11)) return TransferResult::NotDone;

  const std::string name = AnsiCommand(FName);
  const std::int64_t sent_at = clock.NowMs();
  const bool sent = MitCRC ? Comm1.SendString("RR" + name + ";")
                           : Comm1.SendString("LF" + name + ";") && Comm1.SendString("RY;");
  if (!sent) return TransferResult::ReceiveFailed;

  // Busy: the program does not react until the frame or the time-out.
  ReplyReader reader(Comm1, buffer);
  reader.expected = 1000;
  reader.timeout_ms = 5000;
  reader.start_ms = sent_at;
  reader.waiting = ReplyReader::Waiting::Busy;
  reader.progress_every = 50;
  reader.on_progress = [this](std::size_t count) { ShowReadBytes(count); };
  // A frame of more than 251 points is read whole all the same (the bytes beyond the buffer
  // are thrown away), so that nothing of it is taken as the start of the next reply.
  reader.overflow = ReplyReader::Overflow::Drop;
  reader.on_byte = [MitCRC](ReplyReader& r) {
    if (r.Count() != 2) return true;
    const std::uint16_t n = CurvePointIndex(r.Bytes());
    r.expected = MitCRC ? FileFrameRRLength(n) : CurveFrameRYLength(n, false);
    return true;
  };
  const ReplyReader::End end = reader.Read();
  ShowStatus(QString());
  const std::uint8_t received = ReceiveResult(end, TransferResult::ReceiveFailed);
  if (received != TransferResult::Done) return received;
  if (CurvePointIndex(reader.Bytes()) > kMaxPointIndex) return TransferResult::NotDone;

  const std::string_view frame = reader.Bytes().substr(0, reader.expected);
  if (MitCRC) {
    const std::uint8_t checked = CrcResult(CheckCrcTrailer(frame));
    if (checked != TransferResult::Done) return checked;
  }
  // Always the standard layout here, whatever the firmware.
  if (!TakeApartRY(frame, false, Data)) return TransferResult::NotDone;

  if (MitCRC) {
    // The instrument echoes the name after the points; case and blanks do not count.
    const std::size_t at = CurveFrameRYLength(Data.Anzahl, false);
    const auto length = std::min<std::size_t>(static_cast<std::uint8_t>(frame[at]), 12);
    const std::string_view echoed = TrimControlAndBlanks(frame.substr(at + 1, length));
    if (UpperAsciiLetters(echoed) != UpperAsciiLetters(name)) {
      return TransferResult::UnexpectedReply;
    }
  }
  return TransferResult::Done;
}

// ---- Receivers ----------------------------------------------------------------------------

std::uint8_t TTransForm::RetrieveDataBinary(std::span<char> Data, TCommPortDriver& Comm1) {
  if (!Data.empty()) Data[0] = 0;
  if (!Comm1.SendString("RB;")) return TransferResult::ReceiveFailed;
  ReplyReader reader(Comm1, Data);
  reader.expected = 2006;
  reader.timeout_ms = 5000;
  reader.restart_timeout_on_progress = true;
  reader.progress_every = 50;
  reader.on_progress = [this](std::size_t count) { ShowReadBytes(count); };
  const std::uint8_t result = ReadWholeCurveFrame(reader, &CurveFrameRBLength);
  ShowStatus(QString());
  return result;
}

std::uint8_t TTransForm::RetrieveDataBinary_2(std::span<char> Data, TCommPortDriver& Comm1) {
  if (!Data.empty()) Data[0] = 0;
  if (!Comm1.SendString("RX;")) return TransferResult::ReceiveFailed;
  ReplyReader reader(Comm1, Data);
  reader.expected = 2055;
  reader.timeout_ms = 5000;
  reader.progress_every = 50;
  reader.on_progress = [this](std::size_t count) { ShowReadBytes(count); };
  const std::uint8_t result = ReadWholeCurveFrame(reader, &CurveFrameRXLength);
  ShowStatus(QString());
  return result;
}

std::uint8_t TTransForm::RetrieveDataBinary_3(std::span<char> Data, TCommPortDriver& Comm1,
                                              std::size_t& Ziel) {
  Comm1.FlushBuffers(true, false);
  if (!Data.empty()) Data[0] = 0;
  if (!Comm1.SendString("RY;")) return TransferResult::ReceiveFailed;
  const bool extended = ExtendedFrameRY();
  ReplyReader reader(Comm1, Data);
  reader.expected = 1000;
  reader.timeout_ms = 5000;
  reader.progress_every = 500;
  reader.on_progress = [this](std::size_t count) { ShowReadBytes(count); };
  reader.on_byte = [extended](ReplyReader& r) {
    if (r.Count() != 2) return true;
    // Only a real curve: 51 to 251 points.
    const std::uint16_t n = CurvePointIndex(r.Bytes());
    if (n < 50 || n > kMaxPointIndex) return false;
    r.expected = CurveFrameRYLength(n, extended);
    return true;
  };
  const ReplyReader::End end = reader.Read();
  Ziel = reader.expected;
  ShowStatus(QString());
  if (end == ReplyReader::End::Complete) Comm1.FlushBuffers(true, false);
  return ReceiveResult(end, TransferResult::UnexpectedReply);
}

}  // namespace dravik
