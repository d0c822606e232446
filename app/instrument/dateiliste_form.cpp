/*
 * Shows the instrument's stored measurements as a multi-select list beside a folder tree for the
 * destination, with buttons to fetch or delete the marked entries. The list mirrors
 * FileListLogic::Entries. FillList copies marks from the entries into the list, and ListBox1Click
 * copies the user's selection back into the entries. The constructor connects the logic's View
 * callbacks to the status text, the progress bar, the abort button and the running state, so the
 * logic drives the window during an operation. history_ and stepping_back_ record visited folders
 * for the step-back button. showEvent clears AbortOp and chooses the starting folder before each
 * showing.
 */
#include "app/instrument/dateiliste_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/instrument/file_list_logic.h"
#include "app/instrument/instrument_messages.h"
#include "measurement/defines.h"
#include "measurement/util.h"
#include "platform/gui/folder_tree.h"

namespace dravik {

namespace {
// Character limit for the shortened destination path in ZielVerzeichnisLbl; the label's tooltip
// always carries the full path.
constexpr int kTargetLabelLength = 40;
}  // namespace

// Every widget is created with this dialog as parent, so Qt deletes them with the dialog; the
// layouts below only arrange them.
TDateilisteForm::TDateilisteForm(FileListLogic& logic, MainWindowServices& services,
                                 AskText ask_text, QWidget* parent)
    : QDialog(parent), logic_(logic), services_(services), ask_text_(std::move(ask_text)) {
  setObjectName(QStringLiteral("DateilisteForm"));
  resize(760, 560);

  sPanel1 = new QLabel(this);
  sPanel1->setFrameShape(QFrame::StyledPanel);
  ListBox1 = new QListWidget(this);
  ListBox1->setSelectionMode(QAbstractItemView::MultiSelection);
  // Routes the list's key events through eventFilter, where a Delete key release deletes the
  // marked files.
  ListBox1->installEventFilter(this);
  BitBtn4 = new QPushButton(this);
  BitBtn5 = new QPushButton(this);

  tree_caption_ = new QLabel(this);
  tree_caption_->setFrameShape(QFrame::StyledPanel);
  JamShellTree1 = new FolderTree(this, QDir::Drives);
  target_caption_ = new QLabel(this);
  ZielVerzeichnisLbl = new QLabel(this);
  Button1 = new QPushButton(this);
  SpeedButton_Back = new QToolButton(this);
  SpeedButton_Back->setArrowType(Qt::UpArrow);
  SpeedButton_Forward = new QToolButton(this);
  SpeedButton_Forward->setArrowType(Qt::LeftArrow);
  btn_RefreshTree = new QPushButton(this);

  RetrieveFilesBtn = new QPushButton(this);
  // As the default button, Enter in the dialog starts a retrieval.
  RetrieveFilesBtn->setDefault(true);
  sCheckBox1 = new QCheckBox(this);
  DeleteFilesBtn = new QPushButton(this);
  CloseBtn = new QPushButton(this);

  sStatusBar1 = new QStatusBar(this);
  sStatusBar1->setSizeGripEnabled(false);
  // Unnamed fixed-width panel that keeps the status text right of the first 226 pixels, as in a
  // two-panel status bar.
  auto* panel0 = new QLabel(this);
  panel0->setMinimumWidth(226);
  StatusPanel1 = new QLabel(this);
  StatusPanel1->setMinimumWidth(150);
  JvSpecialProgress1 = new QProgressBar(this);
  JvSpecialProgress1->setTextVisible(true);
  JvSpecialProgress1->setAlignment(Qt::AlignCenter);
  // The progress bar and the abort button (BitBtn6) stay hidden until the logic calls
  // progress_start, and progress_end hides them again.
  JvSpecialProgress1->hide();
  BitBtn6 = new QPushButton(this);
  BitBtn6->hide();
  sStatusBar1->addWidget(panel0);
  sStatusBar1->addWidget(StatusPanel1, 1);
  sStatusBar1->addPermanentWidget(JvSpecialProgress1);
  sStatusBar1->addPermanentWidget(BitBtn6);

  auto* left = new QVBoxLayout;
  left->addWidget(sPanel1);
  left->addWidget(ListBox1, 1);
  auto* marks = new QHBoxLayout;
  marks->addWidget(BitBtn4);
  marks->addWidget(BitBtn5);
  left->addLayout(marks);

  auto* right = new QVBoxLayout;
  right->addWidget(tree_caption_);
  auto* tree_buttons = new QHBoxLayout;
  tree_buttons->addWidget(SpeedButton_Back);
  tree_buttons->addWidget(SpeedButton_Forward);
  tree_buttons->addStretch(1);
  tree_buttons->addWidget(btn_RefreshTree);
  right->addLayout(tree_buttons);
  right->addWidget(JamShellTree1, 1);
  right->addWidget(target_caption_);
  right->addWidget(ZielVerzeichnisLbl);
  right->addWidget(Button1);

  auto* lists = new QHBoxLayout;
  lists->addLayout(left, 1);
  lists->addLayout(right, 1);

  auto* actions = new QHBoxLayout;
  actions->addWidget(RetrieveFilesBtn);
  actions->addWidget(sCheckBox1);
  actions->addStretch(1);
  actions->addWidget(DeleteFilesBtn);
  actions->addWidget(CloseBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(actions);
  layout->addWidget(sStatusBar1);

  // FillList calls setSelected on each item, which emits this signal; without the filling_ check,
  // the first setSelected would copy every item's still-old selection into Entries before the
  // later rows were read.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_) ListBox1Click();
  });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { logic_.MarkAll(true); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { logic_.MarkAll(false); });
  connect(RetrieveFilesBtn, &QPushButton::clicked, this, &TDateilisteForm::RetrieveFilesBtnClick);
  connect(DeleteFilesBtn, &QPushButton::clicked, this, &TDateilisteForm::DeleteFilesBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
  // BitBtn6 is left out of SetRunning's list, so it stays usable while an operation runs;
  // AbortButton still asks before setting AbortOp.
  connect(BitBtn6, &QPushButton::clicked, this, [this] { logic_.AbortButton(); });
  connect(Button1, &QPushButton::clicked, this, &TDateilisteForm::Verzeichniserstellen1Click);
  connect(SpeedButton_Back, &QToolButton::clicked, this, &TDateilisteForm::SpeedButton_BackClick);
  connect(SpeedButton_Forward, &QToolButton::clicked, this,
          &TDateilisteForm::SpeedButton_ForwardClick);
  connect(btn_RefreshTree, &QPushButton::clicked, this, &TDateilisteForm::btn_RefreshTreeClick);
  connect(JamShellTree1, &FolderTree::FolderChanged, this, [this] { FolderChanged(); });

  // The logic calls these lambdas during its operations; each one captures this.
  FileListView& view = logic_.View;
  view.status = [this](const QString& text) { StatusPanel1->setText(text); };
  view.progress_start = [this](int maximum) {
    // A zero count is raised to 1, because a 0..0 range makes QProgressBar show a busy indicator
    // instead of a percentage.
    JvSpecialProgress1->setRange(0, std::max(maximum, 1));
    JvSpecialProgress1->setValue(0);
    JvSpecialProgress1->show();
    BitBtn6->show();
  };
  view.progress = [this](int position, const QString& caption) {
    JvSpecialProgress1->setValue(position);
    JvSpecialProgress1->setFormat(caption);
  };
  view.progress_end = [this] {
    JvSpecialProgress1->hide();
    BitBtn6->hide();
  };
  view.running = [this](bool running) { SetRunning(running); };
  view.list_changed = [this] { FillList(); };
  // Lets repaints and clicks on the abort button be handled inside the logic's long, synchronous
  // loops.
  view.process_messages = [] { QCoreApplication::processEvents(); };
  // Runs last because it sets texts on widgets that must already exist.
  RetranslateUi();
}

QString TDateilisteForm::Text(const char* id) const {
  // All texts come from the kFileListTexts table through the services, keyed by id.
  return services_.WindowText(kFileListTexts, QString::fromLatin1(id));
}

void TDateilisteForm::RetranslateUi() {
  setWindowTitle(Text("Caption"));
  tree_caption_->setText(Text("sPanel2"));
  target_caption_->setText(Text("Label1"));
  Button1->setText(Text("Button1"));
  SpeedButton_Back->setToolTip(Text("SpeedButton_Back"));
  SpeedButton_Forward->setToolTip(Text("SpeedButton_Forward"));
  btn_RefreshTree->setText(Text("btn_RefreshTree"));
  BitBtn4->setText(Text("BitBtn4"));
  BitBtn5->setText(Text("BitBtn5"));
  RetrieveFilesBtn->setText(Text("RetrieveFilesBtn"));
  sCheckBox1->setText(Text("sCheckBox1"));
  DeleteFilesBtn->setText(Text("DeleteFilesBtn"));
  CloseBtn->setText(Text("CloseBtn"));
  BitBtn6->setText(Text("BitBtn6"));
  // A caption set by Prepare is kept across a language change; only an empty panel gets the
  // default text.
  if (sPanel1->text().isEmpty()) sPanel1->setText(Text("sPanel1"));
}

void TDateilisteForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TDateilisteForm::Prepare(const QString& caption, const QString& status) {
  // An empty caption falls back to the translated default panel text.
  sPanel1->setText(caption.isEmpty() ? Text("sPanel1") : caption);
  StatusPanel1->setText(status);
  FillList();
}

void TDateilisteForm::FillList() {
  // filling_ stays true only while the list is written, so selection signals from this loop are
  // not fed back into the logic.
  filling_ = true;
  // During a retrieval only the marks change: the items stay.
  if (ListBox1->count() != static_cast<int>(logic_.Entries.size())) {
    // Rebuilds only when the counts differ, for example after a deletion shrinks 5 entries to 3;
    // with equal counts, texts and marks are updated in place.
    ListBox1->clear();
    for (const FileListRow& row : logic_.Entries)
      new QListWidgetItem(row.display, ListBox1);
  }
  for (int k = 0; k < ListBox1->count(); ++k) {
    const FileListRow& row = logic_.Entries[static_cast<std::size_t>(k)];
    QListWidgetItem* item = ListBox1->item(k);
    if (item->text() != row.display) item->setText(row.display);
    item->setSelected(row.marked);
  }
  filling_ = false;
  // Button states come from ActionsEnabled, read after the marks are set.
  const bool enabled = logic_.ActionsEnabled();
  RetrieveFilesBtn->setEnabled(enabled);
  sCheckBox1->setEnabled(enabled);
  DeleteFilesBtn->setEnabled(enabled);
}

void TDateilisteForm::ListBox1Click() {
  // Bounded by both sizes, so a list that is briefly longer or shorter than Entries never indexes
  // past either.
  for (int k = 0; k < ListBox1->count() && k < static_cast<int>(logic_.Entries.size()); ++k)
    logic_.Entries[static_cast<std::size_t>(k)].marked = ListBox1->item(k)->isSelected();
  const bool enabled = logic_.ActionsEnabled();
  RetrieveFilesBtn->setEnabled(enabled);
  sCheckBox1->setEnabled(enabled);
  DeleteFilesBtn->setEnabled(enabled);
}

void TDateilisteForm::SetRunning(bool running) {
  // Everything the user could use to start, close or redirect an operation is disabled; BitBtn6 is
  // not in this list.
  QWidget* const controls[] = {
      ListBox1,        JamShellTree1, Button1, SpeedButton_Back, SpeedButton_Forward,
      btn_RefreshTree, BitBtn4,       BitBtn5, RetrieveFilesBtn, sCheckBox1,
      DeleteFilesBtn,  CloseBtn};
  for (QWidget* w : controls)
    w->setEnabled(!running);
  if (running) {
    // Override cursors stack in Qt, so each running(true) must be followed by one running(false)
    // to restore the cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
    // Re-derives the three action buttons from the current marks, because the loop above enabled
    // them unconditionally.
    ListBox1Click();
  }
}

void TDateilisteForm::RetrieveFilesBtnClick() {
  // Guards against Enter or a click reaching this while running or with nothing actionable.
  if (logic_.Running() || !logic_.ActionsEnabled()) return;
  // A disabled checkbox counts as unchecked. RetrieveFiles returns only when the whole run is
  // over, and the dialog is then accepted.
  logic_.RetrieveFiles(SelectedFolder(), sCheckBox1->isEnabled() && sCheckBox1->isChecked());
  accept();
}

void TDateilisteForm::DeleteFilesBtnClick() {
  if (logic_.Running() || !logic_.ActionsEnabled()) return;
  logic_.DeleteFiles();
  accept();
}

// ---- Folders --------------------------------------------------------------------------------

QString TDateilisteForm::SelectedFolder() const {
  const QString folder = JamShellTree1->SelectedFolder();
  // With no folder selected in the tree, DataDir is the destination.
  return folder.isEmpty() ? DataDir : folder;
}

void TDateilisteForm::SelectFolder(const QString& folder) {
  JamShellTree1->SelectFolder(folder);
}

void TDateilisteForm::FolderChanged() {
  const QString folder = SelectedFolder();
  ZielVerzeichnisLbl->setText(
      ShortenFileName(kTargetLabelLength, QDir::toNativeSeparators(folder)));
  ZielVerzeichnisLbl->setToolTip(QDir::toNativeSeparators(folder));
  // A folder is recorded only when it differs from the last entry, so repeated signals for one
  // folder add a single entry.
  if (!stepping_back_ && (history_.isEmpty() || history_.back() != folder)) history_.append(folder);
}

void TDateilisteForm::SpeedButton_BackClick() {
  QDir dir(SelectedFolder());
  // cdUp fails at a drive root, and the selection then stays where it is.
  if (dir.cdUp()) SelectFolder(dir.absolutePath());
}

void TDateilisteForm::SpeedButton_ForwardClick() {
  // The last history entry is the current folder, so stepping back needs at least one earlier
  // entry. For example, [A, B, C] becomes [A, B] and B is selected.
  if (history_.size() < 2) return;
  history_.removeLast();
  // The flag is set only around the SelectFolder call, so FolderChanged does not record the folder
  // being stepped back to.
  stepping_back_ = true;
  SelectFolder(history_.back());
  stepping_back_ = false;
}

void TDateilisteForm::btn_RefreshTreeClick() {
  // Wait cursor only for the duration of the tree refresh.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  JamShellTree1->Refresh();
  QApplication::restoreOverrideCursor();
}

void TDateilisteForm::Verzeichniserstellen1Click() {
  QString name;
  // Asks again after an invalid or failed name and shows the last entry; a missing ask_text_ or an
  // empty answer ends the loop as a cancel.
  for (;;) {
    const std::optional<QString> answer =
        ask_text_ ? ask_text_(Text("CreateNewDir"), Text("DirName"), name) : std::nullopt;
    if (!answer) return;
    name = *answer;
    if (!FileListLogic::ValidNewFolderName(name)) {
      services_.MessageDlg(Text("InvalidChars"), MsgDlgType::Error, mbOK);
      continue;
    }
    // Made through the model, so that the tree knows the folder at once.
    const QString parent = SelectedFolder();
    // An empty result from MakeFolder means the folder was not created; the message names the full
    // intended path.
    if (JamShellTree1->MakeFolder(parent, name).isEmpty()) {
      services_.MessageDlg(
          Text("DirNotCreated") + QDir::toNativeSeparators(AddBackslash(parent) + name),
          MsgDlgType::Error, mbOK);
      continue;
    }
    QCoreApplication::processEvents();
    return;
  }
}

// ---- Showing and closing --------------------------------------------------------------------

void TDateilisteForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Clears an abort left from an earlier run, since AbortButton only ever sets the flag.
  logic_.AbortOp = false;
  // Brings the action buttons in line with the current marks before the user can click.
  ListBox1Click();
  // An empty or missing folder starts at the documents folder, made when a new account has
  // none, so that fetched measurements have a place to go.
  if (DataDir.isEmpty() || !QFileInfo(DataDir).isDir()) {
    DataDir = MakeDefaultDataFolder(SpecialFolderPath(kFolderDocuments), QDir::homePath()).path;
  }
  // The history starts over at each showing, so step back never returns to folders from an earlier
  // session.
  history_.clear();
  SelectFolder(QDir::cleanPath(DataDir));
}

