/*
 * Tests GridColumnStates, which reads and writes a column layout as text, and ResultGridView, the
 * table widget that shows ResultCells. The fixture fills every cell with "r<row>c<col>" so that
 * any text shown names its own cell. It also replaces Confirm with a hook that records each
 * question and returns answer_, so right-click dialogs run without a window. The tests cover
 * moving columns, hiding and showing them by right-click, saving and restoring the layout, and
 * which cells react to the mouse.
 */
#include "app/main_window/result_grid_view.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include "app/main_window/grid_column_states.h"
#include "support/fake_services.h"

namespace dravik {
namespace {

TEST(GridColumnStates, TextRoundTripAndRefusals) {
  // The text holds three semicolon-separated lists for the five columns: display order, widths and
  // hidden flags, with the flags optional.
  const auto states =
      GridColumnStates::FromString(QStringLiteral("0,2,1,3,4;80,60,58,58,70;0,0,0,1,0"), 5);
  ASSERT_TRUE(states.has_value());
  EXPECT_EQ(states->order, (std::vector<int>{0, 2, 1, 3, 4}));
  EXPECT_EQ(states->widths[4], 70);
  EXPECT_TRUE(states->hidden[3]);
  EXPECT_EQ(states->ToString(), QStringLiteral("0,2,1,3,4;80,60,58,58,70;0,0,0,1,0"));

  const auto without_hidden =
      GridColumnStates::FromString(QStringLiteral("0,1,2,3,4;80,58,58,58,58"), 5);
  ASSERT_TRUE(without_hidden.has_value());
  EXPECT_EQ(without_hidden->hidden, std::vector<bool>(5, false));

  // These are refused in turn: empty text, text that is not a layout, too few columns, a repeated
  // index, the title column not first, a zero width, a width that is not a number, too few hidden
  // flags, and the wrong shape.
  for (const char* bad : {"", "garbage", "0,1,2,3;80,58,58,58", "0,1,1,3,4;80,58,58,58,58",
                          "4,0,1,2,3;64,80,80,80,80", "0,1,2,3,4;80,0,58,58,58",
                          "0,1,2,3,4;80,58,58,58,x", "0,1,2,3,4;80,58,58,58,58;0,1", "0;1;2;3"}) {
    EXPECT_FALSE(GridColumnStates::FromString(QString::fromLatin1(bad), 5).has_value()) << bad;
  }
  // The title column cannot be hidden.
  EXPECT_FALSE(GridColumnStates::FromString(QStringLiteral("0,1,2,3,4;80,58,58,58,58;1,0,0,0,0"), 5)
                   ->hidden[0]);
}

class GridViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid_.resize(340, 420);
    // Every question is recorded, and the fixture's answer decides whether the grid acts.
    grid_.Confirm = [this](const QString& question, const QPoint&) {
      questions_.append(question);
      return answer_;
    };
    ResultCells cells;
    for (int row = 0; row < kResultRows; ++row) {
      for (int col = 0; col < kResultColumns; ++col)
        cells[row][col] = QStringLiteral("r%1c%2").arg(row).arg(col);
    }
    cells[kRowRs][kColTitles] = QStringLiteral("<P align=\"right\"><b>Rs</b> [Ohm]</p>");
    grid_.SetCells(cells);
  }

  testing::FakeServices ui_;
  ResultGridView grid_{ui_};
  QStringList questions_;
  bool answer_ = true;
};

TEST_F(GridViewTest, ValuesStayUnderTheirColumnWhereverItIsMoved) {
  // MoveColumn changes only the visual order; LogicalColumnAt maps a visual position back to the
  // logical column.
  grid_.MoveColumn(kColSTC, 1);
  EXPECT_EQ(grid_.LogicalColumnAt(1), kColSTC);
  EXPECT_EQ(grid_.LogicalColumnAt(2), kColMeasured);
  ResultCells cells;
  cells[kRowPmax][kColMeasured] = QStringLiteral("204.4");
  cells[kRowPmax][kColSTC] = QStringLiteral("250.0");
  grid_.SetCells(cells);
  // The model is indexed by logical column, and model row 0 holds kRowPmax, so each value stays
  // with its own column after a move.
  EXPECT_EQ(grid_.model()->index(0, kColMeasured).data().toString(), QStringLiteral("204.4"));
  EXPECT_EQ(grid_.model()->index(0, kColSTC).data().toString(), QStringLiteral("250.0"));
  // The titles stay in front.
  grid_.horizontalHeader()->moveSection(0, 3);
  EXPECT_EQ(grid_.LogicalColumnAt(0), kColTitles);
}

