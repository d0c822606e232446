/*
 * Tests a notification balloon that sits over a host widget. It shows one message at a time and
 * keeps the others pending. It derives each message's display time from the text length and drops
 * blank messages. It sits at the host's top-right corner and moves when the host resizes, rolls in
 * from the right edge and paints fixed colours and a fixed font. The fixture shows an 800×600 host
 * and sets the roll duration to zero, so each message is placed at once and its display timer is
 * already running when AddMessage returns.
 */
#include "platform/gui/balloon_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

namespace dravik {
namespace {

class BalloonBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(800, 600);
    host.show();
    balloons = new BalloonBox(&host);
    // With a zero roll the balloon goes straight to its shown position. RollsInFromTheRightEdge
    // sets 250 ms to check the opposite case, where the timer waits.
    balloons->SetRollDuration(0);
  }
  QWidget host;
  BalloonBox* balloons = nullptr;
};

// The table pins a stepped curve. Up to 20 characters stay at the 2000 ms floor, 45 characters
// give 3000 ms, and 70 or more are capped at 4000 ms.
TEST(BalloonBox, DisplayTimeGrowsWithTheTextWithinTwoToFourSeconds) {
  const struct {
    int length;
    int ms;
  } cases[] = {{1, 2000}, {20, 2000}, {45, 3000}, {70, 4000}, {500, 4000}};
  for (const auto& c : cases)
    EXPECT_EQ(BalloonBox::DisplayMs(QString(c.length, u'x')), c.ms);
}

TEST_F(BalloonBoxTest, MessagesWaitTheirTurn) {
  balloons->AddMessage(QStringLiteral("erste"));
  balloons->AddMessage(QStringLiteral("zweite"));
  balloons->AddMessage(QStringLiteral("dritte"));
  EXPECT_TRUE(balloons->Showing());
  EXPECT_TRUE(balloons->isVisible());
  EXPECT_EQ(balloons->CurrentText(), QStringLiteral("erste"));
  EXPECT_EQ(balloons->PendingCount(), 2);
  EXPECT_TRUE(balloons->DisplayTimerActive());
  // "erste" has five characters, which falls in the range the table maps to the minimum display
  // time.
  EXPECT_EQ(balloons->CurrentDisplayMs(), BalloonBox::kMinDisplayMs);

  balloons->DismissCurrent();
  EXPECT_EQ(balloons->CurrentText(), QStringLiteral("zweite"));
  balloons->DismissCurrent();
  EXPECT_EQ(balloons->CurrentText(), QStringLiteral("dritte"));
  EXPECT_EQ(balloons->PendingCount(), 0);
  balloons->DismissCurrent();
  EXPECT_FALSE(balloons->Showing());
  EXPECT_FALSE(balloons->isVisible());
  // Dismissing when nothing is shown and the queue is empty must change nothing.
  balloons->DismissCurrent();  // nothing left: no effect
  EXPECT_FALSE(balloons->Showing());
}

TEST_F(BalloonBoxTest, BlankMessagesAreIgnored) {
  balloons->AddMessage(QString());
  // Whitespace alone counts as blank, like an empty string, so neither starts a balloon.
  balloons->AddMessage(QStringLiteral("  "));
  EXPECT_FALSE(balloons->Showing());
}

TEST_F(BalloonBoxTest, StandsAtTheTopRightAndFollowsTheWindow) {
  balloons->AddMessage(QStringLiteral("3 Messdateien wurden exportiert."));
  const QRect shown = balloons->geometry();
  EXPECT_GT(shown.left(), host.width() / 2);
  EXPECT_LE(shown.right(), host.width());
  EXPECT_LT(shown.top(), 20);
  EXPECT_GE(shown.top(), 0);
  EXPECT_TRUE(balloons->testAttribute(Qt::WA_TransparentForMouseEvents));

  host.resize(1000, 600);
  // The resize reaches the balloon through the event loop, so processEvents must run before the
  // check. Widening the host by 200 pixels moves the balloon's right edge by the same 200.
  QApplication::processEvents();
  EXPECT_EQ(balloons->geometry().right() - shown.right(), 200);
}

TEST_F(BalloonBoxTest, RollsInFromTheRightEdge) {
  balloons->SetRollDuration(250);
  balloons->AddMessage(QStringLiteral("Rolling"));
  // With a nonzero roll the balloon starts off screen, its left edge at the host's right edge. The
  // display timer waits until it has rolled in, and since the hidden and shown y agree, the
  // movement is horizontal only.
  EXPECT_EQ(balloons->pos(), balloons->HiddenPos());
  EXPECT_EQ(balloons->HiddenPos().x(), host.width());
  EXPECT_FALSE(balloons->DisplayTimerActive());  // starts once rolled in
  EXPECT_EQ(balloons->ShownPos().y(), balloons->HiddenPos().y());
}

TEST_F(BalloonBoxTest, PaintsTheBalloonColours) {
  balloons->AddMessage(QStringLiteral("Farbe"));
  const QImage image = balloons->grab().toImage();
  const int middle = image.height() / 2;
  // Column 0 at mid-height lies on the border and column 3 already shows the fill, so the border
  // is narrower than four pixels there.
  EXPECT_EQ(QColor(image.pixel(0, middle)), BalloonBox::BorderColor());
  EXPECT_EQ(QColor(image.pixel(3, middle)), BalloonBox::BackgroundColor());
  EXPECT_EQ(BalloonBox::BackgroundColor(), QColor(255, 174, 255));
  EXPECT_EQ(BalloonBox::BorderColor(), QColor(0, 0, 128));
  EXPECT_EQ(balloons->font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(balloons->font().pixelSize(), 13);
}

}  // namespace
}  // namespace dravik
