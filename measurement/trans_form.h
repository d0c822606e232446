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

#include "measurement/curve_frames.h"
#include "measurement/defines.h"
#include "measurement/measurement_state.h"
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
  // buffer. 0 complete, 3 time-out, 7 failure, 1 a frame of more than 251 points; "RY;" also
  // 4 for a point count outside 50..250 and gives the frame length in `Ziel`.
  std::uint8_t RetrieveDataBinary(std::span<char> Data, TCommPortDriver& Comm1);
  std::uint8_t RetrieveDataBinary_2(std::span<char> Data, TCommPortDriver& Comm1);
  std::uint8_t RetrieveDataBinary_3(std::span<char> Data, TCommPortDriver& Comm1,
                                    std::size_t& Ziel);

  // ---- Hooks of the windows ----

  // The first panel of the measurement dialog's status bar (StartMeasure writes there); the
  // dialog sets it while it exists.
  void SetMeasureStatusPanel(std::function<void(const QString&)> panel) {
    measure_status_ = std::move(panel);
  }
  // The PC's date and time (SetDateTime); tests fix it.
  void SetDateTimeSource(std::function<QDateTime()> now) { now_ = std::move(now); }

  // The hidden line store of the mission-list read.
  QStringList ListBox1;

  static constexpr std::size_t kMeasureBufferSize = 32767;
  static constexpr std::size_t kFileBufferSize = 65535;

 private:
  MainWindowServices& Services() const { return main_.Services(); }
  void ShowStatus(const QString& text) { Services().SetStatusText(0, text); }
  void ShowReadBytes(std::size_t count);
  bool FileNameRefused(const QString& FName, int min_length);
  bool ExtendedFrameRY() const;

  // Start up to three times, pausing 500 ms after each failed try.
  std::uint8_t StartWithRetries(std::uint8_t u, std::uint8_t i, TCommPortDriver& Comm1);
  // Fetch up to three times, pausing 500 ms after each failed try; a frame refused for its
  // size (1) is not fetched again.
  std::uint8_t FetchWithRetries(const std::function<std::uint8_t()>& fetch, Clock& clock);
  void ResetRX(CurveData& Data) const;
  void ResetRY(CurveData& Data) const;

  MeasurementState& main_;
  std::function<void(const QString&)> measure_status_;
  std::function<QDateTime()> now_;
};

// The model number (1-based index into KYVOTypNamen) of a serial number: the last model name
// of the table that occurs in it, letters a..z taken as upper case; 0 when none does.
std::uint8_t ModelFromSerial(std::string_view serial);

// ---- Date and time codes of the instrument's file list ----

// Day 0 is 1 January 1900; the count knows no 29 February 1900; $FFFF gives 0, 0, 0.
void DayNumberToDate(int DayNumber, int& Day, int& Month, int& Year);
// $7FFFFFFF gives 0, 0, 0.
void SecondsToHMS(std::int64_t Secs, std::uint8_t& Hours, std::uint8_t& Minutes,
                  std::uint8_t& Seconds);
// Decimal text padded on the left with "0" up to `Width` characters.
QString IntToStrZeroPad(std::int64_t Value, int Width);

// ---- Small helpers of the link (shared by its operations) ----

// Trailing, then leading characters below 33 removed.
std::string_view TrimControlAndBlanks(std::string_view text);
// A command text as the ANSI bytes that go on the wire.
std::string AnsiCommand(const QString& text);
// Letters a..z upper-cased, every other byte kept.
std::string UpperAsciiLetters(std::string_view text);

}  // namespace dravik
