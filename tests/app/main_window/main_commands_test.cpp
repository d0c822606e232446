/*
 * Tests the main window's command handlers on a fully plugged main window. Start opens it,
 * optionally with the sample file and with a callback that replaces seams or handlers before the
 * window shows. Tests find menus and actions by their captioned ids and emit aboutToShow so that
 * menus refresh their enabled states. They then trigger actions or call handlers directly. Message
 * boxes are answered ahead of time through prompts_, and each answer names a text the message must
 * contain. The tests cover enabling of file and edit commands, wheel blocking, hiding of the tool
 * bar, printer setup, help, registration prompts and opening dialogs.
 */
#include "app/main_window/main_commands.h"
#include "app/dialogs/dialog_commands.h"
#include "app/plugged_windows.h"
#include "platform/report/page_printer.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include "app/dialogs/get_param_form.h"
#include "app/dialogs/help_window.h"
#include "app/dialogs/mess_daten_liste_form.h"
#include "app/main_window/main_form.h"
#include "app/main_window/result_grid_view.h"
#include "app/reports/report_commands.h"
#include "masterdata/data_module.h"
#include "masterdata/wait_form.h"
#include "measurement/defines.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/status_bar.h"
#include "platform/text_catalog.h"
#include "plot/xy_plot_widget.h"
#include "support/plugged_main_window.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

// Loading this sample gives the form measurement points, which the commands that need data wait
// for.
const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

// Counts Setup calls and reports "Office" as its name after the first one. A test can thus tell
// whether setup was reached without a real printer. installed decides what HasPrinter answers.
class FakeReportPrinter final : public PagePrinter {
 public:
  QPrinter printer;
  bool installed = true;
  int setups = 0;
  bool HasPrinter() const override { return installed; }
  bool Setup(QWidget*) override {
    ++setups;
    name_ = QStringLiteral("Office");
    return true;
  }
  QString PrinterName() const override { return name_; }
  QPrinter& Printer() override { return printer; }

 private:
  QString name_;
};

class MainCommandsTest : public testing::MainWindowTest {
 protected:
  // A missing id fails the test but still returns null, so calling through the result would crash
  // the rest of the test.
  QAction* Action(const char* id) {
    auto* a = qobject_cast<QAction*>(main_->Form().CaptionedObject(QString::fromLatin1(id)));
    EXPECT_NE(a, nullptr) << id;
    return a;
  }
  QMenu* Menu(const char* id) {
    // Not checked; null when the id is missing or names something that is not a menu.
    return qobject_cast<QMenu*>(main_->Form().CaptionedObject(QString::fromLatin1(id)));
  }
  void Focus(QWidget* widget) {
    // The main window is activated before the focus is set, and pending events are processed, so
    // the focus change has arrived before a menu reads it.
    QApplication::setActiveWindow(&main_->Form());
    widget->setFocus();
    QApplication::processEvents();
  }
};

TEST_F(MainCommandsTest, SaveAsAndPrintNeedPointsAndExportIsAlwaysThere) {
  struct Case {
    bool loaded;
    bool save_plugged;
    bool save_as;
  };
  // Save as needs both loaded points and a plugged save handler. Print and the save button need
  // only loaded points. Export is always on.
  for (const Case c : {Case{false, false, false}, Case{false, true, false},
                       Case{true, false, false}, Case{true, true, true}}) {
    SCOPED_TRACE(::testing::Message() << c.loaded << c.save_plugged);
    int saves = 0;
    // The callback runs before the window shows, so the handler is set or cleared before any
    // enabling happens.
    TMainForm& form = Start(c.loaded ? QStringList{kSample} : QStringList{}, [&](TMainForm& f) {
      if (c.save_plugged) {
        f.Commands().SaveBtnClick = [&saves] { ++saves; };
      } else {
        f.Commands().SaveBtnClick = nullptr;
      }
    });
    // Emitting aboutToShow refreshes the enabled states just as opening the menu would.
    emit Menu("Datei2")->aboutToShow();
    EXPECT_EQ(Action("Speichernals1")->isEnabled(), c.save_as);
    EXPECT_EQ(Action("Drucken1")->isEnabled(), c.loaded);
    EXPECT_TRUE(Action("Export1")->isEnabled());  // the export dialog takes files of its own
    EXPECT_EQ(form.SaveBtn->isEnabled(), c.loaded);
    EXPECT_EQ(form.DruckBtn->isEnabled(), c.loaded);
    EXPECT_TRUE(form.ExportBtn->isEnabled());
    if (c.save_as) {
      Action("Speichernals1")->trigger();
      EXPECT_EQ(saves, 1);
    }
    // The window is destroyed so that the next case starts a fresh one.
    main_.reset();
  }
}

