#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>

namespace dravik {

class MeasurementState;

// The export formats. The ordinal is also the position in the format lists of the measurement
// dialog and the export dialog, and what the settings keep.
enum class ExportFileTypes : std::uint8_t {
  XLS,
  dBase,
  SDF,
  ASCII,
  ASCII_Komma,
  ASCII_Semicolon,
  NoType,
};

inline constexpr int kExportFormatCount = 6;

// The file extension of each format, indexed by the ordinal. Workbooks are xlsx files and are
// named so: programs that trust the extension refuse an xlsx file called ".XLS".
inline constexpr std::array<const char*, kExportFormatCount> ExportFileExt = {"xlsx", "DBF", "SDF",
                                                                              "ASC",  "PRN", "TXT"};

// The format whose extension `extension` is, in any letter case; the workbook also for "XLS",
// its extension in settings files of older versions. -1 for none.
inline int ExportFormatOf(QStringView extension) {
  if (extension.compare(u"XLS", Qt::CaseInsensitive) == 0) return 0;
  for (int k = 0; k < kExportFormatCount; ++k) {
    if (extension.compare(QLatin1String(ExportFileExt[k]), Qt::CaseInsensitive) == 0) return k;
  }
  return -1;
}

// The texts of the dialogs' format lists, indexed by the ordinal.
inline constexpr std::array<const char*, kExportFormatCount> ExportFormatListTexts = {
    "XLSX Microsoft Excel",
    "DBF dBase III",
    "SDF Standard-Daten-Format",
    "ASC ASCII durch Leerzeichen getrennt",
    "PRN ASCII, durch Komma getrennt",
    "CSV ASCII, Dezimalkomma, Trenner Semikolon"};

// Exports one measurement to `file_name` (the extension already on it). 0 when the export
// succeeded or there was nothing to export, 255 when it failed; the failure has already been
// shown to the user. The measurement dialog receives one of these from the main window.
using SingleSetExporter = std::function<std::uint8_t(
    MeasurementState& state, const QString& file_name, ExportFileTypes type, bool export_results)>;

}  // namespace dravik
