// The master-data database on a full disk: every write that fails is reported with the database
// file, no window claims it stored anything, and the database afterwards reads as before.
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "masterdata/adress_db_form.h"
#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "masterdata/master_data_table.h"
#include "masterdata/modules/modul_edit_form.h"
#include "masterdata/modules/modul_edit_logic.h"
#include "masterdata/modules/module_chooser.h"
#include "masterdata/modules/module_fixture.h"
#include "measurement/defines.h"
#include "support/fake_services.h"
#include "support/file_size_limit.h"

namespace dravik {
namespace {

using dravik::testing::FakeServices;
using dravik::testing::LimitedRun;

// What a write through a window came to in the child.
struct Outcome {
  bool claimed_stored = false;  // the window behaved as if the change was stored
  QStringList shown;            // every message shown
};

// How much the database may grow in the child.
enum class Room {
  kNoGrowth,  // the file may not grow by a page; the journal still has room
  kNone,      // not a byte can be written, not even the journal
};

// The window's side of one write, run in the child on its own connection to the database.
struct WriteCase {
  const char* what;
  Room room;
  // Sets up the window, calls `limit` right before the write, writes, and says how it went.
  std::function<Outcome(TDM1& dm, FakeServices& services, const std::function<void()>& limit)>
      write;
};

class DatabaseFullDiskTest : public dravik::testing::ModuleDataTest {
 protected:
  static constexpr int kFillCap = 3000;

  void SetUp() override {
    ModuleDataTest::SetUp();
    if (HasFatalFailure()) return;
    alpha_ = AddCustomer(QStringLiteral("Alpha Energie"));
    AddPart(AddPlant(alpha_, QStringLiteral("Dach Nord")), QStringLiteral("String 1"));
    beta_ = AddCustomer(QStringLiteral("Beta Solar"));
    maker_ = AddManufacturer(QStringLiteral("Beta"));
    module_ = AddModule(maker_, QStringLiteral("XY-200"));

    // Fill the last pages of the customers and modules so that the next row of either cannot
    // be stored without a new page: rows of the same size as a trial row, until the trial row
    // (no larger than what the windows store) no longer fits.
    FillUntilTheNextRowGrowsTheFile(MasterTable::Ad1, [](int i) {
      QSqlRecord row = Empty(MasterTable::Ad1);
      row.setValue(QStringLiteral("Name"), QStringLiteral("F%1").arg(i, 7, 10, QChar(u'0')));
      return row;
    });
    FillUntilTheNextRowGrowsTheFile(MasterTable::Mod_Data, [this](int i) {
      QSqlRecord row = ModuleRow(maker_, QStringLiteral("F%1").arg(i, 7, 10, QChar(u'0')),
                                 {{"cTU", QVariant()}, {"cTI", QVariant()}, {"cTP", QVariant()}});
      row.setValue(QStringLiteral("Datenblatt"), QString(90, u'd'));
      return row;
    });
    before_ = Contents();
    ASSERT_FALSE(HasFailure());
  }

  static QSqlRecord Empty(MasterTable table) {
    QSqlRecord row;
    for (const FieldDef& f : TableDefinition(table).fields)
      row.append(QSqlField(QString::fromLatin1(f.name)));
    return row;
  }
  QString File() const { return folder_ + QString::fromLatin1(TDM1::kDatabaseFileName); }
  int PageCount() {
    QSqlQuery q(dm_.Database());
    return q.exec(QStringLiteral("PRAGMA page_count")) && q.next() ? q.value(0).toInt() : -1;
  }
  // Whether storing `row` now needs a new page: tried, then undone.
  bool Grows(MasterTable table, const QSqlRecord& row) {
    QSqlQuery q(dm_.Database());
    const int pages = PageCount();
    EXPECT_TRUE(q.exec(QStringLiteral("SAVEPOINT trial")));
    EXPECT_FALSE(dm_.Insert(table, row));
    const bool grew = PageCount() > pages;
    EXPECT_TRUE(q.exec(QStringLiteral("ROLLBACK TO trial")));
    EXPECT_TRUE(q.exec(QStringLiteral("RELEASE trial")));
    return grew;
  }
  void FillUntilTheNextRowGrowsTheFile(MasterTable table,
                                       const std::function<QSqlRecord(int)>& row) {
    QSqlQuery q(dm_.Database());
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
    int i = 1;
    for (; i < kFillCap && !Grows(table, row(0)); ++i)
      ASSERT_FALSE(dm_.Insert(table, row(i)));
    ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
    ASSERT_LT(i, kFillCap);
  }

