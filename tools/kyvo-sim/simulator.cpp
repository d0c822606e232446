/*
 * Emulates the instrument's command protocol for tests. Receive appends bytes to input_, and
 * Dispatch splits them into commands by longest-prefix match against the table that the Register
 * calls fill; each row's framing decides where a command ends, and a registered consumer sees the
 * input before any matching. A fault injected for a command name becomes active for exactly one
 * run of that handler. Reply applies the line-level faults and schedules reply bytes in output_,
 * each due no earlier than line_free_us_. Transports drain output_ through TakeDue and NextDueUs,
 * and each command and each dropped byte run is logged.
 */
#include "tools/kyvo-sim/simulator.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/kyvo-sim/sim_frames.h"

namespace kyvo_sim {

// Only ASCII a-z change; it is used so that file names and the current-file name match regardless
// of case.
std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

namespace {
// A command whose ";" has not come is dropped once it grows this long.
constexpr std::size_t kMaxPendingCommand = 512;
}  // namespace

// The command table is filled here. When names are equally long, Match keeps the row registered
// first.
Simulator::Simulator(InstrumentState state) : state_(std::move(state)) {
  RegisterMeasuringCommands();
  RegisterFileCommands();
}

// ---- The line -----------------------------------------------------------------------------

void Simulator::Receive(std::string_view bytes, std::int64_t now_us) {
  // This time stamps the log entries and the reply start times of every command dispatched by this
  // call.
  now_us_ = now_us;
  // received_ keeps the raw stream until ClearLog, while input_ is consumed as commands are
  // recognised.
  received_.append(bytes);
  input_.append(bytes);
  Dispatch();
}

// Framing for ";"-terminated commands: it returns 0 while incomplete, else the length including
// the ";". For example, "RB;RX;" gives 3.
std::size_t Simulator::UpToSemicolon(std::string_view pending) {
  const std::size_t end = pending.find(';');
  return end == std::string_view::npos ? 0 : end + 1;
}

void Simulator::AddCommand(std::string name, Handler handler, Framing framing) {
  table_.push_back({std::move(name), std::move(handler), std::move(framing)});
}

// The longest command name that `pending` starts with. `need_more` when `pending` is still
// the start of some name.
const Simulator::Row* Simulator::Match(std::string_view pending, bool& need_more) const {
  // Returns the row with the longest name that prefixes pending. Independently, it sets need_more
  // when pending is itself a proper prefix of some name, such as "R" while "RB" exists.
  const Row* best = nullptr;
  need_more = false;
  for (const Row& row : table_) {
    if (pending.starts_with(row.name)) {
      if (best == nullptr || row.name.size() > best->name.size()) best = &row;
    } else if (std::string_view(row.name).starts_with(pending)) {
      need_more = true;
    }
  }
  return best;
}

// Handles each complete command in input_ and returns as soon as the remainder is incomplete.
void Simulator::Dispatch() {
  while (!input_.empty()) {
    if (consumer_) {
      // A consumer returns the count of bytes it used, clamped to the input size. Returning 0
      // while it stays installed means it waits for more bytes.
      const std::size_t taken = std::min(consumer_(*this, input_), input_.size());
      input_.erase(0, taken);
      if (taken == 0 && consumer_) return;  // a consumer that gave up leaves the rest to commands
      continue;
    }
    bool need_more = false;
    const Row* row = Match(input_, need_more);
    if (row == nullptr) {
      // The input may still grow into a known name, so nothing is dropped yet.
      if (need_more) return;
      // Nothing the instrument knows: it drops bytes up to where a command could start, so
      // that stray bytes (the trailer of an upload it gave up on) swallow no command.
      std::size_t n = 1;
      // Scans for the first offset where a name, or the start of one, begins; "xxRB;" drops "xx"
      // and keeps "RB;". If no such offset is found, all input is dropped. Dropped bytes are
      // logged with an empty command name.
      for (bool more = false; n < input_.size(); ++n) {
        if (Match(std::string_view(input_).substr(n), more) != nullptr || more) break;
      }
      AddLog(std::string(), input_.substr(0, n));
      input_.erase(0, n);
      continue;
    }
    const std::size_t length = row->framing(input_);
    // While a matched command stays unterminated, its bytes are kept until kMaxPendingCommand have
    // piled up, then all pending input is logged and discarded so the line cannot block for good.
    if (length == 0) {
      if (input_.size() >= kMaxPendingCommand) {
        AddLog(std::string(), input_);
        input_.clear();
      }
      return;
    }
    Command command;
    command.name = row->name;
    command.raw = input_.substr(0, length);
    // The parameters are the bytes between the name and the terminating ";", if there is one.
    command.params = command.raw.substr(row->name.size());
    if (!command.params.empty() && command.params.back() == ';') command.params.pop_back();
    command.time_us = now_us_;
    input_.erase(0, length);

    // A fault for this name applies to this command only; its remaining count drops by one and the
    // slot is removed at zero.
    active_fault_.reset();
    auto slot = faults_.find(command.name);
    if (slot != faults_.end()) {
      active_fault_ = slot->second.fault;
      if (--slot->second.remaining <= 0) faults_.erase(slot);
    }
    AddLog(command.name, command.raw);
    const Handler handler = row->handler;  // the table may grow while it runs
    handler(*this, command);
    // Cleared again so that the fault never carries over to a later command.
    active_fault_.reset();
  }
}

// Bytes never start before line_free_us_, so replies queue behind earlier ones instead of
// interleaving. A stall delays byte stall_after, never byte 0. For example, start 1000, interval
// 100, 3 bytes and a stall of 500 after 2 give due times 1000, 1100 and 1700, and the line is free
// at 1800. Empty input leaves line_free_us_ unchanged.
void Simulator::Enqueue(std::string_view bytes, std::int64_t start_us, std::int64_t interval_us,
                        std::size_t stall_after, std::int64_t stall_us) {
  std::int64_t due = std::max(start_us, line_free_us_);
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (stall_us > 0 && k == stall_after && k > 0) due += stall_us;
    output_.push_back({due, bytes[k]});
    due += interval_us;
  }
  if (!bytes.empty()) line_free_us_ = due;
}

