/*
 * Builds and reads the byte layouts exchanged with the instrument: the upload header and CRC
 * trailer, the "RM;" module list copied into ModulListenTyp, and the mission list file. Mission
 * lines are converted between the ANSI and OEM code pages on the way out and back. Numbers are
 * written little endian, and texts have a fixed width padded with zero bytes.
 */
#include "measurement/instrument_lists.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

#include "measurement/ascii_ansi.h"

namespace dravik {

namespace {
// Least significant byte first: 0x12345678 is written as 78 56 34 12.
void PutDWord(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string Converted(std::string_view text, QByteArray (*convert)(QByteArrayView)) {
  const QByteArray out = convert(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}
}  // namespace

// ---- Uploads --------------------------------------------------------------------------------

std::string UploadSizeField(std::size_t size) {
  // Always 7 bytes. For example, 2680 gives the byte 4, then "2680", then two zero bytes. Six
  // digits cover every size up to kMaxUploadSize.
  const std::string digits = std::to_string(size).substr(0, 6);
  std::string field(1, static_cast<char>(digits.size()));
  field += digits;
  field.append(6 - digits.size(), '\0');
  return field;
}

// The header is 2 + 7 + 1 + 12 + 1 bytes, which matches kUploadHeaderSize of 23.
std::string UploadHeader(bool to_system_path, std::size_t size, std::string_view name) {
  std::string header = to_system_path ? "SS" : "SF";
  header += UploadSizeField(size);
  // The length byte gives the whole name length, capped at 255, even though only the first 12
  // characters follow.
  header.push_back(static_cast<char>(std::min<std::size_t>(name.size(), 255)));
  const std::string_view shown = name.substr(0, 12);
  header += shown;
  header.append(12 - shown.size(), '\0');
  header.push_back(';');
  return header;
}

std::string UploadTrailer(std::uint32_t crc) {
  std::string out;
  PutDWord(out, crc);
  PutDWord(out, crc ^ kUploadCrcMask);
  return out;
}

// ---- Module list ----------------------------------------------------------------------------

void TakeModuleList(std::string_view reply, ModulListenTyp& Data) {
  if (reply.empty()) return;
  // Byte 0 of the reply is the entry count, and the entries start at byte 1. They are copied to
  // byte 1 of Data, right behind its count.
  const std::size_t count = static_cast<std::uint8_t>(reply[0]);
  const std::size_t kept = std::min(count, kModuleListCapacity);
  Data.AnzModule = static_cast<std::uint8_t>(kept);
  // The copy is also limited by the bytes actually received, so a short reply overwrites only the
  // leading entries. For example, count 40 keeps 36 entries and copies at most 36 * 136 = 4896
  // bytes.
  const std::size_t bytes = std::min(kept * kModuleEntrySize, reply.size() - 1);
  std::memcpy(reinterpret_cast<char*>(&Data) + 1, reply.data() + 1, bytes);
}

// ---- Mission list ---------------------------------------------------------------------------

std::string MissionFileText(const MissionDataType& MissionData) {
  const std::int32_t total = MissionData.TotalEntries;
  if (total < 1) return "\r\n";
  // A count above the array's 1001 entries writes only the first 1001.
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(total), kMissionCapacity);
  std::string text;
  for (std::size_t k = 0; k < count; ++k) {
    const MissionEntryType& e = MissionData.Dat[k];
    const std::int32_t customer = e.KundenNr;
    const std::int32_t plant = e.AnlagenNr;
    const std::int32_t part = e.TeilNr;
    text += std::to_string(customer) + ' ' + std::to_string(plant) + ' ' + std::to_string(part) +
            ' ' + Converted(e.Name.Bytes(), &AnsiToOemStr) + "\r\n";
  }
  return text;
}

std::vector<std::string> MissionFileLines(std::string_view content) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : content) {
    // A line is stored, converted, only when its CR arrives. Bytes past 255 are dropped, but the
    // line still runs on until that CR.
    if (c == '\r') {
      lines.push_back(Converted(line, &OemToAnsiStr));
      line.clear();
    } else if (c != '\n' && line.size() < kMissionLineCapacity) {
      line.push_back(c);
    }
  }
  return lines;
}

void ReadMissionLine(std::string_view line, MissionEntryType& entry) {
  const std::size_t len = line.size();
  std::size_t p = 0;
  // Blanks are skipped, but never past the last character.
  const auto skip_blanks = [&] {
    // The condition p + 1 < len stops p at the last character, so the later substr never starts
    // past the end.
    while (p + 1 < len && line[p] == ' ')
      ++p;
  };
  // The digits that follow, never the last character; nothing read leaves the field.
  const auto number = [&](std::int32_t current) {
    skip_blanks();
    const std::size_t from = p;
    // Example: "12 34 5" reads 12 and 34. The third number stops before the final '5', so TeilNr
    // keeps its value and the name becomes "5".
    while (p + 1 < len && line[p] >= '0' && line[p] <= '9')
      ++p;
    if (p == from) return current;
    bool ok = false;
    // A run of digits beyond the int range makes toInt fail, which also leaves the field
    // unchanged.
    const int value = QByteArray(line.data() + from, static_cast<qsizetype>(p - from)).toInt(&ok);
    return ok ? static_cast<std::int32_t>(value) : current;
  };
  entry.KundenNr = number(entry.KundenNr);
  entry.AnlagenNr = number(entry.AnlagenNr);
  entry.TeilNr = number(entry.TeilNr);
  skip_blanks();
  entry.Name.Assign(line.substr(std::min(p, len)));
}

bool IsDigitsOnly(QStringView text) {
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

}  // namespace dravik
