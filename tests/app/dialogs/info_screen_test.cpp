/*
 * Tests the about box TInfoScreenForm against a TextCatalog: its built-in texts, a language-file
 * override that switches it to a partner logo, and its clickable links. URLs are captured through
 * the open_url dialog hook rather than opened. The override is written as a temporary language
 * file and applied with OverrideFromFile before the box is built.
 */
#include "app/dialogs/info_screen_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "app/dialogs/dialog_environment.h"
#include "measurement/util.h"
#include "platform/text_catalog.h"

namespace dravik {
namespace {

class InfoScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(texts_.LoadResources());
    ResetDialogs();
    // Records each URL and reports success, so no browser or mail program starts.
    Dialogs().open_url = [this](const QUrl& url) {
      opened_.append(url.toString());
      return true;
    };
  }
  void TearDown() override { ResetDialogs(); }

  TextCatalog texts_;
  QStringList opened_;
};

TEST_F(InfoScreenTest, TheBuiltInTextsShowTheMakersLogoAndTitle) {
  // Runs every language constant from German to Italian.
  for (int language = kLanguageGerman; language <= kLanguageItalian; ++language) {
    texts_.SetLanguage(language);
    TInfoScreenForm box(texts_);
    box.show();
    // Without an override, the second image carries the maker's logo and the first (partner) image
    // stays hidden.
    EXPECT_TRUE(box.Image2->isVisible());
    EXPECT_FALSE(box.Image1->isVisible());
    EXPECT_FALSE(box.Image2->pixmap().isNull());
    EXPECT_EQ(box.DBAdvSmoothLabel1->text(), QStringLiteral("Dravik"));
    EXPECT_EQ(box.InfoLabel->text(), texts_.GetTextOrDefault(u"ProgVersion") + GetExeVersion());
  }
}

TEST_F(InfoScreenTest, ALanguageFileWithAnotherLogoTextShowsThePartnersLogo) {
  // A logo text "ZRX" switches to the partner logo; an empty one is refused.
  for (const QByteArray& logo : {QByteArray("ZRX"), QByteArray()}) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ZRX_LANG.SIB"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One section line, then the key followed by three tab-separated texts.
    f.write("[TInfoScreenForm]\nLogo\t" + logo + "\t" + logo + "\t" + logo + "\n");
    f.close();
    TextCatalog texts;
    ASSERT_TRUE(texts.LoadResources());
    // An entry whose German text is empty is refused as a fault of the file; the built-in
    // text stays then.
    const bool taken = texts.OverrideFromFile(file);
    EXPECT_EQ(taken, !logo.isEmpty());
    TInfoScreenForm box(texts);
    box.show();
    EXPECT_EQ(box.Image1->isVisible(), taken) << logo.constData();
    EXPECT_EQ(box.DBAdvSmoothLabel1->text(),
              taken ? QStringLiteral("Selvio") : QStringLiteral("Dravik"));
  }
}

TEST_F(InfoScreenTest, LinksOpenTheWebSiteOrAMail) {
  TInfoScreenForm box(texts_);
  box.show();
  // The click order is labels 1, 2, 4 and 3; the first two open the web site and the last two open
  // the mail link.
  QTest::mouseClick(box.sLabel1, Qt::LeftButton);
  QTest::mouseClick(box.sLabel2, Qt::LeftButton);
  QTest::mouseClick(box.sLabel4, Qt::LeftButton);
  QTest::mouseClick(box.sLabel3, Qt::LeftButton);
  ASSERT_EQ(opened_.size(), 4);
  EXPECT_EQ(opened_[0], QStringLiteral(DRAVIK_WEB_SITE));
  EXPECT_EQ(opened_[1], QStringLiteral(DRAVIK_WEB_SITE));
  EXPECT_EQ(opened_[2], QStringLiteral("mailto:" DRAVIK_MAIL_ADDRESS));
  EXPECT_EQ(opened_[3], QStringLiteral("mailto:" DRAVIK_MAIL_ADDRESS));
}

TEST_F(InfoScreenTest, TheLogoClosesOnAClickAndOpensThePartnerOnADoubleClick) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("ZRX_LANG.SIB"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[TInfoScreenForm]\nLogo\tZRX\tZRX\tZRX\n");
  f.close();
  TextCatalog texts;
  ASSERT_TRUE(texts.LoadResources());
  ASSERT_TRUE(texts.OverrideFromFile(file));

  TInfoScreenForm box(texts);
  box.show();
  // The close triggered by a single click waits out the double-click interval. The double click
  // that follows within it opens the partner site instead, so after the wait the box is still
  // open.
  QTest::mouseClick(box.Image1, Qt::LeftButton);
  QTest::mouseDClick(box.Image1, Qt::LeftButton);
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  EXPECT_EQ(opened_, QStringList{QStringLiteral(DRAVIK_PARTNER_WEB_SITE)});
  EXPECT_TRUE(box.isVisible());

  QTest::mouseClick(box.Image1, Qt::LeftButton);
  // A lone click closes the box only after that interval, hence the wait, and accepts it.
  EXPECT_TRUE(QTest::qWaitFor([&box] { return !box.isVisible(); }));
  EXPECT_EQ(box.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace dravik
