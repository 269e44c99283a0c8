// SPDX-License-Identifier: MIT
// The small pieces of text every GIS message is made of.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tilewise::gis {

// A name in double quotes, its control characters escaped: "L3".
std::string Quoted(std::string_view name);

// A length or distance to at most three decimals, trailing zeros dropped: 0.5, 12.25, 3.
std::string FormatLength(double v);

// A coordinate to two decimals.
std::string FormatCoordinate(double v);

// "a", "a and b", "a, b and c".
std::string JoinWithAnd(const std::vector<std::string>& items);

}  // namespace tilewise::gis
