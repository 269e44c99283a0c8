// SPDX-License-Identifier: MIT
// The curves a plot draws: through the design point, in order, the spacing falling as the rate
// rises and rising as the drains go deeper.
#include "spacing/spacing_curves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tilewise::spacing;

SpacingInputs Field() {
  SpacingInputs in;
  in.KAbove = 0.5;
  in.DrainDepth = 4;
  in.BarrierDepth = 10;
  in.Radius = 0.6;
  in.WaterTable = 1;
  in.Rate = 0.375;
  return in;
}

SpacingResult Design(const SpacingInputs& in) { return std::get<SpacingResult>(DesignSpacing(in)); }

TEST(SpacingCurves, AgainstRateSpansAQuarterToFourTimesAndFalls) {
  const SpacingInputs in = Field();
  const SpacingCurve c = SpacingAgainstRate(in, Design(in), 200);
  ASSERT_EQ(c.Points.size(), 200u);
  EXPECT_NEAR(c.Points.front().X, 0.375 / 4, 1e-12);
  EXPECT_NEAR(c.Points.back().X, 0.375 * 4, 1e-12);
  for (std::size_t i = 1; i < c.Points.size(); ++i) {
    EXPECT_GT(c.Points[i].X, c.Points[i - 1].X);
    EXPECT_LT(c.Points[i].Spacing, c.Points[i - 1].Spacing);
  }
  EXPECT_NEAR(c.Design.X, 0.375, 1e-12);
  EXPECT_NEAR(c.Design.Spacing, 59.43, 0.01);
  // The middle point of an odd count is the design itself.
  const SpacingCurve odd = SpacingAgainstRate(in, Design(in), 201);
  EXPECT_NEAR(odd.Points[100].Spacing, c.Design.Spacing, 1e-9);
}

TEST(SpacingCurves, AgainstDrainDepthRisesAndPassesTheDesign) {
  SpacingInputs in = Field();
  in.Rate.reset();
  in.Spacing = 80;
  const SpacingResult r = Design(in);
  const SpacingCurve c = SpacingAgainstDrainDepth(in, r, 200);
  ASSERT_GT(c.Points.size(), 190u);
  EXPECT_GT(c.Points.front().X, 1);
  EXPECT_NEAR(c.Points.back().X, 10, 1e-12);
  for (std::size_t i = 1; i < c.Points.size(); ++i)
    EXPECT_GT(c.Points[i].Spacing, c.Points[i - 1].Spacing);
  EXPECT_EQ(c.Design.X, 4);
  EXPECT_EQ(c.Design.Spacing, 80);
  // Between the neighbours of the design depth, the curve passes the design spacing.
  for (std::size_t i = 1; i < c.Points.size(); ++i)
    if (c.Points[i - 1].X <= 4 && 4 <= c.Points[i].X) {
      EXPECT_LE(c.Points[i - 1].Spacing, 80 * (1 + 1e-9));
      EXPECT_GE(c.Points[i].Spacing, 80 * (1 - 1e-9));
    }
}

TEST(SpacingCurves, RefusedPointsAreLeftOut) {
  SpacingInputs in = Field();
  in.BarrierDepth = 4.2;  // drains below 4.03 ft leave no room for a 2 inch radius above it
  in.Radius = 2.0;
  const SpacingCurve c = SpacingAgainstDrainDepth(in, Design(in), 50);
  EXPECT_LT(c.Points.size(), 50u);
  for (const CurvePoint& p : c.Points) EXPECT_TRUE(std::isfinite(p.Spacing));
}

}  // namespace
