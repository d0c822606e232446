#pragma once

#include <QDialog>
#include <memory>

#include "masterdata/exports/export_run.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace dravik {

// "Datenexport": the list of measurement files to export and the choices of the run; a thin
// window over ExportRun. Made by its caller for one use.
class TExportDlg : public QDialog {
  Q_OBJECT

 public:
  TExportDlg(TExportDataFileDlg& holder, MainWindowServices& services, PromptService& prompts,
             const TextCatalog& texts, const MeasurementState& evaluation_settings,
             QWidget* parent = nullptr);
  ~TExportDlg() override;

  ExportRun& Run() { return *run_; }
  // Shows the run's list, choices and enabling in the controls.
  void ShowRun();

  void FormShow();
  void Button1Click();
  void BitBtn1Click();
  void OKBtnClick();

  QTableWidget* AdvStringGrid1 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QRadioButton* rb_Messdaten = nullptr;
  QRadioButton* rb_Ergebnisse = nullptr;
  QCheckBox* cb_AllInOneFile = nullptr;
  QCheckBox* cb_addModuleCustomer = nullptr;
  QCheckBox* cb_OpenAfterExport = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString Text(QStringView id) const;

  MainWindowServices& services_;
  std::unique_ptr<ExportRun> run_;
  bool shown_ = false;
};

}  // namespace dravik
