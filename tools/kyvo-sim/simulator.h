#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/defines.h"
#include "tools/kyvo-sim/curve_model.h"

namespace kyvo_sim {

// Irradiance and temperatures as the instrument's sensors read them.
struct Meteo {
  double sensor_temperature = 25.0;  // degC, reference cell
  double module_temperature = 42.0;  // degC, the curve follows it
  double ambient_temperature = 21.0;
  double irradiance = 850.0;  // W/m2, the curve follows it
  double irradiance_before = 848.0;
  double irradiance_after = 853.0;
  bool fluctuating = false;
};

// The irradiance sensor chosen on the instrument.
struct SensorInfo {
  std::uint16_t object_number = 1;
  std::string name = "Ref-Cell A";
  std::uint8_t cell_type = 0;  // index into the cell-type table
  double calibration = 78.45;
  double cti = 0.0005;
  std::string calibration_date = "12.03.2019";
  std::uint8_t probe = 0;  // Pt1000
};

// The module data sheet chosen on the instrument.
struct ModuleInfo {
  std::string name = "SimSolar SM-300";
  std::uint8_t cell_type = 0;
  double isc = 9.6;
  double uoc = 39.8;
  double impp = 9.05;
  double umpp = 33.2;
  double ctu = -0.0030;
  double cti = 0.0005;
};

// One measurement as the instrument keeps it: the sweep and what was known at the time.
struct Measurement {
  std::vector<Point> points;
  bool stored = false;  // read from a file: "RY;" sends it in the standard layout
  Meteo meteo;
  SensorInfo sensor;
  ModuleInfo module;
  // As a stored file: its name (the file list entry) and when it was taken (day 0 is
  // 1 January 1900, FFFF none; time of day in units of 2 s), and the customer, plant and part
  // it was filed under, in the instrument's OEM code page.
  std::string name;
  std::uint16_t day = 0xFFFF;
  std::uint16_t time2s = 0;
  std::string customer;
  std::string plant;
  std::string part;
};

// Letters a..z upper-cased: file names on the instrument compare without case.
std::string Upper(std::string_view text);

// A library of three reference cells, the second one active.
dravik::SensorDataType DefaultSensorLibrary();

// Everything the simulated instrument is; tests and the command line change it freely.
struct InstrumentState {
  std::string firmware = "2.20";
  int settings_length = 217;  // 217, 191, 167 or 139 bytes, by firmware generation
  std::string serial_number = "KYVO7100X-4711";
  int sweep_ms = 1500;     // from "SM" to "MR;"
  int response_us = 3000;  // from a command to the first byte of its reply
  int byte_time_us = 521;  // 19200 baud, 10 bits a byte; 0 sends replies in one burst
  int points = 120;        // points of a sweep
  Meteo meteo;
  SensorInfo sensor;
  ModuleInfo module;
  PvArray array;
  std::map<std::string, Measurement> files;  // stored measurements, by upper-case name
  // Files by upper-case name: data files ("SF" uploads, read with "RF") and files of the
  // system path ("SS" uploads: "MODULES.DAT" read with "RM;", others with "GS").
  std::map<std::string, std::string> data_files;
  std::map<std::string, std::string> system_files;
  bool crc_capable = true;   // answers "CR;" and expects a CRC trailer after an upload
  int uploads_rejected = 0;  // uploads whose trailer did not check out
  dravik::SensorDataType sensor_library = DefaultSensorLibrary();
  std::string last_sensor_upload;        // the payload of the last "GO"
  std::optional<std::string> clock_set;  // the 14 digits of the last "SD"
  // The instrument's clock runs this many seconds ahead of the PC's ("SD" sets it); its
  // settings record shows it as "dd.mm.yy hh:mm".
  std::int64_t clock_offset_s = 0;
  // The PC's local time as seconds since 1970 without zone; none: the system's.
  std::function<std::int64_t()> pc_time_s;
  std::optional<std::string> clock_text;  // shown instead of the clock (a damaged one)
  std::uint8_t voltage_range = 4;         // of the last "SM"
  std::uint8_t current_range = 4;
};

// Ways to make the next replies to one command go wrong.
struct Fault {
  enum class Kind {
    Silence,          // no reply at all
    CutOff,           // only the first `count` bytes
    Slow,             // `us` between bytes
    Stall,            // after `count` bytes, a pause of `ms`, then the rest
    Late,             // the reply starts `ms` later
    WrongStartReply,  // "SM" answered with `bytes` instead of "MR;"
    PointCount,       // curve frames announce `count` as the last point index and carry
                      // count + 1 points; whole records ("RQ", "RV01") only announce it
    BadCrc,           // CRC wrong, its complement matching it
    BadComplement,    // CRC right, complement wrong
    BadCrcAndComplement,
    WrongName,          // the file name echoed is `bytes`
    ExtraBytes,         // `bytes` follow the reply at once
    StaleBytes,         // `bytes` follow the reply `ms` later, left for the next operation
    LengthWord,         // file frames announce `count` as their length word
    BadListEntry,       // the file list starts with the entry `bytes`
    NoAcknowledgement,  // no closing "<" ("FL;", "DF"); uploads: no "<" from block `count` on
    CrcRejected,        // an upload's trailer is refused although it is right
  };
  Kind kind = Kind::Silence;
  int count = 0;
  int ms = 0;
  int us = 0;
  std::string bytes;

