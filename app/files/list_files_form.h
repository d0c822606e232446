#pragma once

#include <QWidget>

#include "app/files/list_files_logic.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolBar;

namespace dravik {

class FolderTree;

// The measurement file browser: a folder tree, the grid of the folder's measurement files
// and the commands on the checked ones. Kept for the whole run; closing only hides it.
class TListfilesForm : public QWidget {
  Q_OBJECT

 public:
  TListfilesForm(MainWindowServices& main, PromptService& prompts, const TextCatalog& texts,
                 ListFilesHooks hooks, QWidget* parent = nullptr);

  TListfilesLogic& Logic() { return logic_; }
  QTableView* Grid() const { return grid_; }
  FolderTree* Tree() const { return tree_; }

  // Shows the window on `data_dir` (else the documents folder); the first showing lists it,
  // later ones only uncheck every row.
  void ShowOn(const QString& data_dir);
  // Lists the folder selected in the tree.
  void ListSelectedFolder();
  void SetButtons();

  QAction* OeffnenBtn = nullptr;
  QAction* MultiDiaBtn = nullptr;
  QAction* ExportBtn = nullptr;
  QAction* ReportBtn = nullptr;
  QAction* PDFBtn = nullptr;
  QAction* LoeschBtn = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Retranslate();
  QString TreeFolder() const;
  void GridSelectionChanged();
  void GridContextMenu(const QPoint& pos);
  void HeaderContextMenu(const QPoint& pos);
  // Runs a command with the hourglass and without input until it ends.
  void Busy(const std::function<void()>& command);

  TListfilesLogic logic_;
  const TextCatalog& texts_;
  bool first_loop_ = true;
  FolderTree* tree_ = nullptr;
  QTableView* grid_ = nullptr;
  QToolBar* tools_ = nullptr;
  QLabel* folders_label_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QLabel* status_ = nullptr;
  QMenu* PopupMenu1 = nullptr;
  std::vector<std::pair<QObject*, QString>> captions_;
};

}  // namespace dravik
