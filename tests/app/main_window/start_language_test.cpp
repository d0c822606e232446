// A start in the language of the settings file: every window built at the start, the print
// preview beside the main window included, and the report preview speak it from the first
// moment on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_window/main_form.h"
#include "app/plugged_windows.h"
#include "app/reports/report_commands.h"
#include "masterdata/data_module.h"
#include "measurement/defines.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/status_bar.h"
#include "platform/report/page_printer.h"
#include "platform/report/report_preview.h"
#include "platform/text_catalog.h"
#include "plot/print_dialog.h"
#include "support/plugged_main_window.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

QString Plain(QString text) {
  return text.remove(u'&').trimmed();
}

// Texts that are German only: their English differs and is no English text of its own.
QSet<QString> GermanOnlyTexts(const TextCatalog& catalog) {
  QSet<QString> german;
  QSet<QString> english;
  for (const TextCatalog::Entry& e : catalog.Entries()) {
    if (e.texts[1].isEmpty()) continue;  // shown in German in every language
    english.insert(Plain(e.texts[1]));
    if (Plain(e.texts[0]) != Plain(e.texts[1])) german.insert(Plain(e.texts[0]));
  }
  german.remove(QString());
  for (const QString& t : english)
    german.remove(t);
  return german;
}

// Every text a window shows: captions, labels, buttons, lists, hints, menus, grid headings.
void CollectTexts(QWidget* w, QStringList& out) {
  const auto add = [&out, w](const QString& text) {
    if (!Plain(text).isEmpty())
      out << QStringLiteral("%1 (%2 %3)")
                 .arg(Plain(text), w->metaObject()->className(), w->objectName());
  };
  if (w->isWindow()) add(w->windowTitle());
  add(w->toolTip());
  for (QAction* a : w->actions()) {
    add(a->text());
    add(a->toolTip());
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
  if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
  if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
  if (auto* e = qobject_cast<QLineEdit*>(w)) add(e->placeholderText());
  if (auto* m = qobject_cast<QMenu*>(w)) add(m->title());
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    for (int k = 0; k < c->count(); ++k)
      add(c->itemText(k));
  }
  if (auto* t = qobject_cast<QTabWidget*>(w)) {
    for (int k = 0; k < t->count(); ++k)
      add(t->tabText(k));
  }
  if (auto* v = qobject_cast<QAbstractItemView*>(w); v != nullptr && v->model() != nullptr) {
    const QAbstractItemModel& m = *v->model();
    for (int c = 0; c < m.columnCount(); ++c)
      add(m.headerData(c, Qt::Horizontal).toString());
    for (int r = 0; r < std::min(m.rowCount(), 100); ++r) {
      add(m.headerData(r, Qt::Vertical).toString());
      for (int c = 0; c < std::min(m.columnCount(), 20); ++c)
        add(m.index(r, c).data().toString());
    }
  }
  for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    CollectTexts(child, out);
}

// Shown texts that are, or contain, a German-only text (a longer one: short words such as
// "Start" may belong to another text).
QStringList GermanIn(const QStringList& shown, const QSet<QString>& german) {
  QStringList found;
  for (const QString& s : shown) {
    const QString text = s.section(QStringLiteral(" ("), 0, 0);
    for (const QString& g : german) {
      if (text == g || (g.size() >= 10 && text.contains(g))) {
        found << s + QStringLiteral(" <- \"") + g + u'"';
        break;
      }
    }
  }
  return found;
}

class StartLanguageTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    options_.arguments = {kSample};
    QFile ini(Path("config/Quellhaus/Dravik/Dravik.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[OPTIONS]\nLANG=2\n");
  }
};

TEST_F(StartLanguageTest, InEnglishNoWindowOfTheStartShowsGerman) {
  // Built in the order of the program's start.
  testing::PluggedMainWindow main(options_);
  TMainForm& form = main.Form();
  TMFPrintDlg print_dialog(&form.Services(), nullptr, &form);
  MFPrintDlg = &print_dialog;
  ASSERT_TRUE(main.Show());
  ASSERT_EQ(form.Texts().Language(), kLanguageEnglish);
  const int points = form.State().MessDaten02.AnzDaten;  // a packed field: read by value
  ASSERT_GT(points, 0);

  QStringList shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    CollectTexts(w, shown);
  main.Windows().Reports().Context().show_preview = [&shown](ReportPreview& preview) {
    CollectTexts(&preview, shown);
  };
  form.DruckBtn->trigger();

  const QSet<QString> german = GermanOnlyTexts(form.Texts());
  ASSERT_TRUE(german.contains(QStringLiteral("Druck-Dialog")));
  const QStringList found = GermanIn(shown, german);
  EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
  EXPECT_EQ(print_dialog.windowTitle().toStdString(), "Print dialog");
  EXPECT_FALSE(shown.filter(QStringLiteral("Printer setup")).isEmpty());
  EXPECT_TRUE(form.Status1->PanelText(0).startsWith(u"Program version "));
  EXPECT_FALSE(shown.filter(QStringLiteral("Result of KYVO Power Measurement")).isEmpty());
  MFPrintDlg = nullptr;
  EXPECT_TRUE(form.close());
}

}  // namespace
}  // namespace dravik
