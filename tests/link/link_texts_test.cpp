// Every text id the link asks its table for has an entry in German, English and Italian.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

QString ReadUtf8(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

TEST(LinkTexts, EveryIdUsedByTheLinkIsInItsTable) {
  QSet<QString> ids;
  bool in_section = false;
  const QString table = ReadUtf8(QStringLiteral(DRAVIK_SOURCE_DIR "/resources/texts/link.tsv"));
  ASSERT_FALSE(table.isEmpty());
  for (const QString& line : table.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (line.startsWith(QLatin1Char('['))) {
      in_section = line == QLatin1String("[TTransForm]");
      continue;
    }
    const QStringList fields = line.split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 4) << line.toStdString();
    for (const QString& text : fields)
      EXPECT_FALSE(text.trimmed().isEmpty()) << line.toStdString();
    if (in_section) ids.insert(fields[0].toLower());
  }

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
