/*
 * Reads, edits and writes INI files while keeping each line's own text, so that a rewrite changes
 * only the lines that were written. Load decodes the bytes and remembers the encoding. SetText
 * splits the text into Line records, which ParseLine classes as section, key or plain text, and
 * Save joins them again with the same encoding and line end. A section is found by its header's
 * case-insensitive name and runs up to the next header; where names repeat, the first match wins.
 */
#include "platform/ini_file.h"

#include <QFile>
#include <QStringDecoder>
#include <array>

#include "platform/ansi_text.h"
#include "platform/whole_file_writer.h"

namespace dravik {

namespace {

// UTF-16 when a byte-order mark says so (Windows editors' "Unicode"); else UTF-8 when the
// bytes are valid UTF-8, else code page 1252 (what Windows editors write). UTF-16 is taken
// unit by unit, so that even an unpaired surrogate survives a rewrite.
QString DecodeIniBytes(QByteArray bytes, IniFile::Encoding& encoding) {
  const bool little = bytes.startsWith("\xFF\xFE");
  if (little || bytes.startsWith("\xFE\xFF")) {
    encoding = little ? IniFile::Encoding::Utf16LE : IniFile::Encoding::Utf16BE;
    QString text;
    text.reserve((bytes.size() - 2) / 2);
    // Starts after the two mark bytes; an odd last byte has no partner and is dropped.
    for (qsizetype k = 2; k + 1 < bytes.size(); k += 2) {
      const auto first = static_cast<unsigned char>(bytes[k]);
      const auto second = static_cast<unsigned char>(bytes[k + 1]);
      text += QChar(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second));
    }
    return text;
  }
  encoding = IniFile::Encoding::Utf8;
  // The UTF-8 mark is removed so that it does not become part of the first line; Save writes UTF-8
  // without it.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  // Bytes that are not valid UTF-8 are decoded as ANSI but still tagged Utf8, so Save writes them
  // back as UTF-8.
  return AnsiToQString(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QByteArray EncodeIniText(const QString& text, IniFile::Encoding encoding) {
  if (encoding == IniFile::Encoding::Utf8) return text.toUtf8();
  const bool little = encoding == IniFile::Encoding::Utf16LE;
  QByteArray bytes(little ? "\xFF\xFE" : "\xFE\xFF");
  bytes.reserve(2 + text.size() * 2);
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const char low = static_cast<char>(u & 0xFF);
    // Each QChar is one 16-bit unit, written low then high byte for the little-endian mark and
    // high then low otherwise, which mirrors the decoder.
    const char high = static_cast<char>(u >> 8);
    bytes.append(little ? low : high).append(little ? high : low);
  }
  return bytes;
}

bool IsQuoteChar(QChar c) {
  return c == u'"' || c == u'\'';
}

bool IsQuoted(QStringView value) {
  return value.size() >= 2 && IsQuoteChar(value.front()) && value.back() == value.front();
}

bool IsComment(QStringView trimmed) {
  return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

}  // namespace

IniFile::Line IniFile::ParseLine(const QString& text) {
  Line line;
  line.text = text;
  const QString trimmed = text.trimmed();
  // Blank and comment lines come back with only their text set, so lookups pass over them.
  if (trimmed.isEmpty() || IsComment(trimmed)) return line;
  if (trimmed.startsWith(u'[')) {
    const qsizetype close = trimmed.indexOf(u']');
    line.kind = Line::kSection;
    // Without a closing bracket the name runs to the end of the line; "[ Port ] x" gives "Port",
    // and "[Port" gives "Port".
    line.name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
    return line;
  }
  const qsizetype eq = trimmed.indexOf(u'=');
  // A line without "=", or one that starts with it such as "=x", is kept as text only.
  if (eq <= 0) return line;
  line.name = trimmed.left(eq).trimmed();
  if (line.name.isEmpty()) return line;
  line.kind = Line::kKey;
  line.value = trimmed.mid(eq + 1).trimmed();
  // Only the value loses its quotes; the line's text keeps them for the rewrite.
  if (IsQuoted(line.value)) line.value = line.value.mid(1, line.value.size() - 2);
  return line;
}

bool IniFile::Load(const QString& file_name) {
  lines_.clear();
  QFile file(file_name);
  // A missing file is no error: the file starts empty and keeps its previous encoding.
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) return false;
  Encoding encoding = Encoding::Utf8;
  SetText(DecodeIniBytes(file.readAll(), encoding));
  encoding_ = encoding;
  return true;
}

bool IniFile::Save(const QString& file_name) const {
  return WriteWholeFile(file_name, EncodeIniText(Text(), encoding_));
}

void IniFile::SetText(const QString& text) {
  lines_.clear();
  // CRLF as soon as any line has it; otherwise line_end_ keeps its value.
  if (text.contains(u"\r\n")) line_end_ = QStringLiteral("\r\n");
  QStringList raw = text.split(u'\n');
  // Splitting "a\nb\n" gives a trailing empty string; dropping it keeps two lines, and Text() adds
  // the end back.
  if (!raw.isEmpty() && raw.back().isEmpty()) raw.removeLast();  // the last line's end
  for (QString& l : raw) {
    if (l.endsWith(u'\r')) l.chop(1);
    lines_.push_back(ParseLine(l));
  }
}

QString IniFile::Text() const {
  QString text;
  for (const Line& line : lines_) {
    text += line.text;
    text += line_end_;
  }
  return text;
}

int IniFile::FindSection(QStringView section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Line::kSection &&
        lines_[i].name.compare(section, Qt::CaseInsensitive) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int IniFile::SectionEnd(int header) const {
  std::size_t i = static_cast<std::size_t>(header) + 1;
  // The range ends at the next header or at the end of the file; a header on the last line gives
  // an empty range.
  while (i < lines_.size() && lines_[i].kind != Line::kSection)
    ++i;
  return static_cast<int>(i);
}

int IniFile::FindKey(int header, QStringView key) const {
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const Line& line = lines_[static_cast<std::size_t>(i)];
    if (line.kind == Line::kKey && line.name.compare(key, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

bool IniFile::SectionExists(QStringView section) const {
  return FindSection(section) >= 0;
}

bool IniFile::ValueExists(QStringView section, QStringView key) const {
  const int header = FindSection(section);
  return header >= 0 && FindKey(header, key) >= 0;
}

QStringList IniFile::Sections() const {
  QStringList names;
  for (const Line& line : lines_) {
    if (line.kind != Line::kSection) continue;
    bool seen = false;
    for (const QString& n : names)
      seen = seen || n.compare(line.name, Qt::CaseInsensitive) == 0;
    if (!seen) names.push_back(line.name);
  }
  return names;
}

QStringList IniFile::Keys(QStringView section) const {
  QStringList names;
  const int header = FindSection(section);
  if (header < 0) return names;
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const Line& line = lines_[static_cast<std::size_t>(i)];
    if (line.kind == Line::kKey) names.push_back(line.name);
  }
  return names;
}

QString IniFile::ReadString(QStringView section, QStringView key, const QString& def) const {
  const int header = FindSection(section);
  if (header < 0) return def;
  const int at = FindKey(header, key);
  return at < 0 ? def : lines_[static_cast<std::size_t>(at)].value;
}

int IniFile::ReadInteger(QStringView section, QStringView key, int def) const {
  bool ok = false;
  // An empty, missing or non-decimal value such as "0x10" or "12a" gives `def`.
  const int value = ReadString(section, key, QString()).toInt(&ok, 10);
  return ok ? value : def;
}

bool IniFile::ReadBool(QStringView section, QStringView key, bool def) const {
  // Any integer other than 0 is true; a non-integer such as "yes" gives `def`.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(QStringView section, QStringView key, const QString& value) {
  QString raw = value;
  // Line breaks become blanks, since a value must stay on one line.
  raw.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  raw.replace(u'\r', u' ').replace(u'\n', u' ');
  const QString stored = raw;
  // Values with outer blanks, or ones that look quoted, are wrapped in quotes, so that ParseLine's
  // trimming and unquoting give `stored` back; ` a` is written as `" a"`.
  if (raw != raw.trimmed() || IsQuoted(raw)) raw = u'"' + raw + u'"';

  int header = FindSection(section);
  if (header < 0) {
    Line line;
    line.kind = Line::kSection;
    line.name = section.toString();
    line.text = u'[' + line.name + u']';
    lines_.push_back(line);
    // A missing section is appended at the end of the file with its header.
    header = static_cast<int>(lines_.size()) - 1;
  }
  const int at = FindKey(header, key);
  if (at >= 0) {
    Line& line = lines_[static_cast<std::size_t>(at)];
    // A value written back as it was read keeps its line as it stands, line breaks and all.
    if (line.value == value) return;
    line.text = line.name + u'=' + raw;  // keeps the key's spelling in the file
    line.value = stored;
    return;
  }
  // After the section's last key, so that blank lines and comments before the next section
  // stay where they are.
  int insert_at = header + 1;
  const int end = SectionEnd(header);
  // insert_at stays just after the header when the section has no keys.
  for (int i = header + 1; i < end; ++i) {
    if (lines_[static_cast<std::size_t>(i)].kind == Line::kKey) insert_at = i + 1;
  }
  Line line;
  line.kind = Line::kKey;
  line.name = key.toString();
  line.value = stored;
  line.text = line.name + u'=' + raw;
  lines_.insert(lines_.begin() + insert_at, line);
}

void IniFile::WriteInteger(QStringView section, QStringView key, int value) {
  WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(QStringView section, QStringView key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace dravik
