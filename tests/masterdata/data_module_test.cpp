/*
 * Checks TDM1 on the database the fixture opens in folder_. It covers creation and one-time
 * seeding of the cell types, failure on a folder or file that cannot be used, the rules each
 * MasterDataTable applies when a row is posted, and the constraints the database keeps when raw
 * SQL goes around the tables. Rows are written in one of two ways. One is through a table:
 * insertRow or removeRow and setData, then Post, reading a refusal from LastRefusal and dropping
 * it with Cancel. The other is through the module's Insert and Append functions, whose Refusal is
 * empty on success. Finders are checked for exact matching.
 */
#include "masterdata/data_module.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "master_data_fixture.h"
#include "masterdata/master_data_table.h"
#include "measurement/defines.h"
#include "support/fake_services.h"

namespace dravik {
namespace {

using dravik::testing::FakeServices;

class DataModuleTest : public dravik::testing::MasterDataTest {
 protected:
  // Deletes row `row` of `table` and posts; the refusal's id, empty when it was deleted.
  QString DeleteRow(MasterDataTable& table, int row) {
    // removeRow only marks the row, and Post applies the delete or refuses it. On a refusal,
    // Cancel restores the row so the table is unedited for the next call.
    EXPECT_TRUE(table.removeRow(row));
    if (table.Post()) return QString();
    const QString id = table.LastRefusal()->Id;
    table.Cancel();
    return id;
  }
  int Count(const QString& table) {
    QSqlQuery q(dm_.Database());
    // Counts through raw SQL on the module's connection, so no master filter of a table applies;
    // returns -1 if no row comes back.
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM ") + table));
    return q.next() ? q.value(0).toInt() : -1;
  }
};

TEST_F(DataModuleTest, FirstRunCreatesTheTablesAndTheCellTypesOnce) {
  EXPECT_TRUE(QFileInfo::exists(folder_ + QString::fromLatin1(TDM1::kDatabaseFileName)));
  EXPECT_TRUE(dm_.Ad1Tbl() && dm_.PlantsTbl() && dm_.PartsTbl() && dm_.ModulTbl() &&
              dm_.HerstellerTbl() && dm_.ZellTypTbl());
  // Mod_Types is not in the list: it is the table seeded with the cell types.
  for (const char* table : {"Mod_Data", "Mod_Herst", "Ad1", "PLANTS", "PARTS"}) {
    EXPECT_EQ(Count(QString::fromLatin1(table)), 0) << table;
  }

  // Opening the same database again must not seed twice.
  TDM1 again(services_);
  ASSERT_TRUE(again.DataModuleCreate(folder_));
  QSqlQuery q(again.Database());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT Id, ModType, Original FROM Mod_Types ORDER BY Id")));
  std::size_t i = 0;
  while (q.next()) {
    // Row i must have Id i+1, the i-th name of ZellTypNamen and Original set. ASSERT_LT stops the
    // loop if a second seed added rows beyond the list, and the final count checks that none is
    // missing.
    ASSERT_LT(i, ZellTypNamen.size());
    EXPECT_EQ(q.value(0).toInt(), static_cast<int>(i) + 1);
    EXPECT_EQ(q.value(1).toString().toStdString(), ZellTypNamen[i]);
    EXPECT_TRUE(q.value(2).toBool());
    ++i;
  }
  EXPECT_EQ(i, ZellTypNamen.size());
  EXPECT_TRUE(services_.messages.empty());
}

TEST_F(DataModuleTest, AFolderThatCannotBeMadeLeavesEverythingClosed) {
  // A plain file takes the name, so the folder file/DB/ cannot be made beneath it.
  const QString blocker = dir_.filePath(QStringLiteral("file"));
  QFile f(blocker);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  TDM1 dm(services_);
  EXPECT_FALSE(dm.DataModuleCreate(blocker + QStringLiteral("/DB/")));
  // The failure leaves the module closed with its tables null and one Error message raised, and
  // FindCustomer returns no value instead of reaching a closed database.
  EXPECT_FALSE(dm.IsOpen());
  EXPECT_EQ(dm.Ad1Tbl(), nullptr);
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, QStringLiteral("TDM1.MissingCustDB"));
  EXPECT_EQ(services_.messages[0].type, MsgDlgType::Error);
  EXPECT_FALSE(dm.FindCustomer(QStringLiteral("x")).has_value());
}

TEST_F(DataModuleTest, AFileThatIsNoDatabaseIsReportedAndLeftAlone) {
  const QString folder = dir_.filePath(QStringLiteral("broken/"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + QString::fromLatin1(TDM1::kDatabaseFileName);
  // Bytes that are not a database, written where the module expects its file.
  const QByteArray garbage(4096, 'x');
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(garbage);
  }
  TDM1 dm(services_);
  EXPECT_FALSE(dm.DataModuleCreate(folder));
  EXPECT_FALSE(dm.IsOpen());
  ASSERT_EQ(services_.messages.size(), 1u);
  // The message is the key followed by the file's path with native separators. The file's bytes
  // are then read back unchanged, so the failed open neither overwrote nor recreated it.
  EXPECT_TRUE(services_.messages[0].text.startsWith(QStringLiteral("TDM1.CannotOpenDB") +
                                                    QDir::toNativeSeparators(file)));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), garbage);
}

