// SPDX-License-Identifier: MIT
// The drawing procedures of the design chart, one per layer of the picture, in the order the
// redraw calls them. Each draws on the surface it is given, in the colours and widths the redraw
// leaves in force, and raises ArithmeticFault (leaving what it drew) when the hydraulics fault.
#pragma once

#include <cstdint>
#include <string_view>

#include "chart/chart.h"
#include "chart/surface.h"
#include "hydraulics/chart_geometry.h"
#include "hydraulics/hydraulics.h"

namespace tilewise {

// The logarithmic grid: sets the chart scale (log10 2 - 0.2, 3.3)-(3.5, -0.45) and draws the
// box, the decade lines (solid at the first line of each decade, dotted otherwise) and the
// numbers 0.05 to 10.0 on both axes in blue. Expects the gray ForeColor; leaves black, solid,
// width 1. Holds no state.
class clsDrawGrid {
 public:
  void DrawGridLines(DrawingSurface& plottingArea) const;
};

// Text turned by its font's escapement and centred on a point. Holds no state.
class clsRotateText {
 public:
  // Prints txt upward in a bold 15-pixel "Times New Roman" cell centred on (xmid, ymid), in the
  // surface's current units. Any failure inside is swallowed, and the surface's own font is
  // selected again afterwards. When the rotated font cannot be released it beeps and shows
  // "Error deleting font object." (exclamation, program title) through notices.
  void DrawText(DrawingSurface& pictureB, float xmid, float ymid, std::string_view txt,
                const ChartNotices& notices = {}) const;

  // The font DrawText asks for: 15 × 8 px, escapement 900, weight 700, "Times New Roman".
  static FontRequest TitleFont();

 private:
  void PrintRotated(DrawingSurface& pictureB, float xmid, float ymid, std::string_view txt,
                    const FontRequest& font, const ChartNotices& notices) const;
};

// The 14 standard tile lines in blue, width 2, each cut to the box, with their size labels;
// stores TileLineLow/TileLineHigh for every size in order (a fault at size k leaves the entries
// from k on). Leaves width 1 and the colour blue.
void DrawTileLines(DrawingSurface& surface, const Design& design);
// Puts the top-left corner of lblDia(i - 1) on the middle of the line and shows it.
void PlaceTileLabel(DrawingSurface& surface, float x1, float y1, float x2, float y2,
                    std::int16_t i);

// The acreage ticks and numbers on the right side of the box, for the drainage coefficient
// read afresh from settings. At 3/8 in/day ticks run from 1 to 600 acres.
void DrawAcreageAxis(DrawingSurface& surface, const DesignSettings& settings);

// The three velocity curves in dark red, width 2, with their labels on the first drawn piece
// ("0.5 f/s" stays hidden when its curve misses the box). Leaves width 1 and black.
void DrawVelocityLines(DrawingSurface& surface, const Design& design);
// Puts the top-left corner of lblVelocity(j - 1) on the middle of the piece and shows it.
void PlaceVelocityLabel(DrawingSurface& surface, float x1, float y1, float x2, float y2,
                        std::int16_t j);

}  // namespace tilewise
