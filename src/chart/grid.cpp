// SPDX-License-Identifier: MIT
// The grid with its axis numbers, and the acreage scale on the right side of the box.
#include <string>

#include "chart/drawing.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise {

namespace {
// 10^i of the three decades of the chart, exact.
constexpr double kDecade[] = {1, 10, 100};
}  // namespace

void clsDrawGrid::DrawGridLines(DrawingSurface& plottingArea) const {
  DrawingSurface& pic = plottingArea;
  pic.SetScale(Sub(Log10(2), 0.2), 3.3, 3.5, -0.45);
  pic.SetDrawWidth(1);

  const float xl = ChartLeftX();
  pic.Line(xl, 0, xl, 3);
  pic.Line(xl, 0, 3, 0);
  pic.Line(xl, 3, 3, 3);
  pic.Line(3, 0, 3, 3);

  for (int i = 0; i <= 2; ++i) {
    for (int j = 1; j <= 9; ++j) {
      const double v = Mul(j, kDecade[i]);
      const double lv = Log10(v);
      if (v >= 5) {
        pic.Line(lv, 0, lv, 3);
        if (j == 1 || j == 5) {
          const std::string number = FormatFixed(Div(v, 100), 2);
          pic.SetForeColor(colors::Blue);
          pic.SetCurrentX(Sub(lv, 0.07));
          pic.SetCurrentY(-0.02);
          pic.Print(number);
          pic.SetCurrentX(0.53);
          pic.SetCurrentY(Add(lv, 0.05));
          pic.Print(number);
          pic.SetForeColor(colors::Gray);
        }
      }
      pic.Line(xl, lv, 3, lv);
      // Only the first line of a decade is solid.
      pic.SetDrawStyle(DrawStyle::Dotted);
    }
    pic.SetDrawStyle(DrawStyle::Solid);
  }

  pic.SetForeColor(colors::Blue);
  pic.SetCurrentX(2.93);
  pic.SetCurrentY(-0.02);
  pic.Print(FormatOneOrTwoDecimals(10));
  pic.SetCurrentX(0.53);
  pic.SetCurrentY(0.05);
  pic.Print(FormatOneOrTwoDecimals(0.01));
  pic.SetCurrentX(0.53);
  pic.SetCurrentY(3.05);
  pic.Print(FormatOneOrTwoDecimals(10));

  pic.SetForeColor(colors::Black);
  pic.SetDrawStyle(DrawStyle::Solid);
}

void DrawAcreageAxis(DrawingSurface& surface, const DesignSettings& settings) {
  TraceAcreageScale(settings, [&surface](const AcreageTick& tick) {
    surface.Line(3, tick.Y, 3.03, tick.Y);
    surface.SetCurrentX(3.04);
    surface.SetCurrentY(Add(tick.Y, 0.05));
    if (tick.Numbered) surface.Print(" " + PlainText(tick.Acres));
  });
}

}  // namespace tilewise
