// SPDX-License-Identifier: MIT
// tilewise-cli system FILE: sizes and buries a drainage system file (or a main design file,
// opened as a system of one line) and prints it.
//
//   tilewise-cli system north.tilewise-system.json             summary, segments, takeoff, checks
//   tilewise-cli system north.tilewise-system.json --json      one JSON object
//   tilewise-cli system north.tilewise-system.json --csv       one CSV row per segment
//   tilewise-cli system north.tilewise-system.json --out F     the output into F, not stdout
//   tilewise-cli system north.tilewise-system.json --catalog dual-wall --units si --json
//
// Exit status, one meaning each: 0 every segment sized and no warning stands, 1 otherwise (the
// whole output is still printed), 2 a refused file or bad usage (the reason on standard error,
// nothing written), 3 the output could not be written (standard error names the file and the
// reason).
#pragma once

#include <span>
#include <string>

#include "system/system.h"

namespace tilewise::cli {

inline constexpr int kSystemExitClean = 0;
inline constexpr int kSystemExitFindings = 1;
inline constexpr int kSystemExitRefused = 2;
inline constexpr int kSystemExitNotWritten = 3;

// Runs the subcommand with the arguments after "system".
int RunSystemCommand(std::span<const std::string> args);

// The three outputs, each ending with a line break.
std::string SystemText(const system::System& s, const system::SystemResults& r);
std::string SystemJsonText(const system::System& s, const system::SystemResults& r);
std::string SystemCsvText(const system::SystemResults& r);
// The CSV in the system's units, with the pipe as ordered after size_in when a catalog sizes it.
std::string SystemCsvText(const system::System& s, const system::SystemResults& r);

}  // namespace tilewise::cli
