// SPDX-License-Identifier: MIT
// tilewise-cli main FILE: sizes the main of a design file and prints its sections and bill.
//
//   tilewise-cli main north.tilewise.json          the section table, the bill, the checks
//   tilewise-cli main north.tilewise.json --json   one JSON object
//   tilewise-cli main north.tilewise.json --csv    one CSV row per section
//   tilewise-cli main north.tilewise.json --report north.pdf [--page letter|a4]
//                                                  the table, and the report as a PDF
//   tilewise-cli main north.tilewise.json --catalog dual-wall --units si
//                                                  sized from a pipe catalog, in SI units
//
// Exit status, one meaning each: 0 every section sized, 1 a section is unsized (the others are
// still printed), 2 a bad file or bad usage (the reason on standard error, nothing on standard
// output, no report), 3 the report or the standard output could not be written (standard
// error names the file and the reason). 3 goes before 0 and 1: an output was lost, whatever
// the sections; what did print still shows which are sized.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "mainline/main_design.h"
#include "mainline/main_line.h"

namespace tilewise::cli {

inline constexpr int kMainExitSized = 0;
inline constexpr int kMainExitUnsized = 1;
inline constexpr int kMainExitBadFile = 2;
inline constexpr int kMainExitNotWritten = 3;

// What --report asks for: the PDF's path and its paper ("letter", "a4", or empty for the
// locale's).
struct MainReportRequest {
  std::string Path;
  std::string Page;
};
// Writes the report; the reason ("cannot write PATH: REASON") when it cannot.
using MainReportWriter = std::function<std::optional<std::string>(
    const MainReportRequest&, const mainline::MainDesign&, const mainline::MainResult&)>;

// Whether the arguments after "main" ask for a report, which only the companion that paints
// (tilewise-render) can write.
bool MainWantsReport(std::span<const std::string> args);

// Runs the subcommand with the arguments after "main"; writes to standard output and error and
// returns the exit status. writer writes the report; without one, --report is refused.
int RunMainCommand(std::span<const std::string> args, const MainReportWriter& writer = {});

// The three outputs, each ending with a line break.
std::string MainTableText(const mainline::MainDesign& design, const mainline::MainResult& result);
std::string MainJsonText(const mainline::MainDesign& design, const mainline::MainResult& result);
std::string MainCsvText(const mainline::MainResult& result);
// The CSV in the design's units, with the pipe as ordered after size_in when a catalog sizes
// the design (the US one above without either).
std::string MainCsvText(const mainline::MainDesign& design, const mainline::MainResult& result);

}  // namespace tilewise::cli
