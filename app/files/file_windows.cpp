/*
 * Connects the main window to its file browser, thumbnail gallery and header value editors. The
 * constructor fills the browser and gallery seams, each of which creates its window on first use
 * and keeps it. An event filter on the header labels and their captions turns double-clicks into
 * editors and right-clicks into database entries. A grid double-click edits the matching header
 * value. The editable remark box writes back into the measurement. Editors get a HeaderEditContext
 * whose callbacks either recompute and redraw everything or only refresh the display and buttons.
 */
#include "app/files/file_windows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolButton>

#include "app/files/header_value_editors.h"
#include "app/files/list_files_form.h"
#include "app/files/list_sui_form.h"
#include "app/files/multi_diag_form.h"
#include "app/main_window/main_form.h"
#include "app/main_window/result_grid_view.h"
#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/text_catalog.h"

namespace dravik {

namespace {

// The caption label left of `value` in its grid layout.
QLabel* CaptionOf(QLabel* value) {
  // Returns null when the label is missing, has no parent, or sits in no grid layout found from
  // the parent's layout.
  if (!value || !value->parentWidget()) return nullptr;
  // Nested layouts: search the one that holds the label.
  const std::function<QGridLayout*(QLayout*)> holder = [&](QLayout* layout) -> QGridLayout* {
    if (auto* g = qobject_cast<QGridLayout*>(layout); g && g->indexOf(value) >= 0) return g;
    for (int i = 0; layout && i < layout->count(); ++i) {
      if (QGridLayout* g = holder(layout->itemAt(i)->layout())) return g;
    }
    return nullptr;
  };
  QGridLayout* g = holder(value->parentWidget()->layout());
  if (!g) return nullptr;
  // Example: a value at row 2, column 1 gives the item at row 2, column 0. A value in column 0, or
  // a neighbour that is not a QLabel, gives null.
  int row = 0, column = 0, rows = 0, columns = 0;
  g->getItemPosition(g->indexOf(value), &row, &column, &rows, &columns);
  QLayoutItem* item = column > 0 ? g->itemAtPosition(row, column - 1) : nullptr;
  return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

}  // namespace

// Parented to the form, so it is destroyed with it. The seams are filled here and are read later
// when FileCommands::Bind runs.
FileWindows::FileWindows(TMainForm& form, FileWindowHooks hooks)
    : QObject(&form), form_(form), hooks_(std::move(hooks)) {
  form_.Seams.show_file_browser = [this](const QString& data_dir) { Browser()->ShowOn(data_dir); };
  form_.Seams.choose_from_gallery = [this](const QString& data_dir) {
    return Gallery()->ChooseFrom(data_dir);
  };
  WireHeaderEditors();
}

FileWindows::~FileWindows() = default;

CustomerChoosers* FileWindows::Choosers() {
  return form_.DataModule() ? form_.Seams.customer_choosers : nullptr;
}

// Built once and then reused. Hooks set later have no effect on an existing browser.
TListfilesForm* FileWindows::Browser() {
  if (browser_) return browser_;
  ListFilesHooks h;
  if (hooks_.select_file) {
    // After a selection, the main window is raised and activated so the loaded measurement is in
    // front.
    h.select_file = [this](const QString& path) {
      hooks_.select_file(path);
      form_.raise();
      form_.activateWindow();
    };
  }
  h.export_files = hooks_.export_files;
  h.reports = hooks_.reports;
  h.display_switches = &form_.State();
  h.choose_module = hooks_.module_btn_click;
  // Moves DataDir to the browser's current folder before showing the diagram modally.
  h.show_multi_diagram = [this](const QStringList& paths) {
    DataDir = browser_->Logic().Folder();
    TMultiDiagForm diagram(form_.Services(), form_.Texts(), paths, browser_);
    diagram.exec();
  };
  // The customer, plant and part hooks exist only if a data module and choosers are present when
  // the browser is first created.
  if (form_.DataModule() && Choosers()) {
    h.choose_customer = [this]() -> std::optional<QString> {
      CustomerChoosers* c = Choosers();
      const std::optional<CustomerRow> row = c ? c->ChooseCustomer() : std::nullopt;
      return row ? std::optional<QString>(row->Firma1) : std::nullopt;
    };
    // The customer of that name, or a message that there is none.
    const auto known_customer = [this](const QString& name) -> std::optional<CustomerRow> {
      std::optional<CustomerRow> row = form_.DataModule()->CustomerNamed(name);
      if (!row) {
        form_.Services().MessageDlg(form_.Texts().GetTextOrDefault(u"CustNotFound"),
                                    MsgDlgType::Error, mbOK);
      }
      return row;
    };
    h.choose_plant = [this, known_customer](const QString& customer) -> std::optional<QString> {
      const std::optional<CustomerRow> row = known_customer(customer);
      if (!row) return std::nullopt;
      const std::optional<PlantRow> plant = Choosers()->ChoosePlant(*row);
      return plant ? std::optional<QString>(plant->PV_Anlage) : std::nullopt;
    };
    h.choose_part = [this, known_customer](const QString& customer,
                                           const QString& plant_name) -> std::optional<QString> {
      const std::optional<CustomerRow> row = known_customer(customer);
      if (!row) return std::nullopt;
      const std::optional<PlantRow> plant =
          form_.DataModule()->PlantNamed(row->Kundennummer, plant_name);
      if (!plant) {
        form_.Services().MessageDlg(form_.Texts().GetTextOrDefault(u"PlantNotFound"),
                                    MsgDlgType::Error, mbOK);
        return std::nullopt;
      }
      // Only the first chosen part is returned; an empty choice counts as none.
      const auto parts = Choosers()->ChooseParts(*row, *plant);
      return parts && !parts->empty() ? std::optional<QString>(parts->front().Anlagenteil)
                                      : std::nullopt;
    };
  }
  browser_ =
      new TListfilesForm(form_.Services(), form_.Prompts(), form_.Texts(), std::move(h), &form_);
  return browser_;
}

TListSUIForm* FileWindows::Gallery() {
  // Created once with the form as parent and reused.
  if (!gallery_) gallery_ = new TListSUIForm(form_.Services(), form_.Texts(), &form_);
  return gallery_;
}

// The first callback recomputes and redraws everything; the second only refreshes the display and
// buttons.
HeaderEditContext FileWindows::Context() {
  return {form_.State(),
          form_.Services(),
          form_.Prompts(),
          form_.Texts(),
          [this] { Refresh(); },
          [this] {
            form_.SetDisplay();
            form_.Services().KorrektButtons();
          }};
}

void FileWindows::Refresh() {
  // Recalculation comes first so the canvas and display show the new results.
  form_.State().Berechne(false);
  form_.DrawCanvas();
  form_.SetDisplay();
  form_.Services().KorrektButtons();
}

void FileWindows::ChooseModule() {
  if (!hooks_.module_btn_click) return;
  // Refreshes only when the hook reports that a module was chosen.
  if (hooks_.module_btn_click(form_.State())) Refresh();
}

void FileWindows::WireHeaderEditors() {
  // Null labels are skipped, so a form without some of these labels still works.
  for (QLabel* l : {form_.Lbl_ModsSerTxt, form_.Lbl_ModsSer, form_.Lbl_ModsParTxt,
                    form_.Lbl_ModsPar, form_.Lbl_CustNam, form_.Lbl_Plant, form_.Lbl_Part,
                    form_.Lbl_ModulTxt, form_.Lbl_Modul, form_.Lbl_HerstTxt, form_.Lbl_Herst}) {
    if (l) l->installEventFilter(this);
  }
  customer_caption_ = CaptionOf(form_.Lbl_CustNam);
  plant_caption_ = CaptionOf(form_.Lbl_Plant);
  part_caption_ = CaptionOf(form_.Lbl_Part);
  // Captions are filtered too, so double-clicking the caption edits the same value as the value
  // label.
  for (QLabel* l : {customer_caption_, plant_caption_, part_caption_}) {
    if (l) l->installEventFilter(this);
  }

  // Rows that map to no header value are ignored.
  connect(form_.AdvStringGrid1, &ResultGridView::MeasuredValueDoubleClicked, this, [this](int row) {
    const std::optional<HeaderValue> value = HeaderValueOfGridRow(row);
    if (!value) return;
    HeaderEditContext ctx = Context();
    EditHeaderValue(ctx, *value);
  });

  // The "+" button and the module pop-up are the file commands' own.
  form_.Memo1->setReadOnly(false);
  connect(form_.Memo1, &QPlainTextEdit::textChanged, this, [this] { RemarkChanged(); });
}

void FileWindows::RemarkChanged() {
  // The displays fill the box with setPlainText, which clears its undo history: only what the
  // user did leaves something to undo or redo.
  const QTextDocument* doc = form_.Memo1->document();
  // Stops programmatic fills from marking the measurement changed.
  if (!doc->isUndoAvailable() && !doc->isRedoAvailable()) return;
  MeasurementState& s = form_.State();
  // Remembered so that KorrektButtons runs only when the measurement first becomes changed.
  const bool was_modified = s.DataModified;
  if (!TakeRemark(s, form_.Memo1->toPlainText())) {
    // Longer than the file keeps: the box goes back to what is stored.
    QSignalBlocker block(form_.Memo1);
    QString stored = RemarkText(s.MessDaten02);
    // Turns the stored CRLF breaks back into the box's LF form.
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    form_.Memo1->setPlainText(stored);
    form_.Memo1->moveCursor(QTextCursor::End);
    return;
  }
  if (s.DataModified && !was_modified) form_.Services().KorrektButtons();
  if (s.DataModified) form_.DrawCanvas();  // the first line is the diagram's title
}

bool FileWindows::eventFilter(QObject* watched, QEvent* event) {
  // Only double-clicks and right-button presses are handled; every other event passes on.
  const bool double_click = event->type() == QEvent::MouseButtonDblClick;
  const bool right_press = event->type() == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
  if (!double_click && !right_press) return QObject::eventFilter(watched, event);

  TDM1* dm = form_.DataModule();
  const bool customer = watched == form_.Lbl_CustNam || watched == customer_caption_;
  const bool plant = watched == form_.Lbl_Plant || watched == plant_caption_;
  const bool part = watched == form_.Lbl_Part || watched == part_caption_;
  if (right_press) {
    // Right-click acts on value labels only, never on captions, and needs the data module. The
    // press is consumed even if nothing gets added.
    const bool value_label =
        watched == form_.Lbl_CustNam || watched == form_.Lbl_Plant || watched == form_.Lbl_Part;
    if (value_label && dm) {
      HeaderEditContext ctx = Context();
      AddProjectToDatabase(ctx, *dm, [this] {
        if (form_.Seams.edit_customer_database) form_.Seams.edit_customer_database();
      });
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

  // Count editors run only with a comparison module; without one the double-click is consumed and
  // does nothing.
  const bool defined = form_.State().VergleichsModulDefiniert();
  if (watched == form_.Lbl_ModsSerTxt || watched == form_.Lbl_ModsSer) {
    if (defined && hooks_.edit_series_count) hooks_.edit_series_count();
  } else if (watched == form_.Lbl_ModsParTxt || watched == form_.Lbl_ModsPar) {
    if (defined && hooks_.edit_parallel_count) hooks_.edit_parallel_count();
  } else if (watched == form_.Lbl_ModulTxt || watched == form_.Lbl_Modul ||
             watched == form_.Lbl_HerstTxt || watched == form_.Lbl_Herst) {
    ChooseModule();
  } else if ((customer || plant || part) && dm && Choosers()) {
    CustomerChoosers* choosers = Choosers();
    if (!choosers) return true;
    HeaderEditContext ctx = Context();
    if (customer) EditCustomer(ctx, *choosers);
    if (plant) EditPlant(ctx, *dm, *choosers);
    if (part) EditPart(ctx, *dm, *choosers);
  } else {
    return QObject::eventFilter(watched, event);
  }
  return true;
}

// The returned object is owned by the form through its QObject parent.
FileWindows* PlugFileWindows(TMainForm& form, FileWindowHooks hooks) {
  return new FileWindows(form, std::move(hooks));
}

}  // namespace dravik
