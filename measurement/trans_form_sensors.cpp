// The link's transfer of the irradiance-sensor library: read with "RO;" / "RO01;", sent with
// the "GO" upload, in the layout of the connected firmware.
#include <algorithm>
#include <cstring>
#include <vector>

#include "measurement/firmware_gates.h"
#include "measurement/instrument_lists.h"
#include "measurement/reply_reader.h"
#include "measurement/sensor_library.h"
#include "measurement/trans_form.h"

namespace dravik {

namespace {
// "GO", the size field byte by byte, ";", then the payload. The instrument does not
// acknowledge; the outcome is shown in a box.
std::uint8_t SendSensorUpload(MainWindowServices& ui, TCommPortDriver& comm, std::size_t size,
                              std::string_view payload) {
  bool ok = comm.SendString("GO");
  for (char c : UploadSizeField(size))
    ok = comm.SendChar(c) && ok;
  const bool header_sent = comm.SendChar(';') && ok;
  const std::size_t written = header_sent ? comm.SendData(payload.data(), payload.size()) : 0;
  // The next operation may flush the output: the library must have left before we return.
  if (written < payload.size() || !comm.Drain()) {
    ui.MessageDlg(QStringLiteral("Transfer Error!"), MsgDlgType::Error, mbOK);
    ui.SetStatusText(0, QString());
    return TransferResult::AttemptsUsedUp;
  }
  comm.GetClock().ProcessEvents(PumpMode::AllEvents);
  ui.MessageDlg(ui.WindowText(u"TTransForm", u"SensorDataTransferred"), MsgDlgType::Information,
                mbOK);
  ui.SetStatusText(0, QString());
  return TransferResult::Done;
}
}  // namespace

std::uint8_t TTransForm::HolSensorData(const GeraeteDatenTyp&, SensorDataType& Data,
                                       TCommPortDriver& Comm1) {
  Clock& clock = Comm1.GetClock();
  std::vector<char> buffer;
  if (!AllocateBuffer(buffer, kSensorBufferSize)) return TransferResult::NotDone;
  const SensorLibraryLayout layout = SensorLibraryFor(main_.GeraeteDaten.Firmware.Bytes());

  const std::int64_t sent_at = clock.NowMs();
  if (!Comm1.SendString(layout.command)) {
    ShowStatus(QString());
    return TransferResult::SendFailed;
  }
  ReplyReader reader(Comm1, buffer);
  reader.expected = layout.awaited;
  reader.timeout_ms = 5000;
  reader.start_ms = sent_at;
  reader.overflow = ReplyReader::Overflow::Drop;  // a burst is read whole, kept as far as it fits
  const ReplyReader::End end = reader.Read();
  ShowStatus(QString());
  if (end != ReplyReader::End::Complete) return TransferResult::TimeOut;
  // Bytes of the layout that did not come read as zero.
  TakeApartSensorLibrary(std::string_view(buffer.data(), buffer.size()), reader.Count(), layout,
                         Data);
  return TransferResult::Done;
}

std::uint8_t TTransForm::SendSensorData(const SensorDataType& Data, TCommPortDriver& Comm1) {
  const std::string payload = OldestSensorLibraryPayload(Data);  // 262 bytes, size 261
  return SendSensorUpload(Services(), Comm1, payload.size() - 1, payload);
}

std::uint8_t TTransForm::SendSensorData2(const SensorDataType& Data, TCommPortDriver& Comm1) {
  const SensorLibraryLayout layout = SensorLibraryFor(main_.GeraeteDaten.Firmware.Bytes());
  // The instrument takes size + 1 bytes, which is not always what the layout holds: what
  // lies beyond the built payload goes as zeros, a longer payload is cut.
  const std::size_t count = layout.upload_size + 1;
  std::vector<char> buffer;
  if (!AllocateBuffer(buffer, std::max(count, kSensorBufferSize))) return TransferResult::NotDone;
  const std::string payload = SensorLibraryPayload(Data, layout);
  std::memcpy(buffer.data(), payload.data(), std::min(payload.size(), buffer.size()));
  return SendSensorUpload(Services(), Comm1, layout.upload_size,
                          std::string_view(buffer.data(), count));
}

}  // namespace dravik