TEST_F(GridViewTest, RightClicksAskBeforeHidingAndShowingAgain) {
  // A row title asks with a text id, the title without markup and a second id; yes hides the row,
  // and a header cell does the same for its column, using the header text "r0c3".
  grid_.RightClickCell(kRowRs, kColTitles, {});
  ASSERT_EQ(questions_.size(), 1);
  EXPECT_EQ(questions_[0], QStringLiteral("IDS_140Rs [Ohm]IDS_139"));
  EXPECT_TRUE(grid_.RowHidden(kRowRs));

  grid_.RightClickCell(kRowHeader, kColNOCT, {});
  EXPECT_EQ(questions_.last(), QStringLiteral("IDS_138r0c3IDS_139"));
  EXPECT_TRUE(grid_.ColumnHidden(kColNOCT));

  answer_ = false;
  grid_.RightClickCell(kRowHeader, kColTitles, {});
  EXPECT_EQ(questions_.last(), QStringLiteral("IDS_137"));
  EXPECT_TRUE(grid_.RowHidden(kRowRs));  // only yes acts
  grid_.RightClickCell(kRowPmax, kColMeasured, {});
  EXPECT_EQ(questions_.size(), 3);  // data cells ask nothing

  // A hidden row stays hidden when the grid is filled again.
  grid_.SetCells(ResultCells{});
  EXPECT_TRUE(grid_.RowHidden(kRowRs));

  answer_ = true;
  grid_.RightClickCell(kRowHeader, kColTitles, {});
  EXPECT_FALSE(grid_.RowHidden(kRowRs));
  EXPECT_FALSE(grid_.ColumnHidden(kColNOCT));
}

TEST_F(GridViewTest, ColumnStatesSurviveTheirText) {
  grid_.MoveColumn(kColSTC, 1);
  grid_.setColumnWidth(kColReference, 71);
  grid_.HideColumn(kColNOCT);
  // Untouched columns are written with their design width, so only the Reference column shows the
  // 71 set above.
  const QString text = grid_.ColumnStates();
  const int t = grid_.DesignWidth(kColTitles);
  const int d = grid_.DesignWidth(kColMeasured);
  EXPECT_EQ(text, QStringLiteral("0,2,1,3,4;%1,%2,%2,%2,71;0,0,0,1,0").arg(t).arg(d));

  ResultGridView other(ui_);
  EXPECT_TRUE(other.ApplyColumnStates(text));
  EXPECT_EQ(other.ColumnStates(), text);
  // This layout is refused because the title column is not first.
  EXPECT_FALSE(other.ApplyColumnStates(QStringLiteral("4,0,1,2,3;64,80,80,80,80")));
  EXPECT_EQ(other.ColumnStates(), text);  // a refused text changes nothing
  // Reset restores the natural order and the design widths, with nothing hidden.
  other.ResetColumnStates();
  EXPECT_EQ(other.ColumnStates(),
            QStringLiteral("0,1,2,3,4;%1,%2,%2,%2,%2;0,0,0,0,0").arg(t).arg(d));
  EXPECT_GE(t, ResultGridView::kTitleWidth);
  EXPECT_GE(d, ResultGridView::kDataWidth);
  // A power band fits into its cell.
  EXPECT_LE(other.fontMetrics().horizontalAdvance(QStringLiteral("1625-1796 Wp")), d - 6);
}

TEST_F(GridViewTest, OnlyTheConditionsCanBeClickedAndEdited) {
  // The grid must be shown and exposed before mouse events reach its viewport.
  grid_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid_));
  QSignalSpy edits(&grid_, &ResultGridView::MeasuredValueDoubleClicked);
  const auto centre = [this](int row, int col) {
    return grid_.visualRect(grid_.model()->index(ResultGridModel::ModelRow(row), col)).center();
  };
  // A click on a result row selects nothing, while a click on a condition row such as Tmod selects
  // the whole row.
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, centre(kRowPmax, kColMeasured));
  EXPECT_FALSE(grid_.selectionModel()->hasSelection());
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, centre(kRowTmod, kColMeasured));
  EXPECT_TRUE(grid_.selectionModel()->isRowSelected(ResultGridModel::ModelRow(kRowTmod), {}));

  // Of the three double-clicks, only the one on the measured CtU cell emits the signal, and it
  // carries the grid row.
  QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, {}, centre(kRowCtU, kColMeasured));
  QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, {}, centre(kRowCtU, kColSTC));
  QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, {}, centre(kRowPmax, kColMeasured));
  ASSERT_EQ(edits.size(), 1);
  EXPECT_EQ(edits[0][0].toInt(), kRowCtU);

  // Clicking and editing are checked separately: CtP can be edited but not clicked.
  EXPECT_TRUE(ResultGridView::CanClickCell(kRowIrradiance, kColMeasured));
  EXPECT_FALSE(ResultGridView::CanClickCell(kRowCtP, kColMeasured));
  EXPECT_TRUE(ResultGridView::EditableCell(kRowCtP, kColMeasured));
}

TEST_F(GridViewTest, HintsAndAlignment) {
  // The hint callback receives the grid row, so the tooltip for kRowFF reads "hint 9".
  grid_.SetHints([](int row) { return QStringLiteral("hint %1").arg(row); });
  EXPECT_EQ(grid_.model()->index(ResultGridModel::ModelRow(kRowFF), 2).data(Qt::ToolTipRole),
            QStringLiteral("hint 9"));
  const auto align = grid_.model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
  EXPECT_EQ(align, Qt::AlignRight | Qt::AlignBottom);
  EXPECT_TRUE(grid_.model()
                  ->index(ResultGridModel::ModelRow(kRowPmax), 1)
                  .data(Qt::FontRole)
                  .value<QFont>()
                  .bold());
  // Horizontal header texts are taken from the header row's cells, so the STC column shows "r0c2".
  EXPECT_EQ(grid_.model()->headerData(kColSTC, Qt::Horizontal).toString(), QStringLiteral("r0c2"));
}

}  // namespace
}  // namespace dravik
