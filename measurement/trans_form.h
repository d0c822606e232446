#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/curve_frames.h"
#include "measurement/defines.h"
#include "measurement/measurement_state.h"
#include "measurement/reply_reader.h"
#include "measurement/transfer_result.h"
#include "measurement/util.h"
#include "platform/comm_port_driver.h"

namespace dravik {

// The instrument link: every exchange with the instrument is one method here. Each takes the
// serial port by reference and returns a TransferResult code; the callers open the port
// before and close it after. All traffic is synchronous; the waits poll the port through its
// clock and process window events (or only paint events in "busy" waits) between polls.
//
// Texts come from the "TTransForm" table of the main window's services; the firmware text
// that chooses layouts is that of the main window's settings record.
class TTransForm {
 public:
  explicit TTransForm(MeasurementState& main);

  // ---- Identification, settings record, clock and meteo ----

  // "RS;": up to three attempts; the record comes in 217, 191, 167 or 139 bytes.
  std::uint8_t HolGeraeteDaten(GeraeteDatenTyp& Settings, TCommPortDriver& Comm1,
                               std::uint8_t& KYVOTyp);
  // "SD" + ddmmyyyyhhmmss + ";": sets the instrument's clock from the PC's.
  std::uint8_t SetDateTime(TCommPortDriver& Comm1);
  // "TS;" (firmware "?"): sensor temperature and irradiance as Real48.
  std::uint8_t HolTempStrahl(float& Temp, float& Strahl, TCommPortDriver& Comm1);
  // "TX;": sensor and module temperature and irradiance as Singles.
  std::uint8_t HolTempStrahl_2(float& SensTemp, float& ModTemp, float& Strahl,
                               TCommPortDriver& Comm1);

  // ---- Measuring and curve transfer ----

  // "SM" + u + "," + i + ";", then up to 15 s for "MR;".
  std::uint8_t StartMeasure(std::uint8_t ActU, std::uint8_t ActI, TCommPortDriver& Comm1);
  // Start, pause 1 s, fetch: "RB;" / "RX;" / "RY;" / the file "currmeas.tmp" with CRC.
  std::uint8_t MachMessung(std::uint8_t SpannungSet, std::uint8_t StromSet, CurveData& Data,
                           TCommPortDriver& Comm1);
  std::uint8_t MachMessung2(std::uint8_t SpannungSet, std::uint8_t StromSet, CurveData& Data,
                            TCommPortDriver& Comm1);
  std::uint8_t MachMessung3(std::uint8_t SpannungSet, std::uint8_t StromSet, CurveData& Data,
                            TCommPortDriver& Comm1);
  std::uint8_t MachMessung4(std::uint8_t SpannungSet, std::uint8_t StromSet, CurveData& Data,
                            TCommPortDriver& Comm1);
  // A stored curve in the "RB;" layout; `FName` is an entry of the instrument's file list.
  std::uint8_t HolDatei(const QString& FName, CurveData& Data, TCommPortDriver& Comm1);
  // A stored measurement in the "RY;" layout: "RR" + name + ";" with CRC, or
  // "LF" + name + ";" and "RY;" without.
  std::uint8_t HolDatei_3(const QString& FName, CurveData& Data, TCommPortDriver& Comm1,
                          bool MitCRC);

  // Receivers: send the command (no flush) and read its frame into `Data`, the caller's
  // buffer. 0 complete, 3 time-out, 7 failure (also a point count above 8190, once its frame
  // has been read); "RY;" flushes first, returns 4 at once for a point count outside 50..250
  // and gives the frame length in `Ziel`.
  std::uint8_t RetrieveDataBinary(std::span<char> Data, TCommPortDriver& Comm1);
  std::uint8_t RetrieveDataBinary_2(std::span<char> Data, TCommPortDriver& Comm1);
  std::uint8_t RetrieveDataBinary_3(std::span<char> Data, TCommPortDriver& Comm1,
                                    std::size_t& Ziel);

  // ---- Files on the instrument ----

  // "FL;": the stored files. `Liste1` gets one date line per entry, `Liste2` the raw entry
  // (the file's name on the instrument) at the same index; both are left as they were on a
  // time-out. 0, 1 (an entry with unreadable codes, or a reply too long), 3.
  std::uint8_t HolDateiliste(QStringList& Liste1, QStringList& Liste2, TCommPortDriver& Comm1);
  // "RQ" / "RV01" + name + ";": a whole measurement record with CRC into `Data` (the remark
  // emptied). 0, 1 (also a record of more than 251 points, not taken), 3, 4 (another name
  // echoed, or a frame of the wrong length), 5, 6, 7.
  std::uint8_t HolDatei_4(const QString& FName, MessDatenTyp02& Data, TCommPortDriver& Comm1,
                          bool Unused = true);
  // "RF" + name + ";": a raw file, its length word first, into the caller's buffer. 0, 3, 7
  // (also for a file longer than the buffer).
  std::uint8_t HolFile(const QString& FName, std::span<char> Data, TCommPortDriver& Comm1);
  // "DF" + name + ";"; from firmware 1.97 the instrument acknowledges with "<". 0, 1, 3, 9.
  std::uint8_t LoeschDatei(const QString& FName, TCommPortDriver& Comm1, const Str6& Firmware);
  // "CR;": true when the instrument takes CRC-protected transfers.
  bool KYVOKannCRC(TCommPortDriver& Comm1);

  // ---- Uploads, module list and mission list ----

