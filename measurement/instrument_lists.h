#pragma once

#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/defines.h"

namespace dravik {

// What goes to the instrument by upload and comes back from it: the upload header and
// trailer, the module list ("MODULES.DAT", "RM;") and the mission list ("MISSIONS.DAT").
// Pure functions on buffers.

// ---- Uploads ("SF" / "SS") ------------------------------------------------------------------

inline constexpr std::size_t kUploadHeaderSize = 23;
inline constexpr std::size_t kUploadBlockSize = 1000;
inline constexpr std::size_t kMaxUploadSize = 300000;
inline constexpr std::uint32_t kUploadCrcMask = 0x0A0A0A0A;

// The size as uploads announce it (also between "GO" and ";" of the sensor library): the
// number of its decimal digits, then the digits (6 bytes, zeros after them).
std::string UploadSizeField(std::size_t size);

// "SF" (a data file) or "SS" (a file for the instrument's system path), the size field, the
// whole length of the name, its first 12 characters (zeros after a shorter one), ";". `name`
// is in ANSI bytes.
std::string UploadHeader(bool to_system_path, std::size_t size, std::string_view name);

// The CRC-32 of the file bytes and that CRC XOR 0A0A0A0A, little endian.
std::string UploadTrailer(std::uint32_t crc);

// ---- Module list ----------------------------------------------------------------------------

inline constexpr std::size_t kModuleEntrySize = sizeof(ModulRecTyp);  // 136
inline constexpr std::size_t kModuleListCapacity = 36;

// The length of an "RM;" reply whose count byte is `count`.
constexpr std::size_t ModuleListReplyLength(std::uint8_t count) {
  return std::size_t{count} * kModuleEntrySize + 1;
}

// The count and the entries of a complete "RM;" reply; a count above 36 keeps the first 36.
// Entries after those received keep their values.
void TakeModuleList(std::string_view reply, ModulListenTyp& Data);

// ---- Mission list ---------------------------------------------------------------------------

inline constexpr const char* kMissionFileName = "MISSIONS.DAT";
inline constexpr const char* kModuleFileName = "MODULES.DAT";
inline constexpr std::size_t kMissionLineCapacity = 255;
inline constexpr std::size_t kMissionCapacity = 1001;

// "MISSIONS.DAT": per entry customer, plant and part number and the name (in the
// instrument's OEM code page), separated by blanks, each line ended by CR LF; no entries give
// one empty line.
std::string MissionFileText(const MissionDataType& MissionData);

// The lines of the file's bytes: CR ends a line, LF is skipped, a line keeps at most 255
// bytes, a last line without CR is dropped. Converted to the ANSI code page.
std::vector<std::string> MissionFileLines(std::string_view content);

// One line into an entry: three numbers and the name. A number that is not there leaves its
// field as it was; the line's last character is never read as part of a number.
void ReadMissionLine(std::string_view line, MissionEntryType& entry);

// True when every character is 0..9 (also for an empty text).
bool IsDigitsOnly(QStringView text);

}  // namespace dravik
