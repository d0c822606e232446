/*
 * Drives the file-choice dialog through its modal ChooseFrom call. Because ChooseFrom blocks in
 * its own event loop, each test queues a zero-delay timer first; the timer's lambda then acts
 * inside the open dialog and closes it. The global DataDir is set to a known value before each
 * test and cleared afterwards, so a test can see whether choosing a file changed it.
 */
#include "app/files/list_sui_form.h"

#include <gtest/gtest.h>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "files_fixture.h"
#include "platform/gui/folder_tree.h"
#include "platform/text_catalog.h"
#include "support/fake_services.h"
#include "support/inotify_watches.h"

namespace dravik {
namespace {

class ListSUIFormTest : public ::testing::Test {
 protected:
  // Two SUI files are written before any test opens the dialog, so the list starts with two
  // entries.
  ListSUIFormTest() {
    texts_.LoadResources();
    DataDir = QStringLiteral("/before");
    testing::WriteSui(folder_, "a.SUI");
    testing::WriteSui(folder_, "b.SUI");
  }
  // DataDir is a global, so it is cleared here to keep it from leaking into later tests.
  ~ListSUIFormTest() override { DataDir.clear(); }

  QTemporaryDir dir_;
  QDir folder_{dir_.path()};
  testing::FakeServices ui_;
  TextCatalog texts_;
  TListSUIForm form_{ui_, texts_};
};

TEST_F(ListSUIFormTest, ClosingByTheFrameChoosesNothing) {
  QTimer::singleShot(0, &form_, [this] {
    EXPECT_EQ(form_.List()->count(), 2);
    form_.List()->setCurrentRow(0);
    // Closing with a row selected must still return nothing and leave DataDir alone.
    form_.reject();
  });
  EXPECT_EQ(form_.ChooseFrom(dir_.path()), QString());
  EXPECT_EQ(DataDir, "/before");
}

TEST_F(ListSUIFormTest, DeleteAsksAndScansAgain) {
  QTimer::singleShot(0, &form_, [this] {
    form_.List()->setCurrentRow(0);
    // The fake answers the delete question with No first, so both files stay and the count is
    // still 2.
    ui_.AnswerNext(mrNo);
    form_.DeleteSelected();
    EXPECT_EQ(form_.List()->count(), 2);
    form_.List()->setCurrentRow(0);
    ui_.AnswerNext(mrYes);
    form_.DeleteSelected();
    // After the Yes answer the file is gone from disk and the list is scanned again, leaving only
    // b.SUI.
    EXPECT_EQ(form_.List()->count(), 1);
    EXPECT_FALSE(QFile::exists(folder_.filePath("a.SUI")));
    form_.List()->setCurrentRow(0);
    // Opening the remaining entry ends the modal call with its full path and sets DataDir to the
    // folder.
    form_.OpenSelected();
  });
  EXPECT_EQ(form_.ChooseFrom(dir_.path()), folder_.filePath("b.SUI"));
  EXPECT_EQ(DataDir, dir_.path());
}

TEST_F(ListSUIFormTest, WatchesTheFolderOnlyWhileOpen) {
  bool watched_while_open = false;
  QTimer::singleShot(0, &form_, [&] {
    // The watch may be set up after the dialog shows, so qWaitFor polls until it appears or times
    // out.
    watched_while_open = QTest::qWaitFor([&] { return testing::Watched(dir_.path()); });
    EXPECT_EQ(form_.Tree()->SelectedFolder(), dir_.path());
    form_.reject();
  });
  form_.ChooseFrom(dir_.path());
  EXPECT_TRUE(watched_while_open);
  // After the dialog closes, the folder is no longer watched and the tree has released its folder
  // model.
  EXPECT_FALSE(testing::Watched(dir_.path()));
  EXPECT_EQ(form_.Tree()->Folders(), nullptr);
}

}  // namespace
}  // namespace dravik
