/*
 * Checks the line and point attribute objects that axes and series use, and the off-screen bitmap.
 * The tests cover when each attribute's OnChange hook fires, what IsSame compares and Assign
 * copies, how point sizes are forced odd and border widths limited, and how the bitmap reports
 * Valid and Lost. Each test builds its objects on the stack and observes them only through
 * setters, getters and the change callback. A plot is created only where an axis owns the
 * attribute under test.
 */
#include <gtest/gtest.h>

#include "plot/axis.h"
#include "plot/line_attr.h"
#include "plot/mem_bitmap.h"
#include "plot/point_attr.h"
#include "plot/xy_plot.h"

namespace dravik {
namespace {

TEST(LineAttr, EveryAssignmentFiresOneChange) {
  Tsp_LineAttr attr;
  int changes = 0;
  attr.SetOnChange([&](Tsp_CustomLineAttr* sender) {
    EXPECT_EQ(sender, &attr);
    ++changes;
  });
  // The hook fires even though the colour does not change, so a line attribute notifies on every
  // assignment; the point attribute further down notifies only on a real change.
  attr.SetColor(Qt::black);  // the colour it already has
  EXPECT_EQ(changes, 1);
  attr.SetWidth(3);
  attr.SetStyle(psDot);
  EXPECT_EQ(changes, 3);
}

TEST(LineAttr, IsSameIgnoresTheModeAndAssignIsSilent) {
  Tsp_LineAttr a, b;
  // Only the drawing mode differs here, and IsSame is expected to overlook it; a width difference
  // does make the two differ.
  b.SetMode(pmXor);
  EXPECT_TRUE(a.IsSame(b));
  b.SetWidth(2);
  EXPECT_FALSE(a.IsSame(b));

  int changes = 0;
  a.SetOnChange([&](Tsp_CustomLineAttr*) { ++changes; });
  // Assign copies the width but not the mode or the OnChange hook, and it raises no notification
  // even though the width goes from its default to 2.
  a.Assign(b);
  EXPECT_EQ(a.Width(), 2);
  EXPECT_EQ(a.Mode(), pmBlack);  // not copied
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(a.OnChange() != nullptr);  // the hook stays
}

TEST(LineAttr, AnAxisCopiesOnlyDifferentAttributes) {
  Tsp_XYPlot plot;
  Tsp_LineAttr wide;
  wide.SetWidth(3);
  plot.LeftAxis()->SetLineAttr(wide);
  EXPECT_EQ(plot.LeftAxis()->LineAttr()->Width(), 3);
  Tsp_LineAttr other_mode;
  other_mode.SetWidth(3);
  other_mode.SetMode(pmNot);
  // other_mode equals the axis's current attribute in everything IsSame compares, so the axis
  // skips the copy and its mode stays pmBlack; the first SetLineAttr did copy because the width
  // differed.
  plot.LeftAxis()->SetLineAttr(other_mode);
  EXPECT_EQ(plot.LeftAxis()->LineAttr()->Mode(), pmBlack);
}

TEST(LineAttr, PensAreRoundAndNeverHairlines) {
  // Width 0 is raised to 1, and the pen is not cosmetic, so it scales with the painter's
  // transform; psClear becomes Qt::NoPen.
  const QPen pen = MakePlotPen(Qt::red, psSolid, 0);
  EXPECT_EQ(pen.width(), 1);
  EXPECT_FALSE(pen.isCosmetic());
  EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
  EXPECT_EQ(pen.joinStyle(), Qt::RoundJoin);
  EXPECT_EQ(MakePlotPen(Qt::red, psClear, 1).style(), Qt::NoPen);
}

// set is the value passed to both size setters, read is the size read back, and half is what
// eHSize reports; oHSize is expected to be half + 1.
struct SizeCase {
  int set;
  int read;
  int half;
};

class PointSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PointSizeTest, ReadsBackOdd) {
  Tsp_PointAttr attr;
  attr.SetHSize(GetParam().set);
  attr.SetVSize(GetParam().set);
  EXPECT_EQ(attr.HSize(), GetParam().read);
  EXPECT_EQ(attr.VSize(), GetParam().read);
  EXPECT_EQ(attr.eHSize(), GetParam().half);
  EXPECT_EQ(attr.oHSize(), GetParam().half + 1);
}

// Even sizes round up to the next odd one (4 to 5, 10 to 11), and anything below 1, including 0
// and -3, reads back as 1; half is (read - 1) / 2, e.g. (11 - 1) / 2 = 5.
INSTANTIATE_TEST_SUITE_P(Sizes, PointSizeTest,
                         ::testing::Values(SizeCase{5, 5, 2}, SizeCase{4, 5, 2}, SizeCase{-3, 1, 0},
                                           SizeCase{0, 1, 0}, SizeCase{1, 1, 0},
                                           SizeCase{10, 11, 5}));

TEST(PointAttr, Defaults) {
  Tsp_PointAttr attr;
  EXPECT_EQ(attr.HSize(), 5);
  EXPECT_EQ(attr.Kind(), ptRectangle);
  EXPECT_FALSE(attr.Visible());
  EXPECT_EQ(attr.BorderWidth(), 1);
  EXPECT_EQ(attr.BorderColor(), QColor(Qt::black));
}

TEST(PointAttr, BorderWidthIsLimitedByTheHalfSize) {
  Tsp_PointAttr attr;
  // With the default size 5 the half size is 2, so a border of 3 is cut to 2; after SetHSize(1)
  // the half size is 0 and every border is cut to 0.
  attr.SetBorderWidth(3);
  EXPECT_EQ(attr.BorderWidth(), 2);
  attr.SetHSize(1);
  attr.SetBorderWidth(3);
  EXPECT_EQ(attr.BorderWidth(), 0);
  attr.SetBorderWidth(-5);
  EXPECT_EQ(attr.BorderWidth(), 0);  // -5 counts as 1, then limited
}

TEST(PointAttr, ChangesNotifyOnlyWhenTheValueDiffers) {
  Tsp_PointAttr attr;
  int changes = 0;
  attr.SetOnChange([&](Tsp_PointAttr*) { ++changes; });
  attr.SetKind(ptRectangle);
  // 4 becomes 5, the size already set, so no notification; SetHSize(7) later does change it.
  attr.SetHSize(4);  // same half size
  attr.SetVisible(false);
  EXPECT_EQ(changes, 0);
  attr.SetKind(ptCross);
  attr.SetHSize(7);
  EXPECT_EQ(changes, 2);
}

TEST(PointAttr, AssignLeavesTheBorderAlone) {
  Tsp_PointAttr source, target;
  source.SetKind(ptDiamond);
  source.SetVisible(true);
  source.SetHSize(9);
  source.SetVSize(7);
  source.SetColor(Qt::green);
  source.SetBorderColor(Qt::red);
  target.SetHSize(3);
  target.SetBorderWidth(1);
  target.SetBorderColor(Qt::blue);
  int changes = 0;
  target.SetOnChange([&](Tsp_PointAttr*) { ++changes; });
  // Assign copies kind, visibility, both sizes and the fill colour but keeps the target's own
  // border colour and width; only at least one notification is required.
  target.Assign(source);
  EXPECT_EQ(target.Kind(), ptDiamond);
  EXPECT_TRUE(target.Visible());
  EXPECT_EQ(target.HSize(), 9);
  EXPECT_EQ(target.VSize(), 7);
  EXPECT_EQ(target.Color(), QColor(Qt::green));
  EXPECT_EQ(target.BorderColor(), QColor(Qt::blue));
  EXPECT_EQ(target.BorderWidth(), 1);
  EXPECT_GE(changes, 1);
}

TEST(MemBitmap, EmptySizesLeaveItInvalid) {
  Tsp_MemBitmap bitmap(20, 10);
  EXPECT_TRUE(bitmap.Valid());
  EXPECT_FALSE(bitmap.Lost());
  // A zero size leaves no image, so Valid turns false and Lost true; recreating at a real size
  // makes it valid again but does not clear Lost.
  bitmap.Recreate(0, 0);
  EXPECT_FALSE(bitmap.Valid());
  EXPECT_TRUE(bitmap.Lost());
  bitmap.Recreate(30, 40);
  EXPECT_TRUE(bitmap.Valid());
  EXPECT_EQ(bitmap.Image().size(), QSize(30, 40));
  EXPECT_TRUE(bitmap.Lost());  // stays set
}

}  // namespace
}  // namespace dravik
