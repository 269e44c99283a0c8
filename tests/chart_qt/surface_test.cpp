// SPDX-License-Identifier: MIT
// The Qt image surface: its scales, primitives, fonts and labels, checked on the pixels of an
// offscreen image at pixel ratio 1 (and 2 where the ratio is the point).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chart/qt/qt_surface.h"
#include "pixels.h"

namespace tilewise {
namespace {

using pixeltest::BoundsNot;
using pixeltest::ColumnsOf;
using pixeltest::CountNot;
using pixeltest::Is;
using pixeltest::kChartBottom;
using pixeltest::kChartLeft;
using pixeltest::kChartRight;
using pixeltest::kChartTop;
using pixeltest::RowsOf;

// The chart box of the window: 489 x 529 logical pixels.
QtImageSurface ChartBox(double dpr = 1) { return QtImageSurface(90, 7332, 7932, dpr); }

void UseChartScale(DrawingSurface& s) {
  s.SetScale(kChartLeft, kChartTop, kChartRight, kChartBottom);
}

// The pixel column of chart x = 2 (0.1 %... 1 %): (2 - 0.10103) / 3.39897 x 489 = 273.20.
constexpr double kColumnOfX2 = (2 - kChartLeft) / (kChartRight - kChartLeft) * 489;

TEST(QtSurfaceGeometry, BoxSizesRoundToWholePixels) {
  struct Case {
    const char* Name;
    double Width, Height;
    int Pixels, Rows;
  } cases[] = {
      {"chart box 7332 x 7932", 7332, 7932, 489, 529},
      {"pipe view 1320 x 1320", 1320, 1320, 88, 88},
      {"sediment gauge 132 x 1116", 132, 1116, 9, 74},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QtImageSurface s(0, c.Width, c.Height);
    EXPECT_EQ(s.LogicalSize(), QSize(c.Pixels, c.Rows));
    EXPECT_EQ(s.Image().size(), QSize(c.Pixels, c.Rows));
    EXPECT_DOUBLE_EQ(s.ScaleWidth(), c.Pixels * 15.0);
    EXPECT_DOUBLE_EQ(s.ScaleHeight(), c.Rows * 15.0);
    EXPECT_DOUBLE_EQ(s.Width(), c.Width);
  }
}

TEST(QtSurfaceGeometry, ScalesMapPointsToPixels) {
  struct Case {
    const char* Name;
    double Width, Height;
    std::function<void(DrawingSurface&)> Scale;
    double X, Y;
    double Px, Py;
  } cases[] = {
      {"twips: 15 to the pixel", 7332, 7932, [](DrawingSurface& s) { s.SetTwipScale(); }, 1500, 300,
       100, 20},
      {"chart scale, y upward: (2, 0)", 7332, 7932, UseChartScale, 2, 0, kColumnOfX2,
       3.3 / 3.75 * 529},
      {"chart scale: top-left corner", 7332, 7932, UseChartScale, kChartLeft, kChartTop, 0, 0},
      {"pipe scale: centre of the tile", 1320, 1320,
       [](DrawingSurface& s) { s.SetScale(-60, 110, 60, -10); }, 0, 50, 44, 44},
      {"gauge: height 100 from the top, width kept", 132, 1116,
       [](DrawingSurface& s) { s.SetScaleHeight(100); }, 135, 50, 9, 37},
      {"a scale without extent is refused", 7332, 7932,
       [](DrawingSurface& s) { s.SetScale(1, 1, 1, 2); }, 1500, 300, 100, 20},
      {"a height of 0 is refused", 7332, 7932, [](DrawingSurface& s) { s.SetScaleHeight(0); }, 1500,
       300, 100, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QtImageSurface s(0, c.Width, c.Height);
    c.Scale(s);
    const QPointF p = s.ToPixels(c.X, c.Y);
    EXPECT_NEAR(p.x(), c.Px, 1e-9);
    EXPECT_NEAR(p.y(), c.Py, 1e-9);
  }
}

TEST(QtSurfaceGeometry, ScaleSizesAndVerticalPixelLengths) {
  QtImageSurface s = ChartBox();
  EXPECT_DOUBLE_EQ(s.PixelsToScaleY(15), 225);  // 15 px are 225 twips
  UseChartScale(s);
  EXPECT_NEAR(s.ScaleWidth(), 3.39897, 1e-5);
  EXPECT_DOUBLE_EQ(s.ScaleHeight(), -3.75);
  // y grows upward, so a length downward on the screen is negative: 15 px = -0.10633.
  EXPECT_NEAR(s.PixelsToScaleY(15), -15 * 3.75 / 529, 1e-12);
  s.SetTwipScale();
  EXPECT_DOUBLE_EQ(s.ScaleWidth(), 7335);
  EXPECT_DOUBLE_EQ(s.Left(), 90);
}

TEST(QtSurfacePixels, LineLiesOnTheColumnOfItsChartX) {
  QtImageSurface s = ChartBox();
  UseChartScale(s);
  s.Line(2, 0, 2, 3, colors::Red);
  const QImage& image = s.Image();
  // Across the box (y = 0 at row 465.5 to y = 3 at row 42.3) one red column, nothing else.
  for (int row = 45; row <= 462; row += 7) {
    SCOPED_TRACE(row);
    const auto columns = ColumnsOf(image, row, colors::Red);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_LE(std::abs(columns[0] + 0.5 - kColumnOfX2), 1.0);
    EXPECT_EQ(CountNot(image, QRect(0, row, 489, 1), colors::White), 1);
  }
  // Nothing above or below the ends.
  EXPECT_EQ(CountNot(image, QRect(0, 0, 489, 40), colors::White), 0);
  EXPECT_EQ(CountNot(image, QRect(0, 468, 489, 61), colors::White), 0);
}

TEST(QtSurfacePixels, LinesFollowColourWidthAndStyle) {
  QtImageSurface s = ChartBox();
  UseChartScale(s);
  s.SetForeColor(colors::Gray);
  s.Line(std::log10(5.0), 1, 3, 1);  // a solid horizontal grid line at y = 1
  s.SetDrawStyle(DrawStyle::Dotted);
  s.Line(std::log10(5.0), 2.5, 3, 2.5);  // a dotted one at y = 2.5
  s.SetDrawStyle(DrawStyle::Solid);
  s.SetDrawWidth(3);
  s.Line(1.5, 0, 1.5, 3, colors::Blue);
  const QImage& image = s.Image();

  // y = 1 lies in row 324 (324.45), y = 2.5 in row 112 (112.85); 0.69897 to 3 spans 331 px.
  const auto solid = ColumnsOf(image, 324, colors::Gray);
  EXPECT_GE(solid.size(), 329u);  // one gap where the blue line crosses
  EXPECT_EQ(ColumnsOf(image, 323, colors::Gray).size(), 0u);
  EXPECT_EQ(ColumnsOf(image, 325, colors::Gray).size(), 0u);
  const auto dotted = ColumnsOf(image, 112, colors::Gray);
  EXPECT_GT(dotted.size(), 331u / 5);
  EXPECT_LT(dotted.size(), 331u * 2 / 3);

  const auto wide = ColumnsOf(image, 200, colors::Blue);
  ASSERT_EQ(wide.size(), 3u);
  EXPECT_EQ(wide[2] - wide[0], 2);
}

TEST(QtSurfacePixels, BoxesAndCircles) {
  QtImageSurface gauge(0, 132, 1116);  // 9 x 74 px
  gauge.SetScaleHeight(100);
  gauge.Box(0, 100, gauge.ScaleWidth(), 100 - 25, colors::Brown, true);
  const QImage& g = gauge.Image();
  // The bottom quarter (74 x 0.25 = 18.5 rows) is brown across the full width, the rest white.
  EXPECT_EQ(CountNot(g, QRect(0, 56, 9, 18), colors::Brown), 0);
  EXPECT_EQ(CountNot(g, QRect(0, 0, 9, 55), colors::White), 0);

  QtImageSurface outline = ChartBox();
  outline.Box(1500, 1500, 3000, 3000, colors::Red, false);
  const QImage& o = outline.Image();
  EXPECT_TRUE(Is(o, 100, 150, colors::Red));
  EXPECT_TRUE(Is(o, 150, 200, colors::Red));
  EXPECT_EQ(CountNot(o, QRect(102, 102, 96, 96), colors::White), 0);

  QtImageSurface pipe(0, 1320, 1320);  // 88 x 88 px, radius 50 = 36.7 px
  pipe.SetScale(-60, 110, 60, -10);
  pipe.SetForeColor(colors::Gray);
  pipe.SetFillStyle(FillStyle::Solid);
  pipe.SetFillColor(colors::Water);
  pipe.Circle(0, 50, 50);
  const QImage& p = pipe.Image();
  EXPECT_TRUE(Is(p, 44, 44, colors::Water));
  const auto rim = RowsOf(p, 44, colors::Gray);
  ASSERT_FALSE(rim.empty());
  EXPECT_LE(std::abs(rim.front() - 7), 1);  // 44 - 36.7
  EXPECT_LE(std::abs(rim.back() - 80), 1);  // 44 + 36.7
  EXPECT_TRUE(Is(p, 1, 1, colors::White));

  QtImageSurface ring(0, 1320, 1320);
  ring.SetScale(-60, 110, 60, -10);
  ring.Circle(0, 50, 50);  // transparent by default: only the outline
  EXPECT_TRUE(Is(ring.Image(), 44, 44, colors::White));
  EXPECT_FALSE(RowsOf(ring.Image(), 44, colors::Black).empty());
}

TEST(QtSurfacePixels, ClsErasesToTheBackColourAndResetsTheCurrentPoint) {
  QtImageSurface s = ChartBox();
  UseChartScale(s);
  s.Line(1, 1, 2, 2, colors::Red);
  s.SetCurrentX(2);
  s.SetCurrentY(2);
  s.SetBackColor(colors::Water);
  s.Cls();
  EXPECT_EQ(s.CurrentX(), 0);
  EXPECT_EQ(s.CurrentY(), 0);
  EXPECT_EQ(CountNot(s.Image(), QRect(0, 0, 489, 529), colors::Water), 0);
}

TEST(QtSurfacePixels, CoordinatesFarOutsideAreCutAndNonNumbersDrawNothing) {
  QtImageSurface s = ChartBox();
  UseChartScale(s);
  s.Line(2, -1e12, 2, 1e12, colors::Red);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  s.Line(nan, 0, 3, 3, colors::Blue);
  s.Circle(1, 1, std::numeric_limits<double>::infinity());
  s.Box(nan, 0, 1, 1, colors::Blue, true);
  const QImage& image = s.Image();
  EXPECT_EQ(RowsOf(image, 273, colors::Red).size(), 529u);
  EXPECT_EQ(CountNot(image, QRect(0, 0, 489, 529), colors::White), 529);

  QtImageSurface extreme = ChartBox();
  extreme.Line(-1e300, -1e300, 1e300, 1e300, colors::Gray);  // meaningless, but harmless
  extreme.Circle(0, 0, 1e300);
  EXPECT_EQ(extreme.Image().size(), QSize(489, 529));
}

TEST(QtSurfacePixels, ImageReadBetweenCallsIsASnapshot) {
  QtImageSurface s = ChartBox();
  s.Line(0, 1500, 7335, 1500, colors::Red);
  const QImage before = s.Image();
  s.Line(0, 3000, 7335, 3000, colors::Blue);
  EXPECT_TRUE(Is(before, 50, 200, colors::White));
  EXPECT_TRUE(Is(s.Image(), 50, 200, colors::Blue));
  EXPECT_TRUE(Is(s.Image(), 50, 100, colors::Red));
}

TEST(QtSurfacePixels, PixelRatioTwoDoublesThePixelsNotTheGeometry) {
  QtImageSurface one = ChartBox(1), two = ChartBox(2);
  for (QtImageSurface* s : {&one, &two}) {
    UseChartScale(*s);
    s->Line(2, 0, 2, 3, colors::Red);
    s->SetForeColor(colors::Blue);
    s->SetCurrentX(1);
    s->SetCurrentY(2);
    s->Print("5.00");
  }
  EXPECT_EQ(two.Image().size(), QSize(978, 1058));
  EXPECT_DOUBLE_EQ(two.Image().devicePixelRatio(), 2);
  EXPECT_EQ(two.LogicalSize(), one.LogicalSize());
  EXPECT_DOUBLE_EQ(two.TextWidth("5.00"), one.TextWidth("5.00"));

  const int column = ColumnsOf(one.Image(), 300, colors::Red).at(0);
  const auto columns = ColumnsOf(two.Image(), 600, colors::Red);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0], 2 * column);
  EXPECT_EQ(columns[1], 2 * column + 1);

