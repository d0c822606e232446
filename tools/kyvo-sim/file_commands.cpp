// The simulated instrument's files and lists: the file list, the fetch of stored
// measurements as whole records and of raw files, deletion, the CRC probe, uploads into its
// file store, the module and mission lists read back from it, and the sensor library.
#include <memory>

#include "measurement/byte_fields.h"
#include "measurement/crc32c.h"
#include "measurement/firmware_gates.h"
#include "tools/kyvo-sim/sim_file_frames.h"
#include "tools/kyvo-sim/simulator.h"

namespace kyvo_sim {

namespace {
bool FaultIs(const Simulator& s, Fault::Kind kind) {
  const Fault* f = s.ActiveFault();
  return f != nullptr && f->kind == kind;
}

std::optional<int> LengthWordFault(const Simulator& s) {
  const Fault* f = s.ActiveFault();
  if (f != nullptr && f->kind == Fault::Kind::LengthWord) return f->count;
  return std::nullopt;
}

CrcFault CrcFaultOf(const Simulator& s) {
  if (FaultIs(s, Fault::Kind::BadCrc)) return CrcFault::Crc;
  if (FaultIs(s, Fault::Kind::BadComplement)) return CrcFault::Complement;
  if (FaultIs(s, Fault::Kind::BadCrcAndComplement)) return CrcFault::Both;
  return CrcFault::None;
}

// A fixed-length command: the upload headers carry ";" and zero bytes inside.
Simulator::Framing Fixed(std::size_t length) {
  return [length](std::string_view pending) -> std::size_t {
    return pending.size() >= length ? length : 0;
  };
}

// One upload in progress: the file's bytes, acknowledged block by block, then its trailer.
struct Upload {
  bool system_path = false;
  std::string name;
  std::size_t size = 0;
  std::string data;
  std::string trailer;
  int silent_from_block = -1;  // no "<" from this block on
  bool reject = false;
  std::int64_t last_us = 0;
};

// An upload the PC gave up on does not swallow the commands that follow it.
constexpr std::int64_t kUploadAbandonUs = 3'000'000;

void Keep(Simulator& s, const Upload& u) {
  InstrumentState& st = s.State();
  (u.system_path ? st.system_files : st.data_files)[Upper(u.name)] = u.data;
}

std::size_t TakeUploadBytes(Simulator& s, Upload& u, std::string_view in) {
  if (s.Now() - u.last_us > kUploadAbandonUs) {
    s.SetInputConsumer({});
    return 0;
  }
  u.last_us = s.Now();
  std::size_t taken = 0;
  while (taken < in.size() && u.data.size() < u.size) {
    u.data.push_back(in[taken++]);
    const std::size_t have = u.data.size();
    if (have % 1000 == 0 && have < u.size) {
      const int block = static_cast<int>(have / 1000) - 1;
      if (u.silent_from_block < 0 || block < u.silent_from_block) s.Reply("<");
    }
  }
  if (u.data.size() < u.size) return taken;
  if (!s.State().crc_capable) {
    Keep(s, u);
    s.SetInputConsumer({});
    return taken;
  }
  while (taken < in.size() && u.trailer.size() < 8)
    u.trailer.push_back(in[taken++]);
  if (u.trailer.size() == 8) {
    const std::uint32_t crc = dravik::DWordAt(u.trailer, 0);
    const bool right =
        crc == dravik::Crc32(u.data) && dravik::DWordAt(u.trailer, 4) == (crc ^ 0x0A0A0A0Au);
    if (right && !u.reject) {
      Keep(s, u);
    } else {
      ++s.State().uploads_rejected;
    }
    s.SetInputConsumer({});
  }
  return taken;
}
}  // namespace

dravik::SensorDataType DefaultSensorLibrary() {
  dravik::SensorDataType l{};
  struct Cell {
    const char* name;
    float factor;
    std::uint8_t type;
    float cti;
    const char* date;
    bool pt1000;
  };
  const Cell cells[] = {
      {"Ref-Cell A", 78.45f, 0, 0.0005f, "12.03.2019", true},
      {"Ref-Cell B", 81.2f, 1, 0.0006f, "03.07.2021", false},
      {"Thin film", 66.0f, 2, 0.0009f, "1900-01-01", true},
  };
  l.AktSensor = 1;
  for (std::size_t k = 0; k < 10; ++k) {
    l.SensorTyp[k].Assign(dravik::ZellTypNamen[0]);
    l.SensorcTI[k] = 0.0005f;
    l.SensorKalibDate[k].Assign("01.01.1900");
  }
  for (std::size_t k = 0; k < std::size(cells); ++k) {
    l.Name[k].Assign(cells[k].name);
    l.Faktor[k] = cells[k].factor;
    l.SensorTyp[k].Assign(dravik::ZellTypNamen[cells[k].type]);
    l.SensorcTI[k] = cells[k].cti;
    l.SensorKalibDate[k].Assign(cells[k].date);
    l.SensorPt1000[k] = cells[k].pt1000 ? 1 : 0;
    l.ExtSensorPt1000[k] = 1;
  }
  return l;
}

void Simulator::RegisterFileCommands() {
  AddCommand("FL", [](Simulator& s, const Command&) {
    std::vector<std::string> entries;
    if (const Fault* f = s.ActiveFault(); f != nullptr && f->kind == Fault::Kind::BadListEntry) {
      entries.push_back(f->bytes);
    }
    for (const auto& [key, m] : s.State().files)
      entries.push_back(m.name);
    s.Reply(FileListReply(entries, !FaultIs(s, Fault::Kind::NoAcknowledgement)));
  });

  // A stored measurement as a whole record; the layout follows the firmware ("2.013a" still
  // sends the older one).
  const Handler record = [](Simulator& s, const Command& c) {
    const Measurement* m = s.FindFile(c.params);
    if (m == nullptr) return;  // nothing to send: the PC times out
    const bool current = dravik::CompareFirmware(s.State().firmware, "2.014") >= 0;
    std::string echoed = c.params;
    dravik::MessDatenTyp02 r = MeasurementRecord(*m, s.SettingsRecord());
    if (const Fault* f = s.ActiveFault(); f != nullptr && f->kind == Fault::Kind::WrongName) {
      echoed = f->bytes;
    } else if (f != nullptr && f->kind == Fault::Kind::PointCount) {
      r.AnzDaten = static_cast<std::uint16_t>(f->count);  // the points stay as they are
    }
    s.Reply(FileRecordFrame(r, current, echoed, LengthWordFault(s), CrcFaultOf(s)));
  };
  AddCommand("RQ", record);
  AddCommand("RV01", record);

  AddCommand("RF", [](Simulator& s, const Command& c) {
    const auto it = s.State().data_files.find(Upper(c.params));
    if (it != s.State().data_files.end()) {
      s.Reply(FileContentFrame(it->second, LengthWordFault(s)));
      return;
    }
    // Below firmware 1.98 the stored measurements are fetched as raw files.
    const Measurement* m = s.FindFile(c.params);
    if (m != nullptr && dravik::CompareFirmware(s.State().firmware, "1.98") < 0) {
      s.Reply(
          FileContentFrame(CurveFileRFContent(*m, s.State().serial_number), LengthWordFault(s)));
    }
  });

  AddCommand("DF", [](Simulator& s, const Command& c) {
    InstrumentState& st = s.State();
    const Measurement* m = s.FindFile(c.params);
    if (m != nullptr) st.files.erase(Upper(m->name));
    st.data_files.erase(Upper(c.params));
    // Firmware from 1.97 confirms.
    if (dravik::Passes(st.firmware, dravik::FirmwareGate::DeletionAcknowledged) &&
        !FaultIs(s, Fault::Kind::NoAcknowledgement)) {
      s.Reply("<");
    }
  });

  AddCommand("CR", [](Simulator& s, const Command&) {
    if (s.State().crc_capable) s.Reply("CR;");  // older instruments know no such command
  });

  // Uploads: header (23 bytes) and ">", the file in blocks of 1000 bytes with "<" after
  // each but the last, then with CRC the trailer, which decides whether the file is kept.
  const Handler upload = [](Simulator& s, const Command& c) {
    auto u = std::make_shared<Upload>();
    u->system_path = c.name == "SS";
    const std::string_view h = c.raw;
    const std::size_t digits = std::min<std::size_t>(static_cast<std::uint8_t>(h[2]), 6);
    u->size = static_cast<std::size_t>(std::atol(std::string(h.substr(3, digits)).c_str()));
    const std::size_t name_length = std::min<std::size_t>(static_cast<std::uint8_t>(h[9]), 12);
    u->name = std::string(h.substr(10, name_length));
    if (const Fault* f = s.ActiveFault()) {
      if (f->kind == Fault::Kind::NoAcknowledgement) u->silent_from_block = f->count;
      if (f->kind == Fault::Kind::CrcRejected) u->reject = true;
    }
    u->last_us = s.Now();
    s.Reply(">");
    s.SetInputConsumer(
        [u](Simulator& sim, std::string_view in) { return TakeUploadBytes(sim, *u, in); });
    if (u->size == 0 && !s.State().crc_capable) {
      Keep(s, *u);
      s.SetInputConsumer({});
    }
  };
  AddCommand("SF", upload, Fixed(23));
  AddCommand("SS", upload, Fixed(23));

  AddCommand("RM", [](Simulator& s, const Command&) {
    // The module list as last uploaded: its count, then that many entries.
    const auto& files = s.State().system_files;
    const auto it = files.find("MODULES.DAT");
    std::string reply(1, '\0');
    if (it != files.end() && !it->second.empty()) {
      const std::size_t count = static_cast<std::uint8_t>(it->second[0]);
      reply = it->second.substr(0, 1 + count * 136);
      reply.resize(1 + count * 136, '\0');
    }
    s.Reply(reply);
  });

  AddCommand("GS", [](Simulator& s, const Command& c) {
    const auto& files = s.State().system_files;
    const auto it = files.find(Upper(c.params));
    s.Reply(FileContentFrame(it != files.end() ? it->second : std::string(), LengthWordFault(s)));
  });

  const Handler sensors = [](Simulator& s, const Command&) {
    s.Reply(SensorLibraryReply(s.State().sensor_library, s.State().firmware));
  };
  AddCommand("RO", sensors);
  AddCommand("RO01", sensors);

  // "GO", the size field (7 bytes), ";", then size + 1 payload bytes; no acknowledgement.
  AddCommand(
      "GO",
      [](Simulator& s, const Command& c) {
        const std::string_view h = c.raw;
        const std::size_t digits = std::min<std::size_t>(static_cast<std::uint8_t>(h[2]), 6);
        const auto size =
            static_cast<std::size_t>(std::atol(std::string(h.substr(3, digits)).c_str()));
        auto payload = std::make_shared<std::string>();
        auto last_us = std::make_shared<std::int64_t>(s.Now());
        s.SetInputConsumer([payload, last_us, size](Simulator& sim, std::string_view in) {
          if (sim.Now() - *last_us > kUploadAbandonUs) {
            sim.SetInputConsumer({});
            return std::size_t{0};
          }
          *last_us = sim.Now();
          const std::size_t n = std::min(in.size(), size + 1 - payload->size());
          payload->append(in.substr(0, n));
          if (payload->size() == size + 1) {
            sim.State().last_sensor_upload = *payload;
            TakeSensorUpload(*payload, sim.State().sensor_library);
            sim.SetInputConsumer({});
          }
          return n;
        });
      },
      Fixed(10));
}

}  // namespace kyvo_sim