// The reply starts at now + response_us + extra_delay_us. Silence sends nothing, CutOff keeps the
// first count bytes (a negative count keeps none), Slow replaces the byte interval, Late shifts
// the start, and ExtraBytes appends bytes to the reply.
void Simulator::Reply(std::string bytes, std::int64_t extra_delay_us) {
  std::int64_t start = now_us_ + state_.response_us + extra_delay_us;
  std::int64_t interval = state_.byte_time_us;
  std::size_t stall_after = 0;
  std::int64_t stall_us = 0;
  std::string stale;
  std::int64_t stale_after_us = 0;
  if (const Fault* f = ActiveFault()) {
    switch (f->kind) {
      case Fault::Kind::Silence:
        return;
      case Fault::Kind::CutOff:
        bytes.resize(std::min(bytes.size(), static_cast<std::size_t>(std::max(f->count, 0))));
        break;
      case Fault::Kind::Slow:
        interval = f->us;
        break;
      case Fault::Kind::Stall:
        stall_after = static_cast<std::size_t>(std::max(f->count, 0));
        stall_us = std::int64_t{f->ms} * 1000;
        break;
      case Fault::Kind::Late:
        start += std::int64_t{f->ms} * 1000;
        break;
      case Fault::Kind::ExtraBytes:
        bytes += f->bytes;
        break;
      case Fault::Kind::StaleBytes:
        stale = f->bytes;
        stale_after_us = std::int64_t{f->ms} * 1000;
        break;
      default:
        break;  // faults of the frame itself: the handler applied them
    }
  }
  Enqueue(bytes, start, interval, stall_after, stall_us);
  // Stale bytes follow the reply's last byte after the given gap, at the same interval.
  if (!stale.empty()) Enqueue(stale, line_free_us_ + stale_after_us, interval);
}

std::optional<std::int64_t> Simulator::NextDueUs() const {
  if (output_.empty()) return std::nullopt;
  return output_.front().due_us;
}

// Stops at max so the transport's buffer limit holds; the bytes left over keep their order and due
// times.
std::string Simulator::TakeDue(std::int64_t now_us, std::size_t max) {
  std::string out;
  while (!output_.empty() && output_.front().due_us <= now_us && out.size() < max) {
    out.push_back(output_.front().byte);
    output_.pop_front();
  }
  return out;
}

// Interval 0 makes all these bytes due together, after anything already queued; now_us_ only moves
// forward.
void Simulator::QueueStaleBytes(std::string_view bytes, std::int64_t now_us) {
  now_us_ = std::max(now_us_, now_us);
  Enqueue(bytes, now_us, 0);
}

