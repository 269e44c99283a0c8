// SPDX-License-Identifier: MIT
// The subcommands tilewise-gis runs for tilewise-cli:
//
//   import-layout LAYOUT [--layer NAME] [--dem RASTER] [--outlet X,Y] [--snap DISTANCE]
//                 [--assume-crs EPSG:N] [--z-unit ft|m|us-ft] [--allow-missing-ground]
//                 [--settings FILE] [--FIELD-field NAME ...] --out FILE.tilewise-system.json
//
// Exit status: 0 written, 1 written with warnings (each on standard error), 2 a layout refused or
// bad usage (the sentence on standard error, nothing written), 3 the file could not be written.
#pragma once

#include <span>
#include <string>

namespace tilewise::gis {

inline constexpr int kGisExitDone = 0;
inline constexpr int kGisExitWarnings = 1;
inline constexpr int kGisExitRefused = 2;
inline constexpr int kGisExitNotWritten = 3;

// Runs the subcommand named by args[0] with the rest; writes to standard output and error and
// returns the exit status.
int RunGisCommand(std::span<const std::string> args);

// The --help text of import-layout.
std::string ImportHelpText();

}  // namespace tilewise::gis
