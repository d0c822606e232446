#pragma once

#include <QDialog>
#include <map>

#include "masterdata/modules/modul_edit_logic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dravik {

// "Modul-Datenbank" data-sheet editor: a thin window over ModulEditLogic. OK checks and stores,
// every other way of closing is Abort.
class TModulEditForm : public QDialog {
  Q_OBJECT

 public:
  TModulEditForm(ModulEditLogic& logic, MainWindowServices& services, QWidget* parent = nullptr);

  // The edit of `field` (a number or text field), or null.
  QLineEdit* Edit(const QString& field) const;
  QComboBox* ModHerst = nullptr;
  QComboBox* ModType = nullptr;
  QWidget* sPanel1 = nullptr;
  QPushButton* ModuleBtn = nullptr;  // Abort
  QPushButton* sBitBtn1 = nullptr;   // OK
  QPushButton* DatenblattBtn = nullptr;
  QPushButton* sBitBtn2 = nullptr;  // new manufacturer
  QPushButton* sBitBtn3 = nullptr;  // new cell type
  QPushButton* BitBtn1 = nullptr;   // defaults
  QLabel* Label17 = nullptr;
  QListWidget* Check_Liste = nullptr;

  void sBitBtn1Click();
  void reject() override;
  void RetranslateUi();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Load();
  void LoadNumbers();
  bool Store();
  void FillCombo(QComboBox* combo, const std::vector<ListedName>& names, qint64 selected);

  ModulEditLogic& logic_;
  MainWindowServices& services_;
  std::map<QString, QLineEdit*> edits_;
  std::map<QString, QLabel*> labels_;
  std::map<QString, QLabel*> units_;
};

}  // namespace dravik