  // Uploads the file `FName` in the folder `SrcPath` ("SS" to the system path, else "SF"):
  // header, blocks of 1000 bytes acknowledged by "<", with `KannCRC` a CRC trailer. 0, 1 (a
  // file that cannot be read, is too large or cannot be written to the port), 3.
  std::uint8_t SendFile(const QString& SrcPath, const QString& FName, TCommPortDriver& Comm1,
                        bool KannCRC, bool ToSystemPath);
  // The module list as "MODULES.DAT" / read back with "RM;".
  std::uint8_t SendModulData(const ModulListenTyp& Data, TCommPortDriver& Comm1);
  std::uint8_t HolModulData(const GeraeteDatenTyp& GeraeteDaten, ModulListenTyp& Data,
                            TCommPortDriver& Comm1);
  // The mission list as the text file "MISSIONS.DAT" / read back with "GS".
  std::uint8_t SendMissionData(const MissionDataType& MissionData, TCommPortDriver& Comm1);
  std::uint8_t HolMissionData(MissionDataType& MissionData, TCommPortDriver& Comm1);

  // ---- Sensor library ----

  // "RO;" / "RO01;" by firmware; the firmware text is the main window's. 0, 3, 9.
  std::uint8_t HolSensorData(const GeraeteDatenTyp& GeraeteDaten, SensorDataType& Data,
                             TCommPortDriver& Comm1);
  // "GO" upload in the oldest layout (firmware below 1.98) / in the newer ones. 0, 5.
  std::uint8_t SendSensorData(const SensorDataType& Data, TCommPortDriver& Comm1);
  std::uint8_t SendSensorData2(const SensorDataType& Data, TCommPortDriver& Comm1);

  // ---- Hooks of the windows ----

  // The first panel of the measurement dialog's status bar (StartMeasure writes there); the
  // dialog sets it while it exists.
  void SetMeasureStatusPanel(std::function<void(const QString&)> panel) {
    measure_status_ = std::move(panel);
  }
  // The PC's date and time (SetDateTime); tests fix it.
  void SetDateTimeSource(std::function<QDateTime()> now) { now_ = std::move(now); }
  // The system's temporary folder, where the lists are written before their upload; tests
  // give their own (an empty text: none can be determined).
  void SetTempFolderSource(std::function<QString()> folder) { temp_folder_ = std::move(folder); }

  // The hidden line store of the mission-list read.
  QStringList ListBox1;

  static constexpr std::size_t kMeasureBufferSize = 32767;
  static constexpr std::size_t kFileBufferSize = 65535;
  static constexpr std::size_t kFileListBufferSize = 128001;  // indexes up to 128000
  static constexpr std::size_t kModuleListBufferSize = 8192;
  static constexpr std::size_t kSensorBufferSize = 1025;

 private:
  MainWindowServices& Services() const { return main_.Services(); }
  void ShowStatus(const QString& text) { Services().SetStatusText(0, text); }
  void ShowReadBytes(std::size_t count);
  bool FileNameRefused(const QString& FName, int min_length);
  bool ExtendedFrameRY() const;

  // Start up to three times, pausing 500 ms after each failed try.
  std::uint8_t StartWithRetries(std::uint8_t u, std::uint8_t i, TCommPortDriver& Comm1);
  std::uint8_t BeginMeasurement(std::uint8_t SpannungSet, std::uint8_t StromSet, CurveData& Data,
                                std::vector<char>& buffer, TCommPortDriver& Comm1);
  // Fetch up to three times, pausing 500 ms after each failed try; a frame refused for its
  // size (1) is not fetched again.
  std::uint8_t FetchWithRetries(const std::function<std::uint8_t()>& fetch, Clock& clock);
  void ResetRX(CurveData& Data) const;
  void ResetRY(CurveData& Data) const;

  // The temporary folder with a trailing separator; empty (after an error box) when there is
  // none.
  QString TempFolder();
  // Writes a list into the temporary folder before its upload; false after an error box.
  bool WriteTempFile(const QString& path, std::string_view bytes);

  MeasurementState& main_;
  std::function<void(const QString&)> measure_status_;
  std::function<QDateTime()> now_;
  std::function<QString()> temp_folder_;
};

// The model number (1-based index into KYVOTypNamen) of a serial number: the last model name
// of the table that occurs in it, letters a..z taken as upper case; 0 when none does.
std::uint8_t ModelFromSerial(std::string_view serial);

// ---- Small helpers of the link (shared by its operations) ----

// A command text as the ANSI bytes that go on the wire.
std::string AnsiCommand(const QString& text);
// Letters a..z upper-cased, every other byte kept.
std::string UpperAsciiLetters(std::string_view text);
// The result of a receive: 0 complete, 3 time-out, `refused` for a refused frame, 7 for one
// that ran past the buffer.
std::uint8_t ReceiveResult(ReplyReader::End end, std::uint8_t refused);
// The result of a CRC trailer check: 0 right, 5 wrong complement, 6 wrong CRC.
std::uint8_t CrcResult(CrcCheck check);
// A zero-filled receive buffer; false when it cannot be had.
bool AllocateBuffer(std::vector<char>& buffer, std::size_t size);
// Waits for the one-byte prompt (">" or "<"), throwing other bytes away; `busy` waits
// without window input. False when it has not come within `timeout_ms`.
bool WaitForPrompt(TCommPortDriver& comm, char prompt, int timeout_ms, bool busy);
// Waits without window input (only repaints), in 10 ms steps.
void WaitBusy(Clock& clock, int ms);

}  // namespace dravik