  // Every row of every table, read on a connection of its own after an integrity check.
  QStringList Contents() {
    FakeServices services;
    TDM1 dm(services);
    EXPECT_TRUE(dm.DataModuleCreate(folder_));
    EXPECT_TRUE(services.messages.empty());
    QStringList rows;
    QSqlQuery q(dm.Database());
    EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")));
    rows << (q.next() ? q.value(0).toString() : QStringLiteral("<no check>"));
    for (MasterTable table : {MasterTable::Mod_Data, MasterTable::Mod_Herst, MasterTable::Mod_Types,
                              MasterTable::Ad1, MasterTable::PLANTS, MasterTable::PARTS}) {
      EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"%2\"")
                             .arg(TableName(table), KeyField(table))));
      while (q.next()) {
        QStringList values{TableName(table)};
        for (int i = 0; i < q.record().count(); ++i)
          values << q.value(i).toString();
        rows << values.join(u'|');
      }
    }
    return rows;
  }

  // Runs `c` in a child on its own connection: with `disk_full` the disk runs full while its
  // window is open.
  Outcome Run(const WriteCase& c, bool disk_full) {
    const LimitedRun run = testing::RunInChild([this, &c, disk_full] {
      FakeServices services;
      TDM1 dm(services);
      if (!dm.DataModuleCreate(folder_)) return QByteArray("no database");
      const qint64 limit = c.room == Room::kNone ? 0 : QFileInfo(File()).size();
      const Outcome outcome = c.write(dm, services, [limit, disk_full] {
        if (disk_full && !testing::LimitFileSizes(limit)) ADD_FAILURE() << "no limit";
      });
      return QByteArray(outcome.claimed_stored ? "1" : "0") + outcome.shown.join(u'\x1e').toUtf8();
    });
    EXPECT_TRUE(run.ended_cleanly) << run.report.toStdString();
    Outcome outcome;
    outcome.claimed_stored = !run.report.startsWith('0');
    outcome.shown = QString::fromUtf8(run.report.mid(1)).split(u'\x1e', Qt::SkipEmptyParts);
    return outcome;
  }

  qint64 alpha_ = 0, beta_ = 0, maker_ = 0, module_ = 0;
  QStringList before_;
};

void Type(QLineEdit* edit, const QString& text) {
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

QStringList Texts(const FakeServices& services) {
  QStringList texts;
  for (const FakeServices::Message& m : services.messages)
    texts << m.text;
  return texts;
}

// A module as the editor starts on a new one: everything set, no key yet.
QSqlRecord NewModule(TDM1& dm, qint64 maker) {
  QSqlQuery q(dm.Database());
  EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM Mod_Data WHERE ModNam = 'XY-200'")));
  EXPECT_TRUE(q.next());
  QSqlRecord row = q.record();
  row.setNull(QStringLiteral("Id"));
  row.setValue(QStringLiteral("ModNam"), QStringLiteral("Gamma-300"));
  row.setValue(QStringLiteral("Herst_No"), maker);
  row.setValue(QStringLiteral("Datenblatt"), QString(100, u'g'));
  return row;
}

TEST_F(DatabaseFullDiskTest, AFailedWriteIsReportedAndTheDatabaseReadsAsBefore) {
  ASSERT_EQ(before_.value(0), QStringLiteral("ok"));
  const qint64 module = module_, maker = maker_;
  const WriteCase cases[] = {
      {"new customer, OK of the customer window", Room::kNoGrowth,
       [](TDM1& dm, FakeServices& services, const std::function<void()>& limit) {
         CustomerChoosers choosers(dm, services);
         TAdressDBForm& form = *choosers.AdressDBForm();
         form.show();
         form.NavButton(MasterDataForm::kInsert)->click();
         Type(form.EditField(QStringLiteral("Firma1")), QStringLiteral("Gamma PV"));
         limit();
         form.OkButton()->click();
         const bool claimed = !form.isVisible() || !form.Editor().Editing();
         form.hide();
         return Outcome{claimed, Texts(services)};
       }},
      {"changed customer, post of the customer window", Room::kNone,
       [](TDM1& dm, FakeServices& services, const std::function<void()>& limit) {
         CustomerChoosers choosers(dm, services);
         TAdressDBForm& form = *choosers.AdressDBForm();
         form.show();
         Type(form.EditField(QStringLiteral("Firma1")), QStringLiteral("Alpha Changed"));
         limit();
         form.NavButton(MasterDataForm::kPost)->click();
         const bool claimed = !form.Editor().Editing();
         form.hide();
         return Outcome{claimed, Texts(services)};
       }},
      {"deleted customer, delete of the customer window", Room::kNone,
       [](TDM1& dm, FakeServices& services, const std::function<void()>& limit) {
         CustomerChoosers choosers(dm, services);
         TAdressDBForm& form = *choosers.AdressDBForm();
         form.show();
         const int rows = form.Grid()->model()->rowCount();
         const int beta = dm.Ad1Tbl()->RowOfKey(*dm.FindCustomer(QStringLiteral("Beta Solar")));
         EXPECT_TRUE(form.Editor().MoveTo(beta));
         services.AnswerNext(mrOk);
         limit();
         form.NavButton(MasterDataForm::kDelete)->click();
         const bool claimed = form.Grid()->model()->rowCount() != rows ||
                              form.Chosen().Firma1 != QStringLiteral("Beta Solar");
         form.hide();
         return Outcome{claimed, Texts(services)};
       }},
      {"new module, OK of the module editor", Room::kNoGrowth,
       [maker](TDM1& dm, FakeServices& services, const std::function<void()>& limit) {
         ModulEditLogic logic(dm, services, {});
         logic.Begin(NewModule(dm, maker));
         TModulEditForm editor(logic, services);
         editor.show();
         limit();
         editor.sBitBtn1->click();
         const bool claimed = !editor.isVisible() || logic.PostedKey() != 0;
         editor.hide();
         return Outcome{claimed, Texts(services)};
       }},
      {"changed module, OK of the module editor", Room::kNone,
       [module](TDM1& dm, FakeServices& services, const std::function<void()>& limit) {
         ModulEditLogic logic(dm, services, {});
         logic.Begin(LookUpModule(dm, module)->row);
         TModulEditForm editor(logic, services);
         editor.show();
         editor.Edit(QStringLiteral("NomPow"))->setText(QStringLiteral("241"));
         limit();
         editor.sBitBtn1->click();
         const bool claimed = !editor.isVisible() || logic.PostedKey() != 0;
         editor.hide();
         return Outcome{claimed, Texts(services)};
       }},
      {"new manufacturer from the module editor", Room::kNone,
       [maker](TDM1& dm, FakeServices& services, const std::function<void()>& limit) {
         ModulEditLogic logic(
             dm, services,
             {[](const QString&, const QString&) { return QStringLiteral("Gamma"); }, {}});
         logic.Begin(NewModule(dm, maker));
         TModulEditForm editor(logic, services);
         editor.show();
         services.AnswerNext(mrYes);
         limit();
         editor.sBitBtn2->click();
         const bool claimed = logic.Row().value(QStringLiteral("Herst_No")).toLongLong() != maker;
         editor.hide();
         return Outcome{claimed, Texts(services)};
       }},
  };
  QStringList before = before_;
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome full = Run(c, true);
    EXPECT_FALSE(full.claimed_stored);
    ASSERT_FALSE(full.shown.isEmpty());
    const QString& failure = full.shown.back();
    EXPECT_TRUE(
        failure.startsWith(QStringLiteral("TDM1.NotStored") + QDir::toNativeSeparators(File())))
        << full.shown.join(u'\n').toStdString();
    EXPECT_TRUE(failure.contains(u"disk")) << failure.toStdString();  // the engine's own words
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(testing::NamesIn(folder_), QStringList{QString::fromLatin1(TDM1::kDatabaseFileName)});

    // With room the same write is stored, and says so.
    const Outcome with_room = Run(c, false);
    EXPECT_TRUE(with_room.claimed_stored);
    EXPECT_FALSE(with_room.shown.join(u'\n').contains(u"NotStored"));
    const QStringList after = Contents();
    EXPECT_EQ(after.value(0), QStringLiteral("ok"));
    EXPECT_NE(after, before);
    before = after;
  }
}

