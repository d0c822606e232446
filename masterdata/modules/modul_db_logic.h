#pragma once

#include <QSqlQueryModel>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "masterdata/modules/modul_edit_logic.h"
#include "masterdata/modules/module_chooser.h"
#include "platform/main_window_services.h"

namespace dravik {

class TDM1;

// The modules of one manufacturer as the browser lists them: the query's columns, numbers in
// the data sheet's formats, rows never changed since delivery (no ChgDat) in bold.
class ModuleListModel : public QSqlQueryModel {
  Q_OBJECT

 public:
  // Columns of the query, in its order.
  enum Column {
    kId,
    kModNam,
    kNomPow,
    kUpmax,
    kIpmax,
    kUoc,
    kIsc,
    kZellTypNo,
    kOriginal,
    kChgDat,
    kModType,
    kColumnCount
  };
  using QSqlQueryModel::QSqlQueryModel;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // Column titles by column; the query's field names where none is given.
  QStringList Captions;
};

// The module database browser without its window: the manufacturer list, the modules of the
// one selected, and the commands on them. The editor runs through `run_editor` (modal in the
// program, scripted in tests) on the logic given.
class ModulDbLogic {
 public:
  using RunEditor = std::function<void(ModulEditLogic&)>;
  ModulDbLogic(TDM1& dm, MainWindowServices& services, ModulEditLogic& editor,
               RunEditor run_editor);

  // The refresh of every activation: opens ModulTbl, rebuilds both lists.
  void FormActivate();
  // "MainCaption - <n> Entries" (just "MainCaption" while ModulTbl is closed).
  QString SetzeTitel() const;
  void RebuildManufacturerList();
  void RebuildModulesList();

  const std::vector<ListedName>& Manufacturers() const { return manufacturers_; }
  int ManufacturerIndex() const { return manufacturer_index_; }  // -1: none
  // Selects a manufacturer and lists its modules.
  void SelectManufacturer(int index);

  ModuleListModel& DBISAMQuery1() { return query1_; }
  int CurrentRow() const { return current_row_; }  // -1: the list is empty
  void SetCurrentRow(int row);
  // Details, Delete and Duplicate work on the current module: without one they are off.
  bool HasCurrent() const { return current_row_ >= 0; }

  void NeuClick();
  void DetailsClick();
  void LoeschenClick();
  void DuplizierenClick();
  // The module of the current row; nothing when the list shows none.
  std::optional<ChosenModule> OKBtnClick();

  // Opens the editor on `row` of Mod_Data, then refreshes the lists.
  void EditCurrentDataset(const QSqlRecord& row);

 private:
  QString Text(QStringView id) const;
  qint64 CurrentId() const;
  // The current row's module; nothing without a current row, or after "Internal Error" when
  // the row has gone from the table.
  std::optional<ChosenModule> Locate();
  // After the editor stored a module: its manufacturer and its row become current.
  void Follow(qint64 key, qint64 manufacturer);

  TDM1& dm_;
  MainWindowServices& services_;
  ModulEditLogic& editor_;
  RunEditor run_editor_;
  std::vector<ListedName> manufacturers_;
  int manufacturer_index_ = -1;
  ModuleListModel query1_;
  int current_row_ = -1;
  bool modul_tbl_open_ = false;
};

}  // namespace dravik