TEST_F(DataModuleTest, ACustomerNeedsFirma1OrName) {
  const struct {
    QVariant firma1;
    QVariant name;
    bool accepted;
  } cases[] = {
      {QStringLiteral(" "), QStringLiteral(""), false},
      {QVariant(), QVariant(), false},
      {QStringLiteral("\t"), QStringLiteral(" "), false},
      {QStringLiteral(""), QStringLiteral("A"), true},
      {QStringLiteral("  "), QStringLiteral(""), true},  // two blanks sort after one
      {QStringLiteral("Solar AG"), QVariant(), true},
  };
  MasterDataTable& ad1 = *dm_.Ad1Tbl();
  for (const auto& c : cases) {
    // Each case appends a row, sets only Firma1 and Name, and must be accepted or refused as
    // listed. A refused row stays pending until Cancel drops it, so the next case starts from the
    // same row count; the three accepted cases give the count of 3.
    const int row = ad1.rowCount();
    ASSERT_TRUE(ad1.insertRow(row));
    ad1.setData(ad1.index(row, ad1.FieldIndex(QStringLiteral("Firma1"))), c.firma1);
    ad1.setData(ad1.index(row, ad1.FieldIndex(QStringLiteral("Name"))), c.name);
    EXPECT_EQ(ad1.Post(), c.accepted)
        << c.firma1.toString().toStdString() << "/" << c.name.toString().toStdString();
    if (!c.accepted) {
      ASSERT_TRUE(ad1.LastRefusal().has_value());
      EXPECT_EQ(ad1.LastRefusal()->Id, QStringLiteral("DSincomplete"));
      EXPECT_EQ(ad1.LastRefusal()->Message, QStringLiteral("TDM1.DSincomplete"));
      EXPECT_TRUE(ad1.Editing());  // the row keeps its state
      ad1.Cancel();
    }
  }
  EXPECT_EQ(Count(QStringLiteral("Ad1")), 3);

  // Editing a stored customer is guarded the same way.
  ASSERT_TRUE(ad1.select());
  // select re-reads the stored rows, and RowOfKey turns the found key into a grid row. Clearing
  // Firma1 where Name is null is then refused just as it is for a new row.
  const int row = ad1.RowOfKey(dm_.FindCustomer(QStringLiteral("Solar AG")).value());
  ad1.setData(ad1.index(row, ad1.FieldIndex(QStringLiteral("Firma1"))), QString());
  EXPECT_FALSE(ad1.Post());
  EXPECT_EQ(ad1.LastRefusal()->Id, QStringLiteral("DSincomplete"));
}

