/*
 * Tests the main window's three-panel status bar. Panels 1 and 2 have fixed design widths and
 * panel 0 takes the rest. Panel 0 repaints at once without running other queued events. Temporary
 * hints cover panel 0 only. Panels widen to fit a text but never go below their design width, and
 * panel numbers outside 0 to 2 are ignored. EventCounter counts one event type as an event filter,
 * and Receiver counts User events posted to itself.
 */
#include "platform/gui/status_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>

namespace dravik {
namespace {

// Counts the events of one type an object receives.
class EventCounter : public QObject {
 public:
  explicit EventCounter(QEvent::Type type) : type_(type) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count;
    // Returning false passes the event on to its target, so counting does not alter the widget's
    // behaviour.
    return false;
  }
  int count = 0;

 private:
  QEvent::Type type_;
};

class Receiver : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) ++delivered;
    return QObject::event(event);
  }
  int delivered = 0;
};

class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(900, 300);
    bar = new MainStatusBar;
    window.setStatusBar(bar);
    window.show();
    // Lets layout and the first show settle so widths and positions are final before any check.
    QApplication::processEvents();
  }
  QMainWindow window;
  MainStatusBar* bar = nullptr;
};

TEST_F(StatusBarTest, HasThreePanelsOfTheirWidths) {
  ASSERT_NE(bar->Panel(0), nullptr);
  EXPECT_EQ(bar->Panel(1)->width(), 200);
  EXPECT_EQ(bar->Panel(2)->width(), 140);
  EXPECT_TRUE(bar->Panel(2)->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(bar->Panel(2)->frameShadow(), QFrame::Raised);
  EXPECT_LT(bar->Panel(0)->x(), bar->Panel(1)->x());
  EXPECT_LT(bar->Panel(1)->x(), bar->Panel(2)->x());
  EXPECT_EQ(bar->Panel(3), nullptr);
  // Indices outside 0 to 2 give null rather than a panel.
  EXPECT_EQ(bar->Panel(-1), nullptr);
}

TEST_F(StatusBarTest, PanelZeroRepaintsAtOnceWithoutRunningOtherEvents) {
  EventCounter paints(QEvent::Paint);
  bar->Panel(0)->installEventFilter(&paints);
  Receiver receiver;
  // A User event queued before the call shows whether SetPanelText spins the event loop; it must
  // still be undelivered afterwards.
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));

  bar->SetPanelText(0, QStringLiteral("Datei wird gelesen ..."));

  // At least one Paint reached panel 0 synchronously during SetPanelText.
  EXPECT_GE(paints.count, 1);        // painted already
  EXPECT_EQ(receiver.delivered, 0);  // nothing else ran meanwhile
  EXPECT_EQ(bar->PanelText(0), QStringLiteral("Datei wird gelesen ..."));
  QApplication::processEvents();
  EXPECT_EQ(receiver.delivered, 1);
}

TEST_F(StatusBarTest, LongTextsDoNotWidenTheWindow) {
  const int width = window.width();
  bar->SetPanelText(0, QString(500, u'x'));
  QApplication::processEvents();
  // A 500-character text in panel 0 must not enlarge the window through the status bar's size
  // hint.
  EXPECT_EQ(window.width(), width);
}

TEST_F(StatusBarTest, HintsCoverPanelZeroOnly) {
  bar->SetPanelText(0, QStringLiteral("Version 1.0"));
  bar->SetPanelText(2, QStringLiteral("Nicht verbunden"));
  bar->showMessage(QStringLiteral("Messung speichern"));
  // A temporary message hides panel 0 only. Clearing the message shows panel 0 again with its
  // earlier text intact.
  EXPECT_FALSE(bar->Panel(0)->isVisible());
  EXPECT_TRUE(bar->Panel(1)->isVisible());
  EXPECT_TRUE(bar->Panel(2)->isVisible());
  bar->clearMessage();
  EXPECT_TRUE(bar->Panel(0)->isVisible());
  EXPECT_EQ(bar->PanelText(0), QStringLiteral("Version 1.0"));
}

TEST_F(StatusBarTest, PanelsWidenForTextsThatWouldNotFitButNeverNarrow) {
  bar->FitPanelTo(1, QStringLiteral("U=1"));
  // A short text leaves the 200-pixel design width unchanged.
  EXPECT_EQ(bar->Panel(1)->width(), 200);
  const QString readout = QStringLiteral("Posizione del cursore: U=-1000.0V  I=-100.00A");
  bar->FitPanelTo(1, readout);
  bar->SetPanelText(1, readout);
  QApplication::processEvents();
  const QLabel& panel = *bar->Panel(1);
  EXPECT_GT(panel.width(), 200);
  // Once widened, the panel's contents rect holds the whole readout.
  EXPECT_GE(panel.contentsRect().width(), panel.fontMetrics().horizontalAdvance(readout));
  bar->FitPanelTo(1, QStringLiteral("U=1"));
  // Fitting a short text again returns the panel to 200, so the design width is the floor rather
  // than the widest text seen so far.
  EXPECT_EQ(bar->Panel(1)->width(), 200);
  bar->FitPanelTo(2, QString(60, u'x'));
  EXPECT_GT(bar->Panel(2)->minimumWidth(), 140);
  bar->FitPanelTo(0, QString(60, u'x'));  // panel 0 takes what is left anyway
  // Panel 0's minimum stays at 100 because it stretches to fill the remaining width anyway.
  EXPECT_EQ(bar->Panel(0)->minimumWidth(), 100);
}

TEST_F(StatusBarTest, OtherPanelsTakeTheirTexts) {
  bar->SetPanelText(1, QStringLiteral("U = 12.3 V  I = 4.5 A"));
  bar->SetPanelText(2, QStringLiteral("Nicht verbunden (COM3)"));
  bar->SetPanelText(7, QStringLiteral("ignored"));
  EXPECT_EQ(bar->PanelText(1), QStringLiteral("U = 12.3 V  I = 4.5 A"));
  EXPECT_EQ(bar->PanelText(2), QStringLiteral("Nicht verbunden (COM3)"));
  // An invalid panel index reads back as an empty text.
  EXPECT_EQ(bar->PanelText(7), QString());
}

}  // namespace
}  // namespace dravik
