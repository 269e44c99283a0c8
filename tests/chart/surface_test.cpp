// SPDX-License-Identifier: MIT
// The standard-library surfaces: scale arithmetic, the current point, fonts, and the chart
// running on a surface that draws nothing.
#include <gtest/gtest.h>

#include "chart/chart.h"
#include "chart/null_surface.h"
#include "chart/recording_surface.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise {
namespace {

TEST(NullSurfaceTest, StartsAsTheChartBoxInTwips) {
  NullSurface s;
  EXPECT_EQ(s.Left(), 90);
  EXPECT_EQ(s.Width(), 7332);
  EXPECT_EQ(s.ScaleWidth(), 7332);
  EXPECT_EQ(s.ScaleHeight(), 7932);
  EXPECT_EQ(s.PixelsToScaleY(15), 225);
}

TEST(NullSurfaceTest, UserScaleAndBack) {
  NullSurface s;
  s.SetScale(0.1, 3.3, 3.5, -0.45);
  EXPECT_DOUBLE_EQ(s.ScaleWidth(), 3.4);
  EXPECT_DOUBLE_EQ(s.ScaleHeight(), -3.75);
  EXPECT_DOUBLE_EQ(s.PixelsToScaleY(1), 15 * -3.75 / 7932);  // y grows upward
  s.SetTwipScale();
  EXPECT_EQ(s.ScaleLeft(), 0);
  EXPECT_EQ(s.ScaleTop(), 0);
  EXPECT_EQ(s.ScaleHeight(), 7932);
  s.SetScaleHeight(100);
  EXPECT_EQ(s.ScaleHeight(), 100);
  EXPECT_EQ(s.ScaleWidth(), 7332);
}

TEST(NullSurfaceTest, PrintMovesToTheStartOfTheNextLine) {
  NullSurface s;
  s.SetCurrentX(2325);
  s.SetCurrentY(270);
  s.Print("Drainage Coefficient: 3/8 in/day");
  EXPECT_EQ(s.CurrentX(), 0);
  EXPECT_EQ(s.CurrentY(), 270 + 13 * 15);
  s.Cls();
  EXPECT_EQ(s.CurrentY(), 0);
}

TEST(NullSurfaceTest, FontsSelectAndDeleteLikeHandles) {
  NullSurface s;
  const FontHandle f = s.CreateFont(FontRequest{});
  ASSERT_NE(f, 0);
  EXPECT_EQ(s.TextWidth("ab"), 2 * 6 * 15);  // the surface's own font
  EXPECT_EQ(s.SelectFont(f), 0);
  EXPECT_EQ(s.TextWidth("ab"), 2 * 8 * 15);  // the created font's average width
  EXPECT_EQ(s.GetTextMetrics().Height, 15);
  EXPECT_FALSE(s.DeleteFont(f));  // still selected
  EXPECT_EQ(s.SelectFont(0), f);
  EXPECT_TRUE(s.DeleteFont(f));
  EXPECT_FALSE(s.DeleteFont(f));  // already gone
  EXPECT_EQ(s.SelectFont(f), 0);  // a deleted font cannot be selected
  EXPECT_EQ(s.SelectedFont(), 0);
}

TEST(NullSurfaceTest, ChartRunsAndFaultsAsOnARealSurface) {
  NullSurface s;
  FixedSettings settings;
  DesignState state;
  state.Pi = SinglePi();
  DesignChart chart(s, settings, state);
  chart.DrawChart();
  EXPECT_NEAR(state.TileLineLow[13], 3.17, 0.01);
  EXPECT_EQ(s.ForeColor(), colors::Black);
  EXPECT_DOUBLE_EQ(s.ScaleTop(), 3.3);
  settings.Choice = DrainageChoice::Other;
  settings.OtherCoefficient = "0";
  EXPECT_THROW(chart.DrawChart(), ArithmeticFault);
  EXPECT_EQ(s.LiveFontCount(), 0u);
}

TEST(RecordingSurfaceTest, RecordsLineStateAndTheGivenColour) {
  RecordingSurface s;
  s.SetForeColor(colors::Gray);
  s.SetDrawWidth(2);
  s.SetDrawStyle(DrawStyle::Dotted);
  s.Line(1, 2, 3, 4);
  s.Line(5, 6, 7, 8, colors::Red);
  s.Cls();
  s.Box(0, 0, 1, 1, colors::Brown, true);
  ASSERT_EQ(s.Ops().size(), 4u);
  EXPECT_EQ(s.Ops()[0].Colour, colors::Gray);
  EXPECT_EQ(s.Ops()[0].Width, 2);
  EXPECT_EQ(s.Ops()[0].Style, DrawStyle::Dotted);
  EXPECT_EQ(s.Ops()[1].Colour, colors::Red);
  ASSERT_EQ(s.Picture().size(), 1u);  // only what follows the last Cls
  EXPECT_TRUE(s.Picture()[0].Filled);
}

TEST(RecordingSurfaceTest, LabelsKeepTheirLastState) {
  RecordingSurface s;
  EXPECT_FALSE(s.Label(LabelGroup::Dia, 3).Visible);
  s.ShowLabel(LabelGroup::Dia, 3, 1.85, 0.81);
  s.HideLabel(LabelGroup::Dia, 3);
  const LabelState hidden = s.Label(LabelGroup::Dia, 3);
  EXPECT_FALSE(hidden.Visible);
  EXPECT_EQ(hidden.Left, 1.85);  // a hidden label stays where it was
  EXPECT_FALSE(s.Label(LabelGroup::Velocity, 3).Visible);
  EXPECT_EQ(s.LabelCalls(), 2);
}

}  // namespace
}  // namespace tilewise
