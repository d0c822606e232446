#pragma once

#include <QDialog>

#include "app/files/list_sui_logic.h"

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace dravik {

class FolderTree;
class PromptService;
class TextCatalog;

// The thumbnail gallery: a folder tree and a picture of every measurement file's curve; the
// file chosen is opened by the caller. Kept for the run and shown modally.
class TListSUIForm : public QDialog {
  Q_OBJECT

 public:
  TListSUIForm(MainWindowServices& main, const TextCatalog& texts, QWidget* parent = nullptr);

  TListSUILogic& Logic() { return logic_; }
  QListWidget* List() const { return list_; }
  FolderTree* Tree() const { return tree_; }

  // Shows the gallery on `data_dir` (else the documents folder) and returns the file chosen,
  // "" when none; `DataDir` becomes the folder a file was chosen in.
  QString ChooseFrom(const QString& data_dir);
  // Scans the folder selected in the tree.
  void ScanSelectedFolder();
  void OpenSelected();
  void DeleteSelected();

  QString SelectedFile;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Retranslate();
  QString Folder() const;

  TListSUILogic logic_;
  MainWindowServices& main_;
  const TextCatalog& texts_;
  QString folder_to_show_;
  FolderTree* tree_ = nullptr;
  QLabel* folders_label_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* status_ = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Dateiffnen1 = nullptr;
  QAction* Dateilschen1 = nullptr;
};

}  // namespace dravik
