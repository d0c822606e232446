/*
 * Tests a folder tree that, while shown, watches only the folders on the path down to the selected
 * folder. While hidden it drops its file system model and every watch but keeps the selection. The
 * fixture builds a temporary tree with a/zz_data/child, a/neighbour and 80 siblings that sort
 * before zz_data, so the data folder starts below the visible part of the 300×200 window.
 * ShowOnData selects first, then shows, then waits for the data folder to be watched, because the
 * model reads folders asynchronously after showing.
 */
#include "platform/gui/folder_tree.h"

#include <gtest/gtest.h>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "support/inotify_watches.h"

namespace dravik {
namespace {

using testing::Watched;

// A window holding a tree over a folder `data` with a neighbour, a child and many siblings
// above it, so that the data folder starts out of view.
class FolderTreeTest : public ::testing::Test {
 protected:
  FolderTreeTest() {
    QDir base(dir_.path());
    base.mkpath(QStringLiteral("a/zz_data/child"));
    base.mkpath(QStringLiteral("a/neighbour"));
    // The zero-padded names f000 to f079 all sort before zz_data, which pushes it out of view.
    for (int i = 0; i < 80; ++i)
      base.mkpath(QStringLiteral("a/f%1").arg(i, 3, 10, QChar(u'0')));
    data_ = base.filePath(QStringLiteral("a/zz_data"));
    auto* layout = new QVBoxLayout(&window_);
    tree_ = new FolderTree(&window_);
    layout->addWidget(tree_);
    window_.resize(300, 200);
  }
  QString Path(const QString& relative) const { return QDir(dir_.path()).filePath(relative); }
  void ShowOnData() {
    tree_->SelectFolder(data_);
    window_.show();
    // Watches appear only once the model has read the branch. Every Watched check has to come
    // after this wait.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Watched(data_); }));
  }

  QTemporaryDir dir_;
  QString data_;
  QWidget window_;
  FolderTree* tree_ = nullptr;
};

TEST_F(FolderTreeTest, WatchesTheShownBranchOnlyAndNothingOnceHidden) {
  ShowOnData();
  EXPECT_EQ(tree_->SelectedFolder(), data_);
  EXPECT_TRUE(Watched(Path("a")));
  EXPECT_TRUE(Watched(dir_.path()));
  EXPECT_FALSE(Watched(Path("a/neighbour")));
  // The neighbour beside the branch and the selected folder's own child are both left unwatched.
  EXPECT_FALSE(Watched(Path("a/zz_data/child")));

  window_.hide();
  // Hiding discards the model itself, which is why Folders() returns null and no watch remains
  // anywhere.
  EXPECT_EQ(tree_->Folders(), nullptr);
  for (const char* folder : {"a", "a/zz_data", "a/neighbour"})
    EXPECT_FALSE(Watched(Path(folder))) << folder;
  EXPECT_FALSE(Watched(dir_.path()));
  // The choice survives the hidden time.
  EXPECT_EQ(tree_->SelectedFolder(), data_);

  window_.show();
  ASSERT_TRUE(QTest::qWaitFor([this] { return Watched(data_); }));
  EXPECT_EQ(tree_->SelectedFolder(), data_);
  EXPECT_FALSE(Watched(Path("a/neighbour")));
}

TEST_F(FolderTreeTest, OpensTheDataFoldersBranchScrolledToIt) {
  ShowOnData();
  QFileSystemModel* folders = tree_->Folders();
  ASSERT_NE(folders, nullptr);
  const QModelIndex a = folders->index(Path("a"));
  // Once the 80 neighbours above it are read and sorted in, the data folder is still in view.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    // Folder a ends up with 82 rows: the 80 siblings plus neighbour and zz_data. A nonzero scroll
    // value with the current row inside the viewport shows that the tree kept scrolling to the
    // data folder as the later rows pushed it down.
    return folders->rowCount(a) == 82 && tree_->verticalScrollBar()->value() > 0 &&
           tree_->viewport()->rect().contains(tree_->visualRect(tree_->currentIndex()));
  }));
  EXPECT_EQ(folders->filePath(tree_->currentIndex()), data_);
  for (QModelIndex up = a; up.isValid(); up = up.parent())
    EXPECT_TRUE(tree_->isExpanded(up));
  EXPECT_FALSE(tree_->isExpanded(folders->index(Path("a/neighbour"))));
  // Only the name column shows.
  for (int column = 1; column < folders->columnCount(); ++column)
    EXPECT_TRUE(tree_->isColumnHidden(column));
}

TEST_F(FolderTreeTest, RefreshAndNewFolderKeepTheTreeOnTheChosenFolder) {
  ShowOnData();
  tree_->Refresh();
  EXPECT_EQ(tree_->SelectedFolder(), data_);
  EXPECT_TRUE(QTest::qWaitFor([this] { return Watched(data_); }));

  const QString made = tree_->MakeFolder(data_, QStringLiteral("neu"));
  EXPECT_EQ(made, QDir(data_).filePath(QStringLiteral("neu")));
  EXPECT_TRUE(QFileInfo(made).isDir());
  EXPECT_EQ(tree_->SelectedFolder(), made);
  // A parent folder that does not exist yields an empty path, and no folder is made.
  EXPECT_EQ(tree_->MakeFolder(Path("missing"), QStringLiteral("x")), QString());
}

}  // namespace
}  // namespace dravik