// ---- Faults, files, log -------------------------------------------------------------------

void Simulator::InjectFault(std::string_view command, Fault fault, int times) {
  // Counts of zero or less inject nothing.
  if (times > 0) faults_.insert({std::string(command), FaultSlot{std::move(fault), times}});
}

Measurement Simulator::Sweep() const {
  Measurement m;
  m.points = SweepCurve(state_.array, state_.meteo.irradiance, state_.meteo.module_temperature,
                        state_.points);
  m.meteo = state_.meteo;
  m.sensor = state_.sensor;
  m.module = state_.module;
  return m;
}

// The key is stored upper-cased while m.name keeps the given case, and an existing entry under the
// same key is replaced.
void Simulator::StoreFile(const std::string& name, Measurement m) {
  m.stored = true;
  m.name = name;
  state_.files[Upper(name)] = std::move(m);
}

// The name is the day and time2s as 4 hex digits each, then the object number modulo 1000 as 3
// decimal digits. For example, day 0x1A2B, time2s 0x0010 and object 1234 give "1A2B0010234", 11
// characters, which fits the 16-byte buffer.
std::string Simulator::StoreMeasurement(Measurement m, std::uint16_t day, std::uint16_t time2s) {
  char name[16];
  std::snprintf(name, sizeof name, "%04X%04X%03u", day, time2s,
                static_cast<unsigned>(m.sensor.object_number % 1000));
  m.day = day;
  m.time2s = time2s;
  StoreFile(name, std::move(m));
  return name;
}

// Tries the exact upper-cased key first. Otherwise it returns the first key, in map order, whose
// text between the last "(" and the final character equals the name: "abc" finds "MEAS (ABC)".
const Measurement* Simulator::FindFile(std::string_view name) const {
  const std::string wanted = Upper(name);
  const auto it = state_.files.find(wanted);
  if (it != state_.files.end()) return &it->second;
  // The oldest instruments list "... (NAME)" and load by NAME.
  for (const auto& [key, m] : state_.files) {
    const std::size_t open = key.rfind('(');
    if (open != std::string::npos && key.size() > open + 1 &&
        key.substr(open + 1, key.size() - open - 2) == wanted) {
      return &m;
    }
  }
  return nullptr;
}

// Includes the dropped-byte entries, whose command names are empty.
std::vector<std::string> Simulator::Commands() const {
  std::vector<std::string> commands;
  for (const LogEntry& e : log_)
    commands.push_back(e.raw);
  return commands;
}

void Simulator::ClearLog() {
  log_.clear();
  received_.clear();
}

// The sink is called synchronously for each entry, right after it is stored.
void Simulator::AddLog(std::string command, std::string raw) {
  log_.push_back({now_us_, std::move(command), std::move(raw)});
  if (log_sink_) log_sink_(log_.back());
}

// ---- Clock -----------------------------------------------------------------------------

namespace {
// Reads the local wall-clock time as if it were UTC. ClockText converts back in UTC, so the local
// wall time comes out unchanged.
std::int64_t LocalSeconds(const QDateTime& t) {
  QDateTime utc = t;
  utc.setTimeSpec(Qt::UTC);
  return utc.toSecsSinceEpoch();
}

std::int64_t PcSeconds(const InstrumentState& st) {
  return st.pc_time_s ? st.pc_time_s() : LocalSeconds(QDateTime::currentDateTime());
}
}  // namespace

// A fixed clock_text wins. Otherwise the PC time is shifted by the offset that "SD" set, so the
// clock runs on from the time that was set.
std::string Simulator::ClockText() const {
  if (state_.clock_text) return *state_.clock_text;
  const QDateTime t =
      QDateTime::fromSecsSinceEpoch(PcSeconds(state_) + state_.clock_offset_s, Qt::UTC);
  return t.toString(QStringLiteral("dd.MM.yy HH:mm")).toStdString();
}

// ---- Settings record ----------------------------------------------------------------------