TEST_F(DataModuleTest, PlantsAndPartsNeedANameAndBelongToTheirMaster) {
  const qint64 customer = AddCustomer(QStringLiteral("Solar AG"));
  MasterDataTable& plants = *dm_.PlantsTbl();
  // SetMasterKey gives new plants their customer; a plant is refused until PV-Anlage is set.
  plants.SetMasterKey(customer);
  ASSERT_TRUE(plants.insertRow(0));
  EXPECT_FALSE(plants.Post());
  EXPECT_EQ(plants.LastRefusal()->Id, QStringLiteral("DSincomplete"));
  plants.setData(plants.index(0, plants.FieldIndex(QStringLiteral("PV-Anlage"))),
                 QStringLiteral("Dach Nord"));
  ASSERT_TRUE(plants.Post());
  const qint64 plant = plants.LastInsertedKey();
  EXPECT_EQ(dm_.Plant(plant)->Kundennummer, customer);  // filled from the master

  MasterDataTable& parts = *dm_.PartsTbl();
  // The new plant's key, taken from LastInsertedKey, becomes the master of the parts, which follow
  // the same rule with Anlagenteil.
  parts.SetMasterKey(plant);
  ASSERT_TRUE(parts.insertRow(0));
  EXPECT_FALSE(parts.Post());
  EXPECT_EQ(parts.LastRefusal()->Id, QStringLiteral("DSincomplete"));
  parts.setData(parts.index(0, parts.FieldIndex(QStringLiteral("Anlagenteil"))),
                QStringLiteral("String 1"));
  ASSERT_TRUE(parts.Post());
  EXPECT_EQ(dm_.FindPart(plant, QStringLiteral("String 1")), parts.LastInsertedKey());

  // The detail tables show only their master's rows.
  AddPlant(AddCustomer(QStringLiteral("Other")), QStringLiteral("Elsewhere"));
  plants.SetMasterKey(customer);
  EXPECT_EQ(plants.rowCount(), 1);
}

TEST_F(DataModuleTest, DeletesThatWouldOrphanRowsAreRefused) {
  const qint64 customer = AddCustomer(QStringLiteral("Solar AG"));
  const qint64 plant = AddPlant(customer, QStringLiteral("Dach Nord"));
  AddPart(plant, QStringLiteral("String 1"));

  MasterDataTable& ad1 = *dm_.Ad1Tbl();
  MasterDataTable& plants = *dm_.PlantsTbl();
  MasterDataTable& parts = *dm_.PartsTbl();
  ASSERT_TRUE(ad1.select());
  plants.SetMasterKey(customer);
  parts.SetMasterKey(plant);

  // Deletes are refused from the top down while rows below exist: the customer with a plant, then
  // the plant with a part. The count shows that the refused plant delete left the row stored.
  EXPECT_EQ(DeleteRow(ad1, 0), QStringLiteral("DeletePlantsFirst"));
  EXPECT_EQ(DeleteRow(plants, 0), QStringLiteral("DeletePartsFirst"));
  EXPECT_EQ(Count(QStringLiteral("PLANTS")), 1);
  // Deleting bottom up, part then plant then customer, succeeds; row 0 is the only row of each
  // table under its master.
  EXPECT_EQ(DeleteRow(parts, 0), QString());
  EXPECT_EQ(DeleteRow(plants, 0), QString());
  EXPECT_EQ(DeleteRow(ad1, 0), QString());
  EXPECT_EQ(Count(QStringLiteral("Ad1")), 0);
}

TEST_F(DataModuleTest, TheDatabaseGuardsTheRulesUnderneath) {
  const qint64 customer = AddCustomer(QStringLiteral("Solar AG"));
  AddPlant(customer, QStringLiteral("Dach Nord"));
  // Raw SQL bypasses the tables' checks, so each statement here must be refused by the database
  // itself. A Firma1 of 51 characters is one over its size of 50, and 999 is a customer key that
  // was never added.
  QSqlQuery q(dm_.Database());
  EXPECT_FALSE(q.exec(QStringLiteral("DELETE FROM Ad1")));
  EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO Ad1 (Firma1, Name) VALUES (' ', '')")));
  EXPECT_FALSE(
      q.exec(QStringLiteral("INSERT INTO PLANTS (Kundennummer, \"PV-Anlage\") "
                            "VALUES (999, 'No customer')")));
  EXPECT_FALSE(
      q.exec(QStringLiteral("INSERT INTO Ad1 (Firma1) VALUES ('%1')").arg(QString(51, u'x'))));
  EXPECT_FALSE(q.exec(QStringLiteral("DELETE FROM Mod_Types WHERE Id = 1")));
  EXPECT_FALSE(q.exec(QStringLiteral("UPDATE Mod_Types SET ModType = 'x' WHERE Id = 1")));
  EXPECT_EQ(Count(QStringLiteral("Ad1")), 1);
  EXPECT_EQ(Count(QStringLiteral("Mod_Types")), 13);
}

