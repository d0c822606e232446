/*
 * Loads tab-separated text tables into a two-level hash, window then id, both keyed by case-folded
 * names, and answers lookups in the active language. AddTable, AddFile and LoadResources refuse an
 * id the window already has, while OverrideFromFile replaces it. Each fault becomes a line in
 * errors_, and the table's other lines still load. Lookup falls back from the requested window to
 * the main window's table, and Pick falls back from an empty translation to German.
 */
#include "platform/text_catalog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace dravik {

namespace {

Q_LOGGING_CATEGORY(lcTexts, "dravik.texts")

QString Key(QStringView text) {
  // Case folding makes "Caption" and "CAPTION" one key; the Entry keeps the spelling its table
  // used.
  return text.toString().toCaseFolded();
}

bool ReadUtf8(const QString& path, QString& content, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
  }
  content = QString::fromUtf8(file.readAll());
  return true;
}

}  // namespace

QString LanguageName(int language) {
  switch (language) {
    case kLanguageEnglish:
      return QStringLiteral("English");
    case kLanguageItalian:
      return QStringLiteral("Italiano");
    default:
      return QStringLiteral("Deutsch");
  }
}

bool TextCatalog::LoadResources() {
  QStringList files;
  QDirIterator it(QStringLiteral(":/texts"), {QStringLiteral("*.tsv")}, QDir::Files);
  while (it.hasNext())
    files.append(it.next());
  files.sort();  // a fixed order, so that "the first entry stays" means the same every run
  if (files.isEmpty()) {
    errors_.append(QStringLiteral(":/texts: no text tables compiled in"));
    return false;
  }
  bool ok = true;
  for (const QString& file : files)
    ok = AddFile(file) && ok;
  return ok;
}

bool TextCatalog::AddTable(QStringView content, const QString& source) {
  return Parse(content, source, Duplicates::Refuse);
}

bool TextCatalog::AddFile(const QString& path) {
  QString content, error;
  if (!ReadUtf8(path, content, error)) {
    errors_.append(error);
    return false;
  }
  return Parse(content, path, Duplicates::Refuse);
}

bool TextCatalog::OverrideFromFile(const QString& path) {
  QString content, error;
  if (!ReadUtf8(path, content, error)) {
    errors_.append(error);
    return false;
  }
  return Parse(content, path, Duplicates::Replace);
}

bool TextCatalog::Parse(QStringView content, const QString& source, Duplicates duplicates) {
  // A leading byte order mark is dropped so that it does not end up in the first section name or
  // id.
  if (content.startsWith(QChar(0xFEFF))) content = content.sliced(1);
  const qsizetype errors_before = errors_.size();
  QSet<QString> seen_here;  // "window\nid" of this table, for duplicates within a language file
  QString window;
  int line_number = 0;
  for (QStringView line : content.split(u'\n')) {
    ++line_number;
    if (line.endsWith(u'\r')) line.chop(1);
    const auto fault = [&](const QString& what) {
      errors_.append(QStringLiteral("%1:%2: %3").arg(source).arg(line_number).arg(what));
    };
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#')) continue;
    if (trimmed.startsWith(u'[')) {
      // "[]" has size 2 and is a fault. "[ ]" passes but trims to an empty window, so the lines
      // after it fault as being outside a section. Clearing window on a malformed section has the
      // same effect, instead of filing its entries under the previous window.
      if (!trimmed.endsWith(u']') || trimmed.size() < 3) {
        fault(QStringLiteral("malformed section line \"%1\"").arg(trimmed));
        window.clear();
        continue;
      }
      window = trimmed.sliced(1, trimmed.size() - 2).trimmed().toString();
      continue;
    }
    if (window.isEmpty()) {
      fault(QStringLiteral("entry outside a window's section"));
      continue;
    }
    // The untrimmed line is split, so blanks around the texts are kept. Example: "Ok\tJa\tYes"
    // gives German "Ja", English "Yes" and an empty Italian text, which reads as German at lookup.
    const QList<QStringView> fields = line.split(u'\t');
    const QString id = fields[0].trimmed().toString();
    if (fields.size() > 1 + kLanguageCount) {
      fault(QStringLiteral("\"%1\" has more than %2 texts").arg(id).arg(kLanguageCount));
      continue;
    }
    if (id.isEmpty()) {
      fault(QStringLiteral("entry without an id"));
      continue;
    }
    if (fields.size() < 2 || fields[1].isEmpty()) {
      fault(QStringLiteral("\"%1\" has no German text").arg(id));
      continue;
    }
    Entry entry{window, id, {}};
    for (qsizetype i = 1; i < fields.size(); ++i)
      entry.texts[i - 1] = fields[i].toString();

    auto& table = windows_[Key(window)];
    const QString key = Key(id);
    const QString here = Key(window) + u'\n' + key;
    // seen_here catches an id repeated inside this one table, even when replacing: an override
    // file that repeats an id records a fault, yet its later line still wins. Under Refuse, an id
    // from any earlier table is also a fault, and the first entry stays.
    if (seen_here.contains(here) || (duplicates == Duplicates::Refuse && table.contains(key))) {
      const Entry& first = table[key];
      fault(QStringLiteral("duplicate id \"%1\" in window \"%2\" (already \"%3\")")
                .arg(id, window, first.id));
      if (duplicates == Duplicates::Refuse) continue;
    }
    seen_here.insert(here);
    table.insert(key, entry);
  }
  return errors_.size() == errors_before;
}