  static Fault Make(Kind kind, int count = 0, int ms = 0, int us = 0, std::string bytes = {}) {
    Fault f;
    f.kind = kind;
    f.count = count;
    f.ms = ms;
    f.us = us;
    f.bytes = std::move(bytes);
    return f;
  }
  static Fault Silence() { return Make(Kind::Silence); }
  static Fault CutOff(int keep) { return Make(Kind::CutOff, keep); }
  static Fault Slow(int us_per_byte) { return Make(Kind::Slow, 0, 0, us_per_byte); }
  static Fault Stall(int after, int pause_ms) { return Make(Kind::Stall, after, pause_ms); }
  static Fault Late(int delay_ms) { return Make(Kind::Late, 0, delay_ms); }
  static Fault WrongStartReply(std::string reply) {
    return Make(Kind::WrongStartReply, 0, 0, 0, std::move(reply));
  }
  static Fault PointCount(int last_index) { return Make(Kind::PointCount, last_index); }
  static Fault BadCrc() { return Make(Kind::BadCrc); }
  static Fault BadComplement() { return Make(Kind::BadComplement); }
  static Fault BadCrcAndComplement() { return Make(Kind::BadCrcAndComplement); }
  static Fault WrongName(std::string name) {
    return Make(Kind::WrongName, 0, 0, 0, std::move(name));
  }
  static Fault ExtraBytes(std::string extra) {
    return Make(Kind::ExtraBytes, 0, 0, 0, std::move(extra));
  }
  static Fault StaleBytes(std::string stale, int after_ms) {
    return Make(Kind::StaleBytes, 0, after_ms, 0, std::move(stale));
  }
  static Fault LengthWord(int word) { return Make(Kind::LengthWord, word); }
  static Fault BadListEntry(std::string entry) {
    return Make(Kind::BadListEntry, 0, 0, 0, std::move(entry));
  }
  static Fault NoAcknowledgement(int from_block = 0) {
    return Make(Kind::NoAcknowledgement, from_block);
  }
  static Fault CrcRejected() { return Make(Kind::CrcRejected); }
};

// The simulated KYVO: commands in, reply bytes out, each byte with the time it is on the
// line. It keeps no clock of its own: the caller gives the time with every call (virtual
// time in tests, the monotonic clock on a pseudo-terminal). Commands are rows of a table, so
// further commands can be added from outside (AddCommand) with the same framing, logging and
// fault injection.
class Simulator {
 public:
  explicit Simulator(InstrumentState state = {});

  InstrumentState& State() { return state_; }
  const InstrumentState& State() const { return state_; }

  // ---- The line ----
  // Bytes from the PC, arriving at `now_us`.
  void Receive(std::string_view bytes, std::int64_t now_us);
  // When the next reply byte is on the line, if any is waiting.
  std::optional<std::int64_t> NextDueUs() const;
  // Reply bytes on the line by `now_us`, at most `max`.
  std::string TakeDue(std::int64_t now_us, std::size_t max = SIZE_MAX);
  // Bytes put on the line at once, as if left over from something earlier.
  void QueueStaleBytes(std::string_view bytes, std::int64_t now_us);

  // ---- Faults ----
  // The next `times` replies to `command` go wrong as `fault` says.
  void InjectFault(std::string_view command, Fault fault, int times = 1);
  void ClearFaults() { faults_.clear(); }

