// SPDX-License-Identifier: MIT
#include "spacing/spacing_text.h"

#include <cmath>
#include <cstdio>

namespace tilewise::spacing {

namespace {

std::string Percent(double share) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.0f", share * 100);
  return buf;
}

}  // namespace

std::string Digits(double v) {
  const double a = std::fabs(v);
  int decimals = a > 0 ? 2 - static_cast<int>(std::floor(std::log10(a))) : 2;
  if (decimals < 0) decimals = 0;
  if (decimals > 12) decimals = 12;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string ResultText(const SpacingInputs& in, const SpacingResult& r) {
  const UnitNames n = NamesOf(in.UnitSystem);
  const std::string sp(n.Spacing), rate(n.Rate), depth(n.Depth);
  const std::string where =
      in.WaterTable
          ? "the water table " + Digits(*in.WaterTable) + " " + depth + " below the surface midway"
          : "the water table " + Digits(r.Head) + " " + depth + " above the drains midway";
  std::string out;
  if (r.SolvedForSpacing) {
    out += "Spacing: " + Digits(r.Spacing) + " " + sp + " for " + Digits(r.Rate) + " " + rate +
           " with " + where + "\n";
  } else {
    out += "Rate: " + Digits(r.Rate) + " " + rate + " at " + Digits(r.Spacing) + " " + sp +
           " with " + where + "\n";
  }
  out += "Equivalent depth: " + Digits(r.EquivalentDepth) + " " + depth +
         (in.EquivalentDepth ? " (given)"
                             : " (" + Digits(r.BarrierGap) + " " + depth +
                                   " from the drains to the impermeable layer)") +
         "\n";
  out += "Drainage intensity: " + Digits(r.Intensity) + " " + rate +
         " (the water table at the surface midway)\n";
  out += "Flow: " + Percent(r.ShareBelow) + " % below drain level, " + Percent(r.ShareAbove) +
         " % above\n";
  if (r.SolvedForSpacing) {
    out += "Checks: none (the spacing is designed for the rate)\n";
  } else if (r.Checks.empty()) {
    out += "Checks: none (the intensity equals the drainage coefficient " + Digits(r.Coefficient) +
           " " + rate + ")\n";
  } else {
    for (const Check& c : r.Checks)
      out += std::string(SeverityName(c.Level)) + " " + c.Code + ": " + c.Sentence + "\n";
  }
  return out;
}

}  // namespace tilewise::spacing
