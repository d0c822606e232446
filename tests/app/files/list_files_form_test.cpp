#include "app/files/list_files_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QAction>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolTip>

#include "files_fixture.h"
#include "platform/gui/folder_tree.h"
#include "platform/text_catalog.h"
#include "support/fake_services.h"
#include "support/inotify_watches.h"
#include "support/scripted_prompts.h"
#include "support/window_mouse.h"

namespace dravik {
namespace {

class ListFilesFormTest : public ::testing::Test {
 protected:
  ListFilesFormTest() {
    texts_.LoadResources();
    for (int i = 1; i <= 6; ++i) {
      testing::WriteSui(folder_, QStringLiteral("f%1.SUI").arg(i),
                        {.date = QStringLiteral("0%1.01.2020 10:00:00").arg(i)});
    }
  }
  void Select(int top, int left, int bottom, int right) {
    QAbstractItemModel* model = form_.Grid()->model();
    form_.Grid()->selectionModel()->select(
        QItemSelection(model->index(top, left), model->index(bottom, right)),
        QItemSelectionModel::ClearAndSelect);
  }
  QStringList CheckedNames() {
    QStringList names;
    for (const QString& path : form_.Logic().CheckedPaths())
      names << QFileInfo(path).fileName();
    return names;
  }

  QTemporaryDir dir_;
  QDir folder_{dir_.path()};
  testing::FakeServices ui_;
  testing::ScriptedPrompts prompts_;
  TextCatalog texts_;
  QStringList opened_;
  TListfilesForm form_{
      ui_, prompts_, texts_, {.select_file = [this](const QString& path) { opened_ << path; }}};
};

TEST_F(ListFilesFormTest, SelectingDataCellsChecksExactlyThoseRows) {
  form_.ShowOn(dir_.path());  // the first showing lists the folder
  ASSERT_EQ(form_.Logic().Model().rowCount(), 6);
  Select(2, ListFilesModel::kFile, 4, ListFilesModel::kPm);
  EXPECT_THAT(CheckedNames(), ::testing::ElementsAre("f3.SUI", "f4.SUI", "f5.SUI"));
  EXPECT_TRUE(form_.LoeschBtn->isEnabled());
  EXPECT_FALSE(form_.OeffnenBtn->isEnabled());
  EXPECT_FALSE(form_.ExportBtn->isEnabled());  // no export dialog plugged in

  // A selection in the check column alone leaves the checks to the boxes.
  Select(0, ListFilesModel::kSel, 1, ListFilesModel::kSel);
  EXPECT_EQ(CheckedNames().size(), 3);

  Select(1, ListFilesModel::kDate, 1, ListFilesModel::kDate);
  EXPECT_THAT(CheckedNames(), ::testing::ElementsAre("f2.SUI"));
  EXPECT_TRUE(form_.OeffnenBtn->isEnabled());

  // Showing again unchecks every row and lists nothing.
  form_.hide();
  form_.ShowOn(dir_.path());
  EXPECT_TRUE(CheckedNames().isEmpty());
  EXPECT_EQ(form_.Logic().Model().rowCount(), 6);
}

// Right clicks as the window system delivers them: press, release and the context-menu event.
TEST_F(ListFilesFormTest, TheRightButtonLeavesTheChecksAndTheSelectionToTheLeftButton) {
  form_.ShowOn(dir_.path());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
  QTableView* grid = form_.Grid();
  QAbstractItemModel* model = grid->model();
  const auto centre = [&](int row, int column) {
    return grid->visualRect(model->index(row, column)).center();
  };
  auto* menu = form_.findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);

  // Two rows checked by their boxes, the current cell on the second one.
  model->setData(model->index(0, ListFilesModel::kSel), Qt::Checked, Qt::CheckStateRole);
  model->setData(model->index(1, ListFilesModel::kSel), Qt::Checked, Qt::CheckStateRole);
  grid->setCurrentIndex(model->index(1, ListFilesModel::kSel));
  for (const int column : {ListFilesModel::kFile, ListFilesModel::kPm, ListFilesModel::kSel}) {
    SCOPED_TRACE(column);
    testing::ClickThroughWindow(grid->viewport(), Qt::RightButton, centre(0, column));
    EXPECT_THAT(CheckedNames(), ::testing::ElementsAre("f1.SUI", "f2.SUI"));
    EXPECT_EQ(grid->currentIndex(), model->index(1, ListFilesModel::kSel));
    EXPECT_EQ(menu->isVisible(), column != ListFilesModel::kSel);
    menu->hide();
  }
  // A right double click opens nothing (on the check column, where no menu takes the clicks).
  testing::DoubleClickThroughWindow(grid->viewport(), Qt::RightButton,
                                    centre(3, ListFilesModel::kSel));
  EXPECT_TRUE(opened_.isEmpty());
  EXPECT_THAT(CheckedNames(), ::testing::ElementsAre("f1.SUI", "f2.SUI"));

