/*
 * Parses and checks the update server's control file. ParseProgramVersion and IsSafeRelativePath
 * are the building blocks that ParseUpdateControl applies to the [Update] section and to each file
 * section. The first bad value stops the parse, fills the error and yields nothing, so a caller
 * never sees a partly read file.
 */
#include "app/dialogs/update/update_control.h"

#include <QRegularExpression>

#include "platform/ini_file.h"

namespace dravik {

std::optional<ProgramVersion> ParseProgramVersion(const QString& text) {
  const QStringList parts = text.trimmed().split(u'.');
  if (parts.size() != 4) return std::nullopt;
  ProgramVersion version{};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    const uint n = parts[i].toUInt(&ok);
    if (!ok || n > 65535 || parts[i].startsWith(u'+')) return std::nullopt;
    version[static_cast<std::size_t>(i)] = static_cast<int>(n);
  }
  return version;
}

QString FormatProgramVersion(const ProgramVersion& v) {
  return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

// Checks the raw text: "a/b.dll" passes, while "/a", "a\b", "c:x", "a//b", "./a" and "a/../b" each
// fail.
bool IsSafeRelativePath(const QString& name) {
  if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':'))
    return false;
  if (name.contains(QChar(0))) return false;
  for (const QString& part : name.split(u'/')) {
    if (part.isEmpty() || part == u"." || part == u"..") return false;
  }
  return true;
}

std::optional<UpdateControl> ParseUpdateControl(const QByteArray& text, const QUrl& base,
                                                QString& error) {
  IniFile ini;
  ini.SetText(QString::fromUtf8(text));
  if (!ini.SectionExists(u"Update")) {
    error = QStringLiteral("no [Update] section");
    return std::nullopt;
  }
  UpdateControl control;
  const QString version = ini.ReadString(u"Update", u"Version", QString());
  const std::optional<ProgramVersion> parsed = ParseProgramVersion(version);
  if (!parsed) {
    error = QStringLiteral("Version \"%1\" is not four numbers").arg(version);
    return std::nullopt;
  }
  control.version = *parsed;
  const QDate date = QDate::fromString(ini.ReadString(u"Update", u"Date", QString()),
                                       QStringLiteral("dd/MM/yyyy"));
  const QTime time =
      QTime::fromString(ini.ReadString(u"Update", u"Time", QString()), QStringLiteral("hh:mm"));
  // An unreadable date leaves released a null date-time; a good date with an unreadable time gives
  // midnight.
  if (date.isValid()) control.released = QDateTime(date, time.isValid() ? time : QTime(0, 0));

  static const QRegularExpression kSha256(QStringLiteral("^[0-9a-fA-F]{64}$"));
  for (const QString& section : ini.Sections()) {
    // Every section other than [Update], in any letter case, describes one file.
    if (section.compare(u"Update", Qt::CaseInsensitive) == 0) continue;
    const auto value = [&](QStringView key) { return ini.ReadString(section, key, QString()); };
    UpdateFile file;
    file.name = value(u"Name");
    if (!IsSafeRelativePath(file.name)) {
      error = QStringLiteral("[%1]: the name \"%2\" leaves the program's folder")
                  .arg(section, file.name);
      return std::nullopt;
    }
    const QUrl url(value(u"Url"));
    // Relative addresses resolve against the control file's own address. The https check below
    // applies to the resolved address, so a relative path under an https base passes.
    file.url = url.isRelative() ? base.resolved(url) : url;
    if (!url.isValid() || file.url.scheme() != u"https" || file.url.host().isEmpty()) {
      error = QStringLiteral("[%1]: the address \"%2\" is not https").arg(section, value(u"Url"));
      return std::nullopt;
    }
    bool ok = false;
    file.size = value(u"Size").toLongLong(&ok);
    if (!ok || file.size < 0 || file.size > kMaxUpdateFileSize) {
      error = QStringLiteral("[%1]: Size \"%2\" is not a size").arg(section, value(u"Size"));
      return std::nullopt;
    }
    const QString sha = value(u"Sha256");
    if (!kSha256.match(sha).hasMatch()) {
      error = QStringLiteral("[%1]: Sha256 is not 64 hexadecimal digits").arg(section);
      return std::nullopt;
    }
    // Sixty-four hex digits give exactly 32 bytes.
    file.sha256 = QByteArray::fromHex(sha.toLatin1());
    const QString archive = value(u"Archive");
    // Empty counts as 0.
    if (!archive.isEmpty() && archive != u"0" && archive != u"1") {
      error = QStringLiteral("[%1]: Archive is neither 0 nor 1").arg(section);
      return std::nullopt;
    }
    file.archive = archive == u"1";
    for (const UpdateFile& other : control.files) {
      // Names compare ignoring case, so "A.dll" and "a.dll" in two sections refuse the whole file.
      if (other.name.compare(file.name, Qt::CaseInsensitive) == 0) {
        error = QStringLiteral("[%1]: \"%2\" is named twice").arg(section, file.name);
        return std::nullopt;
      }
    }
    control.files.push_back(file);
  }
  return control;
}

}  // namespace dravik
