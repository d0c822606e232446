#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/files/list_files_logic.h"

class QLabel;

namespace dravik {

class CustomerChoosers;
class MeasurementState;
class TListSUIForm;
class TListfilesForm;
class TMainForm;
struct HeaderEditContext;

// What the file windows and the header editors reach in other families of windows; each one
// left empty keeps its command disabled.
struct FileWindowHooks {
  std::function<void(const QString& path)> select_file;  // the main window's SelectFile
  // The module database as chooser on a measurement, then the two counts (ModuleBtnClick).
  std::function<bool(MeasurementState& state)> module_btn_click;
  // The count editors of the shown measurement.
  std::function<void()> edit_series_count;
  std::function<void()> edit_parallel_count;
  // The export dialog filled with files; the reports the browser's batches print.
  std::function<void(const QStringList& paths)> export_files;
  BatchReportHooks reports;
};

// The file browser, the gallery and the multi-curve diagram plugged into the main window, and
// the editors of the shown measurement's header values wired to its labels, grid, buttons,
// module pop-up and remark box. Owned by the main window.
class FileWindows : public QObject {
  Q_OBJECT

 public:
  FileWindows(TMainForm& form, FileWindowHooks hooks);
  ~FileWindows() override;

  TListfilesForm* Browser();  // created on first use
  TListSUIForm* Gallery();
  const FileWindowHooks& Hooks() const { return hooks_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WireHeaderEditors();
  HeaderEditContext Context();
  CustomerChoosers* Choosers();
  void ChooseModule();
  void RemarkChanged();
  void Refresh();

  TMainForm& form_;
  FileWindowHooks hooks_;
  QPointer<TListfilesForm> browser_;
  QPointer<TListSUIForm> gallery_;
  QLabel* customer_caption_ = nullptr;
  QLabel* plant_caption_ = nullptr;
  QLabel* part_caption_ = nullptr;
};

// Plugs the file windows and the header editors into `form` (its Seams.show_file_browser and
// Seams.choose_from_gallery among them).
FileWindows* PlugFileWindows(TMainForm& form, FileWindowHooks hooks = {});

}  // namespace dravik
