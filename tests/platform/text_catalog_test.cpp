/*
 * Tests TextCatalog, which loads tab-separated tables split into [Window] sections, each line
 * holding an id followed by German, English and Italian texts. The tests cover case-insensitive
 * ids and windows, the choice of language with fallback to German, window lookups that fall back
 * to the main table, faulty lines, duplicates across tables, overrides from a language file, and
 * file names chosen by edition. The last group checks the program's own tables, including a scan
 * of the source tree for literal ids. LogCapture swaps the Qt message handler so the log line for
 * a missing id can be checked.
 */
#include "platform/text_catalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace dravik {
namespace {

// Collects what is logged while it lives.
class LogCapture {
 public:
  // The previous handler is kept so the destructor can restore it.
  LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::Handle); }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  // The lines live in a function-local static that outlives each capture, so a test must clear it
  // before it counts lines.
  static QStringList& Lines() {
    static QStringList lines;
    return lines;
  }

 private:
  // The handler is static because qInstallMessageHandler takes a plain function pointer. It keeps
  // only the text and drops the type and context.
  static void Handle(QtMsgType, const QMessageLogContext&, const QString& text) {
    Lines().append(text);
  }
  QtMessageHandler previous_;
};

// "OnlyGerman" has empty English and Italian texts. "NoItalian" stops after its English text.
// "Spaced" keeps its blanks. The second section ends its lines with CRLF and reuses IDS_34, which
// is allowed because duplicates only count within one window.
constexpr QStringView kFixture =
    u"# a small table\n"
    u"[TMainForm]\n"
    u"RAMtooSmall\tZu wenig Speicher für Auswertung!\tRAM too small for calculation!\tMemoria "
    u"insufficiente per il calcolo!\n"
    u"CustNotFound\tKunde nicht gefunden\tCustomer not found\tCliente non trovato\n"
    u"OnlyGerman\tNur deutsch\t\t\n"
    u"NoItalian\tKein Italienisch\tNo Italian\n"
    u"IDS_34\tHaupt\tMain\tPrincipale\n"
    u"Spaced\t Mit Leerzeichen \t With blanks \t Con spazi \n"
    u"\n"
    u"[TTransForm]\r\n"
    u"IDS_34\tVerbindung\tLink\tCollegamento\r\n";

class TextCatalogFixture : public ::testing::Test {
 protected:
  // AddTable returns false if any line is faulty, so the fixture must load with no fault at all.
  void SetUp() override { ASSERT_TRUE(texts.AddTable(kFixture, QStringLiteral("fixture"))); }
  TextCatalog texts;
};

TEST_F(TextCatalogFixture, IdsCompareWithoutCase) {
  EXPECT_EQ(texts.GetTextOrDefault(u"ramtoosmall"),
            QStringLiteral("Zu wenig Speicher für Auswertung!"));
  EXPECT_EQ(texts.GetTextOrDefault(u"RAMTooSmall"),
            QStringLiteral("Zu wenig Speicher für Auswertung!"));
  // Window names compare without case, just as ids do.
  EXPECT_EQ(texts.WindowText(u"ttransform", u"ids_34"), QStringLiteral("Verbindung"));
}

TEST_F(TextCatalogFixture, ActiveLanguageChoosesTheText) {
  // Languages 1, 2 and 3 select German, English and Italian. The out-of-range values 0 and 7 give
  // German.
  const struct {
    int language;
    const char* text;
  } cases[] = {{1, "Kunde nicht gefunden"},
               {2, "Customer not found"},
               {3, "Cliente non trovato"},
               {0, "Kunde nicht gefunden"},
               {7, "Kunde nicht gefunden"}};
  for (const auto& c : cases) {
    texts.SetLanguage(c.language);
    EXPECT_EQ(texts.GetTextOrDefault(u"CustNotFound").toStdString(), c.text) << c.language;
  }
}

TEST_F(TextCatalogFixture, EmptyTextFallsBackToGerman) {
  for (int language : {kLanguageEnglish, kLanguageItalian}) {
    texts.SetLanguage(language);
    EXPECT_EQ(texts.GetTextOrDefault(u"OnlyGerman"), QStringLiteral("Nur deutsch"));
  }
  texts.SetLanguage(kLanguageEnglish);
  EXPECT_EQ(texts.GetTextOrDefault(u"NoItalian"), QStringLiteral("No Italian"));
  texts.SetLanguage(kLanguageItalian);
  // The "NoItalian" line has no fourth column, so Italian counts as empty and falls back to
  // German.
  EXPECT_EQ(texts.GetTextOrDefault(u"NoItalian"), QStringLiteral("Kein Italienisch"));
}

