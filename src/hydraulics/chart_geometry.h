// SPDX-License-Identifier: MIT
// The pure geometry of the design chart, in chart units (x = log10(100 × slope %),
// y = log10(100 × cfs)): the ranges of its axes, the chart forms of Manning's formula for a
// whole tile and the tile-line heights a redraw stores, the box, where a straight line leaves
// it, where a tile line starts and ends, the points and pieces of a velocity curve, and the
// acreage scale. No drawing happens here; the drawing procedures and the marks build on these,
// and so do the tile search and a host that runs calculations without a chart: everything a
// redraw or a mark computes, and every fault it can raise, comes from here. All values single
// precision.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "hydraulics/design.h"
#include "hydraulics/hydraulics.h"

namespace tilewise {

// The ranges of the chart's axes: slope 0.05 % to 10 % across, discharge 0.01 to 10 cfs up. A
// slope or discharge outside them is marked off the chart's box.
inline constexpr double kChartSlopeMinPercent = 0.05;  // chart x = log10 5
inline constexpr double kChartSlopeMaxPercent = 10;    // chart x = 3
inline constexpr double kChartDischargeMinCfs = 0.01;  // chart y = 0
inline constexpr double kChartDischargeMaxCfs = 10;    // chart y = 3

// Chart y = log10(100·Q) of the discharge a tile of d inch carries at p percent slope with the
// current material and sediment. Plastic 12 inch at 0.1 %: log10(86.15618) = 1.9353.
double TileLineY(float d, float p, const Design& design);
// Chart x = log10(10^4·S) of the slope at which a tile of d inch carries q cfs.
double TileLineX(float d, float q, const Design& design);
// The chart y at x = log10(10^4·s) of the straight line through (x0, y0) and (x1, y1).
float InterpolateTileLine(float x0, float y0, float x1, float y1, float s);
// The same at chart x xs itself, for a search that takes xs once for all 14 lines.
float InterpolateAt(float x0, float y0, float x1, float y1, float xs);

struct TileLineHeights {
  float Low = 0;   // chart y at 0.05 %
  float High = 0;  // chart y at 10 %
};
// Computes the heights of standard line k (0-based) for the current settings and stores them in
// entry k of TileLineLow and TileLineHigh, the low one before the high one is computed. Every
// chart drawing calls it for each size in order, so a fault at size k leaves the entries after
// k as they were.
TileLineHeights StoreTileLineHeights(std::size_t k, const Design& design);

struct ChartPoint {
  float X = 0;
  float Y = 0;
  friend bool operator==(ChartPoint, ChartPoint) = default;
};

// A straight piece of a chart line, from one end to the other.
struct ChartPiece {
  ChartPoint From;
  ChartPoint To;
  friend bool operator==(ChartPiece, ChartPiece) = default;
};

// The left side of the chart box, log10 5 = 0.69897 (a slope of 0.05 %), in single precision.
float ChartLeftX();

// True when xL < x < 3 and 0 < y < 3: a point on a side of the box is outside.
bool IsInsideBox(ChartPoint p);

// The y at x of the straight line through (x0, y0) with chart slope m: (x - x0)·m + y0.
// LineY(3, -1.5, 1, 2) = -1.
float LineY(float x, float m, float x0, float y0);

// Where the line through (x0, y0) with slope m, followed toward smaller x, leaves the box: the
// left side (xL, yL) when 0 <= yL <= 3, else the top (xT, 3) when yL > 3 and xL < xT < 3, else
// (x0, y0) itself (no crossing). m = 0 with a point above the box divides by zero.
ChartPoint ExitLeftward(float m, float x0, float y0);
// Toward larger x: the right side (3, yR) when 0 <= yR <= 3, else the bottom (xB, 0) when yR < 0
// and xL < xB < 3, else (x0, y0).
ChartPoint ExitRightward(float m, float x0, float y0);
// The piece of the line inside the lower left corner: from its crossing with y = 0 (not tested
// against the box) to the left side, when the left side is crossed within 0 to 3.
std::optional<ChartPiece> CutLowerLeftCorner(float m, float x0, float y0);
// The piece inside the upper right corner: from its crossing with y = 3 (not tested) to the right
// side, when the right side is crossed within 0 to 3.
std::optional<ChartPiece> CutUpperRightCorner(float m, float x0, float y0);

// The drawn part of a tile line from its heights at 0.05 % (yLow) and 10 % (yHigh) and the x at
// which it carries 0.01 cfs (xBottom) and 10 cfs (xTop); all bounds inclusive. A line above the
// box at 0.05 %, or leaving it neither through the right side nor through the top, gives nothing.
// Plastic 3 inch without sediment: (xL, 0.23) to (3, 1.38).
std::optional<ChartPiece> TileLineEnds(float yLow, float yHigh, float xBottom, float xTop);

// The velocities of the chart's three curves (ft/s) and the tile sizes (inch) that trace each.
inline constexpr std::array<float, 3> VelocityLineSpeeds{0.5f, 1.4f, 3.5f};
inline constexpr std::array<float, 5> VelocityLineSizes{3, 8, 10, 12, 15};

using VelocityCurve = std::array<ChartPoint, 5>;

// The five points of the curve of velocity v ft/s: for each size d the slope (chart x, by
// TileLineX) and the discharge (chart y) at which tile d, flowing full above its sediment, moves
// its water at v. Plastic without sediment at 0.5 ft/s: the 3-inch point is (1.01, 0.39).
VelocityCurve VelocityCurvePoints(float v, const Design& design);

// The chart slope from the 3-inch to the 8-inch point of a curve, about -1.5.
float ExtensionSlope(const VelocityCurve& points);

// Traces a curve piece by piece: the four segments between its points, cut to the box, then the
// extension beyond the 15-inch point with slope m0. Each piece is handed to draw as soon as it is
// found, except a missing one or one whose two ends coincide; a fault while tracing leaves the
// pieces already handed on. Returns the first piece handed on (the label piece), if any.
std::optional<ChartPiece> TraceVelocityCurve(const VelocityCurve& points, float m0,
                                             const std::function<void(const ChartPiece&)>& draw);

// The chart y of the discharge that drains area acres at dc in/day: log10(100 · Q) with
// Q = 9.64506173e-7 · (area · 43560 in single) · dc. One acre at 0.375 gives log10(1.57552) =
// 0.1974; 600 acres at 0.375 gives 2.976. dc <= 0 faults in the logarithm.
double AreaToChartY(float area, float dc);

// The drawn piece of standard tile line k (0-based, 3 to 42 inch): stores its heights at 0.05 %
// and 10 % in TileLineLow/TileLineHigh (StoreTileLineHeights), then finds where it carries 0.01
// and 10 cfs and cuts it to the box. A fault leaves the entries from k on as they were.
std::optional<ChartPiece> StandardTileLine(std::size_t k, const Design& design);
// The piece the red mark of a tile of inch draws, by the same arithmetic; stores nothing.
// 12 inch plastic without sediment: from (xL, 1.785) to (3, 2.935); 0 inch faults (0 / 0).
std::optional<ChartPiece> TileMarkLine(float inch, const Design& design);

// One tick of the acreage scale: acres (1 to 1000), its chart y strictly inside the box, and
// whether its number is printed (1, then every even j of a decade; 10 and 100 once).
struct AcreageTick {
  float Acres = 0;
  float Y = 0;
  bool Numbered = false;
};
// The ticks of the scale in drawing order, each handed to tick as soon as it is found, with the
// drainage coefficient read afresh from settings for every one (the Other text strictly: a text
// that is no number faults at once, and so does a coefficient of 0 or below, in the logarithm).
// At 3/8 in/day: 1 to 600 acres, 600 at y = 2.976.
void TraceAcreageScale(const DesignSettings& settings,
                       const std::function<void(const AcreageTick&)>& tick);

// The points of the three velocity curves (0.5, 1.4 and 3.5 ft/s) and the one extension slope,
// the slowest curve's, that carries all three on beyond their 15-inch points.
struct VelocityLines {
  std::array<VelocityCurve, VelocityLineSpeeds.size()> Curves{};
  float M0 = 0;
};
VelocityLines ComputeVelocityLines(const Design& design);
// A single curve as the red velocity mark traces it: its points and its own extension slope.
struct MarkedCurve {
  VelocityCurve Points{};
  float M0 = 0;
};
MarkedCurve VelocityMarkCurve(float fps, const Design& design);

// Where the red marks lie: the x of a slope in percent, the y of a discharge in cfs, the y of an
// area in ft² at dc in/day. 0.1 % gives x = 1, 1 cfs y = 2; 0 faults in the logarithm.
float SlopeMarkX(float percent);
float DischargeMarkY(float cfs);
float AreaMarkY(float squareFeet, float dc);

// Everything a redraw computes after its grid, in the redraw's order, without drawing: the 14
// tile lines (stored in TileLineLow/TileLineHigh), the acreage scale and the velocity curves,
// traced piece by piece. Raises exactly the faults the redraw raises, and leaves the tile lines
// as it would.
void RefreshChartLines(const Design& design);

// The "0.0#" format: two decimals, the second dropped when it is 0. 10 -> "10.0", 0.01 -> "0.01".
std::string FormatOneOrTwoDecimals(double v);

}  // namespace tilewise
