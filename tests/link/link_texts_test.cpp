// Every text id the link asks its table for has an entry in German, English and Italian, in
// one of the text files that add to the link's section, and no id is there twice.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

QString ReadUtf8(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

TEST(LinkTexts, EveryIdUsedByTheLinkIsInItsTable) {
  QMap<QString, QString> ids;  // lower-case id -> file
  const QDir texts(QStringLiteral(DRAVIK_SOURCE_DIR "/resources/texts"));
  for (const QString& file : texts.entryList({QStringLiteral("*.tsv")}, QDir::Files)) {
    const QString table = ReadUtf8(texts.filePath(file));
    ASSERT_FALSE(table.isEmpty()) << file.toStdString();
    // The link's own files are checked whole; others only where they add to its section.
    const bool own = file.startsWith(QLatin1String("link"));
    bool in_section = false;
    for (const QString& line : table.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      if (line.startsWith(QLatin1Char('['))) {
        in_section = line == QLatin1String("[TTransForm]");
        continue;
      }
      if (!in_section && !own) continue;
      const QStringList fields = line.split(QLatin1Char('\t'));
      ASSERT_EQ(fields.size(), 4) << line.toStdString();
      for (const QString& text : fields)
        EXPECT_FALSE(text.trimmed().isEmpty()) << line.toStdString();
      if (!in_section) continue;
      const QString id = fields[0].toLower();
      EXPECT_FALSE(ids.contains(id)) << id.toStdString() << " in " << file.toStdString() << " and "
                                     << ids.value(id).toStdString();
      ids.insert(id, file);
    }
  }
  EXPECT_TRUE(ids.contains(QStringLiteral("readbytes")));

  const QRegularExpression use(
      QStringLiteral(R"re(WindowText\(u"TTransForm",\s*u"([A-Za-z0-9_]+)"\))re"));
  const QDir dir(QStringLiteral(DRAVIK_SOURCE_DIR "/measurement"));
  int uses = 0;
  for (const QString& name : dir.entryList({QStringLiteral("*.cpp")}, QDir::Files)) {
    const QString source = ReadUtf8(dir.filePath(name));
    for (auto it = use.globalMatch(source); it.hasNext();) {
      const QString id = it.next().captured(1);
      ++uses;
      EXPECT_TRUE(ids.contains(id.toLower())) << name.toStdString() << ": " << id.toStdString();
    }
  }
  EXPECT_GT(uses, 0);
}

}  // namespace
