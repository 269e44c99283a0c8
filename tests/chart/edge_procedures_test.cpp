// SPDX-License-Identifier: MIT
// Where straight chart lines leave the box, where tile lines start and end, how a velocity curve
// is cut into pieces, and the acreage heights.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "hydraulics/chart_geometry.h"
#include "hydraulics/fault.h"

namespace tilewise {
namespace {

constexpr double kTight = 1e-5;
const float kXL = static_cast<float>(std::log10(5.0));

void ExpectPoint(ChartPoint p, double x, double y) {
  EXPECT_NEAR(p.X, x, kTight);
  EXPECT_NEAR(p.Y, y, kTight);
}

void ExpectPiece(const std::optional<ChartPiece>& piece, double x1, double y1, double x2,
                 double y2) {
  ASSERT_TRUE(piece.has_value());
  ExpectPoint(piece->From, x1, y1);
  ExpectPoint(piece->To, x2, y2);
}

TEST(ChartBox, LeftSideIsTheSlopeOfFiveHundredths) { EXPECT_NEAR(ChartLeftX(), 0.69897, 1e-5); }

TEST(ChartBox, PointsOnTheSidesAreOutside) {
  EXPECT_TRUE(IsInsideBox({1.5f, 1.5f}));
  EXPECT_FALSE(IsInsideBox({3, 1.5f}));
  EXPECT_FALSE(IsInsideBox({ChartLeftX(), 1.5f}));
  EXPECT_FALSE(IsInsideBox({1.5f, 0}));
  EXPECT_FALSE(IsInsideBox({1.5f, 3}));
}

TEST(LineYTest, FollowsTheLineThroughThePoint) {
  EXPECT_FLOAT_EQ(LineY(3, -1.5f, 1, 2), -1);
  EXPECT_FLOAT_EQ(LineY(1, 7, 1, 2), 2);
  EXPECT_FLOAT_EQ(LineY(0, 2, 1, 2), 0);
}

struct ExitCase {
  const char* Name;
  float M, X0, Y0;
  double X, Y;  // expected exit point
};

class ExitLeftwardTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitLeftwardTest, LeavesThroughLeftSideOrTop) {
  const ExitCase& c = GetParam();
  ExpectPoint(ExitLeftward(c.M, c.X0, c.Y0), c.X, c.Y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitLeftwardTest,
    ::testing::Values(ExitCase{"LeftSide", -1, 1.5f, 1, kXL, 1 + (1.5 - kXL)},
                      ExitCase{"Top", -2, 1.5f, 2, 1.0, 3},
                      ExitCase{"LeftSideAtTopCornerInclusive", 0, 2, 3, kXL, 3},
                      ExitCase{"LeftSideAtBottomInclusive", 0, 2, 0, kXL, 0},
                      ExitCase{"PassesAboveTheBoxKeepsThePoint", -1, 3.5f, 3.2f, 3.5, 3.2},
                      ExitCase{"RisingAboveTopLeftOfBoxKeepsThePoint", 1, 0.5f, 3.5f, 0.5, 3.5},
                      ExitCase{"BelowTheLeftSideKeepsThePoint", 1, 1, -0.5f, 1, -0.5}),
    [](const auto& info) { return std::string(info.param.Name); });

class ExitRightwardTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitRightwardTest, LeavesThroughRightSideOrBottom) {
  const ExitCase& c = GetParam();
  ExpectPoint(ExitRightward(c.M, c.X0, c.Y0), c.X, c.Y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitRightwardTest,
    ::testing::Values(ExitCase{"RightSide", -1, 1.5f, 2, 3, 0.5},
                      ExitCase{"Bottom", -2, 1.5f, 1, 2.0, 0},
                      ExitCase{"RightSideAtBottomInclusive", 0, 2, 0, 3, 0},
                      ExitCase{"BottomLeftOfBoxKeepsThePoint", -1, 0.5f, 0.1f, 0.5, 0.1},
                      ExitCase{"AboveTheRightSideKeepsThePoint", 1, 2, 2.5f, 2, 2.5}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ExitLeftwardTest, FlatLineAboveTheBoxFaults) {
  EXPECT_THROW(ExitLeftward(0, 2, 3.5f), ArithmeticFault);
}

TEST(CornerCuts, LowerLeftRunsFromBottomCrossingToLeftSide) {
  ExpectPiece(CutLowerLeftCorner(-2, 0.5f, 1), 1.0, 0, kXL, 1 - 2 * (kXL - 0.5));
}

TEST(CornerCuts, LowerLeftMissesWhenLeftCrossingIsOutside) {
  EXPECT_FALSE(CutLowerLeftCorner(-2, 0.5f, 0.2f).has_value());  // below the corner
  EXPECT_FALSE(CutLowerLeftCorner(-2, 0.5f, 3.5f).has_value());  // above the left side
}

TEST(CornerCuts, UpperRightRunsFromTopCrossingToRightSide) {
  ExpectPiece(CutUpperRightCorner(-2, 2.9f, 3.1f), 2.95, 3, 3, 2.9);
}

TEST(CornerCuts, UpperRightMissesWhenRightCrossingIsOutside) {
  EXPECT_FALSE(CutUpperRightCorner(-0.5f, 2, 3.8f).has_value());
  EXPECT_FALSE(CutUpperRightCorner(-0.5f, 2, 0.2f).has_value());
}

struct EndsCase {
  const char* Name;
  float YLow, YHigh, XBottom, XTop;
  bool Drawn;
  double X1, Y1, X2, Y2;
};

class TileLineEndsTest : public ::testing::TestWithParam<EndsCase> {};

TEST_P(TileLineEndsTest, ChoosesTheRowOfTheTable) {
  const EndsCase& c = GetParam();
  const auto ends = TileLineEnds(c.YLow, c.YHigh, c.XBottom, c.XTop);
  if (!c.Drawn) {
    EXPECT_FALSE(ends.has_value());
    return;
  }
  ExpectPiece(ends, c.X1, c.Y1, c.X2, c.Y2);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TileLineEndsTest,
    ::testing::Values(EndsCase{"SideToSide", 0.23f, 1.38f, 2.5f, 4, true, kXL, 0.23, 3, 1.38},
                      EndsCase{"SideToSideBoundsInclusive", 0, 3, -1, 4, true, kXL, 0, 3, 3},
                      EndsCase{"LeftSideToTop", 1, 3.5f, 0.2f, 2, true, kXL, 1, 2, 3},
                      EndsCase{"LeftCornerToTopInclusive", 3, 4, 0.2f, kXL, true, kXL, 3, kXL, 3},
                      EndsCase{"LeftSideButNeitherRightSideNorTop", 2.9f, 3.5f, 0.2f, 3.2f, false,
                               0, 0, 0, 0},
                      EndsCase{"BottomToRightSide", -0.5f, 1, 1.2f, 4, true, 1.2, 0, 3, 1},
                      EndsCase{"BottomToTop", -0.5f, 3.5f, 1, 2.5f, true, 1, 0, 2.5, 3},
                      EndsCase{"BelowEvenAtTenPercent", -1, -0.2f, 3.5f, 4, false, 0, 0, 0, 0},
                      EndsCase{"AboveAtFiveHundredths", 3.17f, 4, 0.3f, 0.5f, false, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Traces a curve and collects what it hands on.
struct Traced {
  std::vector<ChartPiece> Pieces;
  std::optional<ChartPiece> Label;
};

Traced Trace(const VelocityCurve& points, float m0) {
  Traced t;
  t.Label = TraceVelocityCurve(points, m0, [&](const ChartPiece& p) { t.Pieces.push_back(p); });
  return t;
}

TEST(TraceVelocityCurveTest, InsideCurveHasFourPiecesAndExtensionToLeftSide) {
  const VelocityCurve points{{{2.5f, 0.5f}, {2, 1}, {1.5f, 1.5f}, {1.2f, 2}, {1, 2.3f}}};
  const Traced t = Trace(points, -1.5f);
  ASSERT_EQ(t.Pieces.size(), 5u);
  EXPECT_EQ(t.Pieces[0], (ChartPiece{points[0], points[1]}));
  EXPECT_EQ(t.Pieces[3], (ChartPiece{points[3], points[4]}));
  ExpectPiece(t.Pieces[4], 1, 2.3, kXL, 2.3 + 1.5 * (1 - kXL));
  EXPECT_EQ(t.Label, t.Pieces[0]);
}

TEST(TraceVelocityCurveTest, FirstPointOnRightSideEntersFromTheRight) {
  const VelocityCurve points{{{3, 0.5f}, {2.5f, 1}, {0.6f, 2}, {0.5f, 2.2f}, {0.4f, 2.4f}}};
  const Traced t = Trace(points, -1.5f);
  ASSERT_FALSE(t.Pieces.empty());
  ExpectPiece(t.Pieces[0], 3, 0.5, 2.5, 1);
}

TEST(TraceVelocityCurveTest, LowerLeftCornerCutIsTheOnlyPiece) {
  const VelocityCurve points{
      {{1.2f, -0.1f}, {0.5f, 0.8f}, {0.4f, 1.2f}, {0.3f, 1.5f}, {0.2f, 1.8f}}};
  const Traced t = Trace(points, -1.5f);
  ASSERT_EQ(t.Pieces.size(), 1u);
  const double m = 0.9 / -0.7;
  ExpectPiece(t.Pieces[0], -0.8 / m + 0.5, 0, kXL, (kXL - 0.5) * m + 0.8);
  EXPECT_EQ(t.Label, t.Pieces[0]);
}

TEST(TraceVelocityCurveTest, CornerLineOutsideTheCornerDrawsNothing) {
  const VelocityCurve points{
      {{1.2f, -0.1f}, {0.1f, 0.05f}, {0.09f, 1.2f}, {0.08f, 1.5f}, {0.07f, 1.8f}}};
  const Traced t = Trace(points, -1.5f);
  EXPECT_TRUE(t.Pieces.empty());
  EXPECT_FALSE(t.Label.has_value());
}

TEST(TraceVelocityCurveTest, UpperRightCornerCutFromRightOfBoxToAbove) {
  const VelocityCurve points{{{3.5f, 1}, {3.3f, 2}, {3.06f, 2.9f}, {2.93f, 3.09f}, {2.8f, 3.3f}}};
  const Traced t = Trace(points, -1.5f);
  ASSERT_EQ(t.Pieces.size(), 1u);
  const double m = (3.09 - 2.9) / (2.93 - 3.06);
  ExpectPiece(t.Pieces[0], (3 - 3.09) / m + 2.93, 3, 3, (3 - 2.93) * m + 3.09);
  EXPECT_NEAR(t.Pieces[0].From.X, 2.99, 0.005);
  EXPECT_NEAR(t.Pieces[0].To.Y, 2.99, 0.005);
}

TEST(TraceVelocityCurveTest, PieceWithCoincidingEndsIsNeitherDrawnNorTheLabel) {
  // The first segment rises so steeply that, followed leftward, it never meets the box: its
  // piece shrinks to the point itself.
  const VelocityCurve points{{{1, 0.1f}, {1.5f, 5.1f}, {1.8f, 2}, {1.6f, 2.2f}, {1.4f, 2.4f}}};
  const Traced t = Trace(points, -1.5f);
  ASSERT_EQ(t.Pieces.size(), 4u);
  const double m = (2 - 5.1) / (1.8 - 1.5);
  ExpectPiece(t.Pieces[0], -2 / m + 1.8, 0, 1.8, 2);
  EXPECT_EQ(t.Label, t.Pieces[0]);
}

struct ExtensionCase {
  const char* Name;
  ChartPoint Last;
  bool Drawn;
  double X1, Y1, X2, Y2;
};

class ExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionTest, CarriesTheCurveOnBeyondTheLastPoint) {
  const ExtensionCase& c = GetParam();
  // The first four points lie far left of the box, so only the extension can draw.
  const VelocityCurve points{{{0.1f, 1}, {0.09f, 1.1f}, {0.08f, 1.2f}, {0.07f, 1.3f}, c.Last}};
  const Traced t = Trace(points, -1.5f);
  if (!c.Drawn) {
    EXPECT_TRUE(t.Pieces.empty());
    return;
  }
  ASSERT_EQ(t.Pieces.size(), 1u);
  ExpectPiece(t.Pieces[0], c.X1, c.Y1, c.X2, c.Y2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionTest,
    ::testing::Values(
        ExtensionCase{"BelowTheBoxCrossesBottomThenLeftSide",
                      {2, -0.5f},
                      true,
                      2 - 0.5 / 1.5,
                      0,
                      kXL,
                      -0.5 + 1.5 * (2 - kXL)},
        ExtensionCase{"BelowTheBoxMissingIt", {1, -2}, false, 0, 0, 0, 0},
        ExtensionCase{
            "RightOfTheBoxCrossesRightSideThenTop", {3.2f, 1}, true, 3, 1.3, 3.2 - 2 / 1.5, 3},
        ExtensionCase{"RightOfAndAboveTheBoxMissingIt", {3.5f, 3.5f}, false, 0, 0, 0, 0},
        ExtensionCase{"ExactlyOnTheRightSide", {3, 1.5f}, false, 0, 0, 0, 0},
        ExtensionCase{"AboveTheBox", {2, 3.3f}, false, 0, 0, 0, 0},
        ExtensionCase{"LeftOfTheBox", {0.5f, 1}, false, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TraceVelocityCurveTest, FaultMidwayKeepsThePiecesAlreadyDrawn) {
  // The second segment is vertical: its slope divides by zero.
  const VelocityCurve points{{{2.5f, 0.5f}, {2, 1}, {2, 1.5f}, {1.5f, 2}, {1.2f, 2.3f}}};
  std::vector<ChartPiece> pieces;
  EXPECT_THROW(TraceVelocityCurve(points, -1.5f, [&](const ChartPiece& p) { pieces.push_back(p); }),
               ArithmeticFault);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], (ChartPiece{points[0], points[1]}));
}

TEST(AreaToChartYTest, AcresAtACoefficient) {
  EXPECT_NEAR(AreaToChartY(1, 0.375f), std::log10(1.57552), 1e-5);
  EXPECT_NEAR(AreaToChartY(600, 0.375f), 2.976, 0.001);
  EXPECT_NEAR(AreaToChartY(700, 0.375f), 3.043, 0.001);
  EXPECT_NEAR(AreaToChartY(1, 0.125f), -0.280, 0.001);
}

TEST(AreaToChartYTest, CoefficientOfZeroOrLessFaults) {
  EXPECT_THROW(AreaToChartY(10, 0), ArithmeticFault);
  EXPECT_THROW(AreaToChartY(10, -0.5f), ArithmeticFault);
}

TEST(FormatOneOrTwoDecimalsTest, DropsOnlyAZeroSecondDecimal) {
  EXPECT_EQ(FormatOneOrTwoDecimals(10), "10.0");
  EXPECT_EQ(FormatOneOrTwoDecimals(0.01), "0.01");
  EXPECT_EQ(FormatOneOrTwoDecimals(0.5), "0.5");
  EXPECT_EQ(FormatOneOrTwoDecimals(1.25), "1.25");
}

}  // namespace
}  // namespace tilewise
