#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/measuring/continuous_run.h"
#include "app/measuring/live_display.h"
#include "app/measuring/project_value_editing.h"
#include "app/measuring/project_values.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimeEdit;
class QToolButton;

namespace dravik {

class CustomerChoosers;
class PromptService;
class TDM1;
class TextCatalog;

// What the measurement dialog needs of the main window.
struct MeasurementDialogDeps {
  MeasuringContext context;  // its dialog_status is the dialog's own
  PromptService* prompts = nullptr;
  const TextCatalog* texts = nullptr;
  // Both needed for the customer, plant and part labels to be editable; the choosers are the
  // program's one set.
  TDM1* dm = nullptr;
  CustomerChoosers* choosers = nullptr;
  // The module database as a chooser into the given record (ModuleBtnClick); empty: the
  // module label cannot be edited.
  std::function<bool(QWidget* caller, bool refresh, ModulRecTyp& module)> module_btn_click;
};

// The measurement dialog "Kennlinienmessung": single measurements with the live display on
// one page, continuous runs on the other, and the settings panel they share (storage, export,
// project values, description). A thin window over SingleMeasurement, ContinuousRun and
// LiveDisplay.
class TDauerMessungDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TDauerMessungDlg(MeasurementDialogDeps deps, QWidget* parent = nullptr);
  ~TDauerMessungDlg() override;

  // Shows the dialog modally on the single page with the folders of the program.
  void ShowModal();

  // Closing: waits for a single measurement, asks a run to end and closes after it.
  void reject() override;

  void StartEinzelMessungBtnClick();
  void StartDauerMessungBtnClick();
  void DispModule();
  void Lbl_ModNamDblClick();
  void Lbl_ModsSerDblClick();
  void Lbl_ModsParDblClick();
  void Lbl_CustNamDblClick();
  void Lbl_PlantDblClick();
  void Lbl_PartDblClick();

  bool Running() const { return run_.Running; }
  ContinuousRun& Run() { return run_; }
  LiveDisplay& Live() { return *live_; }
  ProjectValues& Values() { return values_; }
  StorageSettings Storage() const;
  RunSettings RunSettingsShown() const;

  // ---- Controls ----
  QTabWidget* MeasPages = nullptr;
  QWidget* MeasSheetSingle = nullptr;
  QWidget* MeasSheetConti = nullptr;
  QPushButton* StartEinzelMessungBtn = nullptr;
  QCheckBox* cbLiveAnzeige = nullptr;
  QLabel* E_Wert = nullptr;
  QLabel* TS_Wert = nullptr;
  QLabel* TM_Wert = nullptr;
  QTimer LiveAnzeigeTimer;
  QWidget* Panel5 = nullptr;
  QCheckBox* cb_Save_SUI = nullptr;
  QLineEdit* SUI_Dir_Edit = nullptr;
  QToolButton* SUI_Dir_Btn = nullptr;
  QCheckBox* cb_Export = nullptr;
  QLineEdit* Export_Dir_Edit = nullptr;
  QToolButton* Export_Dir_Btn = nullptr;
  QLabel* Label20 = nullptr;
  QComboBox* cb_Exportformat = nullptr;
  QLabel* Lbl_ModNam = nullptr;
  QLabel* Lbl_ModsSer = nullptr;
  QLabel* Lbl_ModsPar = nullptr;
  QLabel* Lbl_CustNam = nullptr;
  QLabel* Lbl_Plant = nullptr;
  QLabel* Lbl_Part = nullptr;
  QPlainTextEdit* Beschreibung_tmp = nullptr;
  QSpinBox* IntervallEdit = nullptr;
  QComboBox* Einheit_cb = nullptr;
  QSpinBox* AnzahlEdit = nullptr;
  QTimeEdit* FromTimePicker = nullptr;
  QTimeEdit* ToTimePicker = nullptr;
  QPushButton* StartDauerMessungBtn = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* ClearListBtn = nullptr;
  QStatusBar* JvStatusBar1 = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QProgressBar* JvWaitingGradient1 = nullptr;
  QPushButton* CloseBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildUi();
  QWidget* BuildSinglePage();
  QWidget* BuildContinuousPage();
  QWidget* BuildSettingsPanel();
  void RetranslateUi();
  QString Text(const char* id) const;
  void FormShow();
  void ShowStartButton(bool running);
  void ShowExportControls();
  bool CanExport() const;
  void ChooseFolder(QLineEdit* edit);
  void SetBusy(bool busy);
  bool EnsureDirectory();
  // A close asked while something runs: done once it has ended.
  void CloseWhenIdle();

  MeasurementDialogDeps deps_;
  ProjectValues values_;
  ContinuousRun run_;
  std::unique_ptr<LiveDisplay> live_;
  bool directory_made_ = false;
  CustomerDirectory directory_;
  bool single_running_ = false;
  bool close_pending_ = false;
  std::vector<std::pair<QObject*, const char*>> captions_;
};

}  // namespace dravik