  // With nothing checked, the clicked row is checked and selected before the menu opens.
  form_.Logic().CheckAll(false);
  testing::ClickThroughWindow(grid->viewport(), Qt::RightButton, centre(3, ListFilesModel::kTMod));
  EXPECT_THAT(CheckedNames(), ::testing::ElementsAre("f4.SUI"));
  EXPECT_TRUE(grid->selectionModel()->isSelected(model->index(3, ListFilesModel::kTMod)));
  EXPECT_TRUE(menu->isVisible());
  menu->hide();

  // The left button is the grid's: a click on a data cell checks exactly its row.
  testing::ClickThroughWindow(grid->viewport(), Qt::LeftButton, centre(4, ListFilesModel::kDate));
  EXPECT_THAT(CheckedNames(), ::testing::ElementsAre("f5.SUI"));
}

// Names made from the date and time differ only at their end: the file column, narrower than
// such a name, keeps the end visible, and the whole name is the cell's tip.
TEST_F(ListFilesFormTest, FileNamesTooWideForTheirColumnKeepTheirEnd) {
  QTemporaryDir dir;
  const QDir folder(dir.path());
  const QStringList names = {QStringLiteral("12-12-2026  09_15_00.SUI"),
                             QStringLiteral("12-12-2026  09_15_01.SUI")};
  for (const QString& name : names)
    testing::WriteSui(folder, name);
  form_.ShowOn(dir.path());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
  QTableView* grid = form_.Grid();
  ASSERT_EQ(grid->columnWidth(ListFilesModel::kFile), 150);
  ASSERT_GT(grid->fontMetrics().horizontalAdvance(names[0]), 150 - 8);  // too wide for it

  const QImage view = grid->viewport()->grab().toImage();
  QList<QImage> cells;
  for (int row = 0; row < 2; ++row) {
    const QModelIndex index = grid->model()->index(row, ListFilesModel::kFile);
    ASSERT_EQ(index.data().toString(), names[row]);
    const QRect cell = grid->visualRect(index);
    cells << view.copy(cell.adjusted(0, 0, -1, -1));

    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(grid->viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), names[row]);
    QToolTip::hideText();
  }
  EXPECT_NE(cells[0], cells[1]);  // the two names can be told apart
}

TEST_F(ListFilesFormTest, WatchesItsFolderOnlyWhileShown) {
  const QString data = dir_.path();
  EXPECT_FALSE(testing::Watched(data));
  form_.ShowOn(data);
  EXPECT_TRUE(QTest::qWaitFor([&] { return testing::Watched(data); }));
  EXPECT_EQ(form_.Tree()->SelectedFolder(), data);
  // The close button hides the window; the tree then watches nothing.
  form_.findChild<QToolBar*>()->actions().back()->trigger();
  ASSERT_FALSE(form_.isVisible());
  EXPECT_FALSE(testing::Watched(data));
  EXPECT_FALSE(form_.Tree()->isEnabled());
  EXPECT_EQ(form_.Tree()->Folders(), nullptr);
}

TEST_F(ListFilesFormTest, RenamingRefusesNamesThatWouldHideTheFile) {
  QEvent language(QEvent::LanguageChange);  // the texts were loaded after the window was made
  QCoreApplication::sendEvent(&form_, &language);
  form_.ShowOn(dir_.path());
  QAction* rename = nullptr;
  for (QAction* a : form_.findChildren<QAction*>()) {
    if (a->text() == texts_.WindowText(u"TListfilesForm", u"Dateiumbenennen1")) rename = a;
  }
  ASSERT_NE(rename, nullptr);
  for (const char* answer : {"..", ".x", " .versteckt.SUI", "./f9"}) {
    SCOPED_TRACE(answer);
    Select(0, ListFilesModel::kFile, 0, ListFilesModel::kFile);
    ASSERT_THAT(CheckedNames(), ::testing::ElementsAre("f1.SUI"));
    ui_.messages.clear();
    prompts_.AnswerText(QString::fromUtf8(answer));
    rename->trigger();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(ui_.messages[0].text.contains(u"f1.SUI"));
    EXPECT_EQ(ui_.messages[0].type, MsgDlgType::Error);
    EXPECT_EQ(folder_.entryList({"*"}, QDir::Files | QDir::Hidden).size(), 6);
    EXPECT_TRUE(folder_.exists("f1.SUI"));
  }
  // An ordinary name still goes through.
  Select(0, ListFilesModel::kFile, 0, ListFilesModel::kFile);
  prompts_.AnswerText(QStringLiteral("Neu"));
  rename->trigger();
  EXPECT_TRUE(folder_.exists("Neu.SUI"));
  EXPECT_EQ(form_.Logic().Model().rowCount(), 6);
}

}  // namespace
}  // namespace dravik
