#pragma once

#include <QDialog>
#include <functional>

#include "masterdata/instrument_lists/mission_plan.h"

class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace dravik {

class CustomerChoosers;
class MeasurementState;
class PromptService;
class TCommPortDriver;
class TDM1;
class TTransForm;

// The mission plan of the X models as a tree of customers, plants and parts: names taken from
// the customer database, plans saved and loaded as files, entries copied into the database,
// and the plan sent on OK. Edits MissionData; closing writes the tree back whatever the
// result.
class TEditMissionsForm : public QDialog {
  Q_OBJECT

 public:
  // `dm` and `choosers` may be null (no database): adding and copying are then off.
  // `show_customer_database` shows the customer database after a copy.
  TEditMissionsForm(MeasurementState& state, TTransForm& link, TCommPortDriver& comm,
                    PromptService& prompts, TDM1* dm, CustomerChoosers* choosers,
                    std::function<void()> show_customer_database, QWidget* parent = nullptr);

  void FormShow();
  void AddCustomerBtnClick();
  void AddPlantBtnClick();
  void AddPartBtnClick();
  void DelEntryBtnClick();
  void NeuPlanBtnClick();
  void LoadPlanBtnClick();
  void SavePlanBtnClick();
  void CopyEntry2DBBtnClick();
  // Writes the tree back; with OK asks whether to send. False keeps the editor open.
  bool FormCloseQuery(bool ok);
  // The drop of the selected node onto `target`.
  void DropOnto(const mission_plan::Path& target);
  void RetranslateUi();

  const mission_plan::Tree& Tree() const { return tree_; }
  mission_plan::Path Selected() const;
  void Select(const mission_plan::Path& path);

  QTreeWidget* TreeView1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* AbortBtn = nullptr;
  QPushButton* NeuPlanBtn = nullptr;
  QPushButton* LoadPlanBtn = nullptr;
  QPushButton* SavePlanBtn = nullptr;
  QPushButton* AddCustomerBtn = nullptr;
  QPushButton* AddPlantBtn = nullptr;
  QPushButton* AddPartBtn = nullptr;
  QPushButton* CopyEntry2DBBtn = nullptr;
  QPushButton* DelEntryBtn = nullptr;
  QMenu* PopupMenu1 = nullptr;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString Text(const char* id) const;
  void Render(const mission_plan::Path& select);
  void ApplyKeys(const mission_plan::Keys& keys);
  void SelectionChanged();
  bool Report(mission_plan::Added result, const QString& name, const QString& separator);
  // Tells the user, before anything is chosen, that no entry fits any more.
  bool RefusedAsFull();
  QTreeWidgetItem* ItemAt(const mission_plan::Path& path) const;
  void SendPlan();

  MeasurementState& state_;
  TTransForm& link_;
  TCommPortDriver& comm_;
  PromptService& prompts_;
  TDM1* dm_;
  CustomerChoosers* choosers_;
  std::function<void()> show_customer_database_;
  mission_plan::Tree tree_;
  bool rendering_ = false;
};

}  // namespace dravik
