#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "masterdata/modules/modul_db_logic.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace dravik {

class TModulEditForm;

// The module database: manufacturers, their modules and the commands on them; closed with OK
// it hands back the chosen module. A thin window over ModulDbLogic, kept for the run.
class TModulDB1Form : public QDialog {
  Q_OBJECT

 public:
  TModulDB1Form(TDM1& dm, MainWindowServices& services, ModulEditHooks hooks,
                QWidget* parent = nullptr);
  ~TModulDB1Form() override;

  ModulDbLogic& Logic() { return *logic_; }
  ModulEditLogic& EditLogic() { return *edit_logic_; }
  // The editor, made on first use and kept.
  TModulEditForm* ModulEditForm();
  // The module chosen by the last OK.
  const std::optional<ChosenModule>& Chosen() const { return chosen_; }

  // Activation: refresh the lists, hide the wait window, reset the cursor, set the caption.
  void FormActivate();
  void OKBtnClick();
  void InfoBtnClick();
  void RetranslateUi();

  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QTableView* Grid = nullptr;
  QPushButton* AbortBtn = nullptr;
  QPushButton* NeuBtn = nullptr;
  QPushButton* DetailsBtn = nullptr;
  QPushButton* LoeschenBtn = nullptr;
  QPushButton* DuplizierenBtn = nullptr;
  QPushButton* InfoBtn = nullptr;
  QPushButton* OKBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Runs a command, then the activation steps (its dialogs have closed).
  void Command(void (ModulDbLogic::*command)());
  void ShowLists();

  MainWindowServices& services_;
  std::unique_ptr<ModulEditLogic> edit_logic_;
  std::unique_ptr<ModulDbLogic> logic_;
  TModulEditForm* edit_form_ = nullptr;
  std::optional<ChosenModule> chosen_;
  bool filling_ = false;
};

}  // namespace dravik
