// SPDX-License-Identifier: MIT
// The red result marks: what each draws, and the colour and width a fault leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "chart_fixture.h"
#include "hydraulics/fault.h"
#include "hydraulics/tile_search.h"

namespace tilewise::testing {
namespace {

// Marks go on top of a finished chart, so the constructor draws one first, for its scale and
// stored heights. It then clears the surface, so that the picture and the count of label calls
// hold only what the mark under test does.
class MarksTest : public ChartTest {
 protected:
  MarksTest() {
    chart.DrawChart();
    // 0.375 is 3/8 in/day, the same as the settings, so a test must change one of the two to show
    // which one a mark reads.
    state.DrainCoef = 0.375f;
    surface.Clear();
  }
  std::vector<DrawOp> Marks() const { return surface.PictureOf(OpKind::Line, colors::Red); }
  // This is the state after a mark that ends normally, drawn or not. A mark that faults may leave
  // something else.
  void ExpectLeftBlackWidthOne() const {
    EXPECT_EQ(surface.ForeColor(), colors::Black);
    EXPECT_EQ(surface.DrawWidth(), 1);
  }
};

// The coordinates count only when Drawn is true; rows without a line leave them at 0.
struct StraightMark {
  const char* Name;
  std::function<void(DesignChart&)> Mark;
  bool Drawn;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

class StraightMarkTest : public MarksTest, public ::testing::WithParamInterface<StraightMark> {};

TEST_P(StraightMarkTest, DrawsAcrossTheBoxOnlyStrictlyInside) {
  const StraightMark& c = GetParam();
  c.Mark(chart);
  const std::vector<DrawOp> marks = Marks();
  if (!c.Drawn) {
    // The whole picture must be empty, not just free of red lines, so a mark outside the box adds
    // nothing in any colour.
    EXPECT_TRUE(surface.Picture().empty());
  } else {
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0].X1, c.X1, 1e-3);
    EXPECT_NEAR(marks[0].Y1, c.Y1, 1e-3);
    EXPECT_NEAR(marks[0].X2, c.X2, 1e-3);
    EXPECT_NEAR(marks[0].Y2, c.Y2, 1e-3);
    EXPECT_EQ(marks[0].Width, 1);
  }
  ExpectLeftBlackWidthOne();
}

// The left side of the box, a slope of 0.05 % at log10(100 * 0.05).
const double kXL = std::log10(5.0);

// A slope of 1 % stands at log10(100) = 2, and 0.04 % at log10(4) = 0.602, left of the box at
// 0.699. Values that land exactly on a side, such as 10 % at X = 3 or 0.01 cfs at Y = 0, are not
// drawn. Areas are given in square feet: 43560 is one acre, and 100 * 43560 * 0.375 *
// 9.64506173e-7 = 1.57552.
INSTANTIATE_TEST_SUITE_P(
    Cases, StraightMarkTest,
    ::testing::Values(
        StraightMark{"SlopeOnePercent", [](DesignChart& c) { c.MarkSlope(1); }, true, 2, 0, 2, 3},
        StraightMark{"SlopeLeftOfTheBox", [](DesignChart& c) { c.MarkSlope(0.04f); }, false},
        StraightMark{"SlopeOnTheRightSide", [](DesignChart& c) { c.MarkSlope(10); }, false},
        StraightMark{"DischargeOneCfs", [](DesignChart& c) { c.MarkDischarge(1); }, true, kXL, 2, 3,
                     2},
        StraightMark{"DischargeOnTheTop", [](DesignChart& c) { c.MarkDischarge(10); }, false},
        StraightMark{"DischargeOnTheBottom", [](DesignChart& c) { c.MarkDischarge(0.01f); }, false},
        StraightMark{"AreaOneAcreAtThreeEighths", [](DesignChart& c) { c.MarkArea(43560); }, true,
                     kXL, std::log10(1.57552), 3, std::log10(1.57552)}),
    [](const auto& info) { return std::string(info.param.Name); });

// With a coefficient of 1 the height is log10(4.2014), about 0.623. Had the mark used the 3/8 of
// the settings, it would be about 0.197.
TEST_F(MarksTest, AreaUsesTheStateCoefficientNotTheSettings) {
  state.DrainCoef = 1;  // the settings still say 3/8
  chart.MarkArea(43560);
  ASSERT_EQ(Marks().size(), 1u);
  EXPECT_NEAR(Marks()[0].Y1, std::log10(100 * 43560 * 9.64506173e-7), 1e-5);
}

// The line climbs by half of its run, so from the bottom edge at 1.17 it reaches (3 - 1.17) / 2,
// about 0.92, at the right side. Two inches is below the smallest standard size, so the mark
// cannot depend on a stored height.
TEST_F(MarksTest, TileLineOfTwoInchFromBottomToRightSideWidthTwo) {
  chart.MarkTileLine(2);
  const std::vector<DrawOp> marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_NEAR(marks[0].X1, 1.17, kChartNear);
  EXPECT_EQ(marks[0].Y1, 0);
  EXPECT_EQ(marks[0].X2, 3);
  EXPECT_NEAR(marks[0].Y2, 0.92, kChartNear);
  EXPECT_EQ(marks[0].Width, 2);
  ExpectLeftBlackWidthOne();
}

// The 42-inch line already passes above the box, so a 48-inch one does too. Colour and width must
// be back to normal even when nothing was drawn.
TEST_F(MarksTest, TileLineAboveTheBoxDrawsNothing) {
  chart.MarkTileLine(48);
  EXPECT_TRUE(surface.Picture().empty());
  ExpectLeftBlackWidthOne();
}

// At this size the mark starts on the left side, so its first Y can be compared directly with the
// stored low heights. They are copied beforehand to show that a mark leaves the chart's own values
// alone.
TEST_F(MarksTest, TileLineOfAnOddSizeLiesBetweenItsNeighbours) {
  const std::array<float, 14> low = state.TileLineLow;
  chart.MarkTileLine(9.3f);
  const std::vector<DrawOp> marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_GT(marks[0].Y1, low[4]);      // 8 inch
  EXPECT_LT(marks[0].Y1, low[5]);      // 10 inch
  EXPECT_EQ(state.TileLineLow, low);   // nothing stored
  EXPECT_EQ(surface.LabelCalls(), 0);  // no label moved
}

TEST_F(MarksTest, VelocityLineFollowsTheChartCurve) {
  const std::vector<DrawOp> chartPieces = [&] {
    chart.DrawChart();
    std::vector<DrawOp> all = VelocityPieces();
    // Piece 0 belongs to the slow curve, so the five pieces of the 1.4 ft/s curve are those from 1
    // up to but not including 6.
    return std::vector<DrawOp>(all.begin() + 1, all.begin() + 6);  // the 1.4 ft/s curve
  }();
  surface.Clear();
  chart.MarkVelocityLine(1.4f);
  const std::vector<DrawOp> marks = Marks();
  ASSERT_EQ(marks.size(), chartPieces.size());
  for (std::size_t k = 0; k < marks.size(); ++k) {
    // The pieces are compared with a tolerance because the extension of the mark uses a slightly
    // different slope from that of the chart's curve.
    EXPECT_NEAR(marks[k].X1, chartPieces[k].X1, 1e-4) << k;
    EXPECT_NEAR(marks[k].Y2, chartPieces[k].Y2, 1e-4) << k;
    EXPECT_EQ(marks[k].Width, 2) << k;
  }
  EXPECT_EQ(surface.LabelCalls(), 0);
  ExpectLeftBlackWidthOne();
}

TEST_F(MarksTest, VelocityLineIsCarriedOnWithItsOwnSlope) {
  // The mark's extension follows the slope between its own 3- and 8-inch points, not the
  // slow chart curve's (they differ in the last bits for plastic without sediment).
  const Design design{settings, state};
  const VelocityCurve points = VelocityCurvePoints(1.4f, design);
  const float own = ExtensionSlope(points);
  // Without a difference between the two slopes, the exact checks at the end would pass whichever
  // one the mark used.
  ASSERT_NE(own, ExtensionSlope(VelocityCurvePoints(0.5f, design)));
  const ChartPoint end = ExitLeftward(own, points[4].X, points[4].Y);
  chart.MarkVelocityLine(1.4f);
  const std::vector<DrawOp> marks = Marks();
  ASSERT_EQ(marks.size(), 5u);
  EXPECT_EQ(marks[4].X1, points[4].X);
  EXPECT_EQ(marks[4].X2, end.X);
  EXPECT_EQ(marks[4].Y2, end.Y);
}

// Here the curve touches the box only at its upper right corner, from 2.99 on the top to 2.99 on
// the right side. The clipped coordinates must be exactly 3, while the crossing points are only
// near.
TEST_F(MarksTest, FastVelocityCutsTheUpperRightCorner) {
  settings.Mat = Material::Other;
  settings.OtherN = "0.02";
  chart.MarkVelocityLine(10);
  const std::vector<DrawOp> marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_NEAR(marks[0].X1, 2.99, kChartNear);
  EXPECT_EQ(marks[0].Y1, 3);
  EXPECT_EQ(marks[0].X2, 3);
  EXPECT_NEAR(marks[0].Y2, 2.99, kChartNear);
}

// LeftColour and LeftWidth are what the surface holds after the fault, and so they show how far
// the mark had come when it stopped.
struct FaultingMark {
  const char* Name;
  std::function<void(DesignChart&)> Mark;
  Color LeftColour;
  int LeftWidth;
};

class FaultingMarkTest : public MarksTest, public ::testing::WithParamInterface<FaultingMark> {};

// A faulting mark does not put the colour and width back. What it leaves depends on whether the
// value was worked out before or after the pen was set.
TEST_P(FaultingMarkTest, FaultsDrawingNothingAndLeavesColourAndWidth) {
  const FaultingMark& c = GetParam();
  EXPECT_THROW(c.Mark(chart), ArithmeticFault);
  EXPECT_TRUE(surface.Picture().empty());
  EXPECT_EQ(surface.ForeColor(), c.LeftColour);
  EXPECT_EQ(surface.DrawWidth(), c.LeftWidth);
}

// Slope, discharge and velocity fault before the pen is touched, so black and 1 remain. The area
// faults after red is set, and the tile line after both red and the width of 2. Negative values
// fault like 0, having no logarithm either.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaultingMarkTest,
    ::testing::Values(
        FaultingMark{"ZeroSlope", [](DesignChart& c) { c.MarkSlope(0); }, colors::Black, 1},
        FaultingMark{"NegativeSlope", [](DesignChart& c) { c.MarkSlope(-1); }, colors::Black, 1},
        FaultingMark{"ZeroDischarge", [](DesignChart& c) { c.MarkDischarge(0); }, colors::Black, 1},
        FaultingMark{"ZeroAreaAfterRed", [](DesignChart& c) { c.MarkArea(0); }, colors::Red, 1},
        FaultingMark{"ZeroTileAfterRedWidthTwo", [](DesignChart& c) { c.MarkTileLine(0); },
                     colors::Red, 2},
        FaultingMark{"ZeroVelocity", [](DesignChart& c) { c.MarkVelocityLine(0); }, colors::Black,
                     1},
        FaultingMark{"NegativeVelocity", [](DesignChart& c) { c.MarkVelocityLine(-1); },
                     colors::Black, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// The tile mark stops with the pen red and 2 wide. The redraw must set the pen itself and not take
// over what it finds, or the first title would not be blue.
TEST_F(MarksTest, RedrawAfterAFaultedMarkSetsColourAndWidthAgain) {
  EXPECT_THROW(chart.MarkTileLine(0), ArithmeticFault);
  chart.DrawChart();
  ExpectLeftBlackWidthOne();
  EXPECT_EQ(surface.Picture().front().Colour, colors::Blue);  // the first title
}

}  // namespace
}  // namespace tilewise::testing
