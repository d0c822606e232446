#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace dravik {

class FileListLogic;
class FolderTree;
class MainWindowServices;

// The instrument's file list: the measurements stored on it, a folder tree for the
// destination, and the buttons to fetch or delete the marked ones. A thin window over
// FileListLogic; while an operation runs only the abort button acts.
class TDateilisteForm : public QDialog {
  Q_OBJECT

 public:
  // `ask_text` asks for a folder name (caption, label, value shown first); none: cancelled.
  using AskText = std::function<std::optional<QString>(const QString& caption, const QString& label,
                                                       const QString& value)>;
  TDateilisteForm(FileListLogic& logic, MainWindowServices& services, AskText ask_text,
                  QWidget* parent = nullptr);

  // Fills the list from the logic and sets the panel caption and the status text.
  void Prepare(const QString& caption, const QString& status);

  void ListBox1Click();  // markings to the logic, buttons by the marking
  void RetrieveFilesBtnClick();
  void DeleteFilesBtnClick();
  void Verzeichniserstellen1Click();
  void SpeedButton_BackClick();
  void SpeedButton_ForwardClick();
  void btn_RefreshTreeClick();
  // The folder selected in the tree.
  QString SelectedFolder() const;
  void SelectFolder(const QString& folder);
  void RetranslateUi();

  QLabel* sPanel1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  FolderTree* JamShellTree1 = nullptr;
  QLabel* ZielVerzeichnisLbl = nullptr;
  QPushButton* Button1 = nullptr;
  QToolButton* SpeedButton_Back = nullptr;
  QToolButton* SpeedButton_Forward = nullptr;
  QPushButton* btn_RefreshTree = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QPushButton* BitBtn5 = nullptr;
  QPushButton* RetrieveFilesBtn = nullptr;
  QCheckBox* sCheckBox1 = nullptr;
  QPushButton* DeleteFilesBtn = nullptr;
  QPushButton* CloseBtn = nullptr;
  QStatusBar* sStatusBar1 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  QProgressBar* JvSpecialProgress1 = nullptr;
  QPushButton* BitBtn6 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillList();
  void SetRunning(bool running);
  void FolderChanged();
  QString Text(const char* id) const;

  FileListLogic& logic_;
  MainWindowServices& services_;
  AskText ask_text_;
  QLabel* tree_caption_ = nullptr;
  QLabel* target_caption_ = nullptr;
  QStringList history_;  // folders selected before, for the step back
  bool filling_ = false;
  bool stepping_back_ = false;
};

}  // namespace dravik
