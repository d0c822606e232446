/*
 * Decides where a measurement's SUI and export files go and writes them there. FreeFileNames
 * derives names that are still free from the measurement time and the settings. StoreMeasurement
 * then saves and exports under those names and reports each outcome in a StoreResult and in the
 * dialog's status panel.
 */
#include "app/measuring/measurement_storage.h"

#include <QFileInfo>
#include <limits>

#include "measurement/defines.h"
#include "measurement/util.h"

namespace dravik {

namespace {
constexpr int kShownNameLength = 40;
}  // namespace

QString StorageSettings::FormatExtension() const {
  // An index outside the table falls back to the first extension, e.g. -1 or kExportFormatCount
  // gives ExportFileExt[0].
  const int index = format >= 0 && format < kExportFormatCount ? format : 0;
  return QString::fromLatin1(ExportFileExt[static_cast<std::size_t>(index)]);
}

void StorageSettings::TakeIntoGlobals() const {
  if (Saves()) DataDir = sui_dir;
  if (Exports()) {
    ExportDir = export_dir;
    ExportFormat = FormatExtension();
  }
}

QString LogStamp(const QDateTime& at) {
  return at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss : "));
}

MeasurementFileNames FreeFileNames(const QDateTime& at, const StorageSettings& storage) {
  const QString stem = MeasurementBaseName(at);
  MeasurementFileNames names;
  // The loop runs until a free pair is found: k = 1 tries the plain stem, k = 2 tries "stem (2)",
  // and so on. Only files that will be written are checked, so an existing export file does not
  // count while exporting is off.
  for (int k = 1;; ++k) {
    names.base = k == 1 ? stem : QStringLiteral("%1 (%2)").arg(stem).arg(k);
    names.sui_file = AddBackslash(storage.sui_dir) + names.base + QStringLiteral(".SUI");
    names.export_file =
        AddBackslash(storage.export_dir) + names.base + u'.' + storage.FormatExtension();
    const bool sui_taken = storage.Saves() && QFileInfo::exists(names.sui_file);
    const bool export_taken = storage.Exports() && QFileInfo::exists(names.export_file);
    if (!sui_taken && !export_taken) return names;
  }
}

StoreResult StoreMeasurement(const MeasuringContext& c, const StorageSettings& storage,
                             const MeasurementFileNames& names, bool failures_logged) {
  StoreResult result;
  MainWindowServices& ui = c.Services();
  // This sets the failure flag every time. The error box, stamped with the context's clock,
  // appears only when failures are not already logged.
  const auto failed = [&] {
    result.failed = true;
    if (!failures_logged) {
      ui.MessageDlg(LogStamp(c.now()) + c.MainText(u"WasNotSaved"), MsgDlgType::Error, mbOK);
    }
  };
  // When both files are written, the export's text replaces the SUI's.
  const auto saved_as = [&](const QString& file) {
    result.status = c.DialogText(u"FileSavedAs") + u' ' + ShortenFileName(kShownNameLength, file);
    c.DialogStatus(result.status);
  };
  if (storage.save_sui) {
    QString file = names.sui_file;
    // Without a folder the name would land in the file system's root. The name is whole: a
    // cut name could be another measurement's.
    if (storage.Saves() && c.state->SaveToFile(file, std::numeric_limits<int>::max())) {
      result.saved = true;
      saved_as(file);
    } else {
      failed();
    }
  }
  if (storage.do_export) {
    // Asking for an export without an exporter or a usable folder counts as a failure.
    if (!c.export_single_set || !storage.Exports()) {
      failed();
    } else if (c.export_single_set(*c.state, names.export_file,
                                   static_cast<ExportFileTypes>(storage.format), false) == 255) {
      failed();
    } else {
      saved_as(names.export_file);
    }
  }
  return result;
}

}  // namespace dravik