TEST_F(MainCommandsTest, TheEditMenuCopiesFromTheRemarkAndEditsOnlyWhereWritable) {
  plug_windows_ = false;  // the remark box stays read-only
  TMainForm& form = Start({kSample});
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  // Parented to Panel1, the edit belongs to the main window, so it can take the focus inside the
  // form.
  auto* box = new QLineEdit(QStringLiteral("typed text"), form.Panel1);  // a writable edit
  box->show();

  Focus(form.sp_XYPlot1);  // no edit
  emit Menu("Bearbeiten1")->aboutToShow();
  EXPECT_FALSE(Action("Ausschneiden1")->isEnabled());
  EXPECT_FALSE(Action("Kopieren1")->isEnabled());
  EXPECT_FALSE(Action("Einfgen1")->isEnabled());

  form.Memo1->setPlainText(QStringLiteral("remark"));
  Focus(form.Memo1);
  form.Memo1->selectAll();
  emit Menu("Bearbeiten1")->aboutToShow();
  EXPECT_FALSE(Action("Ausschneiden1")->isEnabled());  // read-only
  EXPECT_TRUE(Action("Kopieren1")->isEnabled());
  EXPECT_FALSE(Action("Einfgen1")->isEnabled());
  Action("Kopieren1")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("remark"));
  // Calling the handler directly gets past the disabled action; the read-only remark still keeps
  // its text.
  form.Commands().Ausschneiden1Click();
  EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("remark"));

  Focus(box);
  // The selection covers "typed". Cutting leaves " text", and pasting at position 0 puts the word
  // back.
  box->setSelection(0, 5);
  emit Menu("Bearbeiten1")->aboutToShow();
  EXPECT_TRUE(Action("Ausschneiden1")->isEnabled());
  EXPECT_TRUE(Action("Einfgen1")->isEnabled());
  Action("Ausschneiden1")->trigger();
  EXPECT_EQ(box->text(), QStringLiteral(" text"));
  box->setCursorPosition(0);
  Action("Einfgen1")->trigger();
  EXPECT_EQ(box->text(), QStringLiteral("typed text"));

  // An empty clipboard disables paste even with a writable edit focused.
  QGuiApplication::clipboard()->clear();
  emit Menu("Bearbeiten1")->aboutToShow();
  EXPECT_FALSE(Action("Einfgen1")->isEnabled());
}

TEST_F(MainCommandsTest, TheWheelScrollsNoControlOfTheMainWindow) {
  TMainForm& form = Start({kSample});
  form.Memo1->setPlainText(QString(QStringLiteral("line\n")).repeated(200));
  QPlainTextEdit outside;  // another window's control scrolls as usual
  outside.setPlainText(form.Memo1->toPlainText());
  // Small enough that 200 lines overflow, so a wheel step can move the scroll bar.
  outside.resize(200, 60);
  outside.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&outside));
  const auto wheel = [](QWidget* target) {
    const QPointF at(10, 10);
    // An angle delta of -120 is one notch downward, sent straight to the viewport, where scroll
    // areas take wheel events.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  };
  for (QAbstractScrollArea* area : {static_cast<QAbstractScrollArea*>(form.Memo1),
                                    static_cast<QAbstractScrollArea*>(form.AdvStringGrid1),
                                    static_cast<QAbstractScrollArea*>(&outside)}) {
    // Each area starts at the top, so any value above zero afterwards means the wheel scrolled it.
    area->verticalScrollBar()->setValue(0);
    wheel(area->viewport());
  }
  EXPECT_EQ(form.Memo1->verticalScrollBar()->value(), 0);
  EXPECT_EQ(form.AdvStringGrid1->verticalScrollBar()->value(), 0);
  EXPECT_GT(outside.verticalScrollBar()->value(), 0);
}

