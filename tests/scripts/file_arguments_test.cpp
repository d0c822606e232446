// The arguments ./run passes on: file names made absolute against the folder it was started
// in, before it changes into the repository.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace dravik {
namespace {

const QString kScript = QStringLiteral(DRAVIK_SOURCE_DIR "/scripts/file-arguments");

QStringList ArgumentsFrom(const QString& folder, const QStringList& given) {
  QProcess script;
  script.setWorkingDirectory(folder);
  script.start(kScript, given);
  EXPECT_TRUE(script.waitForFinished(10000));
  EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
  QStringList passed = QString::fromLocal8Bit(script.readAllStandardOutput()).split(QChar(u'\0'));
  passed.removeLast();  // after the last NUL
  return passed;
}

TEST(RunScript, FileNamesAreMadeAbsoluteAgainstTheFolderItWasStartedIn) {
  QTemporaryDir dir;
  const QString here = QDir(dir.path()).canonicalPath();
  ASSERT_TRUE(QDir(here).mkpath(QStringLiteral("Mess daten")));
  for (const char* name : {"low400.SUI", "Mess daten/a.SUI"}) {
    QFile file(here + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  struct Case {
    QStringList given;
    QStringList passed;
  };
  const Case cases[] = {
      {{}, {}},
      {{QStringLiteral("low400.SUI")}, {here + QStringLiteral("/low400.SUI")}},
      {{QStringLiteral("/srv/mess/high.SUI")}, {QStringLiteral("/srv/mess/high.SUI")}},
      // A file that is not there is still named where the user stood.
      {{QStringLiteral("missing.SUI")}, {here + QStringLiteral("/missing.SUI")}},
      // A path split at its blank names one file, as the program joins it.
      {{QStringLiteral("Mess"), QStringLiteral("daten/a.SUI")},
       {here + QStringLiteral("/Mess daten/a.SUI")}},
      // Options of the toolkit stay as they are, and so does their value.
      {{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("low400.SUI")},
       {QStringLiteral("-style"), QStringLiteral("fusion"), here + QStringLiteral("/low400.SUI")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.join(u' ').toStdString());
    EXPECT_EQ(ArgumentsFrom(here, c.given), c.passed);
  }
}

}  // namespace
}  // namespace dravik
