// SPDX-License-Identifier: MIT
// tilewise-cli system FILE: sizes and buries a drainage system file (or a main design file,
// opened as a system of one line) and prints it.
//
//   tilewise-cli system north.tilewise-system.json             summary, segments, takeoff, checks
//   tilewise-cli system north.tilewise-system.json --json      one JSON object
//   tilewise-cli system north.tilewise-system.json --csv       one CSV row per segment
//   tilewise-cli system north.tilewise-system.json --out F     the output into F, not stdout
//   tilewise-cli system north.tilewise-system.json --report R.pdf [--page a4] [--laterals]
//                                   the report too, written by the render companion
//   tilewise-cli system north.tilewise-system.json --catalog dual-wall --units si --json
//
// Exit status, one meaning each: 0 every segment sized and no warning stands, 1 otherwise (the
// whole output is still printed), 2 a refused file or bad usage (the reason on standard error,
// nothing written), 3 the output could not be written (standard error names the file and the
// reason).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "system/system.h"

namespace tilewise::cli {

inline constexpr int kSystemExitClean = 0;
inline constexpr int kSystemExitFindings = 1;
inline constexpr int kSystemExitRefused = 2;
inline constexpr int kSystemExitNotWritten = 3;

// What --report asks for: the PDF's path, the paper ("letter", "a4", or empty for the locale's)
// and whether the laterals get profiles too.
struct SystemReportRequest {
  std::string Path;
  std::string Page;
  bool Laterals = false;
};
// Writes the report of a computed system; the reason when it cannot ("cannot write R.pdf: ...").
using SystemReportWriter = std::function<std::optional<std::string>(
    const SystemReportRequest&, const system::System&, const system::SystemResults&)>;

// Whether the arguments ask for a report (which the render companion writes).
bool SystemWantsReport(std::span<const std::string> args);

// Runs the subcommand with the arguments after "system"; a report asked for is written by
// writer (the companion passes one; tilewise-cli itself hands such a command to the companion).
int RunSystemCommand(std::span<const std::string> args, const SystemReportWriter& writer = {});

// The three outputs, each ending with a line break.
std::string SystemText(const system::System& s, const system::SystemResults& r);
std::string SystemJsonText(const system::System& s, const system::SystemResults& r);
std::string SystemCsvText(const system::SystemResults& r);
// The CSV in the system's units, with the pipe as ordered after size_in when a catalog sizes it.
std::string SystemCsvText(const system::System& s, const system::SystemResults& r);

}  // namespace tilewise::cli
