#pragma once

#include <QDialog>

#include "masterdata/modules/module_chooser.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace dravik {

class MeasurementState;
class TCommPortDriver;
class TTransForm;

// The instrument's module list: shows it, adds data sheets from the module database, deletes
// entries and, closed with OK, offers to send the list. Edits KYVOModulDaten directly; the
// caller has read it and keeps the port open.
class TEditKYVOModulesForm : public QDialog {
  Q_OBJECT

 public:
  // `choose_module` opens the module database as a chooser; while it is empty, adding is off.
  TEditKYVOModulesForm(MeasurementState& state, TTransForm& link, TCommPortDriver& comm,
                       ModuleChooser choose_module, QWidget* parent = nullptr);

  void FormShow();       // the grid from the list
  void sBitBtn1Click();  // add a module
  void BitBtn3Click();   // delete the entry of the current row
  // Closing with OK: asks whether to send; false keeps the window open.
  bool FormCloseQuery();
  void RetranslateUi();

  QLabel* Label1 = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QPushButton* BitBtn1 = nullptr;   // OK
  QPushButton* BitBtn2 = nullptr;   // Abbruch
  QPushButton* BitBtn3 = nullptr;   // delete
  QPushButton* sBitBtn1 = nullptr;  // add

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FillRows();
  QString Text(const char* id) const;

  MeasurementState& state_;
  TTransForm& link_;
  TCommPortDriver& comm_;
  ModuleChooser choose_module_;
};

}  // namespace dravik
