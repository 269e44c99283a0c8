// SPDX-License-Identifier: MIT
// The tile-size lines and the velocity curves with their labels.
#include "chart/drawing.h"
#include "hydraulics/fault.h"
#include "hydraulics/tile_search.h"

namespace tilewise {

namespace {

float Middle(float a, float b) { return ToSingle(Div(Add(a, b), 2)); }

}  // namespace

void PlaceTileLabel(DrawingSurface& surface, float x1, float y1, float x2, float y2,
                    std::int16_t i) {
  surface.ShowLabel(LabelGroup::Dia, i - 1, Middle(x1, x2), Middle(y1, y2));
}

void DrawTileLines(DrawingSurface& surface, const Design& design) {
  surface.SetDrawWidth(2);
  surface.SetForeColor(colors::Blue);
  for (std::size_t k = 0; k < StandardTileSizes.size(); ++k) {
    const auto i = static_cast<std::int16_t>(k + 1);
    surface.HideLabel(LabelGroup::Dia, i - 1);
    if (const auto ends = StandardTileLine(k, design)) {
      PlaceTileLabel(surface, ends->From.X, ends->From.Y, ends->To.X, ends->To.Y, i);
      surface.Line(ends->From.X, ends->From.Y, ends->To.X, ends->To.Y);
    }
  }
  surface.SetDrawWidth(1);
}

void PlaceVelocityLabel(DrawingSurface& surface, float x1, float y1, float x2, float y2,
                        std::int16_t j) {
  surface.ShowLabel(LabelGroup::Velocity, j - 1, Middle(x1, x2), Middle(y1, y2));
}

void DrawVelocityLines(DrawingSurface& surface, const Design& design) {
  const VelocityLines lines = ComputeVelocityLines(design);
  const auto& curves = lines.Curves;
  const float m0 = lines.M0;

  surface.SetDrawWidth(2);
  surface.SetForeColor(colors::DarkRed);
  for (std::size_t j = 0; j < curves.size(); ++j) {
    const auto number = static_cast<std::int16_t>(j + 1);
    surface.HideLabel(LabelGroup::Velocity, number - 1);
    const auto label = TraceVelocityCurve(curves[j], m0, [&](const ChartPiece& piece) {
      surface.Line(piece.From.X, piece.From.Y, piece.To.X, piece.To.Y);
    });
    if (label) {
      PlaceVelocityLabel(surface, label->From.X, label->From.Y, label->To.X, label->To.Y, number);
    }
  }
  surface.SetDrawWidth(1);
  surface.SetForeColor(colors::Black);
}

}  // namespace tilewise
