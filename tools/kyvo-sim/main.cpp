// kyvo-sim: a simulated KYVO on a pseudo-terminal. Prints the device path on the first line
// of its output, then serves until it is interrupted; what it receives is logged to stderr.
//
//   kyvo-sim [--link PATH] [--pace] [--firmware TEXT] [--settings-length 217|191|167|139]
//            [--serial TEXT] [--sweep-ms N] [--points N] [--irradiance W] [--module-temp C]
//            [--sensor-temp C] [--series N] [--parallel N] [--files N] [--clock-offset S]
//            [--no-crc]
//            [--fault CMD:KIND[:TIMES]]... [--quiet]
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tools/kyvo-sim/pty_server.h"
#include "tools/kyvo-sim/simulator.h"

namespace {

// This flag is set by OnSignal and read by PtyServer::Serve on each pass of its loop. sig_atomic_t
// and volatile make that hand-off across the signal handler well defined.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
  g_stop = 1;
}

const char* const kUsage =
    "usage: kyvo-sim [options]\n"
    "  --link PATH             also reach the device through a symbolic link at PATH\n"
    "  --pace                  send replies at the real 19200 baud (default: at once)\n"
    "  --firmware TEXT         firmware text of the settings record (default 2.20)\n"
    "  --settings-length N     217, 191, 167 or 139 bytes (139 is the oldest generation)\n"
    "  --serial TEXT           serial number (default KYVO7100X-4711)\n"
    "  --sweep-ms N            time from the start command to its reply (default 1500)\n"
    "  --points N              points of a sweep (default 120)\n"
    "  --irradiance W          irradiance in W/m2 (default 850)\n"
    "  --module-temp C         module temperature in degC (default 42)\n"
    "  --sensor-temp C         sensor temperature in degC (default 25)\n"
    "  --series N, --parallel N  modules in series, strings in parallel\n"
    "  --files N               keep N stored measurements (one a day from 24 March 2020)\n"
    "  --clock-offset S        the instrument's clock runs S seconds ahead of the PC's\n"
    "  --no-crc                an older instrument: no \"CR;\", uploads without CRC trailer\n"
    "  --fault CMD:KIND[:TIMES]  make the next TIMES (default 1) replies to CMD go wrong;\n"
    "                          KIND: silence, cut-off, slow, stall, late, wrong-start,\n"
    "                          points-49, points-251, bad-crc, bad-complement, bad-both,\n"
    "                          wrong-name, extra-bytes, stale, length, bad-entry, no-ack,\n"
    "                          crc-rejected\n"
    "  --quiet                 log nothing\n";

// Splits "CMD:KIND[:TIMES]" at its first two colons. For example, "RQ:bad-crc:3" gives command
// "RQ", kind "bad-crc" and three times. Without a second colon the kind runs to the end and the
// count is 1. An option with no colon at all is rejected.
bool ParseFault(const std::string& option, kyvo_sim::Simulator& sim) {
  using kyvo_sim::Fault;
  const std::size_t a = option.find(':');
  if (a == std::string::npos) return false;
  const std::size_t b = option.find(':', a + 1);
  const std::string command = option.substr(0, a);
  const std::string kind =
      option.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  // atoi yields 0 for a non-numeric count such as "RQ:slow:x". The times < 1 check then rejects
  // it, along with negative counts.
  const int times = b == std::string::npos ? 1 : std::atoi(option.c_str() + b + 1);
  // Each name maps to a fault with fixed parameters. The sizes, delays and byte texts for every
  // kind are set here, not by the user.
  const std::map<std::string, Fault> kinds = {
      {"silence", Fault::Silence()},
      {"cut-off", Fault::CutOff(40)},
      {"slow", Fault::Slow(3000)},
      {"stall", Fault::Stall(100, 6000)},
      {"late", Fault::Late(16000)},
      {"wrong-start", Fault::WrongStartReply("MX;")},
      {"points-49", Fault::PointCount(49)},
      {"points-251", Fault::PointCount(251)},
      {"bad-crc", Fault::BadCrc()},
      {"bad-complement", Fault::BadComplement()},
      {"bad-both", Fault::BadCrcAndComplement()},
      {"wrong-name", Fault::WrongName("other.tmp")},
      {"extra-bytes", Fault::ExtraBytes("\x55\x55\x55\x55")},
      {"stale", Fault::StaleBytes("\x13\x37", 400)},
      {"length", Fault::LengthWord(100)},
      {"bad-entry", Fault::BadListEntry("ZZ884650BAD")},
      {"no-ack", Fault::NoAcknowledgement(0)},
      {"crc-rejected", Fault::CrcRejected()},
  };
  const auto it = kinds.find(kind);
  if (it == kinds.end() || times < 1) return false;
  sim.InjectFault(command, it->second, times);
  return true;
}

