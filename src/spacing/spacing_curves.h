// SPDX-License-Identifier: MIT
// The spacing of one design as a curve through its design point: against the drainage rate (the
// rest held), and against the drain depth (the design water-table depth, the barrier and the
// rate held). Plain numbers in the inputs' units, for a plot to draw; a point whose design is
// refused (drains at or below the water table, a radius that no longer fits) is left out.
//
//   drains at 4 ft, barrier 10 ft, 3/8 in/day: rates 0.094 to 1.5 in/day give 133 to 25.5 ft.
#pragma once

#include <vector>

#include "spacing/spacing_design.h"

namespace tilewise::spacing {

struct CurvePoint {
  double X = 0;        // the rate, or the drain depth
  double Spacing = 0;  // the spacing there
};

struct SpacingCurve {
  std::vector<CurvePoint> Points;  // by rising X
  CurvePoint Design;               // the design's own point
};

// n points (n >= 2) at rates spread evenly on a logarithmic scale from a quarter of the
// design's rate to four times it. result is the design of in (DesignSpacing).
SpacingCurve SpacingAgainstRate(const SpacingInputs& in, const SpacingResult& result, int n);

// n points at drain depths spread evenly from just below the design water table (or the head's
// height, when the head is given) to the barrier (or to twice the design's drain depth with a
// given equivalent depth), at the design's rate.
SpacingCurve SpacingAgainstDrainDepth(const SpacingInputs& in, const SpacingResult& result, int n);

}  // namespace tilewise::spacing
