/*
 * Window of the thumbnail gallery: a folder tree on the left and an icon list on the right, with
 * scanning, drawing and tip texts left to a TListSUILogic. ChooseFrom picks the start folder, runs
 * the dialog modally and returns whatever OpenSelected stored in SelectedFile. Every scan goes
 * through ScanSelectedFolder, which runs on showing, on a tree click, on the refresh button and
 * after a deletion. Folder() joins the tree to the start folder, so a tree without a selection
 * still scans the folder ChooseFrom was given.
 */
#include "app/files/list_sui_form.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "measurement/defines.h"
#include "measurement/util.h"
#include "platform/gui/folder_tree.h"
#include "platform/text_catalog.h"

namespace dravik {

namespace {

constexpr QStringView kWindow = u"TListSUIForm";

}  // namespace

TListSUIForm::TListSUIForm(MainWindowServices& main, const TextCatalog& texts, QWidget* parent)
    : QDialog(parent), logic_(main), main_(main), texts_(texts) {
  setObjectName(QStringLiteral("TListSUIForm"));
  resize(900, 600);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(this);
  layout->addWidget(splitter, 1);

  const FolderPanel left = NewFolderPanel(splitter);
  folders_label_ = left.caption;
  refresh_ = left.refresh;
  tree_ = left.tree;
  connect(tree_, &QTreeView::clicked, this, [this] { ScanSelectedFolder(); });
  // Refresh reloads the tree first, so new or removed folders appear before the rescan.
  connect(refresh_, &QPushButton::clicked, this, [this] {
    tree_->Refresh();
    ScanSelectedFolder();
  });

  list_ = new QListWidget(splitter);
  list_->setViewMode(QListView::IconMode);
  // The icon size equals the size of the pictures the logic draws, so thumbnails are shown
  // unscaled.
  list_->setIconSize(QSize(TListSUILogic::kPictureWidth, TListSUILogic::kPictureHeight));
  list_->setResizeMode(QListView::Adjust);
  list_->setMovement(QListView::Static);
  list_->setWordWrap(true);
  list_->setSpacing(4);
  list_->setStyleSheet(QStringLiteral("QListWidget { background: rgb(235, 254, 237); }"));
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({250, 650});

  PopupMenu1 = new QMenu(this);
  Dateiffnen1 = PopupMenu1->addAction(QString(), this, [this] { OpenSelected(); });
  PopupMenu1->addSeparator();
  Dateilschen1 = PopupMenu1->addAction(QString(), this, [this] { DeleteSelected(); });
  // For a list widget the requested position is in viewport coordinates, hence the viewport's
  // mapToGlobal.
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(list_->viewport()->mapToGlobal(pos)); });

  status_ = new QLabel(this);
  auto* bar = new QStatusBar(this);
  bar->addWidget(status_, 1);
  layout->addWidget(bar);
  Retranslate();
}

void TListSUIForm::Retranslate() {
  setWindowTitle(texts_.WindowText(kWindow, u"Caption"));
  folders_label_->setText(texts_.WindowText(kWindow, u"Label2"));
  refresh_->setText(texts_.WindowText(kWindow, u"btn_RefreshTree"));
  Dateiffnen1->setText(texts_.WindowText(kWindow, u"Dateiffnen1"));
  Dateilschen1->setText(texts_.WindowText(kWindow, u"Dateilschen1"));
}

void TListSUIForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QDialog::changeEvent(event);
}

QString TListSUIForm::Folder() const {
  const QString folder = tree_->SelectedFolder();
  // With nothing selected in the tree, the folder given to ChooseFrom is used.
  return folder.isEmpty() ? folder_to_show_ : folder;
}

QString TListSUIForm::ChooseFrom(const QString& data_dir) {
  folder_to_show_ = data_dir;
  // An empty or no longer existing folder falls back to the documents or home folder.
  if (folder_to_show_.isEmpty() || !QDir(folder_to_show_).exists()) {
    folder_to_show_ = DocumentsOrHomeFolder();
  }
  SelectedFile.clear();
  tree_->setEnabled(true);
  tree_->SelectFolder(folder_to_show_);
  // Blocks until OpenSelected accepts or the dialog is closed; a plain close returns the empty
  // SelectedFile from the clear above.
  exec();
  tree_->setEnabled(false);
  return SelectedFile;
}

void TListSUIForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Scanned once per showing: a message box closing re-activates the window.
  if (!event->spontaneous()) ScanSelectedFolder();
}

void TListSUIForm::ScanSelectedFolder() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  list_->clear();
  const QString proc_file = logic_.Text(u"ProcFile");
  // The callback runs inside the scan loop on this thread, so repaint() makes the count appear
  // before control returns to the event loop; the label shows 0 and then each hundredth file read.
  TListSUILogic::Scan scan = logic_.ScanFolder(Folder(), [&](int count) {
    status_->setText(proc_file + QString::number(count));
    status_->repaint();
  });
  // Items arrive already sorted by name, so the list keeps the scan order.
  for (GalleryItem& item : scan.items) {
    auto* entry = new QListWidgetItem(QIcon(QPixmap::fromImage(item.picture)), item.name, list_);
    entry->setToolTip(item.tip);
  }
  // The final count covers every file read, including files without points that got no icon.
  status_->setText(logic_.Text(u"ProcFiles") + QString::number(scan.files_read));
  QApplication::restoreOverrideCursor();
}

void TListSUIForm::OpenSelected() {
  QListWidgetItem* item = list_->currentItem();
  // Without a selected item SelectedFile keeps its value, empty after ChooseFrom, yet the dialog
  // still closes; DataDir is set in either case.
  if (item && item->isSelected()) SelectedFile = QDir(Folder()).filePath(item->text());
  DataDir = Folder();
  accept();
}

void TListSUIForm::DeleteSelected() {
  QListWidgetItem* item = list_->currentItem();
  if (!item || !item->isSelected()) return;
  const QString path = QDir(Folder()).filePath(item->text());
  // Only Yes deletes; No and Cancel go straight to the rescan.
  if (main_.MessageDlg(logic_.Text(u"SelFileStr") + QStringLiteral("\r\n") + path +
                           QStringLiteral("\r\n") + logic_.Text(u"ReallyDelete"),
                       MsgDlgType::Confirmation, mbYes | mbNo | mbCancel) == mrYes &&
      !QFile::remove(path)) {
    main_.MessageDlg(logic_.Text(u"CannotDel"), MsgDlgType::Error, mbOK);
  }
  // The list is rescanned after any answer, so it matches the folder again.
  SelectedFile.clear();
  ScanSelectedFolder();
}

}  // namespace dravik