  // The printed text covers the same logical area (within a pixel of antialiasing).
  const QImage textOne = one.Image().copy(0, 0, 250, 200);
  const QImage textTwo = two.Image().copy(0, 0, 500, 400);
  const QRect a = BoundsNot(textOne, colors::White), b = BoundsNot(textTwo, colors::White);
  ASSERT_FALSE(a.isNull());
  EXPECT_LE(std::abs(b.left() - 2 * a.left()), 2);
  EXPECT_LE(std::abs(b.top() - 2 * a.top()), 2);
  EXPECT_LE(std::abs(b.right() - 2 * a.right() - 1), 3);
  EXPECT_LE(std::abs(b.bottom() - 2 * a.bottom() - 1), 3);
}

TEST(QtSurfaceText, PrintPutsTheTopLeftCornerOnTheCurrentPoint) {
  QtImageSurface s = ChartBox();
  s.SetForeColor(colors::Blue);
  s.SetFontBold(true);
  s.SetCurrentX(1500);
  s.SetCurrentY(300);
  const double width = s.TextWidth("Drainage Coefficient: 3/8 in/day");
  const TextMetrics metrics = s.GetTextMetrics();
  s.Print("Drainage Coefficient: 3/8 in/day");
  const QRect ink = BoundsNot(s.Image(), colors::White);
  ASSERT_FALSE(ink.isNull());
  EXPECT_GE(ink.left(), 100);
  EXPECT_LE(ink.left(), 102);
  EXPECT_GE(ink.top(), 20);
  EXPECT_LE(ink.top(), 24);  // the cap height sits a little below the cell's top
  EXPECT_LE(ink.right(), 100 + width / 15 + 1);
  EXPECT_GT(ink.right(), 100 + width / 15 - 4);
  EXPECT_LE(ink.bottom(), 20 + metrics.Height);
  // Then the start of the next line: back to the left edge, one line lower.
  EXPECT_EQ(s.CurrentX(), 0);
  EXPECT_NEAR(s.CurrentY(), 300 + 15 * metrics.Height, 15);
}

TEST(QtSurfaceText, PrintInAnUpwardScaleMovesDownTheScreen) {
  QtImageSurface s = ChartBox();
  UseChartScale(s);
  s.SetCurrentX(2);
  s.SetCurrentY(1);
  s.Print("");
  EXPECT_DOUBLE_EQ(s.CurrentX(), kChartLeft);
  EXPECT_LT(s.CurrentY(), 1 - 0.05);  // about 13 px = 0.09 units downward
  EXPECT_EQ(CountNot(s.Image(), QRect(0, 0, 489, 529), colors::White), 0);
}

TEST(QtSurfaceText, BoldWidensTheOwnFontOnly) {
  QtImageSurface s = ChartBox();
  const double regular = s.TextWidth("Drainage Coefficient");
  s.SetFontBold(true);
  const double bold = s.TextWidth("Drainage Coefficient");
  EXPECT_GT(bold, regular);
  const FontHandle rotated = s.CreateFont(FontRequest{});
  const FontHandle own = s.SelectFont(rotated);
  EXPECT_EQ(own, 0);
  const double serif = s.TextWidth("Drainage Coefficient");
  s.SetFontBold(false);
  EXPECT_DOUBLE_EQ(s.TextWidth("Drainage Coefficient"), serif);
  EXPECT_EQ(s.SelectFont(own), rotated);
  EXPECT_DOUBLE_EQ(s.TextWidth("Drainage Coefficient"), regular);
  EXPECT_TRUE(s.DeleteFont(rotated));
}

TEST(QtSurfaceText, RequestedFontHasTheCellHeightAskedFor) {
  QtImageSurface s = ChartBox();
  const TextMetrics own = s.GetTextMetrics();
  EXPECT_GE(own.Height, 12);  // Liberation Sans at 11 px
  EXPECT_LE(own.Height, 13);
  for (int height : {15, 30}) {
    SCOPED_TRACE(height);
    FontRequest request;
    request.Height = height;
    const FontHandle font = s.CreateFont(request);
    ASSERT_NE(font, 0);
    s.SelectFont(font);
    const TextMetrics m = s.GetTextMetrics();
    EXPECT_LE(std::abs(m.Height - height), 1);
    EXPECT_GT(m.InternalLeading, 0);
    EXPECT_LT(m.InternalLeading, m.Height / 4);
    s.SelectFont(0);
    EXPECT_TRUE(s.DeleteFont(font));
  }
}

TEST(QtSurfaceText, FontHandlesFollowTheSelectAndDeleteRules) {
  QtImageSurface s = ChartBox();
  const FontHandle a = s.CreateFont(FontRequest{});
  const FontHandle b = s.CreateFont(FontRequest{});
  EXPECT_NE(a, 0);
  EXPECT_NE(a, b);
  EXPECT_FALSE(s.DeleteFont(0)) << "the surface's own font";
  EXPECT_FALSE(s.DeleteFont(999)) << "a handle never made";
  EXPECT_EQ(s.SelectFont(999), 0) << "an unknown handle selects nothing";
  EXPECT_EQ(s.SelectFont(a), 0);
  EXPECT_FALSE(s.DeleteFont(a)) << "still selected";
  EXPECT_EQ(s.SelectFont(b), a);
  EXPECT_TRUE(s.DeleteFont(a));
  EXPECT_FALSE(s.DeleteFont(a)) << "already deleted";
  EXPECT_EQ(s.SelectFont(0), b);
  EXPECT_TRUE(s.DeleteFont(b));
}

TEST(QtSurfaceText, EscapementNinetyRunsTheTextUpward) {
  QtImageSurface s = ChartBox();
  const FontHandle font = s.CreateFont(FontRequest{});  // 15 px cell, escapement 900
  const FontHandle before = s.SelectFont(font);
  const TextMetrics m = s.GetTextMetrics();
  const double w = s.TextWidth("Rate of Discharge, cfs") / 15;  // pixels
  s.SetForeColor(colors::Blue);
  s.SetCurrentX(3000);
  s.SetCurrentY(6000);  // pixel (200, 400)
  s.Print("Rate of Discharge, cfs");
  s.SelectFont(before);
  EXPECT_TRUE(s.DeleteFont(font));
  const QRect ink = BoundsNot(s.Image(), colors::White);
  ASSERT_FALSE(ink.isNull());
  // The cell lies right of x = 200 and above y = 400, along the text's width.
  EXPECT_GE(ink.left(), 200);
  EXPECT_LE(ink.right(), 200 + m.Height);
  EXPECT_LE(ink.bottom(), 400);
  EXPECT_GE(ink.top(), 400 - w - 1);
  EXPECT_GT(ink.height(), 0.9 * w);
  EXPECT_GT(w, 100);  // 22 letters of a stretched 15 px serif face
}

TEST(QtSurfaceLabels, LabelsKeepThePixelPlaceOfTheirShowing) {
  QtImageSurface s = ChartBox();
  int changes = 0;
  s.SetChangeListener([&] { ++changes; });
  EXPECT_FALSE(s.Label(LabelGroup::Dia, 6).Visible);
  UseChartScale(s);
  s.ShowLabel(LabelGroup::Dia, 6, 2, 1);
  s.ShowLabel(LabelGroup::Velocity, 1, 1, 2);
  EXPECT_EQ(changes, 2);
  s.SetTwipScale();  // a later scale does not move them
  const auto dia = s.Label(LabelGroup::Dia, 6);
  EXPECT_TRUE(dia.Visible);
  EXPECT_NEAR(dia.TopLeft.x(), kColumnOfX2, 1e-9);
  EXPECT_NEAR(dia.TopLeft.y(), (3.3 - 1) / 3.75 * 529, 1e-9);
  EXPECT_FALSE(s.Label(LabelGroup::Velocity, 6).Visible) << "the groups are apart";
  s.HideLabel(LabelGroup::Dia, 6);
  EXPECT_FALSE(s.Label(LabelGroup::Dia, 6).Visible);
  EXPECT_TRUE(s.Label(LabelGroup::Velocity, 1).Visible);
  EXPECT_EQ(changes, 3);
  s.Line(0, 0, 100, 100);
  EXPECT_EQ(changes, 4);
  // Labels are not part of the image.
  EXPECT_EQ(CountNot(s.Image(), QRect(150, 100, 339, 429), colors::White), 0);
}

}  // namespace
}  // namespace tilewise