// Makes received bytes readable in the log: printable ASCII stays as it is, and anything else
// becomes a four-character escape. For example, byte 0x0D prints as \x0D and "A;" prints
// unchanged.
std::string Printable(const std::string& raw) {
  std::string out;
  for (unsigned char c : raw) {
    if (c >= 32 && c < 127) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  kyvo_sim::InstrumentState state;
  // Zero byte time means replies are released at once, unless --pace is given.
  state.byte_time_us = 0;
  std::string link;
  bool quiet = false;
  int stored_files = 0;
  std::vector<std::string> faults;

  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& opt = args[k];
    // Takes the next argument as this option's value and advances k past it. A missing value ends
    // the program with exit code 2 and the usage text.
    const auto value = [&]() -> std::string {
      if (k + 1 >= args.size()) {
        std::cerr << "kyvo-sim: " << opt << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return args[++k];
    };
    if (opt == "--help" || opt == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (opt == "--link") {
      link = value();
    } else if (opt == "--pace") {
      // One byte at 19200 baud with 10 bits per frame takes about 520.8 µs, rounded here to 521.
      state.byte_time_us = 521;
    } else if (opt == "--firmware") {
      state.firmware = value();
    } else if (opt == "--settings-length") {
      state.settings_length = std::atoi(value().c_str());
      if (state.settings_length != 217 && state.settings_length != 191 &&
          state.settings_length != 167 && state.settings_length != 139) {
        std::cerr << "kyvo-sim: the settings record has 217, 191, 167 or 139 bytes\n";
        return 2;
      }
    } else if (opt == "--serial") {
      state.serial_number = value();
    } else if (opt == "--sweep-ms") {
      state.sweep_ms = std::atoi(value().c_str());
    } else if (opt == "--points") {
      state.points = std::atoi(value().c_str());
    } else if (opt == "--irradiance") {
      state.meteo.irradiance = std::atof(value().c_str());
      // Setting the before and after readings to the same value gives stored and swept
      // measurements a steady irradiance.
      state.meteo.irradiance_before = state.meteo.irradiance;
      state.meteo.irradiance_after = state.meteo.irradiance;
    } else if (opt == "--module-temp") {
      state.meteo.module_temperature = std::atof(value().c_str());
    } else if (opt == "--sensor-temp") {
      state.meteo.sensor_temperature = std::atof(value().c_str());
    } else if (opt == "--series") {
      // Counts below 1, including non-numeric text, become 1, so the curve is never scaled by zero
      // or a negative count.
      state.array.series = std::max(1, std::atoi(value().c_str()));
    } else if (opt == "--parallel") {
      state.array.parallel = std::max(1, std::atoi(value().c_str()));
    } else if (opt == "--files") {
      // Capped at 999 so the "M%03d" tag below never needs more than three digits.
      stored_files = std::clamp(std::atoi(value().c_str()), 0, 999);
    } else if (opt == "--clock-offset") {
      state.clock_offset_s = std::atoll(value().c_str());
    } else if (opt == "--no-crc") {
      state.crc_capable = false;
    } else if (opt == "--fault") {
      faults.push_back(value());
    } else if (opt == "--quiet") {
      quiet = true;
    } else {
      std::cerr << "kyvo-sim: unknown option " << opt << "\n" << kUsage;
      return 2;
    }
  }

  // Stored measurements and faults are added after construction, so the simulator starts from the
  // state the options built.
  kyvo_sim::Simulator sim(state);
  for (int k = 0; k < stored_files; ++k) {
    // One a day from 24 March 2020 (day 43912), starting at 10:00 and a minute later each.
    kyvo_sim::Measurement m = sim.Sweep();
    m.sensor.object_number = static_cast<std::uint16_t>(k + 1);
    m.customer = "M\x81ller Solar";  // "Müller" in the instrument's code page
    m.plant = "Dach Nord";
    m.part = "String " + std::to_string(k + 1);
    const auto day = static_cast<std::uint16_t>(43912 + k);
    // time2s counts two-second units, as MeasurementRecord's doubling shows. So 18000 is 36000 s
    // and each step of 30 adds 60 s.
    const auto time2s = static_cast<std::uint16_t>(18000 + 30 * k);
    if (sim.State().firmware == "?") {
      // The oldest instruments list "codes (NAME)" and load by NAME.
      char name[32];
      // Day and time as four hex digits each, then the number in brackets. The first file, with
      // day 43912 and time 18000, is named "AB884650(M001)".
      std::snprintf(name, sizeof name, "%04X%04X(M%03d)", day, time2s, k + 1);
      m.day = day;
      m.time2s = time2s;
      sim.StoreFile(name, std::move(m));
    } else {
      sim.StoreMeasurement(std::move(m), day, time2s);
    }
  }
  // Faults are parsed only after the stored files exist. Any bad --fault option ends the program
  // with exit code 2 before the terminal is opened.
  for (const std::string& f : faults) {
    if (!ParseFault(f, sim)) {
      std::cerr << "kyvo-sim: cannot read fault " << f << "\n" << kUsage;
      return 2;
    }
  }

  kyvo_sim::PtyServer server(sim);
  std::string error;
  if (!server.Open(error)) {
    std::cerr << "kyvo-sim: " << error << "\n";
    return 1;
  }
  if (!link.empty() && !server.CreateLink(link, error)) {
    std::cerr << "kyvo-sim: " << error << "\n";
    return 1;
  }
  // Each log line shows seconds since the server started, with millisecond resolution. Bytes that
  // matched no command are prefixed "unknown: ".
  if (!quiet) {
    sim.SetLogSink([](const kyvo_sim::Simulator::LogEntry& e) {
      std::fprintf(stderr, "[%10.3f s] %s%s\n", static_cast<double>(e.time_us) / 1e6,
                   e.command.empty() ? "unknown: " : "", Printable(e.raw).c_str());
    });
  }

  // All three signals only set g_stop, so Serve returns normally and the PtyServer destructor
  // removes the link and closes the terminal.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGHUP, OnSignal);
  // std::endl flushes, so a process reading this program's output gets the device path before
  // serving begins.
  std::cout << server.DevicePath() << std::endl;
  if (!quiet && !link.empty()) std::cerr << "kyvo-sim: linked at " << link << "\n";

  // Exit code 1 marks a failure of the terminal itself, 2 an error in the command line, and 0 a
  // stop by signal.
  if (!server.Serve(g_stop, error)) {
    std::cerr << "kyvo-sim: " << error << "\n";
    return 1;
  }
  return 0;
}
