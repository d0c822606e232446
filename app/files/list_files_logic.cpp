/*
 * Holds the file browser's data and commands apart from its widgets. List reads a folder's
 * measurement files into model_, which proxy_ filters and sorts; the view speaks in shown (proxy)
 * rows, model_.Rows() in source rows, and CheckedRows turns the shown checked rows into source
 * rows in shown order. Commands reach other windows only through hooks_, and Buttons enables a
 * command only when its hooks are set. One MeasurementState, state_, is reloaded for every file a
 * batch reads, for reports as for writing master data back into the files.
 */
#include "app/files/list_files_logic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "app/files/count_editors.h"
#include "measurement/util.h"
#include "platform/prompt_service.h"
#include "platform/text_catalog.h"

namespace dravik {

namespace {

constexpr QStringView kWindow = u"TListfilesForm";

// "name.SUI", "name (2).SUI", ... : the first name not taken in `folder`.
QString FreeName(const QString& folder, const QString& name) {
  // Example: with "a.SUI" and "a (2).SUI" taken, "a (3).SUI" comes back; a name without suffix
  // gets "a (2)", and "x.y.SUI" keeps "x.y" as its base.
  const QDir dir(folder);
  if (!QFileInfo::exists(dir.filePath(name))) return name;
  const QFileInfo info(name);
  const QString base = info.completeBaseName();
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  // Ends only on a free name.
  for (int n = 2;; ++n) {
    const QString candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    if (!QFileInfo::exists(dir.filePath(candidate))) return candidate;
  }
}

// The answer of the rename box as a file name: ".SUI" in place of any extension; empty when
// it names no plain file of the folder, or one hidden from listings (a leading dot).
QString RenamedFile(const QString& answer) {
  // "new.txt" and "new" both give "new.SUI"; "a." gives "a.SUI"; ".SUI" and "x/y" give nothing.
  QString name = answer.left(255).trimmed();
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return QString();
  if (name.startsWith(QLatin1Char('.'))) return QString();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return QString();
  return name + QStringLiteral(".SUI");
}

}  // namespace

TListfilesLogic::TListfilesLogic(MainWindowServices& main, PromptService& prompts,
                                 const TextCatalog& texts, ListFilesHooks hooks)
    : main_(main),
      prompts_(prompts),
      texts_(texts),
      hooks_(std::move(hooks)),
      reader_services_(main),
      state_(&reader_services_) {
  // The proxy filters and sorts model_; the model never sees the view's order.
  proxy_.setSourceModel(&model_);
}

QString TListfilesLogic::Text(QStringView id) const {
  return main_.WindowText(kWindow, id);
}

int TListfilesLogic::AskYesNoCancel(const QString& text) {
  return main_.MessageDlg(text, MsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
}

void TListfilesLogic::ShowError(const QString& text) {
  main_.MessageDlg(text, MsgDlgType::Error, mbOK);
}

void TListfilesLogic::List(const QString& folder) {
  folder_ = folder;
  // Filters are cleared first, so every file of the new folder is shown.
  proxy_.ClearFilters();
  const QString files_read = Text(u"FilesRead");
  // Status field 0 counts the files while reading, then shows the final count.
  std::vector<SuiFileRow> rows = ListSuiFolder(folder, state_, [&](int listed) {
    main_.SetStatusText(0, QString::number(listed) + files_read);
  });
  const int count = static_cast<int>(rows.size());
  model_.SetRows(std::move(rows));
  main_.SetStatusText(0, QString::number(count) + files_read);
}

std::vector<int> TListfilesLogic::CheckedRows() const {
  std::vector<int> rows;
  // Walks shown rows: a checked row hidden by a filter counts for no command.
  for (int shown = 0; shown < proxy_.rowCount(); ++shown) {
    const int source = proxy_.mapToSource(proxy_.index(shown, 0)).row();
    if (model_.Rows()[static_cast<std::size_t>(source)].checked) rows.push_back(source);
  }
  return rows;
}

QString TListfilesLogic::PathOf(int source_row) const {
  return QDir(folder_).filePath(model_.Rows()[static_cast<std::size_t>(source_row)].name);
}

QStringList TListfilesLogic::CheckedPaths() const {
  QStringList paths;
  for (int row : CheckedRows())
    paths.push_back(PathOf(row));
  return paths;
}

void TListfilesLogic::CheckShownRows(int first, int last) {
  for (int shown = 0; shown < proxy_.rowCount(); ++shown) {
    const int source = proxy_.mapToSource(proxy_.index(shown, 0)).row();
    // Shown rows outside first..last are unchecked; hidden rows keep their checks.
    model_.SetChecked(source, shown >= first && shown <= last);
  }
}

void TListfilesLogic::CheckAll(bool checked) {
  for (int shown = 0; shown < proxy_.rowCount(); ++shown) {
    model_.SetChecked(proxy_.mapToSource(proxy_.index(shown, 0)).row(), checked);
  }
}

ListFilesButtons TListfilesLogic::Buttons(bool has_current_row) const {
  const int n = static_cast<int>(CheckedRows().size());
  // With no row shown every command is disabled.
  const bool some = has_current_row && n > 0;
  ListFilesButtons b;
  // Open needs exactly one checked row.
  b.open = has_current_row && n == 1 && static_cast<bool>(hooks_.select_file);
  b.remove = some;
  b.multi_diagram = some && static_cast<bool>(hooks_.show_multi_diagram);
  b.export_files = some && static_cast<bool>(hooks_.export_files);
  const BatchReportHooks& r = hooks_.reports;
  // Printing needs all three report hooks, PDF only preparation and export.
  b.report = some && r.choose_printer && r.prepare && r.print;
  b.pdf = some && r.prepare && r.export_pdf;
  return b;
}

QString TListfilesLogic::StatusText() const {
  // All files of the folder, but only the checked rows now shown.
  return QString::number(model_.rowCount()) + Text(u"Files1") +
         QString::number(CheckedRows().size()) + Text(u"checked");
}

QString TListfilesLogic::OpenTarget(int current) const {
  // A valid current row wins even unchecked; otherwise the first checked row, or an empty path.
  if (current >= 0 && current < proxy_.rowCount()) {
    return PathOf(proxy_.mapToSource(proxy_.index(current, 0)).row());
  }
  const std::vector<int> checked = CheckedRows();
  return checked.empty() ? QString() : PathOf(checked.front());
}

bool TListfilesLogic::Open(int current) {
  const QString path = OpenTarget(current);
  if (path.isEmpty() || !hooks_.select_file) return false;
  hooks_.select_file(path);
  return true;
}

void TListfilesLogic::MultiDiagram() {
  if (!hooks_.show_multi_diagram) return;
  QStringList paths = CheckedPaths();
  // More than kMaxCurves checked files: the error is shown, then only the first kMaxCurves are
  // drawn.
  if (paths.size() > kMaxCurves) {
    ShowError(Text(u"Limit1") + QString::number(kMaxCurves) + Text(u"Limit2"));
    paths = paths.mid(0, kMaxCurves);
  }
  if (!paths.isEmpty()) hooks_.show_multi_diagram(paths);
}

void TListfilesLogic::ExportChecked() {
  const QStringList paths = CheckedPaths();
  if (hooks_.export_files && !paths.isEmpty()) hooks_.export_files(paths);
}

bool TListfilesLogic::LoadForReport(const QString& path) {
  // The shown measurement's drawing switches are copied, so the reports look like the main
  // window's diagram.
  if (const MeasurementState* shown = hooks_.display_switches) {
    state_.GrafikAnpassen = shown->GrafikAnpassen;
    state_.Show_MPP = shown->Show_MPP;
    state_.Show_Points = shown->Show_Points;
    state_.Show_Theo = shown->Show_Theo;
    state_.Show_NOCT = shown->Show_NOCT;
    state_.Show_Nenn = shown->Show_Nenn;
    state_.Show_Legend = shown->Show_Legend;
    state_.Show_STCGraph = shown->Show_STCGraph;
    state_.Show_PGraph = shown->Show_PGraph;
  }
  if (!state_.LoadFromFile(path, true, true)) return false;
  state_.CurrentFileName = path;
  // A file that loads but holds no data points gives no report.
  return state_.MessDaten02.AnzDaten > 0;
}

void TListfilesLogic::PrintReports() {
  const BatchReportHooks& r = hooks_.reports;
  const QStringList paths = CheckedPaths();
  if (paths.isEmpty() || !r.choose_printer || !r.prepare || !r.print) return;
  // One printer choice for the whole batch; declining prints nothing.
  if (!r.choose_printer()) return;
  for (const QString& path : paths) {
    // Unreadable or empty files are skipped without a message.
    if (!LoadForReport(path)) continue;
    r.prepare(state_, false);
    r.print();
  }
}

void TListfilesLogic::PdfReports() {
  const BatchReportHooks& r = hooks_.reports;
  const QStringList paths = CheckedPaths();
  if (paths.isEmpty() || !r.prepare || !r.export_pdf) return;
  FilePrompt ask;
  ask.kind = FilePrompt::Kind::Save;
  ask.caption = Text(u"SaveReports");
  ask.directory = folder_;
  ask.filter = QStringLiteral("PDF (*.PDF *.pdf)");
  ask.default_suffix = QStringLiteral("PDF");
  const QStringList chosen = prompts_.AskFiles(ask);
  if (chosen.isEmpty()) return;
  const QString file = chosen.front();

  int prepared = 0;
  const std::vector<int> rows = CheckedRows();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // The second argument is false for the first prepared report and true for each later one: a
    // first file failing and two good ones give false, then true.
    if (LoadForReport(PathOf(rows[k]))) r.prepare(state_, prepared++ > 0);
    // Progress counts every file, skipped ones included.
    if (on_status) {
      on_status(QString::number(k + 1) + Text(u"OfStr") + QString::number(rows.size()) +
                Text(u"FilesProcessed"));
    }
  }
  // Without a report nothing is written: an earlier batch's pages must not reach the file.
  if (prepared == 0) {
    ShowError(Text(u"NoReports"));
    return;
  }
  if (!r.export_pdf(file)) {
    ShowError(Text(u"PdfNotWritten") + QStringLiteral("\r\n") + file);
    return;
  }
  // ExportDir becomes the PDF's folder only after a successful export.
  ExportDir = QFileInfo(file).absolutePath();
  main_.MessageDlg(Text(u"ExportFinished") + QStringLiteral("\r\n") + file, MsgDlgType::Information,
                   mbOK);
}

void TListfilesLogic::AskRemoveFilters() {
  // Only yes clears the filters; no and cancel keep them.
  if (AskYesNoCancel(Text(u"IDS_10")) == mrYes) proxy_.ClearFilters();
}

void TListfilesLogic::Rename() {
  const std::vector<int> rows = CheckedRows();
  if (rows.empty()) return;
  // Renaming updates model rows in place, so the source indices of later checked rows stay valid
  // until Relist.
  for (int row : rows) {
    const QString old_name = model_.Rows()[static_cast<std::size_t>(row)].name;
    QString answer = old_name;
    // Cancel leaves the file as it is.
    if (!InputQuery(prompts_, texts_, Text(u"RenFile"), Text(u"NewName"), answer)) continue;
    const QString new_name = RenamedFile(answer);
    // "a.txt" typed for "a.SUI" gives "a.SUI" again and is skipped without a message.
    if (new_name == old_name) continue;
    const QDir dir(folder_);
    // QFile::rename never replaces an existing file.
    if (new_name.isEmpty() || QFileInfo::exists(dir.filePath(new_name)) ||
        !QFile::rename(dir.filePath(old_name), dir.filePath(new_name))) {
      ShowError(Text(u"CannotRename") + QStringLiteral(": ") + old_name);
      continue;
    }
    model_.Row(row).name = new_name;
    model_.RowChanged(row);
  }
  // Relisted after the whole batch, whatever the answers were.
  Relist();
}

void TListfilesLogic::Copy() {
  const QStringList paths = CheckedPaths();
  if (paths.isEmpty()) return;
  FilePrompt ask;
  ask.kind = FilePrompt::Kind::Folder;
  ask.directory = folder_;
  const QStringList chosen = prompts_.AskFiles(ask);
  if (chosen.isEmpty()) return;
  const QString destination = chosen.front();
  // Asked after the folder choice; cancelling either does nothing.
  if (AskYesNoCancel(QString::number(paths.size()) + Text(u"CopyFiles") + destination +
                     QLatin1Char('?')) != mrYes) {
    return;
  }
  for (const QString& path : paths) {
    const QString name = QFileInfo(path).fileName();
    QFile source(path);
    // QFile::copy writes a temporary file and renames it: a failure leaves no half file.
    if (!source.copy(QDir(destination).filePath(FreeName(destination, name)))) {
      ShowError(name + QStringLiteral(": ") + Text(u"CannotCopyFile") + QStringLiteral(" (") +
                source.errorString() + QLatin1Char(')'));
    }
  }
  // Clears status field 0.
  main_.SetStatusText(0, QString());
}

void TListfilesLogic::Delete() {
  const QStringList paths = CheckedPaths();
  if (paths.isEmpty()) return;
  // One question for the whole batch, then one per file; no on a single file only skips that file.
  if (AskYesNoCancel(Text(u"DelMarkedFiles1") + QString::number(paths.size()) +
                     Text(u"DelMarkedFiles2")) == mrYes) {
    for (const QString& path : paths) {
      if (AskYesNoCancel(Text(u"SelFileStr") + QStringLiteral("\r\n") + path +
                         QStringLiteral("\r\n") + Text(u"ReallyDelete")) != mrYes) {
        continue;
      }
      if (!QFile::remove(path)) ShowError(Text(u"CannotDel"));
    }
  }
  // Relisted even when the first question was declined.
  Relist();
}

void TListfilesLogic::WriteInto(const std::vector<int>& rows,
                                const std::function<void(MeasurementState&, SuiFileRow&)>& change) {
  for (int row : rows) {
    QString path = PathOf(row);
    // Files that fail to load or hold no data points are skipped without a message.
    if (!state_.LoadFromFile(path, true, true) || state_.MessDaten02.AnzDaten == 0) continue;
    // The row is changed alongside the file but reaches the model only after a successful save,
    // keeping the check it has then.
    SuiFileRow updated = model_.Rows()[static_cast<std::size_t>(row)];
    change(state_, updated);
    state_.DataModified = true;
    // A failed save shows its own message naming the file; the others go on.
    if (!state_.SaveToFile(path)) continue;
    updated.checked = model_.Rows()[static_cast<std::size_t>(row)].checked;
    model_.Row(row) = updated;
    model_.RowChanged(row);
  }
}

void TListfilesLogic::WriteMasterData(int column, int shown_row) {
  if (shown_row < 0 || shown_row >= proxy_.rowCount()) return;
  const int clicked = proxy_.mapToSource(proxy_.index(shown_row, 0)).row();
  std::vector<int> targets = CheckedRows();
  // With nothing checked only the clicked file is written.
  if (targets.empty()) targets.push_back(clicked);
  // A copy: WriteInto replaces model rows, the clicked one among them.
  const SuiFileRow clicked_row = model_.Rows()[static_cast<std::size_t>(clicked)];

  // A plant or part belongs to one customer (and a part to one plant): never write it into
  // files of another.
  const auto same_owner = [&](bool plant_too) {
    return std::all_of(targets.begin(), targets.end(), [&](int row) {
      const SuiFileRow& r = model_.Rows()[static_cast<std::size_t>(row)];
      return r.customer == clicked_row.customer && (!plant_too || r.plant == clicked_row.plant);
    });
  };
  // The model's "no value" text, written where a reset plant or part is stored.
  const QString none = QString::fromLatin1(NoValueText.data(), NoValueText.size());

  switch (column) {
    case ListFilesModel::kModType: {
      if (!hooks_.choose_module || AskYesNoCancel(Text(u"IDS_9")) != mrYes) return;
      MeasurementState chooser(&reader_services_);
      // The chooser starts from the clicked file, so the module choice and the counts are preset
      // from it.
      chooser.LoadFromFile(PathOf(clicked), true, true);
      if (!hooks_.choose_module(chooser) || !chooser.VergleichsModulDefiniert()) return;
      // The counts of the files written, preset from the clicked file; Cancel or a refused
      // entry at either writes nothing.
      if (Lbl_AnzReiheDblClick(chooser, prompts_, texts_) != CountEdit::kStored ||
          Lbl_AnzParaDblClick(chooser, prompts_, texts_) != CountEdit::kStored) {
        return;
      }
      const MessDatenTyp02& chosen = chooser.MessDaten02;
      // The chosen module, its counts and its two coefficients go into every target; the nominal
      // curve is computed again from them.
      WriteInto(targets, [&](MeasurementState& s, SuiFileRow& r) {
        s.MessDaten02.ModSens.Modul = chosen.ModSens.Modul;
        s.MessDaten02.ModsSer = chosen.ModsSer;
        s.MessDaten02.ModsPar = chosen.ModsPar;
        s.cTP = chosen.ModSens.Modul.mctP;
        s.cTU = chosen.ModSens.Modul.mctU;
        s.CalcNennKurve();
        s.DataIsAssigned = s.MessDaten02.AnzDaten > 0;
        r.module = TrimBlanks(chosen.ModSens.Modul.mName.Text());
      });
      return;
    }
    case ListFilesModel::kCustomer: {
      // A customer has no owner to check: it resets plant and part in every target.
      if (!hooks_.choose_customer || AskYesNoCancel(Text(u"IDS_23")) != mrYes) return;
      const std::optional<QString> customer = hooks_.choose_customer();
      if (!customer) return;
      WriteInto(targets, [&](MeasurementState& s, SuiFileRow& r) {
        s.MessDaten02.Kunde.SetText(customer->left(50));
        s.MessDaten02.Anlage.SetText(none);
        s.MessDaten02.Teil.SetText(none);
        r.customer = s.MessDaten02.Kunde.Text();
        r.plant = r.part = none;
      });
      return;
    }
    case ListFilesModel::kPlant: {
      if (!hooks_.choose_plant || AskYesNoCancel(Text(u"IDS_26")) != mrYes) return;
      // A plant is written only when every target has the clicked file's customer; "OtherOwners"
      // otherwise, nothing written.
      if (!same_owner(false)) {
        ShowError(Text(u"OtherOwners"));
        return;
      }
      const std::optional<QString> plant = hooks_.choose_plant(clicked_row.customer);
      if (!plant) return;
      WriteInto(targets, [&](MeasurementState& s, SuiFileRow& r) {
        s.MessDaten02.Anlage.SetText(plant->left(50));
        s.MessDaten02.Teil.SetText(none);
        r.plant = s.MessDaten02.Anlage.Text();
        r.part = none;
      });
      return;
    }
    case ListFilesModel::kPart: {
      if (!hooks_.choose_part || AskYesNoCancel(Text(u"IDS_31")) != mrYes) return;
      // A part also needs the clicked file's plant in every target.
      if (!same_owner(true)) {
        ShowError(Text(u"OtherOwners"));
        return;
      }
      const std::optional<QString> part =
          hooks_.choose_part(clicked_row.customer, clicked_row.plant);
      if (!part) return;
      WriteInto(targets, [&](MeasurementState& s, SuiFileRow& r) {
        s.MessDaten02.Teil.SetText(part->left(50));
        r.part = s.MessDaten02.Teil.Text();
      });
      return;
    }
    default:
      return;
  }
}

}  // namespace dravik
