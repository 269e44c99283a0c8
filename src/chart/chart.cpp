// SPDX-License-Identifier: MIT
// The chart redraw and the result marks.
#include "chart/chart.h"

#include <utility>

#include "chart/drawing.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"
#include "hydraulics/tile_search.h"

namespace tilewise {

std::string DrainageCoefficientLine(const DesignSettings& settings) {
  switch (settings.CurrentDrainageChoice()) {
    case DrainageChoice::ThreeEighths:
      return "Drainage Coefficient: 3/8 in/day";
    case DrainageChoice::OneHalf:
      return "Drainage Coefficient: 1/2 in/day";
    case DrainageChoice::ThreeQuarters:
      return "Drainage Coefficient: 3/4 in/day";
    case DrainageChoice::One:
      return "Drainage Coefficient: 1 in/day";
    case DrainageChoice::Other:
      return "Drainage Coefficient: " + settings.OtherCoefficientText() + " in/day";
    case DrainageChoice::None:
      break;
  }
  return "";
}

std::string ChartLabelCaption(LabelGroup group, int index) {
  if (group == LabelGroup::Dia) {
    if (index < 0 || index >= static_cast<int>(StandardTileSizes.size())) return "";
    return PlainText(StandardTileSizes[static_cast<std::size_t>(index)]) + "\"";
  }
  switch (index) {
    case 0:
      return "0.5 f/s";
    case 1:
      return "1.4 f/s";
    case 2:
      return "3.5 f/s";
    default:
      return "";
  }
}

DesignChart::DesignChart(DrawingSurface& surface, const DesignSettings& settings,
                         DesignState& state, ChartNotices notices)
    : surface_(surface), settings_(settings), state_(state), notices_(std::move(notices)) {}

void DesignChart::SetDrainageLineSource(std::function<std::string()> source) {
  drainageLine_ = std::move(source);  // empty: the settings' own line
}

void DesignChart::DrawChart() {
  DrawingSurface& pic = surface_;
  const Design design{settings_, state_};

  pic.Cls();
  pic.SetTwipScale();
  pic.SetBackColor(colors::White);
  pic.SetForeColor(colors::Blue);

  // The axis titles and the coefficient line are placed in twips, before the chart scale.
  const clsRotateText rotate;
  const double left = pic.Left();
  const float ymid = ToSingle(Div(pic.ScaleHeight(), 2));
  rotate.DrawText(pic, ToSingle(Add(left, 350)), ymid, "Rate of Discharge, cfs", notices_);
  rotate.DrawText(pic, ToSingle(Sub(Add(pic.Width(), left), 500)), ymid, "Acreage Drained, acre",
                  notices_);

  pic.SetFontBold(true);
  pic.SetCurrentX(2325);
  pic.SetCurrentY(270);
  pic.Print(drainageLine_ ? drainageLine_() : DrainageCoefficientLine(settings_));

  pic.SetForeColor(colors::Gray);
  const clsDrawGrid grid;
  grid.DrawGridLines(pic);

  pic.SetForeColor(colors::Blue);
  DrawTileLines(pic, design);
  DrawAcreageAxis(pic, settings_);
  DrawVelocityLines(pic, design);

  pic.SetForeColor(colors::Black);
}

void DesignChart::MarkSlope(float percent) {
  const float x = SlopeMarkX(percent);
  surface_.SetForeColor(colors::Red);
  if (x > ChartLeftX() && x < 3) surface_.Line(x, 0, x, 3);
  surface_.SetForeColor(colors::Black);
}

void DesignChart::MarkDischarge(float cfs) {
  const float y = DischargeMarkY(cfs);
  surface_.SetForeColor(colors::Red);
  if (y > 0 && y < 3) surface_.Line(ChartLeftX(), y, 3, y);
  surface_.SetForeColor(colors::Black);
}

void DesignChart::MarkArea(float squareFeet) {
  surface_.SetForeColor(colors::Red);
  const float y = AreaMarkY(squareFeet, state_.DrainCoef);
  if (y > 0 && y < 3) surface_.Line(ChartLeftX(), y, 3, y);
  surface_.SetForeColor(colors::Black);
}

void DesignChart::MarkTileLine(float inch) {
  const Design design{settings_, state_};
  surface_.SetDrawWidth(2);
  surface_.SetForeColor(colors::Red);
  if (const auto ends = TileMarkLine(inch, design)) {
    surface_.Line(ends->From.X, ends->From.Y, ends->To.X, ends->To.Y);
  }
  surface_.SetDrawWidth(1);
  surface_.SetForeColor(colors::Black);
}

void DesignChart::MarkVelocityLine(float fps) {
  const Design design{settings_, state_};
  const MarkedCurve curve = VelocityMarkCurve(fps, design);
  surface_.SetDrawWidth(2);
  surface_.SetForeColor(colors::Red);
  TraceVelocityCurve(curve.Points, curve.M0, [this](const ChartPiece& piece) {
    surface_.Line(piece.From.X, piece.From.Y, piece.To.X, piece.To.Y);
  });
  surface_.SetDrawWidth(1);
  surface_.SetForeColor(colors::Black);
}

}  // namespace tilewise
