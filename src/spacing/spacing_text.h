// SPDX-License-Identifier: MIT
// A spacing design as text, as the command line prints it and the window shows it:
//
//   Spacing: 59.4 ft for 0.375 in/day with the water table 1.00 ft below the surface midway
//   Equivalent depth: 3.10 ft (6.00 ft from the drains to the impermeable layer)
//   Drainage intensity: 0.554 in/day (the water table at the surface midway)
//   Flow: 67 % below drain level, 33 % above
//   Checks: none (the spacing is designed for the rate)
#pragma once

#include <string>
#include <string_view>

#include "spacing/spacing_design.h"

namespace tilewise::spacing {

// Three significant digits, never an exponent: "59.4", "3.10", "0.554", "1235".
std::string Digits(double v);

// "warning", "note".
std::string_view SeverityName(Severity s);

// The lines above, each ending in a line feed; a given spacing's checks as
// "warning intensity-below-coefficient: SENTENCE".
std::string ResultText(const SpacingInputs& in, const SpacingResult& r);

}  // namespace tilewise::spacing