TEST_F(TextCatalogFixture, WindowsOwnTextsComeFirstThenTheMainTable) {
  texts.SetLanguage(kLanguageEnglish);
  EXPECT_EQ(texts.WindowText(u"TTransForm", u"IDS_34"), QStringLiteral("Link"));
  // TMainForm has its own IDS_34. TTransForm has no CustNotFound, and an unknown window has no
  // texts at all, so both fall back to TMainForm.
  EXPECT_EQ(texts.WindowText(u"TMainForm", u"IDS_34"), QStringLiteral("Main"));
  EXPECT_EQ(texts.WindowText(u"TTransForm", u"CustNotFound"), QStringLiteral("Customer not found"));
  EXPECT_EQ(texts.WindowText(u"TNoSuchForm", u"CustNotFound"),
            QStringLiteral("Customer not found"));
}

TEST_F(TextCatalogFixture, BlanksAroundTextsCount) {
  // No language has been set, so German is active.
  EXPECT_EQ(texts.GetTextOrDefault(u"Spaced"), QStringLiteral(" Mit Leerzeichen "));
  texts.SetLanguage(kLanguageItalian);
  EXPECT_EQ(texts.GetTextOrDefault(u"Spaced"), QStringLiteral(" Con spazi "));
}

TEST_F(TextCatalogFixture, MissingIdIsLoggedAndShownInBrackets) {
  LogCapture log;
  LogCapture::Lines().clear();
  // An unknown id comes back in brackets. WindowText, Contains and Find together produce exactly
  // one log line.
  EXPECT_EQ(texts.WindowText(u"TTransForm", u"NoSuchId"), QStringLiteral("[NoSuchId]"));
  EXPECT_FALSE(texts.Contains(u"TTransForm", u"NoSuchId"));
  EXPECT_EQ(texts.Find(u"TTransForm", u"NoSuchId"), std::nullopt);
  ASSERT_EQ(LogCapture::Lines().size(), 1);
  EXPECT_TRUE(LogCapture::Lines()[0].contains(u"String identifier \"NoSuchId\" not found!"));
}

TEST(TextCatalog, FaultyLinesAreReportedAndSkipped) {
  const struct {
    const char16_t* table;
    const char* fault;
  } cases[] = {
      {u"Orphan\tOhne Fenster\n", "outside a window"},
      {u"[TMainForm]\nNoText\n", "no German text"},
      {u"[TMainForm]\nEmptyGerman\t\tEnglish\tItaliano\n", "no German text"},
      {u"[TMainForm]\nTooMany\ta\tb\tc\td\n", "more than 3 texts"},
      {u"[TMainForm]\n\tohne Id\n", "without an id"},
      {u"[TMainForm\n", "malformed section"},
      {u"[TMainForm]\nTwice\teins\n[TTransForm]\nTwice\tanders\n[TMainForm]\ntwice\tzwei\n",
       "duplicate id \"twice\" in window \"TMainForm\""},
  };
  for (const auto& c : cases) {
    TextCatalog texts;
    EXPECT_FALSE(texts.AddTable(QStringView(c.table), QStringLiteral("t.tsv")));
    ASSERT_EQ(texts.Errors().size(), 1) << c.fault;
    EXPECT_TRUE(texts.Errors()[0].contains(QLatin1String(c.fault)))
        << texts.Errors()[0].toStdString();
    EXPECT_TRUE(texts.Errors()[0].startsWith(u"t.tsv:")) << texts.Errors()[0].toStdString();
  }
}

TEST(TextCatalog, DuplicateAcrossTablesKeepsTheFirst) {
  TextCatalog texts;
  EXPECT_TRUE(texts.AddTable(u"[TMainForm]\nShared\terste\n", QStringLiteral("a.tsv")));
  EXPECT_FALSE(texts.AddTable(u"[tmainform]\nSHARED\tzweite\n", QStringLiteral("b.tsv")));
  EXPECT_EQ(texts.GetTextOrDefault(u"Shared"), QStringLiteral("erste"));
  ASSERT_EQ(texts.Errors().size(), 1);
  EXPECT_TRUE(texts.Errors()[0].startsWith(u"b.tsv:2:"));
}