TEST_F(DataModuleTest, ModulesWithTheSameKeyAndOriginalModulesAreRefused) {
  MasterDataTable& modules = *dm_.ModulTbl();
  ASSERT_TRUE(modules.select());
  // record() gives an empty row with the module table's fields. Insert writes the new key through
  // its third argument and returns an empty Refusal on success.
  QSqlRecord row = modules.record();
  row.setValue(QStringLiteral("ModNam"), QStringLiteral("XY-200"));
  row.setValue(QStringLiteral("Herst_No"), QVariant());
  row.setValue(QStringLiteral("ZellTyp_No"), 2);
  row.setValue(QStringLiteral("ChgDat"), QDate(2024, 5, 17));
  row.setValue(QStringLiteral("Original"), false);
  qint64 user_module = 0;
  ASSERT_FALSE(dm_.Insert(MasterTable::Mod_Data, row, &user_module));

  // Same manufacturer (none), name and cell type: through the table and through Insert.
  Refusal duplicate = dm_.Insert(MasterTable::Mod_Data, row);
  // The same row again is refused with DataSetExists, both by Insert and when appended with
  // insertRecord(-1) and posted.
  ASSERT_TRUE(duplicate.has_value());
  EXPECT_EQ(duplicate->Id, QStringLiteral("DataSetExists"));
  EXPECT_EQ(duplicate->Message, QStringLiteral("TDM1.DataSetExists"));
  ASSERT_TRUE(modules.insertRecord(-1, row));
  EXPECT_FALSE(modules.Post());
  EXPECT_EQ(modules.LastRefusal()->Id, QStringLiteral("DataSetExists"));
  modules.Cancel();
  row.setValue(QStringLiteral("ZellTyp_No"), 1);  // another cell type is another module
  EXPECT_FALSE(dm_.Insert(MasterTable::Mod_Data, row));

  row.setValue(QStringLiteral("ModNam"), QStringLiteral("Delivered"));
  // A module marked Original can be neither deleted nor modified: the delete is refused with
  // DeletingInvalid and a changed NomPow with ModifyNotPossible. Two modules remain at the end:
  // XY-200 of cell type 1 and the original.
  row.setValue(QStringLiteral("Original"), true);
  qint64 original = 0;
  ASSERT_FALSE(dm_.Insert(MasterTable::Mod_Data, row, &original));

  ASSERT_TRUE(modules.select());
  EXPECT_EQ(DeleteRow(modules, modules.RowOfKey(original)), QStringLiteral("DeletingInvalid"));
  const int delivered = modules.RowOfKey(original);
  modules.setData(modules.index(delivered, modules.FieldIndex(QStringLiteral("NomPow"))), 300.0);
  EXPECT_FALSE(modules.Post());
  EXPECT_EQ(modules.LastRefusal()->Id, QStringLiteral("ModifyNotPossible"));
  modules.Cancel();
  EXPECT_EQ(DeleteRow(modules, modules.RowOfKey(user_module)), QString());
  EXPECT_EQ(Count(QStringLiteral("Mod_Data")), 2);
}