// A program started on a full disk still reads its database; a database it cannot create is
// reported and leaves nothing that keeps a later start from creating it.
TEST_F(DatabaseFullDiskTest, AFullDiskNeitherKeepsTheDatabaseFromOpeningNorLeavesAHalfOne) {
  const qint64 alpha = alpha_;
  const LimitedRun opened = testing::RunWithFileSizeLimit(0, [this, alpha] {
    FakeServices services;
    TDM1 dm(services);
    const bool open = dm.DataModuleCreate(folder_);
    const std::optional<CustomerRow> customer = dm.Customer(alpha);
    return QByteArray(open ? "open " : "closed ") +
           (customer ? customer->Firma1.toUtf8() : QByteArray("-")) + '\n' +
           Texts(services).join(u'\n').toUtf8();
  });
  EXPECT_TRUE(opened.ended_cleanly);
  EXPECT_EQ(opened.report, QByteArray("open Alpha Energie\n"));
  EXPECT_EQ(Contents(), before_);

  const QString fresh = dir_.filePath(QStringLiteral("fresh/"));
  const QString fresh_file = fresh + QString::fromLatin1(TDM1::kDatabaseFileName);
  const LimitedRun created = testing::RunWithFileSizeLimit(0, [&fresh] {
    FakeServices services;
    TDM1 dm(services);
    const bool open = dm.DataModuleCreate(fresh);
    return QByteArray(open ? "open\n" : "closed\n") + Texts(services).join(u'\n').toUtf8();
  });
  EXPECT_TRUE(created.ended_cleanly);
  EXPECT_TRUE(created.report.startsWith(
      (QStringLiteral("closed\nTDM1.CannotOpenDB") + QDir::toNativeSeparators(fresh_file))
          .toUtf8()))
      << created.report.toStdString();

  FakeServices services;
  TDM1 dm(services);
  ASSERT_TRUE(dm.DataModuleCreate(fresh));
  EXPECT_TRUE(services.messages.empty());
  QSqlQuery q(dm.Database());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM Mod_Types")) && q.next());
  EXPECT_EQ(q.value(0).toInt(), static_cast<int>(ZellTypNamen.size()));
}

}  // namespace
}  // namespace dravik
