/*
 * Tests that switching the program's language also switches the texts of Qt's own dialogs.
 * QtTranslationFile gives the qtbase catalogue path for German and Italian and an empty path for
 * English. SwitchLanguage sets the text catalogue's language, and the test checks both catalogue
 * and dialog texts after each switch.
 */
#include "platform/gui/language_switch.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "platform/text_catalog.h"

namespace dravik {
namespace {

// Qt's own dialogs follow the program's language: German and Italian from the catalogues
// Debian installs with qt6-translations-l10n (scripts/install-deps), English built in.
TEST(QtTranslations, FileDialogsAndStandardButtonsSpeakTheChosenLanguage) {
  for (int language : {kLanguageGerman, kLanguageItalian}) {
    // The test is skipped rather than failed when a catalogue file is not installed on the
    // machine.
    if (!QFileInfo::exists(QtTranslationFile(language)))
      GTEST_SKIP() << QtTranslationFile(language).toStdString() << " is not installed";
  }
  TextCatalog texts;
  ASSERT_TRUE(texts.LoadResources());
  QFileDialog files(nullptr, QStringLiteral("Dateien"), QString(),
                    QStringLiteral("SUI-Dateien (*.SUI)"));
  // The non-native dialog is needed so its button box can be found as a child widget.
  files.setOption(QFileDialog::DontUseNativeDialog);
  QMessageBox question;
  question.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  const auto cancel = [&files] {
    return files.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
  };
  const auto yes = [&question] { return question.button(QMessageBox::Yes)->text(); };

  struct Case {
    int language;
    const char* cancel;
    const char* yes;
  };
  // The last case goes back to German after English and Italian, checking that German texts return
  // after a switch away.
  const Case cases[] = {
      {kLanguageGerman, "Abbrechen", "&Ja"},
      {kLanguageEnglish, "Cancel", "&Yes"},
      {kLanguageItalian, "Annulla", "&Sì"},
      {kLanguageGerman, "Abbrechen", "&Ja"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    SwitchLanguage(texts, c.language);
    EXPECT_EQ(texts.Language(), c.language);
    EXPECT_EQ(cancel(), QString::fromUtf8(c.cancel));
    EXPECT_EQ(yes(), QString::fromUtf8(c.yes));
  }
  // Ends on German so the application-wide Qt translation is left in German after this test.
  SwitchLanguage(texts, kLanguageGerman);
}

TEST(QtTranslations, EnglishNeedsNoCatalogue) {
  EXPECT_TRUE(QtTranslationFile(kLanguageEnglish).isEmpty());
  EXPECT_TRUE(QtTranslationFile(kLanguageGerman).endsWith(u"qtbase_de.qm"));
  EXPECT_TRUE(QtTranslationFile(kLanguageItalian).endsWith(u"qtbase_it.qm"));
  // Language number 0 is none of the three known languages and falls back to the German catalogue.
  EXPECT_TRUE(QtTranslationFile(0).endsWith(u"qtbase_de.qm"));  // any other number: German
}

}  // namespace
}  // namespace dravik
