#pragma once

#include <QDir>
#include <QTreeView>

class QFileSystemModel;
class QLabel;
class QObject;
class QPushButton;
class QWidget;

namespace dravik {

// A tree of the file system's folders that reads and watches folders only while it is shown:
// its model is made when the tree shows and dropped when it is hidden, so a hidden window
// watches nothing. While shown, only the folders it has opened are watched.
class FolderTree : public QTreeView {
  Q_OBJECT

 public:
  // `extra` filters are added to the folders-only filter (drives, for instance).
  explicit FolderTree(QWidget* parent = nullptr, QDir::Filters extra = {});

  // Selects `folder`, opens the branch down to it and scrolls to it; kept while hidden.
  void SelectFolder(const QString& folder);
  // The folder selected in the tree, else the one last asked for.
  QString SelectedFolder() const;
  // Reads the folders anew, keeping the selected one.
  void Refresh();
  // Makes `name` below `parent` so that the tree shows it at once and selects it; returns
  // the new folder's path, "" when it could not be made.
  QString MakeFolder(const QString& parent, const QString& name);

  // The folders being shown; null while the tree is hidden.
  QFileSystemModel* Folders() const { return folders_; }

 signals:
  // The selected folder changed (by the user or by SelectFolder).
  void FolderChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void MakeModel();
  void DropModel();
  void ApplySelection();
  void FolderLoaded(const QString& path);

  QDir::Filters extra_;
  QFileSystemModel* folders_ = nullptr;
  QString wanted_;       // the folder to select, also while hidden
  bool follow_ = false;  // scroll to `wanted_` as its branch is read in
};

// The left side of the file windows: a caption and a refresh button over the folder tree.
// The caller sets the texts and wires the signals.
struct FolderPanel {
  QWidget* widget = nullptr;
  QLabel* caption = nullptr;
  QPushButton* refresh = nullptr;
  FolderTree* tree = nullptr;
};
FolderPanel NewFolderPanel(QWidget* parent);

}  // namespace dravik
