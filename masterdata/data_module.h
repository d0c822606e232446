#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <memory>
#include <optional>

#include "masterdata/db_schema.h"
#include "masterdata/master_records.h"
#include "platform/main_window_services.h"

namespace dravik {

class MasterDataTable;

// A change that a rule of the data module (or the database underneath) refused: the message
// id and its translated text. Returned to the caller, never thrown.
struct EDeletingInvalid {
  QString Id;       // "DeletePlantsFirst", "DSincomplete", "DataSetExists", "NotStored", ...
  QString Message;  // what the user is shown
};
using Refusal = std::optional<EDeletingInvalid>;  // nullopt: the change may proceed

// The data module: the master-data database (customers, their plants and plant parts, the
// module library with manufacturers and cell types) in one SQLite file, its six tables and the
// rules that guard posts and deletes. The main window opens it once; every window that shows
// or picks master data works through it.
class TDM1 {
 public:
  static constexpr const char* kDatabaseFileName = "KYVODB.sqlite";

  explicit TDM1(MainWindowServices& services);
  ~TDM1();
  TDM1(const TDM1&) = delete;
  TDM1& operator=(const TDM1&) = delete;

  // The user's data folder + `AppDataSubPath` + "DB/".
  static QString DefaultDatabaseFolder();

  // Opens the database in `folder` (default: DefaultDatabaseFolder()), creating the folder,
  // the tables and the cell types on first run. When the folder cannot be created
  // ("MissingCustDB") or the file is no usable database, the error is shown and everything
  // stays closed. Opens Ad1Tbl, PlantsTbl and PartsTbl; the module tables are opened by their
  // users. Once open, a further call changes nothing.
  bool DataModuleCreate(const QString& folder = QString());
  bool IsOpen() const { return open_; }
  QString DatabaseFile() const { return file_; }
  QSqlDatabase Database() const;

  // The table components; null while the database is closed.
  MasterDataTable* ModulTbl() const { return modul_.get(); }
  MasterDataTable* HerstellerTbl() const { return hersteller_.get(); }
  MasterDataTable* ZellTypTbl() const { return zelltyp_.get(); }
  MasterDataTable* Ad1Tbl() const { return ad1_.get(); }
  MasterDataTable* PlantsTbl() const { return plants_.get(); }  // detail of Ad1 by Kundennummer
  MasterDataTable* PartsTbl() const { return parts_.get(); }    // detail of PLANTS by Anlagennummer

  // ---- The rules, each on the row about to be posted or deleted ----
  Refusal Ad1TblBeforeDelete(const QSqlRecord& customer) const;
  Refusal Ad1TblBeforePost(const QSqlRecord& customer) const;
  Refusal PlantsTblBeforeDelete(const QSqlRecord& plant) const;
  Refusal PlantsTblBeforePost(const QSqlRecord& plant) const;
  Refusal PartsTblBeforePost(const QSqlRecord& part) const;
  Refusal ModulTblBeforeDelete(const QSqlRecord& module) const;
  // The rules of `table`.
  Refusal BeforePost(MasterTable table, const QSqlRecord& row) const;
  Refusal BeforeDelete(MasterTable table, const QSqlRecord& row) const;
  // A failure of the database as the user is shown it: a duplicate key as "DataSetExists",
  // the database's own guards by the rule they stand for, anything else (a full disk) as
  // "NotStored" with the database file and the engine's own text.
  EDeletingInvalid EngineError(MasterTable table, const QSqlError& error, bool deleting) const;

  // ---- Searches and appends of the commands that copy names into the database ----
  // Exact key searches (customer by Firma1; plant by customer and name; part by plant and name).
  std::optional<qint64> FindCustomer(const QString& firma1) const;
  std::optional<qint64> FindPlant(qint64 kundennummer, const QString& pv_anlage) const;
  std::optional<qint64> FindPart(qint64 anlagennummer, const QString& anlagenteil) const;
  std::optional<CustomerRow> Customer(qint64 kundennummer) const;
  std::optional<PlantRow> Plant(qint64 anlagennummer) const;
  // The rows those searches find; none when there is none.
  std::optional<CustomerRow> CustomerNamed(const QString& firma1) const;
  std::optional<PlantRow> PlantNamed(qint64 kundennummer, const QString& pv_anlage) const;
  // Appends a row through the rules; on success its key is stored into the row.
  Refusal AppendCustomer(CustomerRow& row);
  Refusal AppendPlant(PlantRow& row);
  Refusal AppendPart(PartRow& row);

  // Posts a new row of `table` through its rules and returns its key.
  Refusal Insert(MasterTable table, QSqlRecord row, qint64* key = nullptr);

  MainWindowServices& Services() const { return services_; }

 private:
  EDeletingInvalid Refuse(QStringView id, const QString& text) const;
  bool Exists(const QString& sql, const QVariantList& values) const;
  std::optional<qint64> FindKey(const QString& sql, const QVariantList& values) const;
  void Close();

  MainWindowServices& services_;
  QString connection_;
  QString file_;
  bool open_ = false;
  std::unique_ptr<MasterDataTable> modul_, hersteller_, zelltyp_, ad1_, plants_, parts_;
};

}  // namespace dravik
