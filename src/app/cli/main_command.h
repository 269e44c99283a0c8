// SPDX-License-Identifier: MIT
// tilewise-cli main FILE: sizes the main of a design file and prints its sections and bill.
//
//   tilewise-cli main north.tilewise.json          the section table, the bill, the checks
//   tilewise-cli main north.tilewise.json --json   one JSON object
//   tilewise-cli main north.tilewise.json --csv    one CSV row per section
//
// Exit status: 0 every section sized, 1 a section is unsized (the others are still printed),
// 2 a bad file or bad usage (the reason on standard error, nothing on standard output).
#pragma once

#include <span>
#include <string>

#include "mainline/main_design.h"
#include "mainline/main_line.h"

namespace tilewise::cli {

inline constexpr int kMainExitSized = 0;
inline constexpr int kMainExitUnsized = 1;
inline constexpr int kMainExitBadFile = 2;

// Runs the subcommand with the arguments after "main"; writes to standard output and error and
// returns the exit status.
int RunMainCommand(std::span<const std::string> args);

// The three outputs, each ending with a line break.
std::string MainTableText(const mainline::MainDesign& design, const mainline::MainResult& result);
std::string MainJsonText(const mainline::MainDesign& design, const mainline::MainResult& result);
std::string MainCsvText(const mainline::MainResult& result);

}  // namespace tilewise::cli
