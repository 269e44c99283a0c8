// SPDX-License-Identifier: MIT
// The ranges of the design chart's axes: slope 0.05 % to 10 % across, discharge 0.01 to 10 cfs
// up. A slope or discharge outside them is marked off the chart's box.
#pragma once

namespace tilewise {

inline constexpr double kChartSlopeMinPercent = 0.05;  // chart x = log10 5
inline constexpr double kChartSlopeMaxPercent = 10;    // chart x = 3
inline constexpr double kChartDischargeMinCfs = 0.01;  // chart y = 0
inline constexpr double kChartDischargeMaxCfs = 10;    // chart y = 3

}  // namespace tilewise