TEST_F(DataModuleTest, TextsAreCutToTheirFieldSizes) {
  MasterDataTable& ad1 = *dm_.Ad1Tbl();
  ASSERT_TRUE(ad1.insertRow(0));
  // 60 F's are stored as 50, and an 11-digit PLZ as 10 digits.
  ad1.setData(ad1.index(0, ad1.FieldIndex(QStringLiteral("Firma1"))), QString(60, u'F'));
  ad1.setData(ad1.index(0, ad1.FieldIndex(QStringLiteral("PLZ"))), QStringLiteral("12345678901"));
  ASSERT_TRUE(ad1.Post());
  const CustomerRow stored = dm_.Customer(ad1.LastInsertedKey()).value();
  EXPECT_EQ(stored.Firma1, QString(50, u'F'));
  EXPECT_EQ(stored.PLZ, QStringLiteral("1234567890"));

  // A plant name of a measurement's 50 characters is kept whole.
  PlantRow plant;
  plant.Kundennummer = stored.Kundennummer;
  plant.PV_Anlage = QString(50, u'P');
  // AppendPlant writes the new key back into plant, which is how the next line finds the stored
  // row.
  ASSERT_FALSE(dm_.AppendPlant(plant));
  EXPECT_EQ(dm_.Plant(plant.Anlagennummer)->PV_Anlage, QString(50, u'P'));
}

// A character outside the BMP is two UTF-16 units: cutting never splits it (a half would be
// stored as U+FFFD), and a half left at the end by a length-limited edit is dropped.
TEST_F(DataModuleTest, CuttingKeepsCharactersWhole) {
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
  const struct {
    QString typed;
    QString stored;
  } cases[] = {
      {QString(49, u'x') + face + u'y', QString(49, u'x')},
      {QString(48, u'x') + face + u'y', QString(48, u'x') + face},
      {QString(49, u'x') + face.front(), QString(49, u'x')},
  };
  // 49 x's plus the two-unit character make 51 units, over 50, so the whole character is dropped
  // along with the y. 48 x's plus the character make exactly 50 and are kept. 49 x's plus only its
  // first unit make 50 units, but that lone half is dropped.
  for (const auto& c : cases) {
    CustomerRow row;
    row.Firma1 = c.typed;
    // AppendCustomer writes the new key into row, and the check reads the stored row by it; a
    // failure prints the typed length.
    ASSERT_FALSE(dm_.AppendCustomer(row));
    EXPECT_EQ(dm_.Customer(row.Kundennummer)->Firma1, c.stored) << c.typed.size();
  }
}

TEST_F(DataModuleTest, NamesAreFoundByExactKeyAndAppendedWhenMissing) {
  const qint64 customer = AddCustomer(QStringLiteral("Solar AG"));
  const qint64 plant = AddPlant(customer, QStringLiteral("Dach Nord"));
  const qint64 part = AddPart(plant, QStringLiteral("String 1"));
  // Two parts of one name are told apart by their key.
  const qint64 twin = AddPart(plant, QStringLiteral("String 1"));
  EXPECT_NE(part, twin);

  EXPECT_EQ(dm_.FindCustomer(QStringLiteral("Solar AG")), customer);
  // Matching is exact, case included, and bound to the master: the plant name is not found under
  // another customer's key.
  EXPECT_FALSE(dm_.FindCustomer(QStringLiteral("solar ag")).has_value());
  EXPECT_EQ(dm_.FindPlant(customer, QStringLiteral("Dach Nord")), plant);
  EXPECT_FALSE(dm_.FindPlant(customer + 1, QStringLiteral("Dach Nord")).has_value());
  // With two parts of one name, FindPart is expected to return the one added first.
  EXPECT_EQ(dm_.FindPart(plant, QStringLiteral("String 1")), part);
  EXPECT_FALSE(dm_.FindPart(plant, QStringLiteral("String 2")).has_value());

  PlantRow orphan;
  orphan.Kundennummer = 999;
  orphan.PV_Anlage = QStringLiteral("Nowhere");
  // A plant of a customer that does not exist is refused with a message, and an empty CustomerRow
  // is refused with DSincomplete.
  Refusal refused = dm_.AppendPlant(orphan);
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->Message.isEmpty());
  CustomerRow incomplete;
  EXPECT_EQ(dm_.AppendCustomer(incomplete)->Id, QStringLiteral("DSincomplete"));
}

}  // namespace
}  // namespace dravik
