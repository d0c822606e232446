// The link's common parts and identification: settings record, clock, meteo values.
#include "measurement/trans_form.h"

#include <QDir>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>

#include "measurement/byte_fields.h"
#include "measurement/firmware_gates.h"
#include "measurement/reply_reader.h"

namespace dravik {

namespace {
// The date format of the user's locale and the long time format without a time zone.
QString LocalDateTimeText(const QDateTime& when) {
  // A default-constructed QLocale follows the application's default locale.
  const QLocale locale;
  QString time_format = locale.timeFormat(QLocale::LongFormat);
  // The 't' specifier is the time zone; trimmed drops the blank its removal can leave.
  time_format.remove(QLatin1Char('t'));
  return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         when.time().toString(time_format.trimmed());
}
}  // namespace

// The time and the temp folder come from callables, defaulting to the current local time and Qt's
// temp path. SetDateTime reads the time only through now_.
TTransForm::TTransForm(MeasurementState& main)
    : main_(main),
      now_([] { return QDateTime::currentDateTime(); }),
      temp_folder_([] { return QDir::tempPath(); }) {}

void TTransForm::ShowReadBytes(std::size_t count) {
  ShowStatus(Services().WindowText(u"TTransForm", u"ReadBytes") + QString::number(count));
}

// Returns true when the name is refused, after telling the user. With min_length 5, a name of 3
// characters is refused, and one of 5 or more passes silently.
bool TTransForm::FileNameRefused(const QString& FName, int min_length) {
  if (FName.size() >= min_length) return false;
  Services().MessageDlg(Services().WindowText(u"TTransForm", u"IllegalFilename") + FName +
                            QLatin1Char('\n') +
                            Services().WindowText(u"TTransForm", u"FunctionCancelled"),
                        MsgDlgType::Error, mbOK);
  return true;
}

bool TTransForm::ExtendedFrameRY() const {
  // Decided only by the firmware text in the main settings, so HolGeraeteDaten must have filled it
  // before this is asked.
  return Passes(main_.GeraeteDaten.Firmware.Bytes(), FirmwareGate::ExtendedCurveFrameRY);
}

// ---- Settings record ("RS;") ------------------------------------------------------------------

namespace {
// The length of the current settings record; the shorter replies below are mapped into it.
constexpr std::size_t kRecordLength = sizeof(GeraeteDatenTyp);  // 217

// Older firmware sends a shorter or differently cut record; each length has its mapping.
bool TakeSettings(std::string_view reply, GeraeteDatenTyp& settings) {
  auto* record = reinterpret_cast<char*>(&settings);
  // Only these four lengths are known. Any other length is rejected, and the caller reports a
  // time-out or retries.
  switch (reply.size()) {
    case 217:  // current layout
      std::memcpy(record, reply.data(), 217);
      return true;
    case 191:  // 24 more calibration bytes after byte 79, cut after record byte 166
      // Reply bytes 80..103, 24 bytes, are dropped; reply bytes 104..190 (87 bytes) fill record
      // bytes 80..166. Record bytes 167..216 keep their earlier values.
      std::memcpy(record, reply.data(), 80);
      std::memcpy(record + 80, reply.data() + 104, 87);
      return true;
    case 167:  // cut after record byte 166
      std::memcpy(record, reply.data(), 167);
      return true;
    case 139:  // cut before the firmware text: the oldest instruments
      std::memcpy(record, reply.data(), 139);
      // No firmware text arrives, so "?" stands in; firmware gates are then checked against that
      // text.
      settings.Firmware.Assign("?");
      settings.Reserve[0] = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace

std::uint8_t TTransForm::HolGeraeteDaten(GeraeteDatenTyp& Settings, TCommPortDriver& Comm1,
                                         std::uint8_t& KYVOTyp) {
  Clock& clock = Comm1.GetClock();
  // Both buffers are emptied, and events are pumped for 50 ms, so stale bytes are not read as the
  // reply.
  Comm1.FlushBuffers(true, true);
  clock.ProcessEvents(PumpMode::AllEvents);
  WaitWithMessages(clock, 50);

  // A reply of more than 256 bytes in one burst is refused.
  std::array<char, 256> buffer{};
  std::uint8_t result = TransferResult::NotDone;
  std::size_t received = 0;
  int attempt = 1;
  do {
    if (!Comm1.SendString("RS;")) {
      ShowStatus(QString());
      return TransferResult::SendFailed;
    }
    ReplyReader reader(Comm1, buffer);
    reader.expected = kRecordLength;
    reader.timeout_ms = 5000;
    const ReplyReader::End end = reader.Read();
    received = reader.Count();
    ShowStatus(QStringLiteral(u"Hole Gerätedaten... (Versuch %1), Counter= %2")
                   .arg(attempt)
                   .arg(received));
    clock.ProcessEvents(PumpMode::AllEvents);
    // An overflow ends the exchange at once, with no further attempts.
    if (end == ReplyReader::End::Overflow) {
      ShowStatus(QString());
      return TransferResult::SendFailed;
    }

    if (end == ReplyReader::End::TimeOut) {
      // The older lengths are only known once the full time has passed.
      result =
          TakeSettings(reader.Bytes(), Settings) ? TransferResult::Done : TransferResult::TimeOut;
    } else if (received == kRecordLength) {
      // A 217-byte reply always matches the current layout, so the result of TakeSettings need not
      // be checked.
      TakeSettings(reader.Bytes(), Settings);
      result = TransferResult::Done;
    } else {
      result = TransferResult::NotDone;  // longer than any record
    }

    ++attempt;
    clock.ProcessEvents(PumpMode::AllEvents);
    WaitWithMessages(clock, 100);
  } while (result != TransferResult::Done && attempt <= 3 && received > 0);

  KYVOTyp = 0;
  if (result == TransferResult::Done) {
    // A record that arrived but has a serial matching no known model ends as UnknownDevice, with
    // KYVOTyp left 0.
    KYVOTyp = ModelFromSerial(Settings.SerienNr.Bytes());
    if (KYVOTyp == 0) {
      Services().MessageDlg(Services().WindowText(u"TTransForm", u"UnknownDevice") +
                                QStringLiteral(": ") + Settings.SerienNr.Text(),
                            MsgDlgType::Error, mbOK);
      result = TransferResult::UnknownDevice;
    }
  }
  ShowStatus(QString());
  return result;
}

// The serial is upper-cased first, and every name is searched for in it. The loop does not stop at
// a match, so the last matching name wins; the result is its index plus one, or 0 when none
// matches.
std::uint8_t ModelFromSerial(std::string_view serial) {
  const std::string upper = UpperAsciiLetters(serial);
  std::uint8_t model = 0;
  for (std::size_t k = 0; k < KYVOTypNamen.size(); ++k) {
    if (upper.find(KYVOTypNamen[k]) != std::string::npos) model = static_cast<std::uint8_t>(k + 1);
  }
  return model;
}

// ---- Clock ("SD") ---------------------------------------------------------------------------

std::uint8_t TTransForm::SetDateTime(TCommPortDriver& Comm1) {
  // Fourteen digits, day first and a 24-hour clock.
  const QString digits = now_().toString(QStringLiteral("ddMMyyyyHHmmss"));
  if (!Comm1.SendString(AnsiCommand(QStringLiteral("SD") + digits + QLatin1Char(';')))) {
    return TransferResult::SendFailed;
  }
  // The instrument does not answer; we can only say what was sent.
  Services().MessageDlg(Services().WindowText(u"TTransForm", u"DateTimeWereSet") +
                            QStringLiteral(": ") + LocalDateTimeText(now_()),
                        MsgDlgType::Information, mbOK);
  return TransferResult::Done;
}

// ---- Meteo values ("TS;", "TX;") --------------------------------------------------------------

std::uint8_t TTransForm::HolTempStrahl(float& Temp, float& Strahl, TCommPortDriver& Comm1) {
  // No flush: bytes left over from an earlier time-out are read as the reply.
  if (!Comm1.SendString("TS;")) return TransferResult::SendFailed;
  std::array<char, 12> buffer{};  // a longer burst is refused
  ReplyReader reader(Comm1, buffer);
  reader.expected = 12;
  reader.timeout_ms = 5000;
  // Refused and Overflow both count as a failed send.
  switch (reader.Read()) {
    case ReplyReader::End::Complete:
      break;
    case ReplyReader::End::TimeOut:
      return TransferResult::TimeOut;
    default:
      return TransferResult::SendFailed;
  }
  // Bytes 0..5 temperature, 6..11 irradiance, both Real48.
  const std::string_view reply = reader.Bytes();
  // The Real48 values are converted to double and then narrowed to float.
  Temp = static_cast<float>(Real48ToDouble(reply.substr(0, 6)));
  Strahl = static_cast<float>(Real48ToDouble(reply.substr(6, 6)));
  return TransferResult::Done;
}

std::uint8_t TTransForm::HolTempStrahl_2(float& SensTemp, float& ModTemp, float& Strahl,
                                         TCommPortDriver& Comm1) {
  if (!Comm1.SendString("TX;")) return TransferResult::SendFailed;
  std::array<char, 12> buffer{};
  ReplyReader reader(Comm1, buffer);
  reader.expected = 12;
  reader.timeout_ms = 5000;
  reader.stop_at_expected = true;  // what follows stays in the input queue
  // Any end other than Complete is reported as a time-out, including a refused or overflowing
  // reply.
  if (reader.Read() != ReplyReader::End::Complete) return TransferResult::TimeOut;
  // Three Singles: sensor temperature, module temperature, irradiance.
  const std::string_view reply = reader.Bytes();
  SensTemp = ValueAt<float>(reply, 0);
  ModTemp = ValueAt<float>(reply, 4);
  Strahl = ValueAt<float>(reply, 8);
  return TransferResult::Done;
}

// ---- Helpers ------------------------------------------------------------------------------

std::string AnsiCommand(const QString& text) {
  // The text is converted to the ANSI code page before it is sent.
  return QStringToAnsi(text).toStdString();
}

// A Refused end maps to the code the caller passes; Overflow and any other end map to
// ReceiveFailed.
std::uint8_t ReceiveResult(ReplyReader::End end, std::uint8_t refused) {
  switch (end) {
    case ReplyReader::End::Complete:
      return TransferResult::Done;
    case ReplyReader::End::TimeOut:
      return TransferResult::TimeOut;
    case ReplyReader::End::Refused:
      return refused;
    case ReplyReader::End::Overflow:
      break;
  }
  return TransferResult::ReceiveFailed;
}

// A wrong complement maps to AttemptsUsedUp; a wrong CRC, or any other value, maps to CrcWrong.
std::uint8_t CrcResult(CrcCheck check) {
  switch (check) {
    case CrcCheck::Ok:
      return TransferResult::Done;
    case CrcCheck::ComplementWrong:
      return TransferResult::AttemptsUsedUp;
    case CrcCheck::CrcWrong:
      break;
  }
  return TransferResult::CrcWrong;
}

// A failed allocation returns false instead of throwing. On success every byte is zero.
bool AllocateBuffer(std::vector<char>& buffer, std::size_t size) {
  try {
    buffer.assign(size, 0);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool WaitForPrompt(TCommPortDriver& comm, char prompt, int timeout_ms, bool busy) {
  char kept = 0;  // only the prompt matters
  ReplyReader reader(comm, std::span<char>(&kept, 1));
  // With no fixed count, reading would not end on length; the callback below sets expected to the
  // current count when the prompt arrives, which completes the read right after that byte.
  reader.expected = SIZE_MAX;
  reader.timeout_ms = timeout_ms;
  reader.waiting = busy ? ReplyReader::Waiting::Busy : ReplyReader::Waiting::WithMessages;
  // The one-byte buffer with Drop lets bytes before the prompt be discarded instead of ending the
  // read as an overflow.
  reader.overflow = ReplyReader::Overflow::Drop;
  reader.stop_at_expected = true;  // what follows the prompt is the next reply's
  reader.on_byte = [prompt](ReplyReader& r) {
    if (r.LastByte() == prompt) r.expected = r.Count();
    return true;
  };
  // True only when the prompt arrived within timeout_ms.
  return reader.Read() == ReplyReader::End::Complete;
}

void WaitBusy(Clock& clock, int ms) {
  const std::int64_t start = clock.NowMs();
  // At least one 10 ms step runs even when ms is zero or less, and the wait ends early once the
  // clock reports it is terminating.
  do {
    clock.SleepMs(10);
    // Only paint events are handled, so user input is not processed during the wait.
    clock.ProcessEvents(PumpMode::PaintOnly);
  } while (clock.NowMs() - start < ms && !clock.Terminating());
}

std::string UpperAsciiLetters(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    // Only a to z are changed; other bytes, including ANSI letters above 127, pass through
    // unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace dravik