  // ---- Measurements ----
  // A sweep with the present meteo values and data sheet.
  Measurement Sweep() const;
  // The measurement that "RB;", "RX;", "RY;" and "RR" + "currmeas.tmp" send: the last sweep,
  // or the file "LF" loaded; none before either.
  const std::optional<Measurement>& Current() const { return current_; }
  void SetCurrent(std::optional<Measurement> m) { current_ = std::move(m); }
  void StoreFile(const std::string& name, Measurement m);
  // Stores a measurement under the name the instrument gives it: day code, time code and
  // object number ("AB884650001"); returns that name.
  std::string StoreMeasurement(Measurement m, std::uint16_t day, std::uint16_t time2s);
  // By name, or for the oldest instruments by the name in brackets at the end of an entry.
  const Measurement* FindFile(std::string_view name) const;

  // ---- Log ----
  struct LogEntry {
    std::int64_t time_us;
    std::string command;  // table name, empty for bytes no command knows
    std::string raw;      // the command's bytes
  };
  const std::vector<LogEntry>& Log() const { return log_; }
  // Every byte the PC sent, in order.
  const std::string& Received() const { return received_; }
  std::vector<std::string> Commands() const;  // raw texts of the logged commands
  void ClearLog();
  void SetLogSink(std::function<void(const LogEntry&)> sink) { log_sink_ = std::move(sink); }

  // ---- The command table ----
  struct Command {
    std::string name;    // as in the table
    std::string params;  // bytes after the name, without the closing ";"
    std::string raw;
    std::int64_t time_us;
  };
  using Handler = std::function<void(Simulator&, const Command&)>;
  // The length of the command at the start of `pending` (which begins with its name), or 0
  // while more bytes are needed.
  using Framing = std::function<std::size_t(std::string_view pending)>;
  static std::size_t UpToSemicolon(std::string_view pending);
  void AddCommand(std::string name, Handler handler, Framing framing = UpToSemicolon);

  // While set, received bytes go here before any command is looked for (the data of an
  // upload); it returns how many it took and clears itself when done.
  using InputConsumer = std::function<std::size_t(Simulator&, std::string_view)>;
  void SetInputConsumer(InputConsumer consumer) { consumer_ = std::move(consumer); }

  // ---- For handlers ----
  // Queue a reply, changed by the fault of the command being handled. It starts after the
  // response time plus `extra_delay_us`, and after anything still on the line.
  void Reply(std::string bytes, std::int64_t extra_delay_us = 0);
  // The fault of the command being handled, if one was injected.
  const Fault* ActiveFault() const { return active_fault_ ? &*active_fault_ : nullptr; }
  std::int64_t Now() const { return now_us_; }

  // The instrument's clock as its settings record shows it, "dd.mm.yy hh:mm".
  std::string ClockText() const;

  // The settings record as this instrument's generation sends it.
  std::string SettingsReply() const;
  // The whole settings record (as every measurement keeps it).
  dravik::GeraeteDatenTyp SettingsRecord() const;

 private:
  struct Row {
    std::string name;
    Handler handler;
    Framing framing;
  };
  struct QueuedByte {
    std::int64_t due_us;
    char byte;
  };
  struct FaultSlot {
    Fault fault;
    int remaining;
  };

  void RegisterMeasuringCommands();
  void RegisterFileCommands();
  void Dispatch();
  const Row* Match(std::string_view pending, bool& need_more) const;
  void Enqueue(std::string_view bytes, std::int64_t start_us, std::int64_t interval_us,
               std::size_t stall_after = 0, std::int64_t stall_us = 0);
  void AddLog(std::string command, std::string raw);

  InstrumentState state_;
  std::optional<Measurement> current_;
  std::vector<Row> table_;
  std::multimap<std::string, FaultSlot> faults_;
  std::optional<Fault> active_fault_;
  InputConsumer consumer_;
  std::string input_;
  std::deque<QueuedByte> output_;
  std::int64_t line_free_us_ = 0;
  std::int64_t now_us_ = 0;
  std::vector<LogEntry> log_;
  std::string received_;
  std::function<void(const LogEntry&)> log_sink_;
};

// The file name under which the last sweep is fetched with "RR".
inline constexpr std::string_view kCurrentMeasurementFile = "currmeas.tmp";

}  // namespace kyvo_sim
