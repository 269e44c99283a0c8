// SPDX-License-Identifier: MIT
#include "spacing/spacing_curves.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace tilewise::spacing {

namespace {

// The inputs of the design solved for its spacing at rate q.
SpacingInputs ForRate(SpacingInputs in, double q) {
  in.Spacing.reset();
  in.Rate = q;
  return in;
}

void AddPoint(SpacingCurve& curve, double x, const SpacingInputs& in) {
  const auto r = DesignSpacing(in);
  if (const auto* s = std::get_if<SpacingResult>(&r)) curve.Points.push_back({x, s->Spacing});
}

}  // namespace

SpacingCurve SpacingAgainstRate(const SpacingInputs& in, const SpacingResult& result, int n) {
  SpacingCurve curve;
  curve.Design = {result.Rate, result.Spacing};
  n = std::max(n, 2);
  const double lo = std::log(result.Rate / 4), hi = std::log(result.Rate * 4);
  curve.Points.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double q = std::exp(lo + (hi - lo) * i / (n - 1));
    AddPoint(curve, q, ForRate(in, q));
  }
  return curve;
}

SpacingCurve SpacingAgainstDrainDepth(const SpacingInputs& in, const SpacingResult& result, int n) {
  SpacingCurve curve;
  curve.Design = {in.DrainDepth, result.Spacing};
  n = std::max(n, 2);
  const double top = in.WaterTable ? *in.WaterTable : *in.Head;
  const double bottom = in.BarrierDepth ? *in.BarrierDepth : 2 * in.DrainDepth;
  if (!(bottom > top)) return curve;
  // From just below the water table (no head at all there) to the barrier itself.
  const double lo = top + (bottom - top) / (4.0 * n), hi = bottom;
  curve.Points.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    SpacingInputs at = ForRate(in, result.Rate);
    at.DrainDepth = lo + (hi - lo) * i / (n - 1);
    AddPoint(curve, at.DrainDepth, at);
  }
  return curve;
}

}  // namespace tilewise::spacing