void TextCatalog::SetLanguage(int language) {
  // Example: 0 or 4 give German. language_ therefore stays within 1..3, which Pick relies on to
  // index texts.
  language_ = (language >= 1 && language <= kLanguageCount) ? language : kLanguageGerman;
}

const TextCatalog::Entry* TextCatalog::Lookup(QStringView window, QStringView id) const {
  const QString key = Key(id);
  // The window's own table is tried first, so its entry hides a main-window entry with the same
  // id.
  for (QStringView table_name : {window, kMainWindowTexts}) {
    const auto table = windows_.constFind(Key(table_name));
    if (table == windows_.cend()) continue;
    const auto entry = table->constFind(key);
    if (entry != table->cend()) return &*entry;
  }
  return nullptr;
}

QString TextCatalog::Pick(const Entry& entry) const {
  const QString& text = entry.texts[static_cast<std::size_t>(language_ - 1)];
  return text.isEmpty() ? entry.texts[0] : text;
}

std::optional<QString> TextCatalog::Find(QStringView window, QStringView id) const {
  const Entry* entry = Lookup(window, id);
  if (entry == nullptr) return std::nullopt;
  return Pick(*entry);
}

QString TextCatalog::WindowText(QStringView window, QStringView id) const {
  if (const Entry* entry = Lookup(window, id)) return Pick(*entry);
  const QString where = window.toString() + u'.' + id.toString();
  // reported_missing_ is mutable so that this const lookup can remember which window.id pairs were
  // logged; each pair is warned about once per catalog.
  if (!reported_missing_.contains(where)) {
    reported_missing_.insert(where);
    qCWarning(lcTexts).noquote()
        << QStringLiteral("String identifier \"%1\" not found! (window %2)").arg(id, window);
  }
  return u'[' + id.toString() + u']';
}

QList<TextCatalog::Entry> TextCatalog::Entries() const {
  QList<Entry> entries;
  for (const auto& table : windows_) {
    for (const Entry& entry : table)
      entries.append(entry);
  }
  return entries;
}

bool IsOemEdition(const QString& executable_path) {
  // Any letter case: programs on Linux are usually named in lower case ("selvio").
  return QFileInfo(executable_path).fileName().contains(u"Selvio", Qt::CaseInsensitive);
}

QString EditionLanguageFile(const QString& executable_path) {
  const QString name = IsOemEdition(executable_path) ? QStringLiteral("ZRX_LANG.SIB")
                                                     : QStringLiteral("QMK_LANG.SIB");
  return QFileInfo(executable_path).absoluteDir().filePath(name);
}

}  // namespace dravik
