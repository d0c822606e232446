#pragma once

#include <QDialog>

#include "app/dialogs/get_param_form_logic.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace dravik {

// "Rs-Sollwert berechnen": a thin window over GetParamFormLogic, kept for the run so that it
// keeps its inputs and results between openings.
class TGetParamForm : public QDialog {
  Q_OBJECT

 public:
  // `choose_module` is the module database as a chooser; without it the module button is off.
  TGetParamForm(MainWindowServices& services, ModuleChooser choose_module,
                QWidget* parent = nullptr);

  GetParamFormLogic& Logic() { return logic_; }
  // Shows what the logic holds.
  void ShowLogic();

  void CalcRsBtnClick();
  void sBitBtn1Click();
  void Button1Click();
  void RetranslateUi();

  QLineEdit* UocEdit = nullptr;
  QLineEdit* IscEdit = nullptr;
  QLineEdit* UmppEdit = nullptr;
  QLineEdit* IMppEdit = nullptr;
  QLineEdit* EditModulName = nullptr;
  QSpinBox* AnzModSerEdit = nullptr;
  QSpinBox* AnzModParEdit = nullptr;
  QLabel* RsLabel = nullptr;
  QLabel* RpLabel = nullptr;
  QLabel* FFLabel = nullptr;
  QPushButton* CalcRsBtn = nullptr;
  QPushButton* sBitBtn1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* BitBtn1 = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeInputs();
  void ShowResults();

  MainWindowServices& services_;
  ModuleChooser choose_module_;
  GetParamFormLogic logic_;
  QList<QPair<QLabel*, QString>> captions_;
  bool showing_ = false;
};

}  // namespace dravik
