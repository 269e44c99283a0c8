// SPDX-License-Identifier: MIT
// The redraw as a whole: its order, the titles, the grid and its numbers, the acreage scale, the
// state it leaves, and a coefficient that faults part-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart_fixture.h"
#include "hydraulics/fault.h"

namespace tilewise::testing {
namespace {

using FrameTest = ChartTest;

// The first three operations of a redraw have fixed places: left title, right title, then the
// coefficient line. Other tests lean on this when they take the third Print operation as the
// coefficient line. UserScale is false for all three that are checked for it, so their numbers are
// twips and not chart units.
TEST_F(FrameTest, TitlesAndCoefficientLineComeFirstInTwips) {
  chart.DrawChart();
  const std::vector<DrawOp> picture = surface.Picture();
  ASSERT_GE(picture.size(), 3u);
  // Rotated titles: 15 px cell with 3 px leading (225 and 45 twips), 8 px (120 twips) a
  // character, centred half-way down (7932 / 2) at Left + 350 and at Width + Left - 500.
  const DrawOp& left = picture[0];
  // The 22 characters at 120 twips make 2640 twips, and half of that is added to the middle: 3966
  // + 1320 = 5286. The 135 taken off X is half of cell and leading together, (225 + 45) / 2.
  EXPECT_EQ(left.Text, "Rate of Discharge, cfs");
  EXPECT_FALSE(left.UserScale);
  // A font handle other than 0 marks rotated text; the coefficient line below has handle 0, the
  // ordinary font.
  EXPECT_NE(left.Font, 0);
  EXPECT_EQ(left.Colour, colors::Blue);
  EXPECT_NEAR(left.X1, 440 - 135, 0.01);
  EXPECT_NEAR(left.Y1, 3966 + 22 * 120 / 2.0, 0.01);
  const DrawOp& right = picture[1];
  EXPECT_EQ(right.Text, "Acreage Drained, acre");
  EXPECT_NEAR(right.X1, 6922 - 135, 0.01);
  const DrawOp& line = picture[2];
  EXPECT_EQ(line.Kind, OpKind::Print);
  EXPECT_EQ(line.Text, "Drainage Coefficient: 3/8 in/day");
  EXPECT_EQ(line.X1, 2325);
  EXPECT_EQ(line.Y1, 270);
  EXPECT_TRUE(line.Bold);
  EXPECT_EQ(line.Font, 0);
  EXPECT_FALSE(line.UserScale);
  EXPECT_EQ(surface.BackColor(), colors::White);
}

// Order matters because later operations paint over earlier ones. Each layer is recognised by
// colour, width or end point, and the last operation of one layer must come before the first of
// the next.
TEST_F(FrameTest, LayersAreDrawnGridTilesAcreageVelocities) {
  chart.DrawChart();
  const std::vector<DrawOp> picture = surface.Picture();
  // Gives the index of the first match, or picture.size() when there is none.
  auto first = [&](auto pred) {
    return std::find_if(picture.begin(), picture.end(), pred) - picture.begin();
  };
  // Searches backwards and turns the reverse iterator into a forward index. In a picture of 10
  // operations with the last match at index 7, rend() lies 3 steps past the match's base, so the
  // distance is 8 and the result 7. Without a match the result is -1.
  auto last = [&](auto pred) {
    return picture.rend() - std::find_if(picture.rbegin(), picture.rend(), pred) - 1;
  };
  auto isGrid = [](const DrawOp& op) { return op.Colour == colors::Gray; };
  // Tile lines and acreage ticks are both blue lines, so the width of 2 is what tells a tile line
  // from a tick, which is 1 wide.
  auto isTile = [](const DrawOp& op) {
    return op.Kind == OpKind::Line && op.Colour == colors::Blue && op.Width == 2;
  };
  // A tick ends at 3.03, just outside the right side of the box at X = 3; no tile line gets that
  // far.
  auto isTick = [](const DrawOp& op) {
    return op.Kind == OpKind::Line && op.Colour == colors::Blue && op.X2 == 3.03;
  };
  auto isVelocity = [](const DrawOp& op) { return op.Colour == colors::DarkRed; };
  EXPECT_LT(last(isGrid), first(isTile));
  EXPECT_LT(last(isTile), first(isTick));
  EXPECT_LT(last(isTick), first(isVelocity));
  // An index below the size shows that a velocity operation was really found, since a search
  // without a match gives the size itself.
  EXPECT_LT(first(isVelocity), static_cast<std::ptrdiff_t>(picture.size()));
}

// Marks are drawn on the surface after a redraw, so they depend on the scale, colour, width and
// style that it leaves.
TEST_F(FrameTest, LeavesChartScaleBlackSolidWidthOneBold) {
  chart.DrawChart();
  // The scale starts at log10(2) - 0.2, about 0.101, and its width brings the right edge to
  // exactly 3.5, which leaves room beside the box for the acreage numbers.
  EXPECT_NEAR(surface.ScaleLeft(), std::log10(2.0) - 0.2, 1e-9);
  EXPECT_DOUBLE_EQ(surface.ScaleTop(), 3.3);
  EXPECT_NEAR(surface.ScaleWidth(), 3.5 - (std::log10(2.0) - 0.2), 1e-9);
  // The negative height turns the Y axis so that it grows upwards: the top is 3.3 and the bottom
  // 3.3 - 3.75 = -0.45.
  EXPECT_NEAR(surface.ScaleHeight(), -3.75, 1e-12);
  EXPECT_EQ(surface.ForeColor(), colors::Black);
  EXPECT_EQ(surface.DrawWidth(), 1);
  EXPECT_EQ(surface.CurrentDrawStyle(), DrawStyle::Solid);
  EXPECT_TRUE(surface.FontBold());
  // The rotated titles need fonts of their own, and each must be released again by the end of the
  // redraw.
  EXPECT_EQ(surface.LiveFontCount(), 0u);
}

// Both axes place a value at log10(100 * value), so the whole numbers 1 and 2 are decade lines.
// The verticals are 5 to 9, 10 to 90 and 100 to 900 (5 + 9 + 9 = 23), the horizontals 1 to 9, 10
// to 90 and 100 to 900 (27).
TEST_F(FrameTest, GridIsABoxWithSolidDecadeLinesAndDottedOthers) {
  chart.DrawChart();
  const std::vector<DrawOp> grid = surface.PictureOf(OpKind::Line, colors::Gray);
  // 4 box sides, 23 vertical lines (5 to 900), 27 horizontal lines (1 to 900).
  ASSERT_EQ(grid.size(), 54u);
  const double xl = ChartLeftX();
  // The box sides come first and are always solid, so the counting of decade lines below starts at
  // index 4.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(grid[k].Style, DrawStyle::Solid) << k;
  EXPECT_EQ(grid[0].X1, xl);
  EXPECT_EQ(grid[3].X1, 3);
  int solidVertical = 0, solidHorizontal = 0;
  for (std::size_t k = 4; k < grid.size(); ++k) {
    const DrawOp& op = grid[k];
    EXPECT_EQ(op.Width, 1);
    if (op.Style != DrawStyle::Solid) continue;
    // Equal X at both ends means a vertical line. Solid ones stand at 10 and 100 only; the line at
    // 5 coincides with the left side of the box and is not solid.
    if (op.X1 == op.X2) {
      ++solidVertical;
      EXPECT_TRUE(op.X1 == 1 || op.X1 == 2) << op.X1;
    } else {
      ++solidHorizontal;
      // Y = 0 is the line for 1, drawn over the bottom side of the box, which is why there are
      // three solid horizontals but two solid verticals.
      EXPECT_TRUE(op.Y1 == 0 || op.Y1 == 1 || op.Y1 == 2) << op.Y1;
      EXPECT_EQ(op.X1, xl);
      EXPECT_EQ(op.X2, 3);
    }
  }
  EXPECT_EQ(solidVertical, 2);
  EXPECT_EQ(solidHorizontal, 3);
}

TEST_F(FrameTest, AxisNumbersAreBlueAtTheirCorners) {
  chart.DrawChart();
  std::vector<DrawOp> numbers;
  for (const DrawOp& op : surface.PictureOf(OpKind::Print)) {
    // User scale leaves out the titles and the coefficient line, which are placed in twips, and X
    // = 3.04 is the column of the acreage numbers. What remains are the numbers of the two axes.
    if (op.UserScale && op.X1 != 3.04) numbers.push_back(op);
  }
  struct Expected {
    const char* Text;
    double X, Y;
  };
  // The value 0.05 stands at log10(100 * 0.05) = log10(5), 0.50 at log10(50) and 5.00 at
  // log10(500).
  const double l5 = std::log10(5.0), l50 = std::log10(50.0), l500 = std::log10(500.0);
  // The table is in drawing order: each value goes first under the bottom axis, then beside the
  // left one. Bottom numbers start 0.07 left of their line and 0.02 below the box; left numbers
  // start at X = 0.53 and 0.05 above their line. The value 0.01 appears on the left axis only,
  // because the bottom axis begins at 0.05.
  const std::vector<Expected> expected{
      {"0.05", l5 - 0.07, -0.02},  {"0.05", 0.53, l5 + 0.05},   {"0.10", 1 - 0.07, -0.02},
      {"0.10", 0.53, 1.05},        {"0.50", l50 - 0.07, -0.02}, {"0.50", 0.53, l50 + 0.05},
      {"1.00", 2 - 0.07, -0.02},   {"1.00", 0.53, 2.05},        {"5.00", l500 - 0.07, -0.02},
      {"5.00", 0.53, l500 + 0.05}, {"10.0", 2.93, -0.02},       {"0.01", 0.53, 0.05},
      {"10.0", 0.53, 3.05}};
  ASSERT_EQ(numbers.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(numbers[k].Text, expected[k].Text) << k;
    EXPECT_NEAR(numbers[k].X1, expected[k].X, 1e-9) << k;
    EXPECT_NEAR(numbers[k].Y1, expected[k].Y, 1e-9) << k;
    EXPECT_EQ(numbers[k].Colour, colors::Blue) << k;
    EXPECT_TRUE(numbers[k].Bold) << k;
  }
}

// One coefficient with the acreage scale it must give. Other counts only when Choice is Other, so
// the remaining rows carry a value that has no effect. The tick acres are turned into heights in
// the test, and Numbers are compared as text, including the leading space.
struct AcreageCase {
  const char* Name;
  DrainageChoice Choice;
  const char* Other;
  std::size_t Ticks;
  double FirstTickAcres, LastTickAcres;
  std::vector<std::string> Numbers;
};

class AcreageTest : public ChartTest, public ::testing::WithParamInterface<AcreageCase> {};

// The settings are changed after the chart was built, so this also relies on DrawChart reading
// them afresh. A tick on the edge of the box counts as outside, as the strict comparisons with 0
// and 3 show.
TEST_P(AcreageTest, TicksAndNumbersStrictlyInsideTheBox) {
  const AcreageCase& c = GetParam();
  settings.Choice = c.Choice;
  settings.OtherCoefficient = c.Other;
  chart.DrawChart();
  const float dc = DrainageCoeff(settings);
  const std::vector<DrawOp> ticks = AcreageTicks();
  ASSERT_EQ(ticks.size(), c.Ticks);
  // The expected height comes from the same AreaToChartY that maps acres to the chart, so this
  // checks which acres are first and last and not the formula itself.
  EXPECT_NEAR(ticks.front().Y1, AreaToChartY(static_cast<float>(c.FirstTickAcres), dc), 1e-6);
  EXPECT_NEAR(ticks.back().Y1, AreaToChartY(static_cast<float>(c.LastTickAcres), dc), 1e-6);
  for (const DrawOp& tick : ticks) {
    EXPECT_GT(tick.Y1, 0);
    EXPECT_LT(tick.Y1, 3);
    EXPECT_EQ(tick.Y1, tick.Y2);
    EXPECT_EQ(tick.Width, 1);
  }
  EXPECT_EQ(AcreageNumbers(), c.Numbers);
}

// One acre at 3/8 in/day gives log10(1.57552), so 600 acres give log10(945.3), just under 3, while
// 700 give log10(1102.9) and fall out. At 1/8 in/day one acre gives log10(0.525), which is
// negative, so the scale starts at 2 acres. The 26 ticks of the first row equal 10 + 10 + 6, the
// runs 1 to 10, 10 to 100 and 100 to 600 with both ends of each counted.
INSTANTIATE_TEST_SUITE_P(
    Coefficients, AcreageTest,
    ::testing::Values(AcreageCase{"ThreeEighths",
                                  DrainageChoice::ThreeEighths,
                                  "0.125",
                                  26,
                                  1,
                                  600,
                                  {" 1", " 2", " 4", " 6", " 8", " 10", " 20", " 40", " 60", " 80",
                                   " 100", " 200", " 400", " 600"}},
                      AcreageCase{"OneHalf",
                                  DrainageChoice::OneHalf,
                                  "0.125",
                                  24,
                                  1,
                                  400,
                                  {" 1", " 2", " 4", " 6", " 8", " 10", " 20", " 40", " 60", " 80",
                                   " 100", " 200", " 400"}},
                      AcreageCase{"ThreeQuarters",
                                  DrainageChoice::ThreeQuarters,
                                  "0.125",
                                  23,
                                  1,
                                  300,
                                  {" 1", " 2", " 4", " 6", " 8", " 10", " 20", " 40", " 60", " 80",
                                   " 100", " 200"}},
                      AcreageCase{"One",
                                  DrainageChoice::One,
                                  "0.125",
                                  22,
                                  1,
                                  200,
                                  {" 1", " 2", " 4", " 6", " 8", " 10", " 20", " 40", " 60", " 80",
                                   " 100", " 200"}},
                      AcreageCase{"OtherEighthOneAcreBelowTheBox",
                                  DrainageChoice::Other,
                                  "0.125",
                                  29,
                                  2,
                                  1000,
                                  {" 2", " 4", " 6", " 8", " 10", " 20", " 40", " 60", " 80",
                                   " 100", " 200", " 400", " 600", " 800", " 1000"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The last number can be compared with the last tick because 600 acres has both at 3/8 in/day. At
// 3/4 in/day, for example, the last tick is 300 and the last number 200, so the two would not
// belong together.
TEST_F(FrameTest, AcreageNumberSitsRightOfAndAboveItsTick) {
  chart.DrawChart();
  const std::vector<DrawOp> ticks = AcreageTicks();
  ASSERT_EQ(ticks.size(), 26u);
  EXPECT_NEAR(ticks.back().Y1, 2.976, 0.001);  // 600 acres at 3/8 in/day
  std::vector<DrawOp> numbers;
  for (const DrawOp& op : surface.PictureOf(OpKind::Print)) {
    if (op.X1 == 3.04) numbers.push_back(op);
  }
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(numbers.back().Text, " 600");
  EXPECT_NEAR(numbers.back().Y1, ticks.back().Y1 + 0.05, 1e-12);
  EXPECT_EQ(numbers.back().Colour, colors::Blue);
}

// The picture with the (ever new) font handles reduced to rotated or not.
std::vector<DrawOp> Normalised(std::vector<DrawOp> ops) {
  // Handles differ from one drawing to the next, so comparing them raw would make equal pictures
  // look different. The vector is taken by value, so the caller's picture stays as it was.
  for (DrawOp& op : ops) op.Font = op.Font != 0 ? 1 : 0;
  return ops;
}

// The second drawing must replace the first instead of adding to it, and must not depend on
// anything the first one left behind. The labels are compared on their own: 14 for tile sizes and
// 3 for velocities.
TEST_F(FrameTest, DrawingTwiceGivesTheSamePictureAndLabels) {
  chart.DrawChart();
  const std::vector<DrawOp> once = Normalised(surface.Picture());
  std::vector<LabelState> labelsOnce;
  for (int k = 0; k < 14; ++k) labelsOnce.push_back(surface.Label(LabelGroup::Dia, k));
  for (int k = 0; k < 3; ++k) labelsOnce.push_back(surface.Label(LabelGroup::Velocity, k));
  chart.DrawChart();
  EXPECT_EQ(Normalised(surface.Picture()), once);
  std::vector<LabelState> labelsTwice;
  for (int k = 0; k < 14; ++k) labelsTwice.push_back(surface.Label(LabelGroup::Dia, k));
  for (int k = 0; k < 3; ++k) labelsTwice.push_back(surface.Label(LabelGroup::Velocity, k));
  EXPECT_EQ(labelsTwice, labelsOnce);
}

TEST_F(FrameTest, CoefficientOfZeroFaultsAfterTheTileLines) {
  chart.DrawChart();  // a good drawing first: the velocity labels are up
  const LabelState velocityLabel = surface.Label(LabelGroup::Velocity, 1);
  ASSERT_TRUE(velocityLabel.Visible);

  settings.Choice = DrainageChoice::Other;
  settings.OtherCoefficient = "0";
  // No real height comes near -9, so any entry still holding it was not written by the redraw.
  state.TileLineLow.fill(-9);
  // The acreage scale needs the logarithm of the coefficient, and it comes after the tile lines
  // and before the velocity curves. The fault therefore leaves the first drawn and stored, and the
  // second untouched.
  EXPECT_THROW(chart.DrawChart(), ArithmeticFault);
  EXPECT_EQ(TileLines().size(), 13u);
  EXPECT_NE(state.TileLineLow[13], -9);  // every height stored
  EXPECT_TRUE(AcreageTicks().empty());
  EXPECT_TRUE(VelocityPieces().empty());
  EXPECT_EQ(surface.Label(LabelGroup::Velocity, 1), velocityLabel);  // left as it was
  EXPECT_EQ(surface.PictureOf(OpKind::Print)[2].Text, "Drainage Coefficient: 0 in/day");
}

// The text is turned into a number only when the acreage scale needs it, so the 13 tile lines are
// already on the surface when the conversion fails.
TEST_F(FrameTest, CoefficientThatIsNoNumberFaultsInItsReading) {
  settings.Choice = DrainageChoice::Other;
  settings.OtherCoefficient = "abc";
  // A try block is used so that the kind of the fault can be checked as well as its type; FAIL
  // ends the test if nothing was thrown.
  try {
    chart.DrawChart();
    FAIL() << "no fault";
  } catch (const ArithmeticFault& fault) {
    EXPECT_EQ(fault.Kind(), FaultKind::ConversionFailed);
  }
  EXPECT_EQ(TileLines().size(), 13u);
  EXPECT_TRUE(VelocityPieces().empty());
}

TEST_F(FrameTest, PrintedCoefficientLineComesFromItsSource) {
  chart.SetDrainageLineSource([] { return std::string("Drainage Coefficient: 0.3 in/day"); });
  chart.DrawChart();
  EXPECT_EQ(surface.PictureOf(OpKind::Print)[2].Text, "Drainage Coefficient: 0.3 in/day");
  // An empty function takes the source away again, and the line is once more made from the
  // settings.
  chart.SetDrainageLineSource({});
  chart.DrawChart();
  EXPECT_EQ(surface.PictureOf(OpKind::Print)[2].Text, "Drainage Coefficient: 3/8 in/day");
}

// The four fixed choices have fixed wording, while Other shows the typed text unchanged. The last
// row relies on FixedSettings starting with 0.125 in OtherCoefficient.
TEST(DrainageCoefficientLineTest, OneLinePerChoice) {
  FixedSettings s;
  const std::vector<std::pair<DrainageChoice, std::string>> rows{
      {DrainageChoice::ThreeEighths, "Drainage Coefficient: 3/8 in/day"},
      {DrainageChoice::OneHalf, "Drainage Coefficient: 1/2 in/day"},
      {DrainageChoice::ThreeQuarters, "Drainage Coefficient: 3/4 in/day"},
      {DrainageChoice::One, "Drainage Coefficient: 1 in/day"},
      {DrainageChoice::Other, "Drainage Coefficient: 0.125 in/day"}};
  for (const auto& [choice, text] : rows) {
    s.Choice = choice;
    EXPECT_EQ(DrainageCoefficientLine(s), text);
  }
  s.Choice = DrainageChoice::Other;
  s.OtherCoefficient = "abc";  // shown as typed, never read here
  EXPECT_EQ(DrainageCoefficientLine(s), "Drainage Coefficient: abc in/day");
}

// The index is the place in the row of standard sizes or of the three velocities: 0 is 3 inch, 6
// is 12 inch and 13 is 42 inch. One past the end gives an empty caption and no fault.
TEST(ChartLabelCaptionTest, SizesWithInchMarkAndVelocities) {
  EXPECT_EQ(ChartLabelCaption(LabelGroup::Dia, 0), "3\"");
  EXPECT_EQ(ChartLabelCaption(LabelGroup::Dia, 6), "12\"");
  EXPECT_EQ(ChartLabelCaption(LabelGroup::Dia, 13), "42\"");
  EXPECT_EQ(ChartLabelCaption(LabelGroup::Dia, 14), "");
  EXPECT_EQ(ChartLabelCaption(LabelGroup::Velocity, 0), "0.5 f/s");
  EXPECT_EQ(ChartLabelCaption(LabelGroup::Velocity, 1), "1.4 f/s");
  EXPECT_EQ(ChartLabelCaption(LabelGroup::Velocity, 2), "3.5 f/s");
  EXPECT_EQ(ChartLabelCaption(LabelGroup::Velocity, 3), "");
}

}  // namespace
}  // namespace tilewise::testing
