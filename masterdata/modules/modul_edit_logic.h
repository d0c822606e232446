#pragma once

#include <QLocale>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

#include "platform/main_window_services.h"

namespace dravik {

class TDM1;

// A name of a small table with its key (manufacturers, cell types).
struct ListedName {
  QString name;
  qint64 id = 0;
};

// What the module editor asks of the desktop; tests give their own.
struct ModulEditHooks {
  // An input box; nothing when cancelled.
  std::function<std::optional<QString>(const QString& caption, const QString& label)> ask_text;
  // Opens a web address with the desktop's default program; false when that failed.
  std::function<bool(const QUrl&)> open_url;
};

// The address a data-sheet value stands for: a full http or https address as it is, a bare
// file name (no "/") percent-encoded into the provider's upload folder; nothing otherwise.
std::optional<QUrl> DatasheetUrl(const QString& datenblatt);

// The module editor without its window: one Mod_Data row worked on as a copy, which OK checks
// and only then stores; Abort leaves the database as it was.
class ModulEditLogic {
 public:
  ModulEditLogic(TDM1& dm, MainWindowServices& services, ModulEditHooks hooks);

  // Starts on `row` (a Mod_Data row; one without key is a new module, stored by OK).
  void Begin(const QSqlRecord& row);
  const QSqlRecord& Row() const { return row_; }
  void SetValue(const QString& field, const QVariant& value) { row_.setValue(field, value); }
  // Reads a typed number into `field`; a text that is no number is reported, naming `label`.
  bool TakeNumber(const QString& field, const QString& label, const QString& text,
                  const QLocale& locale = QLocale());
  bool Inserting() const { return key_ == 0; }

  // Delivered rows are shown, not changed: only the data sheet can be opened.
  bool Locked() const;
  QString Caption() const;
  QString PanelHint() const;

  std::vector<ListedName> Manufacturers() const;  // by name
  std::vector<ListedName> CellTypes() const;      // by key

  // "Defaults": asks, then sets the default temperature coefficients and nothing else; true
  // when they were set.
  bool BitBtn1Click();
  // The fields "Defaults" sets.
  static const QStringList& CoefficientFields();
  // Adds a manufacturer (or a cell type) asked for by name and gives it to the module.
  bool sBitBtn2Click();
  bool sBitBtn3Click();
  // "Datenblatt anzeigen": asks, then opens the data sheet's address.
  void DBCheckBox1Click();

  // OK: the module must be complete and plausible, then it is stored. True when the editor
  // may close; otherwise CheckList tells why (or a message did).
  bool sBitBtn1Click();
  // Abort (also any other way of closing): nothing is stored.
  void ModuleBtnClick();

  bool CheckShown() const { return check_shown_; }
  const QStringList& CheckList() const { return check_list_; }
  // Key of the row that OK stored (0 before).
  qint64 PostedKey() const { return posted_key_; }
  bool EditCancelled() const { return edit_cancelled_; }

 private:
  QString Text(QStringView id) const;
  bool Ask(QStringView id, unsigned buttons, const QString& suffix = QString());
  std::optional<qint64> AddName(QStringView question, QStringView prompt, int table);
  bool Post();

  TDM1& dm_;
  MainWindowServices& services_;
  ModulEditHooks hooks_;
  QSqlRecord row_;
  qint64 key_ = 0;
  qint64 posted_key_ = 0;
  bool check_shown_ = false;
  bool edit_cancelled_ = false;
  QStringList check_list_;
};

}  // namespace dravik
