#pragma once

#include <QDir>

class QFileSystemModel;
class QLabel;
class QObject;
class QPushButton;
class QTreeView;
class QWidget;

namespace dravik {

// The folders of the file system from the root, for a window to choose a folder in.
QFileSystemModel* NewFolderModel(QObject* owner, QDir::Filters extra = {});
// A tree of `folders` that shows the names only: no size, type or date column, no header.
QTreeView* NewFolderTree(QFileSystemModel* folders, QWidget* parent);

// The left side of the file windows: a caption and a refresh button over the folder tree.
// The caller sets the texts and wires the signals.
struct FolderPanel {
  QWidget* widget = nullptr;
  QLabel* caption = nullptr;
  QPushButton* refresh = nullptr;
  QFileSystemModel* folders = nullptr;
  QTreeView* tree = nullptr;
};
FolderPanel NewFolderPanel(QWidget* parent, QObject* model_owner);

}  // namespace dravik
