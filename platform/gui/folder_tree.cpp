/*
 * Shows a folders-only tree over a QFileSystemModel that exists only while the view is shown:
 * showing builds it and reapplies the wanted folder, and a non-spontaneous hide deletes it.
 * wanted_ holds the folder to select across model rebuilds. follow_ keeps that folder centred
 * while the model loads and sorts branches, until the user clicks, types or scrolls.
 * NewFolderPanel places the tree under a caption and a refresh button.
 */
#include "platform/gui/folder_tree.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dravik {

FolderTree::FolderTree(QWidget* parent, QDir::Filters extra) : QTreeView(parent), extra_(extra) {
  setHeaderHidden(true);
}

void FolderTree::MakeModel() {
  folders_ = new QFileSystemModel(this);
  // The constructor's extra filters are added to the folders-only base.
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | extra_);
  folders_->setRootPath(QDir::rootPath());
  // setModel gives the view a new selection model without deleting the old one, so it is deleted
  // here.
  QItemSelectionModel* old = selectionModel();
  setModel(folders_);
  delete old;
  for (int column = 1; column < folders_->columnCount(); ++column)
    hideColumn(column);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // The path is recorded only for a valid index, but every change is signalled, a
            // cleared current index included.
            if (current.isValid()) wanted_ = folders_->filePath(current);
            emit FolderChanged();
          });
  connect(folders_, &QFileSystemModel::directoryLoaded, this, &FolderTree::FolderLoaded);
  // The model sorts a moment after each folder is read, which moves the rows again.
  connect(folders_, &QAbstractItemModel::layoutChanged, this, [this] {
    if (follow_) scrollTo(currentIndex(), PositionAtCenter);
  });
}

void FolderTree::DropModel() {
  if (!folders_) return;
  // No index survives the model, so there is nothing left to follow.
  follow_ = false;
  QItemSelectionModel* old = selectionModel();
  setModel(nullptr);
  delete old;
  // Deleting the model ends its reader thread and its watcher at once.
  delete folders_;
  folders_ = nullptr;
}

void FolderTree::showEvent(QShowEvent* event) {
  if (!folders_) {
    MakeModel();
    ApplySelection();
  }
  QTreeView::showEvent(event);
}

void FolderTree::hideEvent(QHideEvent* event) {
  // A minimised window keeps its tree; a hidden or closed one watches nothing.
  if (!event->spontaneous()) DropModel();
  QTreeView::hideEvent(event);
}

void FolderTree::SelectFolder(const QString& folder) {
  // Paths that are not existing folders leave the selection as it was. Relative paths resolve
  // against the working directory and are cleaned, so "a/../b/" becomes the absolute path of "b".
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  wanted_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  ApplySelection();
}

void FolderTree::ApplySelection() {
  // When there is no model or no index for wanted_, the folder waits in wanted_, and a later show
  // or Refresh tries again.
  if (!folders_ || wanted_.isEmpty()) return;
  const QModelIndex index = folders_->index(wanted_);
  if (!index.isValid()) return;
  setCurrentIndex(index);
  expand(index);
  scrollTo(index, PositionAtCenter);  // opens the folders above it too
  follow_ = true;
}

void FolderTree::FolderLoaded(const QString& path) {
  // The branch's neighbours arrive folder by folder; keep the chosen folder in view until the
  // user moves elsewhere.
  if (!follow_ || !currentIndex().isValid()) return;
  // Example: with wanted_ "/home/u/docs", loading "/home" or "/home/u" matches through the added
  // slash, while "/home/us" does not.
  const QString above = path.endsWith(u'/') ? path : path + u'/';
  if (wanted_ == path || wanted_.startsWith(above)) scrollTo(currentIndex(), PositionAtCenter);
}

void FolderTree::mousePressEvent(QMouseEvent* event) {
  follow_ = false;
  QTreeView::mousePressEvent(event);
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
  follow_ = false;
  QTreeView::keyPressEvent(event);
}

void FolderTree::wheelEvent(QWheelEvent* event) {
  follow_ = false;
  QTreeView::wheelEvent(event);
}

QString FolderTree::SelectedFolder() const {
  const QModelIndex index = currentIndex();
  // Without a model or a current row, the last wanted folder is reported.
  return folders_ && index.isValid() ? folders_->filePath(index) : wanted_;
}

void FolderTree::Refresh() {
  // Rebuilding drops the cached listings. The folder is reselected afterwards, also when no model
  // exists, so that wanted_ is updated.
  const QString folder = SelectedFolder();
  if (folders_) {
    DropModel();
    MakeModel();
  }
  SelectFolder(folder);
}

// Returns the new folder's path, or an empty string when it could not be made and no such folder
// exists. A folder of that name that already exists counts as made.
QString FolderTree::MakeFolder(const QString& parent, const QString& name) {
  const QString path = QDir(parent).filePath(name);
  if (!folders_) {
    if (!QDir(parent).mkdir(name) && !QFileInfo(path).isDir()) return {};
    SelectFolder(path);
    return SelectedFolder();
  }
  QModelIndex made = folders_->mkdir(folders_->index(parent), name);
  if (!made.isValid() && QFileInfo(path).isDir()) made = folders_->index(path);
  if (!made.isValid()) return {};
  // The new folder is selected and scrolled to once, with no recentring on later loads.
  follow_ = false;
  setCurrentIndex(made);
  scrollTo(made);
  return folders_->filePath(made);
}

// The caption and the button are created without text.
FolderPanel NewFolderPanel(QWidget* parent) {
  FolderPanel panel;
  panel.widget = new QWidget(parent);
  auto* layout = new QVBoxLayout(panel.widget);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* head = new QHBoxLayout;
  panel.caption = new QLabel(panel.widget);
  panel.refresh = new QPushButton(panel.widget);
  head->addWidget(panel.caption, 1);
  head->addWidget(panel.refresh);
  layout->addLayout(head);
  panel.tree = new FolderTree(panel.widget);
  layout->addWidget(panel.tree, 1);
  return panel;
}

}  // namespace dravik