std::string Simulator::SettingsReply() const {
  // settings_length picks the layout. For 191, 24 bytes valued 0xE0 to 0xF7 are inserted after the
  // first 80 record bytes, then record bytes 80 to 166 follow (80 + 24 + 87 = 191). For 167 and
  // 139 the record is truncated. Any other value sends the whole record.
  const dravik::GeraeteDatenTyp r = SettingsRecord();
  const std::string_view record = dravik::RecordBytes(r);
  switch (state_.settings_length) {
    case 191: {
      // This generation has 24 more calibration bytes after byte 79 and ends at byte 166.
      std::string out(record.substr(0, 80));
      for (int k = 0; k < 24; ++k)
        out.push_back(static_cast<char>(0xE0 + k));
      out.append(record.substr(80, 87));
      return out;
    }
    case 167:
      return std::string(record.substr(0, 167));
    case 139:
      return std::string(record.substr(0, 139));
    default:
      return std::string(record);
  }
}

dravik::GeraeteDatenTyp Simulator::SettingsRecord() const {
  dravik::GeraeteDatenTyp r{};
  // Each range index gets its own values; for example, k = 2 gives FaktU 1.02 and FaktI 0.98.
  for (int k = 0; k < 4; ++k) {
    r.KalFakt.OffsU[k] = 0.001f * static_cast<float>(k);
    r.KalFakt.OffsI[k] = -0.002f * static_cast<float>(k);
    r.KalFakt.FaktU[k] = 1.0f + 0.01f * static_cast<float>(k);
    r.KalFakt.FaktI[k] = 1.0f - 0.01f * static_cast<float>(k);
    r.Bereiche.Spannungen[k] = static_cast<float>(dravik::SpannungsBereiche[k]);
    r.Bereiche.Stroeme[k] = static_cast<float>(dravik::StromBereiche[k]);
  }
  r.KalFakt.OffsT1Pt1000 = 0.1f;
  r.KalFakt.FaktT1Pt1000 = 1.0f;
  r.KalFakt.OffsStrahl = 0.5f;
  r.KalFakt.FaktStrahl = 1.0f;
  r.GeraeteTyp = 1;
  r.PC_Datum.Assign(ClockText());
  r.Firmware.Assign(state_.firmware);
  r.SerienNr.Assign(state_.serial_number);
  r.KalibDate.Assign("15.01.2024");
  r.Capazitaet = 4700.0f;
  r.Glaettung = 1;
  r.AddKalFakt.FaktT1Pt100 = 1.0f;
  r.AddKalFakt.FaktT2Pt100 = 1.0f;
  r.AddKalFakt.FaktT2Pt1000 = 1.0f;
  // The reserve bytes count up from 0xA0, one per position.
  for (std::size_t k = 0; k < sizeof r.Reserve; ++k)
    r.Reserve[k] = static_cast<std::uint8_t>(0xA0 + k);
  return r;
}

// ---- Commands of identification and measuring --------------------------------------------

