// SPDX-License-Identifier: MIT
// The tile-size lines with their labels and stored heights, and the three velocity curves.
#include <gtest/gtest.h>

#include <vector>

#include "chart/drawing.h"
#include "chart_fixture.h"
#include "hydraulics/fault.h"
#include "hydraulics/tile_search.h"

namespace tilewise::testing {
namespace {

using TileLinesTest = ChartTest;

// A tile line climbs half a unit of Y for each unit of X: from 0.23 to 1.38 over the 2.30 between
// left and right side. Lines that run from side to side therefore share one middle X, (0.699 + 3)
// / 2 = 1.85, and their labels stand in one column.
TEST_F(TileLinesTest, PlasticWithoutSedimentSmallSizesSideToSideInOneLabelColumn) {
  chart.DrawChart();
  const std::vector<DrawOp> lines = TileLines();
  ASSERT_EQ(lines.size(), 13u);  // 3 to 36 inch; 42 inch lies above the box
  const float xl = ChartLeftX();
  EXPECT_EQ(lines[0].X1, xl);
  EXPECT_NEAR(lines[0].Y1, 0.23, kChartNear);
  EXPECT_EQ(lines[0].X2, 3);
  EXPECT_NEAR(lines[0].Y2, 1.38, kChartNear);
  const LabelState three = surface.Label(LabelGroup::Dia, 0);
  EXPECT_TRUE(three.Visible);
  EXPECT_NEAR(three.Left, 1.85, kChartNear);
  EXPECT_NEAR(three.Top, 0.81, kChartNear);
  for (int k = 0; k <= 6; ++k) {  // 3 to 12 inch
    EXPECT_EQ(lines[k].X1, xl) << k;
    EXPECT_EQ(lines[k].X2, 3) << k;
    EXPECT_EQ(surface.Label(LabelGroup::Dia, k).Left, three.Left) << k;
  }
  // These lines meet the top before the right side, so they end at Y = 3 with a smaller X; the
  // 36-inch line is cut off already at 0.73.
  for (int k = 7; k <= 12; ++k) {  // 15 to 36 inch end on the top edge
    EXPECT_EQ(lines[k].X1, xl) << k;
    EXPECT_EQ(lines[k].Y2, 3) << k;
  }
  EXPECT_NEAR(lines[12].X2, 0.73, kChartNear);
}

// Line k and label k belong to the same size here only because the missing size, 42 inch, is the
// last one. When small sizes drop out, the two indexes shift against each other.
TEST_F(TileLinesTest, EveryLabelSitsOnTheMiddleOfItsLine) {
  chart.DrawChart();
  const std::vector<DrawOp> lines = TileLines();
  ASSERT_EQ(lines.size(), 13u);
  for (int k = 0; k < 13; ++k) {
    const LabelState label = surface.Label(LabelGroup::Dia, k);
    EXPECT_TRUE(label.Visible) << k;
    EXPECT_FLOAT_EQ(label.Left, (lines[k].X1 + lines[k].X2) / 2) << k;
    EXPECT_FLOAT_EQ(label.Top, (lines[k].Y1 + lines[k].Y2) / 2) << k;
  }
}

// The heights are stored for all 14 sizes whether or not a line shows: low at the 0.05 % slope of
// the left side, high at the 10 % slope of the right side. At 3.17 the 42-inch line is above the
// box already at its low end.
TEST_F(TileLinesTest, FortyTwoInchNotDrawnButItsHeightsStored) {
  chart.DrawChart();
  EXPECT_FALSE(surface.Label(LabelGroup::Dia, 13).Visible);
  EXPECT_NEAR(state.TileLineLow[13], 3.17, kChartNear);
  const Design design{settings, state};
  for (std::size_t k = 0; k < StandardTileSizes.size(); ++k) {
    const float d = StandardTileSizes[k];
    // The comparison is exact, so the expected height must be rounded to single precision in the
    // same way as the stored one.
    EXPECT_EQ(state.TileLineLow[k], ToSingle(TileLineY(d, 0.05f, design))) << d;
    EXPECT_EQ(state.TileLineHigh[k], ToSingle(TileLineY(d, 10, design))) << d;
  }
}

// Sediment lowers every line. The 3- and 4-inch lines drop out at the bottom, so lines[0] is the
// 5-inch line and lines[k] goes with label k + 2.
TEST_F(TileLinesTest, NinetyPercentSedimentSmallestTwoBelowTheBox) {
  settings.SedimentPercent = "90";
  chart.DrawChart();
  EXPECT_FALSE(surface.Label(LabelGroup::Dia, 0).Visible);
  EXPECT_FALSE(surface.Label(LabelGroup::Dia, 1).Visible);
  const std::vector<DrawOp> lines = TileLines();
  ASSERT_EQ(lines.size(), 12u);  // 5 to 42 inch
  const float xl = ChartLeftX();
  for (int k = 0; k <= 4; ++k) {  // 5 to 12 inch: bottom edge to right side
    EXPECT_EQ(lines[k].Y1, 0) << k;
    EXPECT_EQ(lines[k].X2, 3) << k;
  }
  for (int k = 5; k < 12; ++k) {  // 15 to 42 inch: side to side
    EXPECT_EQ(lines[k].X1, xl) << k;
    EXPECT_EQ(lines[k].X2, 3) << k;
  }
  EXPECT_TRUE(surface.Label(LabelGroup::Dia, 13).Visible);
}

// The smooth wall raises the lines, so 30, 36 and 42 inch leave through the top and the 12-inch
// line now ends on the top edge, not on the right side.
TEST_F(TileLinesTest, SmoothWallLargestThreeAboveTheBox) {
  settings.Mat = Material::SmoothWall;
  chart.DrawChart();
  const std::vector<DrawOp> lines = TileLines();
  ASSERT_EQ(lines.size(), 11u);                                  // 3 to 24 inch
  for (int k = 6; k <= 10; ++k) EXPECT_EQ(lines[k].Y2, 3) << k;  // 12 to 24 end on top
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(lines[k].X2, 3) << k;
  for (int k = 11; k <= 13; ++k) EXPECT_FALSE(surface.Label(LabelGroup::Dia, k).Visible) << k;
}

// Label 4 is the 8-inch one. Without sediment its line runs from side to side; at 90 percent it
// starts on the bottom edge, so its middle moves to the right. Label 0 was up after the first
// drawing and has to be hidden actively, or it would stay beside a line that is gone.
TEST_F(TileLinesTest, RedrawHidesLabelsOfLinesThatLeftAndMovesTheOthers) {
  chart.DrawChart();
  const LabelState before = surface.Label(LabelGroup::Dia, 4);
  ASSERT_TRUE(surface.Label(LabelGroup::Dia, 0).Visible);
  settings.SedimentPercent = "90";
  chart.DrawChart();
  EXPECT_FALSE(surface.Label(LabelGroup::Dia, 0).Visible);
  const LabelState after = surface.Label(LabelGroup::Dia, 4);
  EXPECT_TRUE(after.Visible);
  EXPECT_NE(after.Left, before.Left);
}

// A roughness of 0 faults while the first size is worked out, so no line is drawn and entry 1
// keeps its -9. The title fonts must be released even though the redraw ends in an exception.
TEST_F(TileLinesTest, UnusableRoughnessStopsTheRedrawAtTheFirstSize) {
  settings.Mat = Material::Other;
  settings.OtherN = "0";
  state.TileLineLow.fill(-9);
  EXPECT_THROW(chart.DrawChart(), ArithmeticFault);
  EXPECT_TRUE(TileLines().empty());
  EXPECT_EQ(state.TileLineLow[1], -9);  // the sizes not reached keep their old heights
  EXPECT_EQ(surface.LiveFontCount(), 0u);
}

using VelocityLinesTest = ChartTest;

// The pieces come in the order of the velocities: index 0 is the slow curve, 1 to 5 the middle one
// and 6 to 10 the fast one. Four pieces join the five points of a curve, and a fifth carries it on
// from the 15-inch point to the top.
TEST_F(VelocityLinesTest, ThreeCurvesWithoutSediment) {
  chart.DrawChart();
  const std::vector<DrawOp> pieces = VelocityPieces();
  // 0.5 ft/s: one piece; 1.4 and 3.5 ft/s: four pieces and the extension each.
  ASSERT_EQ(pieces.size(), 11u);
  const float xl = ChartLeftX();

  EXPECT_NEAR(pieces[0].X1, 1.01, kChartNear);
  EXPECT_NEAR(pieces[0].Y1, 0.39, kChartNear);
  // The slow curve leaves through the left side within its first piece, so nothing more of it is
  // drawn, and its label sits near the middle of that piece.
  EXPECT_EQ(pieces[0].X2, xl);
  EXPECT_NEAR(pieces[0].Y2, 0.86, kChartNear);
  const LabelState slow = surface.Label(LabelGroup::Velocity, 0);
  EXPECT_TRUE(slow.Visible);
  EXPECT_NEAR(slow.Left, 0.86, kChartNear);
  EXPECT_NEAR(slow.Top, 0.62, kChartNear);

  EXPECT_NEAR(pieces[5].X1, 1.22, kChartNear);  // the 1.4 ft/s extension from 15 inch
  EXPECT_NEAR(pieces[5].Y1, 2.24, kChartNear);
  EXPECT_NEAR(pieces[5].X2, 0.71, kChartNear);
  EXPECT_EQ(pieces[5].Y2, 3);
  const LabelState middle = surface.Label(LabelGroup::Velocity, 1);
  EXPECT_NEAR(middle.Left, 1.62, kChartNear);
  EXPECT_NEAR(middle.Top, 1.26, kChartNear);

  EXPECT_NEAR(pieces[10].X2, 1.78, kChartNear);
  EXPECT_EQ(pieces[10].Y2, 3);
  const LabelState fast = surface.Label(LabelGroup::Velocity, 2);
  EXPECT_NEAR(fast.Left, 2.42, kChartNear);
  EXPECT_NEAR(fast.Top, 1.66, kChartNear);
}

// By Manning's formula, at a fixed velocity the discharge grows with the square of the size while
// the slope falls with its 4/3 power. On logarithmic axes that is 2 / (-4/3) = -1.5 whatever the
// material. The small tolerance is for single-precision rounding.
TEST_F(VelocityLinesTest, ExtensionSlopeIsMinusOneAndAHalf) {
  struct Row {
    Material Mat;
    const char* Sediment;
  };
  for (const Row row : {Row{Material::Plastic, "0"}, Row{Material::Plastic, "60"},
                        Row{Material::SmoothWall, "0"}, Row{Material::ClayConcrete, "90"}}) {
    settings.Mat = row.Mat;
    settings.SedimentPercent = row.Sediment;
    const Design design{settings, state};
    EXPECT_NEAR(ExtensionSlope(VelocityCurvePoints(0.5f, design)), -1.5, 1e-4) << row.Sediment;
  }
}

TEST_F(VelocityLinesTest, EveryCurveIsCarriedOnWithTheSlowCurvesSlope) {
  // Plastic without sediment: the 1.4 ft/s curve's own slope (-1.50000024) differs from the
  // 0.5 ft/s one (-1.50000012) in its last bits, and so does where its extension meets the top.
  const Design design{settings, state};
  const VelocityCurve slow = VelocityCurvePoints(0.5f, design);
  const VelocityCurve middle = VelocityCurvePoints(1.4f, design);
  const float shared = ExtensionSlope(slow);
  // If both slopes were equal, the test could not tell which one the chart used. This check and
  // the one on the end points make sure that the choice shows in the result.
  ASSERT_NE(ExtensionSlope(middle), shared);
  const ChartPoint end = ExitLeftward(shared, middle[4].X, middle[4].Y);
  ASSERT_NE(ExitLeftward(ExtensionSlope(middle), middle[4].X, middle[4].Y), end);

  chart.DrawChart();
  const std::vector<DrawOp> pieces = VelocityPieces();
  ASSERT_EQ(pieces.size(), 11u);
  EXPECT_EQ(pieces[5].X1, middle[4].X);  // the 1.4 ft/s extension from its 15-inch point
  // Exact comparison is needed here, because the two candidate end points differ only in their
  // last bits.
  EXPECT_EQ(pieces[5].X2, end.X);
  EXPECT_EQ(pieces[5].Y2, end.Y);
}

// The first point lies below the box and the second to the left of it, so neither is inside, yet
// the stretch between them crosses the corner. It must still give one piece, from the bottom edge
// at 1.12 to the left side at 0.63.
TEST_F(VelocityLinesTest, SmoothWallSixtyPercentSlowCurveIsALowerLeftCornerCut) {
  settings.Mat = Material::SmoothWall;
  settings.SedimentPercent = "60";
  const Design design{settings, state};
  const VelocityCurve points = VelocityCurvePoints(0.5f, design);
  EXPECT_NEAR(points[0].Y, -0.04, kChartNear);
  EXPECT_LT(points[1].X, ChartLeftX());
  std::vector<ChartPiece> pieces;
  // Tracing hands each visible piece to the callback, so the clipping can be checked without a
  // surface.
  TraceVelocityCurve(points, ExtensionSlope(points),
                     [&](const ChartPiece& p) { pieces.push_back(p); });
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_NEAR(pieces[0].From.X, 1.12, kChartNear);
  EXPECT_EQ(pieces[0].From.Y, 0);
  EXPECT_EQ(pieces[0].To.X, ChartLeftX());
  EXPECT_NEAR(pieces[0].To.Y, 0.63, kChartNear);
}

// With so low a roughness a given velocity needs less slope, which moves the curves to the left.
// All the slow curve's points fall outside the box and its label goes away, while the 1.4 ft/s
// curve still shows one piece.
TEST_F(VelocityLinesTest, VerySmoothUserMaterialHidesTheSlowLabel) {
  settings.Mat = Material::Other;
  settings.OtherN = "0.005";
  chart.DrawChart();
  EXPECT_FALSE(surface.Label(LabelGroup::Velocity, 0).Visible);
  EXPECT_TRUE(surface.Label(LabelGroup::Velocity, 1).Visible);
  const Design design{settings, state};
  const VelocityCurve slow = VelocityCurvePoints(0.5f, design);
  for (const ChartPoint& p : slow) EXPECT_LT(p.X, ChartLeftX());
  const VelocityCurve middle = VelocityCurvePoints(1.4f, design);
  const std::vector<DrawOp> pieces = VelocityPieces();
  ASSERT_FALSE(pieces.empty());
  // The first piece drawn belongs to 1.4 ft/s: from its 3-inch point to the left side.
  EXPECT_EQ(pieces[0].X1, middle[0].X);
  EXPECT_EQ(pieces[0].Y1, middle[0].Y);
  EXPECT_EQ(pieces[0].X2, ChartLeftX());
  std::vector<ChartPiece> traced;
  // The slope of the slow curve is passed here because the chart carries every curve on with that
  // one.
  TraceVelocityCurve(middle, ExtensionSlope(slow),
                     [&](const ChartPiece& p) { traced.push_back(p); });
  EXPECT_EQ(traced.size(), 1u);
}

TEST_F(VelocityLinesTest, LeaveWidthOneAndBlack) {
  const Design design{settings, state};
  // Blue is set beforehand so that black afterwards can only come from DrawVelocityLines itself.
  surface.SetForeColor(colors::Blue);
  DrawVelocityLines(surface, design);
  EXPECT_EQ(surface.DrawWidth(), 1);
  EXPECT_EQ(surface.ForeColor(), colors::Black);
}

}  // namespace
}  // namespace tilewise::testing
