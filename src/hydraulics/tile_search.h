// SPDX-License-Identifier: MIT
// Which tile carries a discharge at a slope: the standard size from the chart lines, or the
// exact diameter by the secant method beyond the largest one (with a bracketed search where the
// secant loses the root); the rounding of a diameter up to a commercial size. The chart forms of
// Manning's formula for a whole tile are the chart's geometry (hydraulics/chart_geometry.h).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "hydraulics/chart_geometry.h"
#include "hydraulics/design.h"
#include "hydraulics/hydraulics.h"
#include "hydraulics/messages.h"

namespace tilewise {

// Inside diameters in inch, in the one order every table of the program uses.
inline constexpr std::array<float, kStandardTileCount> StandardTileSizes{
    3, 4, 5, 6, 8, 10, 12, 15, 18, 21, 24, 30, 36, 42};

// The diameters in ft between which the searches look: the Tile Size kind from 42 inch (beyond
// the largest standard line) to 120 inch, the two Velocity combinations from 0.01 ft to 10 ft.
inline constexpr float kTileSearchLow = 3.5f;
inline constexpr float kDiameterSearchLow = 0.01f;
inline constexpr float kSearchHigh = 10;

inline constexpr int kSecantPassLimit = 5000;
inline constexpr float kSecantTolerance = 1e-7f;  // ft

// Residual in cfs of a tile of x ft: what it carries at Slope minus Discharge.
float FindingDia(float x, const Design& design);
// The secant search alone: the diameter in ft that carries Discharge at Slope, searched from x0
// and x1 until a step is below kSecantTolerance. A search that has settled as closely as single
// precision allows (the estimate stops moving, its residual is exactly 0, or at the pass limit
// its last 8 estimates lie within 8 single steps) returns the settled estimate: 21 cfs at 0.1 %
// (plastic, no sediment) from 3.5 and 10 ft gives 3.5202031 ft. After 5000 passes without
// either it returns nothing; a fault inside the residual (an estimate turning negative) is
// raised as usual. Shows nothing and writes no state.
std::optional<float> SecantRoot(float x0, float x1, const Design& design);

// The diameters in ft between lo and hi (inclusive, 0 < lo <= hi) where FindingDia changes sign
// from below 0 to 0 or above, smallest first. Within a band of constant roughness the carried
// discharge rises with the diameter, so a band holds at most one; plastic's roughness steps up
// at 8 and 12 inch (the carried discharge drops there), so its range is split into bands
// [lo, 8 in], (8, 12 in] and (12 in, hi] that are bracketed separately, never across a step.
// Each root is bisected down to two neighbouring single values and the larger one, the
// smallest diameter found to carry the discharge, is returned.
//   Plastic, 90 % sediment, 0.2429 cfs at 0.05292 %, 3.5 to 10 ft: {3.747699 ft} (44.972 inch;
//   the flow area is 0.040875·D² and R 0.032871·D, so Q = 0.0071692·D^(8/3) with n 0.02).
//   Plastic, no sediment, 0.8 cfs at 0.1 %, 0.01 to 10 ft: a 12-inch tile carries 0.86156 cfs
//   with n 0.017 but 0.73233 with n 0.02 just above, so 0.8 cfs fits twice: {0.972582 ft
//   (11.671 inch), 1.033699 ft (12.404 inch)}.
// Two roots mean that two sizes fit, one on each side of a step: a review asks
// BracketedRoots(kDiameterSearchLow, kSearchHigh, design).size() > 1. A band whose end faults
// is passed over and the roots of the others are kept (0.31 cfs at 0.1 % from 0.01 to 1e30 ft:
// the 8- and 12-inch roots, though a 1e30 ft tile's flow is beyond single range); only when no
// band holds a root and one faulted (a sediment of 100 % or more faults them all) is the first
// fault raised.
std::vector<float> BracketedRoots(float lo, float hi, const Design& design);

// The diameter in ft that carries Discharge at Slope: the secant search from x0 and x1
// (SecantRoot); where it faults or reaches the pass limit, the smallest of BracketedRoots
// between x0 and x1. Only when neither finds one does it show the "Secant result" message, set
// SolutionFound to false and return 0 after the pass limit, or raise the secant's fault after a
// fault: 1.2668 cfs at 0.3 % from 3.5 and 10 ft (plastic, no sediment, a 12-inch tile's flow)
// has no root there and shows the message.
float SecantMethod(float x0, float x1, const Design& design, MessageSink& messages);
// The tile in inch for Discharge q at Slope: the smallest standard size whose chart line lies on
// or above the point (TileLineLow/High must be current), else the SecantMethod result in inch
// from 42 and 120 inch (0 when the search fails).
float ChartTileSize(float q, const Design& design, MessageSink& messages);
// The commercial size in inch for a diameter: the next standard size up to 42 inch (inclusive
// bounds), beyond that the whole-number conversion of realsize + 0.5 (53.79 -> 54).
float PruductTile(float realsize);

}  // namespace tilewise
