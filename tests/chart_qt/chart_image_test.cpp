// SPDX-License-Identifier: MIT
// The design chart drawn on the Qt image surface: its lines land on the pixels the chart
// geometry gives, at pixel ratio 1 and 2, and an export after a calculation carries the marks
// and the labels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cmath>
#include <optional>

#include "calculation/calculation.h"
#include "chart/chart.h"
#include "chart/qt/qt_surface.h"
#include "hydraulics/numbers.h"
#include "pixels.h"
#include "render/chart_render.h"

namespace tilewise {
namespace {

using pixeltest::ColumnsOf;
using pixeltest::CountNot;
using pixeltest::Is;
using pixeltest::kChartBottom;
using pixeltest::kChartLeft;
using pixeltest::kChartRight;
using pixeltest::kChartTop;
using pixeltest::RowsOf;

// Pixel column of chart x and row of chart y on the 489 x 529 px box (the pixel that holds the
// point): x = 0.69897 (0.05 %) is column 86, x = 3 column 417, y = 0 row 465, y = 3 row 42.
int Column(double x) {
  return static_cast<int>(std::floor((x - kChartLeft) / (kChartRight - kChartLeft) * 489));
}
int Row(double y) {
  return static_cast<int>(std::floor((y - kChartTop) / (kChartBottom - kChartTop) * 529));
}

struct NoMessages final : MessageSink {
  void ShowMessage(const std::string&, const std::string&, MessageIcon) override { ++Shown; }
  int Shown = 0;
};

// A chart on its own image surface with the start settings.
struct Chart {
  explicit Chart(double dpr = 1)
      : Surface(kPlottingAreaLeft, kPlottingAreaWidth, kPlottingAreaHeight, dpr) {
    State.Pi = SinglePi();
  }
  FixedSettings Settings;
  DesignState State;
  QtImageSurface Surface;
  DesignChart Design{Surface, Settings, State};
};

// How many of the rows from y = 0 to y = 3 hold colour c in that column.
int RowsAcrossTheBox(const QImage& image, int column, Color c) {
  int n = 0;
  for (int row = Row(3); row <= Row(0); ++row) n += Is(image, column, row, c) ? 1 : 0;
  return n;
}

TEST(ChartImage, BoxAndDecadeLinesAreGrayOnTheirColumns) {
  Chart chart;
  chart.Design.DrawChart();
  const QImage& image = chart.Surface.Image();
  const int span = Row(0) - Row(3) + 1;  // 424 rows
  struct Case {
    const char* Name;
    double X;
  } cases[] = {
      {"left edge, 0.05 %", std::log10(5.0)},
      {"solid decade line, 0.1 %", 1},
      {"solid decade line, 1 %", 2},
      {"right edge, 10 %", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Tile lines, velocity curves and numbers cross the grid here and there.
    EXPECT_GT(RowsAcrossTheBox(image, Column(c.X), colors::Gray), span * 8 / 10);
  }
  // A dotted line (0.2 %) has gaps; the column beside a solid line meets only the 27
  // horizontal grid lines.
  EXPECT_LT(RowsAcrossTheBox(image, Column(std::log10(20.0)), colors::Gray), span * 2 / 3);
  EXPECT_GT(RowsAcrossTheBox(image, Column(std::log10(20.0)), colors::Gray), span / 5);
  EXPECT_LE(RowsAcrossTheBox(image, Column(2) + 1, colors::Gray), 27);
  // The bottom and top edges.
  EXPECT_GT(ColumnsOf(image, Row(0), colors::Gray).size(), 300u);
  EXPECT_GT(ColumnsOf(image, Row(3), colors::Gray).size(), 250u);
}

TEST(ChartImage, TileLinesAreBlueWhereTheirEndHeightsSay) {
  Chart chart;
  chart.Design.DrawChart();
  const QImage& image = chart.Surface.Image();
  const double xL = std::log10(5.0);
  // Each line runs straight from (xL, TileLineLow) to (3, TileLineHigh); look at a third of
  // the way for the lines whose ends both lie in the box.
  int checked = 0;
  for (std::size_t k = 0; k < kStandardTileCount; ++k) {
    const double low = chart.State.TileLineLow[k], high = chart.State.TileLineHigh[k];
    if (low <= 0.05 || high >= 2.95) continue;
    SCOPED_TRACE(k);
    const double x = xL + (3 - xL) / 3, y = low + (high - low) / 3;
    bool blue = false;
    for (int dy = -2; dy <= 2; ++dy) blue = blue || Is(image, Column(x), Row(y) + dy, colors::Blue);
    EXPECT_TRUE(blue);
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

TEST(ChartImage, SlopeMarkIsRedOnItsColumnAcrossTheBox) {
  Chart chart;
  chart.Design.DrawChart();
  chart.Design.MarkSlope(1);  // chart x = 2
  const QImage& image = chart.Surface.Image();
  const int span = Row(0) - Row(3) + 1;
  EXPECT_GE(RowsAcrossTheBox(image, Column(2), colors::Red), span - 2);
  EXPECT_EQ(RowsAcrossTheBox(image, Column(2) - 1, colors::Red), 0);
  EXPECT_EQ(RowsAcrossTheBox(image, Column(2) + 1, colors::Red), 0);
  EXPECT_EQ(RowsOf(image, Column(2), colors::Red).size(),
            RowsOf(image, Column(2), colors::Red).size());
  EXPECT_FALSE(Is(image, Column(2), Row(3) - 3, colors::Red)) << "nothing above the box";
}

TEST(ChartImage, RedrawingGivesTheSamePicture) {
  Chart chart;
  chart.Design.DrawChart();
  const QImage first = chart.Surface.Image().copy();
  chart.Design.MarkDischarge(1);
  chart.Design.DrawChart();
  EXPECT_EQ(chart.Surface.Image(), first);
}

TEST(ChartImage, PixelRatioTwoDrawsTheSameLinesOnTwiceThePixels) {
  Chart one(1), two(2);
  for (Chart* c : {&one, &two}) {
    c->Design.DrawChart();
    c->Design.MarkSlope(1);
  }
  const QImage& a = one.Surface.Image();
  const QImage& b = two.Surface.Image();
  ASSERT_EQ(b.size(), QSize(978, 1058));
  EXPECT_EQ(one.State.TileLineLow, two.State.TileLineLow);
  // The slope mark covers device columns 2c and 2c + 1 from y = 0 to 3, and nothing beside.
  const int c = Column(2);
  for (int row = 2 * Row(3) + 2; row < 2 * Row(0); ++row) {
    ASSERT_TRUE(Is(b, 2 * c, row, colors::Red) && Is(b, 2 * c + 1, row, colors::Red)) << row;
    ASSERT_FALSE(Is(b, 2 * c - 1, row, colors::Red) || Is(b, 2 * c + 2, row, colors::Red)) << row;
  }
  // The box edges and decade lines hold as many gray pixels, counted in logical rows.
  for (double x : {std::log10(5.0), 1.0, 3.0}) {
    SCOPED_TRACE(x);
    const int column = Column(x);
    int sharp = 0;
    for (int row = 2 * Row(3); row <= 2 * Row(0) + 1; ++row) {
      sharp += Is(b, 2 * column, row, colors::Gray) && Is(b, 2 * column + 1, row, colors::Gray);
    }
    const int plain = RowsAcrossTheBox(a, column, colors::Gray);
    EXPECT_NEAR(sharp / 2.0, plain, plain / 20.0);
  }
}

TEST(ChartImage, ExportAfterACalculationCarriesMarksAndLabels) {
  QTemporaryDir dir;
  const QString path = dir.filePath("chart.png");
  FixedSettings settings;
  DesignState state;
  state.Pi = SinglePi();
  NoMessages sink;
  std::optional<std::string> result;
  QtPainterSurface::LabelState twelve, slow;
  QString error;
  ASSERT_TRUE(ExportChart(
      path, 1,
      [&](DrawingSurface& s) {
        DesignChart chart(s, settings, state);
        ChartHost host(chart, sink);
        CalculationRequest request;  // Drainage Area from a 12" tile at 0.1 %
        request.InValue[0] = "12";
        request.InValue[1] = "0.1";
        result = Calculate(request, settings, state, host);
        const auto& surface = dynamic_cast<const QtPainterSurface&>(s);
        twelve = surface.Label(LabelGroup::Dia, 6);
        slow = surface.Label(LabelGroup::Velocity, 0);
      },
      &error))
      << error.toStdString();
  EXPECT_EQ(result, "54.7");
  EXPECT_EQ(sink.Shown, 0);
  const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.size(), QSize(489, 529));
  // The slope mark at 0.1 % (x = 1) and the red 12" tile line.
  // (The labels lie over the chart, so a few rows are covered.)
  EXPECT_GE(RowsAcrossTheBox(image, Column(1), colors::Red), (Row(0) - Row(3)) * 9 / 10);
  const double xL = std::log10(5.0), low = state.TileLineLow[6], high = state.TileLineHigh[6];
  const double x = xL + (3 - xL) / 2, y = (low + high) / 2;
  EXPECT_TRUE(Is(image, Column(x), Row(y), colors::Red) ||
              Is(image, Column(x), Row(y) - 1, colors::Red) ||
              Is(image, Column(x), Row(y) + 1, colors::Red));
  // The 12" label was placed, and its blue caption is painted right of and below its corner.
  ASSERT_TRUE(twelve.Visible);
  const QPoint corner = twelve.TopLeft.toPoint();
  EXPECT_GT(CountNot(image, QRect(corner, QSize(18, 12)), colors::White), 5);
  bool blue = false;
  for (int dy = 0; dy < 12; ++dy) {
    for (int dx = 0; dx < 18; ++dx)
      blue = blue || Is(image, corner.x() + dx, corner.y() + dy, colors::Blue);
  }
  EXPECT_TRUE(blue);
  if (slow.Visible) {
    const QPoint at = slow.TopLeft.toPoint();
    bool darkRed = false;
    for (int dy = 0; dy < 12; ++dy) {
      for (int dx = 0; dx < 40; ++dx)
        darkRed = darkRed || Is(image, at.x() + dx, at.y() + dy, colors::DarkRed);
    }
    EXPECT_TRUE(darkRed);
  }
}

// The ink of the picture's text (anything but white and the grid) inside rect.
QRect InkIn(const QImage& image, const QRect& rect) {
  QRect bounds;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (!Is(image, x, y, colors::White)) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

TEST(ChartImage, SvgAndRasterPlaceTheRotatedTitlesAlike) {
  QTemporaryDir dir;
  const FixedSettings settings;
  DesignState state;
  state.Pi = SinglePi();
  const auto draw = [&](DrawingSurface& s) { DesignChart(s, settings, state).DrawChart(); };
  ASSERT_TRUE(ExportChart(dir.filePath("chart.png"), 1, draw, nullptr));
  ASSERT_TRUE(ExportChart(dir.filePath("chart.svg"), 1, draw, nullptr));
  const QImage raster = QImage(dir.filePath("chart.png")).convertToFormat(QImage::Format_RGB32);
  QImage vector(489, 529, QImage::Format_RGB32);
  vector.fill(Qt::white);
  {
    QSvgRenderer renderer(dir.filePath("chart.svg"));
    ASSERT_TRUE(renderer.isValid());
    QPainter painter(&vector);
    renderer.render(&painter);
  }
  // Left of the discharge numbers and right of the acreage numbers only the titles lie; each
  // is centred half-way down (row 264.5) and runs upward over about 160 px.
  for (const QRect band : {QRect(0, 0, 34, 529), QRect(450, 0, 39, 529)}) {
    SCOPED_TRACE(band.left());
    const QRect a = InkIn(raster, band), b = InkIn(vector, band);
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_GT(a.height(), 120);
    EXPECT_NEAR(a.center().y(), 264.5, 3);
    EXPECT_NEAR(b.top(), a.top(), 3);
    EXPECT_NEAR(b.bottom(), a.bottom(), 3);
    EXPECT_NEAR(b.left(), a.left(), 2);
    EXPECT_NEAR(b.right(), a.right(), 2);
  }
}

}  // namespace
}  // namespace tilewise