TEST(TextCatalog, LanguageFileOverridesAndAdds) {
  TextCatalog texts;
  ASSERT_TRUE(texts.AddTable(kFixture, QStringLiteral("fixture")));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("QMK_LANG.SIB"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file starts with a byte order mark. The override gives CustNotFound an empty Italian text,
  // so Italian falls back to the new German text rather than keeping "Cliente non trovato". Logo
  // is an id the tables did not have, so it is added.
  file.write(QStringLiteral("\xFEFF[TMainForm]\ncustnotfound\tKunde fehlt\tNo customer\t\n"
                            "Logo\tSelvio\tSelvio\tSelvio\n")
                 .toUtf8());
  file.close();
  EXPECT_TRUE(texts.OverrideFromFile(path));
  EXPECT_EQ(texts.GetTextOrDefault(u"CustNotFound"), QStringLiteral("Kunde fehlt"));
  texts.SetLanguage(kLanguageItalian);
  EXPECT_EQ(texts.GetTextOrDefault(u"CustNotFound"), QStringLiteral("Kunde fehlt"));
  EXPECT_EQ(texts.GetTextOrDefault(u"Logo"), QStringLiteral("Selvio"));
  EXPECT_EQ(texts.WindowText(u"TTransForm", u"IDS_34"), QStringLiteral("Collegamento"));

  // A missing file returns false and leaves the overrides already applied in place.
  EXPECT_FALSE(texts.OverrideFromFile(dir.filePath(QStringLiteral("missing.SIB"))));
  EXPECT_EQ(texts.GetTextOrDefault(u"Logo"), QStringLiteral("Selvio"));
}

TEST(TextCatalog, EditionDecidesTheLanguageFile) {
  // The language file sits next to the executable, and its name depends on the edition.
  EXPECT_EQ(EditionLanguageFile(QStringLiteral("/opt/dravik/Dravik")),
            QStringLiteral("/opt/dravik/QMK_LANG.SIB"));
  EXPECT_EQ(EditionLanguageFile(QStringLiteral("/opt/selvio/Selvio")),
            QStringLiteral("/opt/selvio/ZRX_LANG.SIB"));
  // The edition is read from the executable's file name alone, in any letter case. A folder named
  // that way does not count.
  EXPECT_TRUE(IsOemEdition(QStringLiteral("/opt/x/MySelvio.exe")));
  EXPECT_TRUE(IsOemEdition(QStringLiteral("/usr/bin/selvio")));  // any letter case
  EXPECT_FALSE(IsOemEdition(QStringLiteral("/opt/Selvio/dravik")));  // the file name only
  EXPECT_EQ(LanguageName(1), QStringLiteral("Deutsch"));
  EXPECT_EQ(LanguageName(2), QStringLiteral("English"));
  EXPECT_EQ(LanguageName(3), QStringLiteral("Italiano"));
}

// ---- The program's own tables ------------------------------------------------------------

TEST(ProgramTexts, LoadWithoutFaults) {
  TextCatalog texts;
  EXPECT_TRUE(texts.LoadResources()) << texts.Errors().join(u'\n').toStdString();
  EXPECT_TRUE(texts.Contains(u"TMainForm", u"Connected"));
}

TEST(ProgramTexts, EveryEntryHasAllThreeLanguages) {
  TextCatalog texts;
  texts.LoadResources();
  for (const TextCatalog::Entry& entry : texts.Entries()) {
    for (int i = 0; i < kLanguageCount; ++i) {
      // The loop index is zero-based, while LanguageName takes 1-based numbers, hence i + 1.
      EXPECT_FALSE(entry.texts[static_cast<std::size_t>(i)].isEmpty())
          << "[" << entry.window.toStdString() << "] " << entry.id.toStdString() << " lacks "
          << LanguageName(i + 1).toStdString();
    }
  }
}

// Every id the code passes as a literal must be found, or the user would see "[Id]".
TEST(ProgramTexts, EveryIdUsedInTheCodeExists) {
  TextCatalog texts;
  texts.LoadResources();
  // This matches only a string literal passed as the sole argument, with or without the u prefix.
  // Ids built at run time are not checked.
  const QRegularExpression main_text(
      QStringLiteral(R"re(\bGetTextOrDefault\(\s*u?"([^"]*)"\s*\))re"));
  // The window is either a literal or the constant kMainWindowTexts. When the constant is used,
  // capture 1 stays null.
  const QRegularExpression window_text(QStringLiteral(
      R"re(\bWindowText\(\s*(?:u?"([^"]*)"|kMainWindowTexts)\s*,\s*u?"([^"]*)"\s*\))re"));
  const QDir source(QStringLiteral(DRAVIK_SOURCE_DIR));
  QStringList missing;
  int uses = 0;
  for (const char* folder : {"measurement", "platform", "plot", "masterdata", "app", "tools"}) {
    const QString path = source.filePath(QLatin1String(folder));
    // Folders that are absent are skipped. The uses counter below makes sure the scan found at
    // least one lookup.
    if (!QDir(path).exists()) continue;
    QDirIterator files(path, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString file_name = files.next();
      QFile file(file_name);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file_name.toStdString();
      const QString code = QString::fromUtf8(file.readAll());
      const auto check = [&](const QRegularExpressionMatch& match, const QString& window,
                             const QString& id) {
        ++uses;
        if (texts.Contains(window, id)) return;
        // The line number is found by counting the newlines before the match.
        const int line = code.left(match.capturedStart()).count(u'\n') + 1;
        missing.append(QStringLiteral("%1:%2: [%3] %4")
                           .arg(source.relativeFilePath(file_name))
                           .arg(line)
                           .arg(window, id));
      };
      for (const auto& m : main_text.globalMatch(code)) {
        check(m, kMainWindowTexts.toString(), m.captured(1));
      }
      for (const auto& m : window_text.globalMatch(code)) {
        // isNull, not isEmpty, tells an absent window group apart from a literal empty window
        // name.
        check(m, m.captured(1).isNull() ? kMainWindowTexts.toString() : m.captured(1),
              m.captured(2));
      }
    }
  }
  EXPECT_GT(uses, 0) << "the scan found no text lookups at all";
  EXPECT_TRUE(missing.isEmpty()) << "ids missing from resources/texts:\n"
                                 << missing.join(u'\n').toStdString();
}

}  // namespace
}  // namespace dravik
