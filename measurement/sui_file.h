#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string_view>

#include "measurement/defines.h"

namespace dravik {

class MeasurementState;

// SUI measurement files: a 14-byte magic naming the version (1..10), then that version's body.
// Version 10, the only one written, is the magic followed by the 2943-byte MessDatenTyp02.
inline constexpr int kCurrentSuiVersion = 10;
inline constexpr qint64 kCurrentSuiFileSize = kSuiMagicSize + sizeof(MessDatenTyp02);

// The version whose magic the first 14 bytes are (compared byte for byte, case-sensitive);
// 0 when they are none.
int SuiVersion(std::string_view head);

enum class SuiBodyResult {
  Ok,
  Truncated,  // the file ends before the body is complete
  Invalid,    // a count or number the record cannot hold (more than 251 points, ...)
};

// What a body carries besides the fields of the record.
struct SuiContent {
  MessDatenTyp02 record{};  // start from the cleared record: fields a layout lacks keep it
  double Pm = 0;
  std::int32_t MPP_Point = 0;
  bool has_vergleichs_modul = false;  // version 7
  VergleichsModulTyp VergleichsModul{};
  bool has_ranges = false;  // versions 2..7 infer the ranges from Voc and Isc
  std::uint8_t ActSpannung = 4;
  std::uint8_t ActStrom = 4;
};

// Reads the body of `version` (1..10; 1 only for list views) that follows the magic.
SuiBodyResult ReadSuiBody(int version, std::string_view body, SuiContent& content);

// The lowest range 1..4 whose full scale reaches `value`; 4 when none does.
std::uint8_t InferRange(double value, const std::array<double, 4>& full_scales);

// The bytes of a current SUI file holding `record`.
QByteArray SuiFileBytes(const MessDatenTyp02& record);

// What the full reader does to a record before evaluating it: a missing sensor or module
// temperature takes the other's, and the temperature coefficients come from the module. A
// measurement evaluated after the same steps shows what its reopened file will show.
void ApplyReaderRepairs(MeasurementState& state);

// Light reader for list views: fills `state`'s record and the key values Voc and Isc, without
// repairs, evaluation or messages. Opens the file read-only.
bool ReadSUIFile(MeasurementState& state, const QString& FileName);

}  // namespace dravik
