// SPDX-License-Identifier: MIT
// tilewise-cli table: capacity tables of sizes against slopes, for one material, n and sediment
// and one or more drainage coefficients side by side.
//
//   tilewise-cli table --sizes 12 --slopes 0.1
//   tile_in,slope_percent,n,capacity_cfs,capacity_gpm,capacity_l_per_s,velocity_ft_per_s,area_acre_at_0.375
//   12,0.1,0.017,0.8615618,386.69...,24.39...,1.0969745,54.68...
#pragma once

#include <span>
#include <string>

namespace tilewise::cli {

// Runs the table subcommand with the arguments after "table"; returns the exit status: 0; 1
// when a cell's arithmetic faults (an Other n of 0, a sediment of 100 %), with the calculator's
// message on standard error and nothing on standard output; 2 for bad usage.
int RunTableCommand(std::span<const std::string> args);

}  // namespace tilewise::cli
