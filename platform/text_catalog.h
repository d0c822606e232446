#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

#include "platform/main_window_services.h"  // kMainWindowTexts

namespace dravik {

// Languages of the user texts, as the settings file numbers them.
inline constexpr int kLanguageGerman = 1;
inline constexpr int kLanguageEnglish = 2;
inline constexpr int kLanguageItalian = 3;
inline constexpr int kLanguageCount = 3;

// "Deutsch", "English", "Italiano"; German for any other number.
QString LanguageName(int language);

// Every user text of the program, by window and id, in German, English and Italian.
//
// Tables are UTF-8 text: a line "[Window]" starts a window's section, then one entry per line
// "Id<TAB>German<TAB>English<TAB>Italian". Blank lines and lines starting with "#" are
// skipped; texts are taken as they stand (leading and trailing blanks count). Several tables
// may add to the same window. Windows and ids compare without regard to case.
class TextCatalog {
 public:
  struct Entry {
    QString window;
    QString id;
    std::array<QString, kLanguageCount> texts;  // German, English, Italian
  };

  // Adds every compiled-in table (":/texts/*.tsv"). False when any of them has a fault
  // (see Errors()); what could be read is kept.
  bool LoadResources();
  // Adds one table; `source` names it in error messages. A malformed line, an entry without a
  // German text and an id that the window already has are faults: the line is skipped (the
  // first entry of an id stays) and the fault is recorded.
  bool AddTable(QStringView content, const QString& source);
  bool AddFile(const QString& path);
  // An edition's language file: its entries replace those of the same window and id, or are
  // added. False when the file cannot be read or has faulty lines (the good lines apply).
  bool OverrideFromFile(const QString& path);

  // Faults found while loading, one line each, naming the table and line.
  const QStringList& Errors() const { return errors_; }

  // Active language 1..3; any other number counts as German.
  void SetLanguage(int language);
  int Language() const { return language_; }

  // The text of `id` in the active language: from `window`'s table, else from the main
  // window's table; an empty text in the active language gives the German one. An id found
  // nowhere is a program fault: it is logged and comes back as "[id]".
  QString WindowText(QStringView window, QStringView id) const;
  QString GetTextOrDefault(QStringView id) const { return WindowText(kMainWindowTexts, id); }

  // The same lookup without the fault: nothing when neither table has the id.
  std::optional<QString> Find(QStringView window, QStringView id) const;
  bool Contains(QStringView window, QStringView id) const { return Find(window, id).has_value(); }

  // Every entry, in no particular order.
  QList<Entry> Entries() const;

 private:
  enum class Duplicates { Refuse, Replace };
  bool Parse(QStringView content, const QString& source, Duplicates duplicates);
  const Entry* Lookup(QStringView window, QStringView id) const;
  QString Pick(const Entry& entry) const;

  QHash<QString, QHash<QString, Entry>> windows_;  // keys case-folded
  QStringList errors_;
  int language_ = kLanguageGerman;
  mutable QSet<QString> reported_missing_;
};

// The language file of the edition that `executable_path` names, beside the executable:
// "ZRX_LANG.SIB" for the OEM edition (a file name containing "Selvio" in any letter case), else "QMK_LANG.SIB".
QString EditionLanguageFile(const QString& executable_path);
bool IsOemEdition(const QString& executable_path);

}  // namespace dravik
