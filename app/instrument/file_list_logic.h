#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

#include "measurement/measurement_state.h"

namespace dravik {

class TCommPortDriver;
class TTransForm;

// One measurement file on the instrument as the file list shows it.
struct FileListRow {
  QString display;  // "dd.mm.yyyy  hh:mm:ss", or "ERR: " + the raw name
  QString raw;      // the name the instrument knows it by
  bool marked = false;
};

// What the file list window shows while an operation runs; every hook may be left empty.
struct FileListView {
  std::function<void(const QString&)> status;       // the window's status panel 1
  std::function<void(int maximum)> progress_start;  // progress bar and abort button shown
  std::function<void(int position, const QString& caption)> progress;
  std::function<void()> progress_end;         // progress bar and abort button hidden
  std::function<void(bool running)> running;  // hourglass; main results and folder tree off
  std::function<void()> list_changed;         // markings or entries changed
  std::function<void()> process_messages;     // lets the abort button act
  std::function<void()> clear_remark;         // the main window's remark box
  std::function<void()> set_display;          // the main window shows the measurement
};

// Which of the four fetches a firmware uses for stored measurements.
enum class FetchPath {
  A,  // exactly "?": the curve ("LF", "RB;") and the meteo values ("TS;")
  B,  // below "1.98": the raw file ("RF")
  C,  // "1.98" up to below "2.00": the "RY;" layout, with CRC where offered
  D,  // "2.00" and above: the whole record with CRC ("RQ" / "RV01")
};
FetchPath FetchPathFor(std::string_view firmware);

// The logic of the instrument's file list window: marking, fetching the marked measurements
// into series folders as SUI files, and deleting them on the instrument. Everything goes
// through the main window's measurement state, which holds the last file fetched afterwards.
// The port is open while the window is shown.
class FileListLogic {
 public:
  FileListLogic(MeasurementState& main, TTransForm& link, TCommPortDriver& comm);

  // Fills the list from the two lists of the link's file-list read (same length).
  void SetList(const QStringList& display, const QStringList& raw);
  std::vector<FileListRow> Entries;

  int MarkedCount() const;
  // The action buttons and the delete-after check box act only on marked entries, and not
  // while an operation runs.
  bool ActionsEnabled() const { return !running_ && MarkedCount() > 0; }
  bool Running() const { return running_; }
  void MarkAll(bool marked);

  // Fetches the marked entries into series folders below `folder` (which becomes DataDir)
  // and, with `delete_after`, deletes those saved on the PC from the instrument afterwards.
  void RetrieveFiles(const QString& folder, bool delete_after);
  // Deletes the marked entries on the instrument after asking; removes them from the list.
  void DeleteFiles();
  // The abort button: asks, and on Yes lets the running operation pass over what is left.
  void AbortButton();
  bool AbortOp = false;

  // The progress caption: percent and the time left as the last retrieval's pace suggests.
  QString ProgressText(int percent);
  // Folder names: none of " * / : < > ? \ |.
  static bool ValidDirName(QStringView name);
  // A new folder's name: not "", "." or "..", and one ValidDirName takes.
  static bool ValidNewFolderName(const QString& name);
  // The file name an entry's display text gives: ":" becomes "_", "." "-", and whatever no
  // folder name may hold (and control characters) "_".
  static QString FileNameOf(QStringView display);
  // The series folder below `folder` for an object number, with a trailing separator.
  QString SeriesFolder(const QString& folder, int object_number) const;

  // Counters of the last retrieval.
  std::int32_t NoFilesTransferred = 0;
  std::int32_t AnzDateien = 0;
  std::int32_t TotalTransferTime = 0;
  std::int32_t TransferTimePerFile = 3000;
  QStringList SavedFiles;  // the files the last retrieval saved, in order

  FileListView View;

 private:
  enum class Outcome { Saved, Skipped, SaveFailed, NotSaved, NotFetched, Aborted };
  QString Text(QStringView id) const;
  void Pump();
  void ShowProgress(int position, int index);
  // One fetch of `row` by the firmware's path into the measurement state; a TransferResult.
  std::uint8_t Fetch(FetchPath path, const FileListRow& row, bool crc);
  // Asks after a failed attempt; mrAbort, mrRetry or mrIgnore, or mrNone to try again unasked.
  int AfterFailure(FetchPath path, const FileListRow& row, std::uint8_t result, int& failures);
  Outcome SaveFetched(const FileListRow& row, const QString& folder);
  // Writes `name` unless a file there differs and the user keeps it; the name used.
  Outcome WriteWithoutOverwrite(QString& name);
  void ReportUnsaved(const std::vector<std::pair<QString, Outcome>>& unsaved);
  // The deletion proper, also after a retrieval.
  void DeleteMarked();
  void RemoveDeleted(const std::vector<bool>& deleted);
  void FixTemperatures();

  MeasurementState& main_;
  TTransForm& link_;
  TCommPortDriver& comm_;
  bool running_ = false;
};

}  // namespace dravik