TEST_F(MainCommandsTest, TheInstrumentToolBarHidesOnceTheMouseLeftItForTheOtherControls) {
  int dialogs = 0;
  TMainForm& form = Start({}, [&dialogs](TMainForm& f) {
    f.Seams.open_measurement_dialog = [&dialogs] { ++dialogs; };
  });
  QToolBar* bar = form.ToolBar3;
  QWidget* save = form.ToolBar2->widgetForAction(form.SaveBtn);
  QWidget* kyvo = form.ToolBar1->widgetForAction(Action("ToolButton2"));
  const auto move_over = [](QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  };

  bar->show();
  // ToolBar3Entered marks that the mouse has been over the bar. Before that, a move over another
  // control leaves the bar shown.
  form.ToolBar3Entered = false;
  move_over(save, QPoint(2, 2));
  EXPECT_TRUE(bar->isVisible());  // not yet entered
  form.ToolBar3Entered = true;
  move_over(save, QPoint(2, 2));
  EXPECT_FALSE(bar->isVisible());

  bar->show();
  bar->raise();
  // A point near the bar's top left, mapped from form coordinates into the tool button's. The move
  // is reported to another control but lies over the bar, so the bar stays shown.
  const QPoint inside_bar = kyvo->mapFrom(&form, bar->geometry().topLeft() + QPoint(2, 2));
  move_over(kyvo, inside_bar);
  EXPECT_TRUE(bar->isVisible());
  move_over(kyvo, QPoint(-200, -200));
  EXPECT_FALSE(bar->isVisible());

  bar->show();
  // Starting a measurement hides the bar and opens the dialog through its seam exactly once.
  Action("MessungaufKYVOstarten1")->trigger();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(dialogs, 1);
}

TEST_F(MainCommandsTest, PrinterSetUpChoosesTheReportsPrinterOrSaysThereIsNone) {
  Start();
  auto printer = std::make_unique<FakeReportPrinter>();
  // The reference is taken before ownership moves to the reports, so the test can still change and
  // read the fake.
  FakeReportPrinter& fake = *printer;
  main_->Windows().Reports().SetReportPrinter(std::move(printer));
  fake.installed = false;
  // With no printer, a message naming the missing printer is shown and Setup is never called.
  prompts_.AnswerMessage(mrOk, QStringLiteral("Kein Drucker"));
  Action("Druckereinrichtung2")->trigger();
  EXPECT_EQ(fake.setups, 0);
  fake.installed = true;
  Action("Druckereinrichtung2")->trigger();
  EXPECT_EQ(main_->Windows().Reports().ReportPrinter1()->PrinterName(), QStringLiteral("Office"));
  // After setup the report context prints on the same printer object.
  EXPECT_EQ(main_->Windows().Reports().Context().printer, &fake);  // the report prints there
}

TEST_F(MainCommandsTest, HelpOpensTheGuideAtTheFocusedPlaceAndClosesWithTheWindow) {
  TMainForm& form = Start({kSample});
  form.Texts().SetLanguage(kLanguageEnglish);
  Action("Inhalt2")->trigger();
  HelpWindow* help = main_->Windows().Dialogs().Help();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  // English selects the English help page from the resources.
  EXPECT_EQ(help->Browser->source().toString(), QStringLiteral("qrc:/help/en.html"));
  EXPECT_TRUE(help->Browser->toPlainText().contains(QStringLiteral("Module database")));
  help->grab().save(QStringLiteral("/tmp/dravik-help.png"));

  EXPECT_EQ(form.Commands().HelpSectionOf(form.Memo1), QStringLiteral("remark"));
  // The grid maps to its section through its viewport, the widget that holds the focus in a scroll
  // area. A null widget has no section.
  EXPECT_EQ(form.Commands().HelpSectionOf(form.AdvStringGrid1->viewport()),
            QStringLiteral("results"));
  EXPECT_EQ(form.Commands().HelpSectionOf(form.sp_XYPlot1), QStringLiteral("diagram"));
  EXPECT_EQ(form.Commands().HelpSectionOf(nullptr), QString());
  Focus(form.Memo1);
  help->Browser->verticalScrollBar()->setValue(0);
  // With the remark focused, searching scrolls the guide from the top to the remark section.
  Action("Suchen3")->trigger();
  const int remark = help->Browser->verticalScrollBar()->value();
  EXPECT_GT(remark, 0);

  form.Texts().SetLanguage(kLanguageGerman);
  QEvent change(QEvent::LanguageChange);
  // A LanguageChange event makes the help window load the German page.
  QApplication::sendEvent(help, &change);
  EXPECT_EQ(help->Browser->source().toString(), QStringLiteral("qrc:/help/de.html"));
  EXPECT_TRUE(help->Browser->toPlainText().contains(QStringLiteral("Modul-Datenbank")));

  // The help window is closed together with the main window.
  form.close();
  EXPECT_FALSE(help->isVisible());
}

