// Every caption of the file windows exists in the three languages.
#include <gtest/gtest.h>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "app/files/list_files_form.h"
#include "app/files/list_sui_form.h"
#include "app/files/multi_diag_form.h"
#include "platform/text_catalog.h"
#include "support/fake_services.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

// The texts a window shows: its title, actions, labels, buttons and grid headers.
QStringList Captions(QWidget& window) {
  // The window title comes first, followed by each action, label, button and table header found
  // below the window.
  QStringList texts{window.windowTitle()};
  for (QAction* a : window.findChildren<QAction*>())
    texts << a->text();
  for (QLabel* l : window.findChildren<QLabel*>())
    texts << l->text();
  for (QPushButton* b : window.findChildren<QPushButton*>())
    texts << b->text();
  for (QTableView* t : window.findChildren<QTableView*>()) {
    // Each table's header captions are read from its model, one for each column.
    for (int c = 0; c < t->model()->columnCount(); ++c) {
      texts << t->model()->headerData(c, Qt::Horizontal).toString();
    }
  }
  return texts;
}

TEST(FileWindowsTexts, EveryCaptionIsTranslated) {
  TextCatalog texts;
  ASSERT_TRUE(texts.LoadResources()) << texts.Errors().join('\n').toStdString();
  // Each window is built after its language is set, so its captions come from that language's
  // texts.
  for (int language : {kLanguageGerman, kLanguageEnglish, kLanguageItalian}) {
    texts.SetLanguage(language);
    // Only the window texts themselves; the services answer the logic's ids.
    testing::FakeServices ui;
    testing::ScriptedPrompts prompts;
    // Both hook sets are empty, so no window depends on the main form.
    TListfilesForm browser(ui, prompts, texts, {});
    TListSUIForm gallery(ui, texts);
    TMultiDiagForm diagram(ui, texts, {});
    for (QWidget* window : {static_cast<QWidget*>(&browser), static_cast<QWidget*>(&gallery),
                            static_cast<QWidget*>(&diagram)}) {
      for (const QString& caption : Captions(*window)) {
        // A caption starting with '[' counts as untranslated, and the message names the caption.
        EXPECT_FALSE(caption.startsWith(QLatin1Char('['))) << caption.toStdString();
      }
    }
  }
  // Spot checks of three English texts, one from each window family, including a text that keeps
  // its leading space.
  texts.SetLanguage(kLanguageEnglish);
  EXPECT_EQ(texts.WindowText(u"TListfilesForm", u"DelMarkedFiles2"), " checked file(s)?");
  EXPECT_EQ(texts.WindowText(u"TListSUIForm", u"MoreThan100Files"),
            "Directory contains more than 100 files! Continue anyway?");
  EXPECT_EQ(texts.WindowText(u"TMainForm", u"ValNotValid"), "New value is not allowed!");
}

}  // namespace
}  // namespace dravik