void TDateilisteForm::closeEvent(QCloseEvent* event) {
  if (logic_.Running()) {
    // Closing during an operation is refused and turned into an abort request, which asks for
    // confirmation first.
    event->ignore();
    logic_.AbortButton();
    return;
  }
  JvSpecialProgress1->hide();
  BitBtn6->hide();
  // Resets the progress bar so the next showing starts at 0% instead of the last run's value.
  JvSpecialProgress1->setRange(0, 1);
  JvSpecialProgress1->setValue(0);
  JvSpecialProgress1->setFormat(QStringLiteral("0%"));
  QDialog::closeEvent(event);
}

void TDateilisteForm::keyPressEvent(QKeyEvent* event) {
  // Escape while an operation runs is the abort button, not a close.
  if (event->key() == Qt::Key_Escape && logic_.Running()) {
    logic_.AbortButton();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TDateilisteForm::eventFilter(QObject* watched, QEvent* event) {
  // Acts on key release, only while deletion is enabled and nothing runs; returning true consumes
  // the key.
  if (watched == ListBox1 && event->type() == QEvent::KeyRelease &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && DeleteFilesBtn->isEnabled() &&
      !logic_.Running()) {
    // The Delete key leaves the window open.
    logic_.DeleteFiles();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace dravik
