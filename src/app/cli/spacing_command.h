// SPDX-License-Identifier: MIT
// tilewise-cli spacing: the drain spacing for a drainage rate, or the rate a spacing removes,
// from the soil by Hooghoudt's equation, with the equivalent depth, the drainage intensity and
// the shares of the flow above and below drain level.
//
//   tilewise-cli spacing --k 0.5 --drain-depth 4 --barrier-depth 10 --radius 0.6
//       --water-table 1 --rate 0.375
//   Spacing: 59.4 ft for 0.375 in/day with the water table 1 ft below the surface midway
#pragma once

#include <span>
#include <string>

namespace tilewise::cli {

// Runs the subcommand with the arguments after "spacing"; the exit status: 0 a result printed,
// 1 the standard output could not be written, 2 bad usage or a refused input (the sentence
// names the option).
int RunSpacingCommand(std::span<const std::string> args);

// The subcommand's --help.
std::string SpacingHelpText();

}  // namespace tilewise::cli
