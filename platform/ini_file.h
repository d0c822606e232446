#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace dravik {

// A Windows-style INI file kept as its lines, so that comments, blank lines, the order of
// sections and keys and every key we do not know survive a rewrite untouched.
//
// Reading follows the Windows profile functions: sections and keys compare without case, the
// first section of a name and the first key of a name in it win, blanks around keys and values
// are dropped and one pair of surrounding quotes is removed; nothing else is unescaped, so
// backslashes, commas and ";" inside a value stay as they are. A new key goes to the end of its
// section, a new section to the end of the file.
//
// Files are read as UTF-16 when they begin with its byte-order mark, else as UTF-8, or as
// Windows code page 1252 when they are not valid UTF-8 (files written by the Windows program).
// They are written atomically, UTF-16 files as UTF-16 (every unit as read), all others as
// UTF-8. A value written back unchanged leaves its line as it was read.
class IniFile {
 public:
  enum class Encoding { Utf8, Utf16LE, Utf16BE };

  IniFile() = default;

  // Reads `file_name`. A missing file gives an empty INI and true; false when the file exists
  // but cannot be read (the INI is then empty).
  bool Load(const QString& file_name);
  // Writes the whole file through a temporary file, so a failure leaves the old one intact.
  bool Save(const QString& file_name) const;

  // The INI as text (line ends as read, the platform's for a new file); SetText parses `text`.
  QString Text() const;
  void SetText(const QString& text);

  bool SectionExists(QStringView section) const;
  bool ValueExists(QStringView section, QStringView key) const;
  // Names of the sections, and of the keys of one section, as spelled in the file.
  QStringList Sections() const;
  QStringList Keys(QStringView section) const;

  QString ReadString(QStringView section, QStringView key, const QString& def) const;
  // A decimal integer (blanks and a sign allowed); anything else gives `def`.
  int ReadInteger(QStringView section, QStringView key, int def) const;
  // True for any integer other than 0; a value that is no integer gives `def`.
  bool ReadBool(QStringView section, QStringView key, bool def) const;

  // Line breaks in `value` become blanks: an INI value is one line. A value that would lose
  // blanks or quotes at reading is written in double quotes. A value equal to the one read
  // leaves the line untouched.
  void WriteString(QStringView section, QStringView key, const QString& value);
  void WriteInteger(QStringView section, QStringView key, int value);
  void WriteBool(QStringView section, QStringView key, bool value);  // 1 or 0

 private:
  struct Line {
    enum Kind { kOther, kSection, kKey } kind = kOther;
    QString text;   // the line as read or as written
    QString name;   // section or key name, trimmed
    QString value;  // a key's raw value, trimmed and unquoted
  };

  // Index of the first line of `section`'s header, or -1.
  int FindSection(QStringView section) const;
  // Index of `key`'s line in the section starting at `header`, or -1.
  int FindKey(int header, QStringView key) const;
  // Index one past the last line of the section starting at `header`.
  int SectionEnd(int header) const;
  static Line ParseLine(const QString& text);

  std::vector<Line> lines_;
  Encoding encoding_ = Encoding::Utf8;  // as read, and as written again
#ifdef Q_OS_WIN
  QString line_end_ = QStringLiteral("\r\n");
#else
  QString line_end_ = QStringLiteral("\n");
#endif
};

}  // namespace dravik