void Simulator::RegisterMeasuringCommands() {
  AddCommand("RS", [](Simulator& s, const Command&) { s.Reply(s.SettingsReply()); });

  // Only exactly 14 digits are taken; anything else is ignored. The offset is the set time minus
  // the PC time, both counted as local seconds.
  AddCommand("SD", [](Simulator& s, const Command& c) {
    // ddmmyyyyhhmmss; the instrument does not answer.
    if (c.params.size() == 14 && std::all_of(c.params.begin(), c.params.end(),
                                             [](char ch) { return ch >= '0' && ch <= '9'; })) {
      s.State().clock_set = c.params;
      const QDateTime set = QDateTime::fromString(QString::fromLatin1(c.params.c_str()),
                                                  QStringLiteral("ddMMyyyyHHmmss"));
      if (set.isValid()) {
        s.State().clock_offset_s = LocalSeconds(set) - PcSeconds(s.State());
      }
    }
  });

  // 12 bytes: sensor temperature, then irradiance, each as Real48.
  AddCommand("TS", [](Simulator& s, const Command&) {
    std::string out;
    PutReal48(out, s.State().meteo.sensor_temperature);
    PutReal48(out, s.State().meteo.irradiance);
    s.Reply(out);
  });

  // 12 bytes: sensor temperature, module temperature, then irradiance, each as Single.
  AddCommand("TX", [](Simulator& s, const Command&) {
    std::string out;
    PutSingle(out, static_cast<float>(s.State().meteo.sensor_temperature));
    PutSingle(out, static_cast<float>(s.State().meteo.module_temperature));
    PutSingle(out, static_cast<float>(s.State().meteo.irradiance));
    s.Reply(out);
  });

  // Without a comma the previous ranges stay. Range numbers are clamped to 1..4 to index the range
  // tables, so "SM9,0" clips against voltage index 3 and current index 0 while the raw numbers are
  // stored. The reply waits sweep_ms on top of the response time, and WrongStartReply replaces
  // "MR;".
  AddCommand("SM", [](Simulator& s, const Command& c) {
    // "SM" + voltage range + "," + current range: sweep, then "MR;" when done.
    const std::size_t comma = c.params.find(',');
    InstrumentState& st = s.State();
    if (comma != std::string::npos) {
      st.voltage_range = static_cast<std::uint8_t>(std::atoi(c.params.substr(0, comma).c_str()));
      st.current_range = static_cast<std::uint8_t>(std::atoi(c.params.substr(comma + 1).c_str()));
    }
    Measurement m = s.Sweep();
    const int u = std::clamp<int>(st.voltage_range, 1, 4) - 1;
    const int i = std::clamp<int>(st.current_range, 1, 4) - 1;
    for (Point& p : m.points) {  // the ranges clip what the instrument can see
      p.u =
          std::min(p.u, static_cast<float>(dravik::SpannungsBereiche[static_cast<std::size_t>(u)]));
      p.i = std::min(p.i, static_cast<float>(dravik::StromBereiche[static_cast<std::size_t>(i)]));
    }
    s.SetCurrent(std::move(m));
    const Fault* f = s.ActiveFault();
    const std::string reply =
        f != nullptr && f->kind == Fault::Kind::WrongStartReply ? f->bytes : std::string("MR;");
    s.Reply(reply, std::int64_t{st.sweep_ms} * 1000);
  });

  // The point count a fault asks the next frame to announce.
  const auto last_index = [](const Simulator& s) -> std::optional<int> {
    const Fault* f = s.ActiveFault();
    if (f != nullptr && f->kind == Fault::Kind::PointCount) return f->count;
    return std::nullopt;
  };

  AddCommand("RB", [last_index](Simulator& s, const Command&) {
    // Without a current measurement nothing is sent, and the reader times out.
    if (s.Current()) s.Reply(CurveFrameRB(*s.Current(), last_index(s)));
  });
  AddCommand("RX", [last_index](Simulator& s, const Command&) {
    if (s.Current()) s.Reply(CurveFrameRX(*s.Current(), last_index(s)));
  });
  AddCommand("RY", [last_index](Simulator& s, const Command&) {
    // Firmware 1.99e and 1.99f send a fresh sweep with 18 more bytes; a stored file keeps the
    // standard layout it was written in.
    const bool extended = (s.State().firmware == "1.99e" || s.State().firmware == "1.99f") &&
                          s.Current() && !s.Current()->stored;
    if (s.Current()) s.Reply(CurveFrameRY(*s.Current(), extended, last_index(s)));
  });

  // An unknown name clears the current measurement, so "RB", "RX" and "RY" then send nothing.
  AddCommand("LF", [](Simulator& s, const Command& c) {
    // Loads a stored file as the data that "RB;", "RX;" and "RY;" send.
    const Measurement* m = s.FindFile(c.params);
    s.SetCurrent(m != nullptr ? std::optional<Measurement>(*m) : std::nullopt);
  });

  // The current-file name is compared case-insensitively. Each of the BadCrc, BadComplement and
  // BadCrcAndComplement faults selects its CRC fault, and WrongName echoes the fault's bytes
  // instead of the requested name.
  AddCommand("RR", [last_index](Simulator& s, const Command& c) {
    // A stored measurement, or the last sweep as "currmeas.tmp", with CRC.
    const bool current = Upper(c.params) == Upper(kCurrentMeasurementFile);
    const Measurement* m = current ? (s.Current() ? &*s.Current() : nullptr) : s.FindFile(c.params);
    if (m == nullptr) return;  // nothing to send: the PC times out
    CrcFault crc = CrcFault::None;
    std::string echoed = c.params;
    if (const Fault* f = s.ActiveFault()) {
      if (f->kind == Fault::Kind::BadCrc) crc = CrcFault::Crc;
      if (f->kind == Fault::Kind::BadComplement) crc = CrcFault::Complement;
      if (f->kind == Fault::Kind::BadCrcAndComplement) crc = CrcFault::Both;
      if (f->kind == Fault::Kind::WrongName) echoed = f->bytes;
    }
    s.Reply(FileFrameRR(*m, echoed, last_index(s), crc));
  });
}

}  // namespace kyvo_sim