TEST_F(MainCommandsTest, RegisteringAsksBeforeItReplacesAnotherProgram) {
  TMainForm& form = Start();
  FileTypeRegistration& reg = form.Commands().Registration;
  // Only user folders are set; the system folder lists are empty.
  reg.folders = {dir_.filePath("xdg/data"), dir_.filePath("xdg/config"), {}, {}};
  reg.mime_type_of = [](const QString&) { return QStringLiteral("application/x-kyvo"); };
  int runs = 0;
  // Always succeeds and counts runs, so the test can see whether registration reached the tools.
  reg.run_tool = [&runs](const QString&, const QStringList&) { return ++runs > 0; };
  ASSERT_TRUE(QDir().mkpath(dir_.filePath("xdg/data/applications")));
  QFile other(dir_.filePath("xdg/data/applications/other.desktop"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  // The other program's path has a space and is quoted, and so is %f. The lookup must strip both.
  other.write("[Desktop Entry]\nExec=\"/opt/other viewer\" \"%f\"\n");
  other.close();
  ASSERT_TRUE(QDir().mkpath(dir_.filePath("xdg/config")));
  QFile list(dir_.filePath("xdg/config/mimeapps.list"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("[Default Applications]\napplication/x-kyvo=other.desktop;\n");
  list.close();

  // The question must name the program it would replace. Answering no leaves the association alone
  // and runs no tool.
  prompts_.AnswerMessage(mrNo, QStringLiteral("/opt/other viewer\n"));
  Action("DateiverknpfungfrSUIregistrieren1")->trigger();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(reg.GetAssociatedProgram(QStringLiteral("SUI")), QStringLiteral("/opt/other viewer"));

  // After yes, a success message follows, and the type now leads to this program's own path.
  prompts_.AnswerMessage(mrYes).AnswerMessage(mrOk, QStringLiteral("Verknüpfung wurde erzeugt"));
  Action("DateiverknpfungfrSUIregistrieren1")->trigger();
  EXPECT_EQ(reg.GetAssociatedProgram(QStringLiteral("SUI")), options_.program_path);

  // Failing tools make registration fail, and the user is told the link was not created.
  reg.run_tool = [](const QString&, const QStringList&) { return false; };
  prompts_.AnswerMessage(mrYes).AnswerMessage(mrOk, QStringLiteral("nicht erzeugt"));
  Action("DateiverknpfungfrSUIregistrieren1")->trigger();
}

TEST_F(MainCommandsTest, TheModuleDatabaseOpensThroughItsSeamBehindTheWaitWindow) {
  int opened = 0;
  bool waiting_shown = false;
  TMainForm& form = Start({}, [&](TMainForm& f) {
    // The seam records whether the wait window is visible during the call and returns no module,
    // as if the user cancelled.
    f.Seams.choose_module = [&]() -> std::optional<ChosenModule> {
      ++opened;
      waiting_shown = TWaitForm::Get(nullptr).isVisible();
      return std::nullopt;
    };
  });
  ASSERT_TRUE(Action("ToolButton5")->isEnabled());
  Action("ModulDatenbankbearbeiten1")->trigger();
  Action("ToolButton5")->trigger();
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(waiting_shown);
  // Once both openings end, the wait window is hidden again and no override cursor is left behind.
  EXPECT_FALSE(TWaitForm::Get(nullptr).isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  (void)form;
}

TEST_F(MainCommandsTest, CalculatorAndPointListTakeTheMeasurementShown) {
  // No module database: the calculator's module button stays off.
  TMainForm& form = Start({kSample}, [](TMainForm& f) { f.Seams.choose_module = nullptr; });
  // The zero timer fires from inside the event loop that runs while the calculator is open, so the
  // checks see the open dialog. accept then closes it.
  QTimer::singleShot(0, [&form, this] {
    TGetParamForm* calc = main_->Windows().Dialogs().GetParamForm();
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->Logic().UocEdit,
              QLocale().toString(form.State().Uoc0, 'f', 2).remove(QLocale().groupSeparator()));
    EXPECT_FALSE(calc->sBitBtn1->isEnabled());  // no module database plugged in
    calc->accept();
  });
  Action("ToolButton3")->trigger();

  Action("Messdatenlisteanzeigen1")->trigger();
  TMessDatenListeForm* list = main_->Windows().Dialogs().MessDatenListeForm();
  ASSERT_NE(list, nullptr);
  // The point list has two rows beyond the number of points.
  EXPECT_EQ(list->StringGrid1->rowCount(), form.State().MessDaten02.AnzDaten + 2);

  // This command is not available yet and only shows a message saying so.
  prompts_.AnswerMessage(mrOk, QStringLiteral("Function not yet available!"));
  form.Commands().DiesesModulzurDatenbankhinzufgen1Click();
}

}  // namespace
}  // namespace dravik
