/*
 * Tests TableEditor on the customer table, which holds Alpha, Beta and Gamma. Values are written
 * straight into the table model with SetFirma1, and the editor decides what happens to them when
 * the user moves, cancels, inserts or deletes. Moving off an edited row posts it, an incomplete
 * row refuses the move, and deleting a stored row first asks through services_.
 */
#include "masterdata/table_editor.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "master_data_fixture.h"
#include "masterdata/data_module.h"
#include "masterdata/master_data_table.h"
#include "support/fake_services.h"

namespace dravik {
namespace {

using dravik::testing::FakeServices;

class TableEditorTest : public dravik::testing::MasterDataTest {
 protected:
  void SetUp() override {
    MasterDataTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      CustomerRow row;
      row.Firma1 = QString::fromLatin1(name);
      ASSERT_FALSE(dm_.AppendCustomer(row));
    }
    ASSERT_TRUE(table().select());
  }
  MasterDataTable& table() { return *dm_.Ad1Tbl(); }
  void SetFirma1(int row, const QString& text) {
    // Writes into the model at the Firma1 column found by name, bypassing the editor.
    table().setData(table().index(row, table().FieldIndex(QStringLiteral("Firma1"))), text);
  }
  QString Firma1(const TableEditor& editor) {
    return editor.CurrentRecord().value(QStringLiteral("Firma1")).toString();
  }
};

TEST_F(TableEditorTest, LeavingARowPostsItsEditsAndARefusalKeepsTheRow) {
  TableEditor editor(table(), services_);
  ASSERT_TRUE(editor.MoveTo(1));
  ASSERT_TRUE(editor.Insert());
  const int fresh = editor.CurrentRow();
  // The new row is appended after the three stored ones, at index 3, not next to row 1.
  EXPECT_EQ(fresh, 3);
  EXPECT_TRUE(editor.Editing());

  EXPECT_FALSE(editor.MoveTo(0));  // nothing typed: refused, and nothing moves
  EXPECT_EQ(editor.CurrentRow(), fresh);
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, QStringLiteral("TDM1.DSincomplete"));

  SetFirma1(fresh, QStringLiteral("Aardvark"));
  ASSERT_TRUE(editor.MoveTo(2));
  EXPECT_FALSE(editor.Editing());
  // Stored and re-read in order; the row moved to stays current where it now stands.
  EXPECT_EQ(Firma1(editor), QStringLiteral("Gamma"));
  // After the re-read Aardvark sorts before Alpha, so Gamma moves from row 2 to row 3 and the
  // editor follows it.
  EXPECT_EQ(editor.CurrentRow(), 3);
  EXPECT_TRUE(dm_.FindCustomer(QStringLiteral("Aardvark")).has_value());
}

TEST_F(TableEditorTest, CancelAndDeleteOfAnUnpostedRowNeedNoQuestion) {
  TableEditor editor(table(), services_);
  ASSERT_TRUE(editor.MoveTo(2));
  SetFirma1(2, QStringLiteral("Changed"));
  editor.Cancel();
  EXPECT_EQ(Firma1(editor), QStringLiteral("Gamma"));
  EXPECT_EQ(editor.CurrentRow(), 2);

  ASSERT_TRUE(editor.Insert());
  // A row that was never posted is dropped without a question, leaving three rows.
  EXPECT_TRUE(editor.Delete());
  EXPECT_EQ(table().rowCount(), 3);
  EXPECT_TRUE(services_.messages.empty());

  // A stored row is deleted only when the question is answered OK.
  services_.AnswerNext(mrCancel);
  EXPECT_FALSE(editor.Delete());
  EXPECT_EQ(table().rowCount(), 3);
  services_.AnswerNext(mrOk);
  EXPECT_TRUE(editor.Delete());
  EXPECT_EQ(table().rowCount(), 2);
  EXPECT_EQ(editor.CurrentRow(), 1);  // the row before the deleted last one
}

}  // namespace
}  // namespace dravik
