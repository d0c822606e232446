#pragma once

#include <QDateTime>
#include <QString>

#include "app/measuring/measuring_context.h"
#include "measurement/measurement_file_name.h"

namespace dravik {

// Where the dialog stores each measurement and whether it exports it.
struct StorageSettings {
  bool save_sui = true;
  QString sui_dir;
  bool do_export = false;
  QString export_dir;
  int format = 0;  // index into ExportFileExt

  bool Saves() const { return save_sui && sui_dir.compare(QStringLiteral(" ")) > 0; }
  bool Exports() const { return do_export && export_dir.compare(QStringLiteral(" ")) > 0; }
  QString FormatExtension() const;
  // The folders into DataDir, ExportDir and ExportFormat, as far as they are in use.
  void TakeIntoGlobals() const;
};

struct MeasurementFileNames {
  QString base;         // without folder and extension
  QString sui_file;     // in the measurement folder, ".SUI"
  QString export_file;  // in the export folder, with the format's extension
};
// The names for a measurement taken at `at`: the base name, or with " (2)", " (3)" ... the
// first under which neither file that will be written exists yet, so nothing is overwritten.
MeasurementFileNames FreeFileNames(const QDateTime& at, const StorageSettings& storage);

// What storing one measurement came to.
struct StoreResult {
  bool saved = false;   // an SUI file was written
  bool failed = false;  // the save or the export failed
  QString status;       // the last "saved as" text for the status bar
};

// Saves the measurement in memory as an SUI file and exports it, as the settings ask. Each
// failure shows its error box unless `failures_logged`; the two are independent.
StoreResult StoreMeasurement(const MeasuringContext& context, const StorageSettings& storage,
                             const MeasurementFileNames& names, bool failures_logged);

// "yyyy-mm-dd hh:mm:ss : ", the time stamp of log entries and failure boxes.
QString LogStamp(const QDateTime& at);

}  // namespace dravik
