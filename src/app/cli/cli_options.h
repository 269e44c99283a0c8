// SPDX-License-Identifier: MIT
// The command line of tilewise-cli: which calculation to run, with which settings, and how to
// print it.
//
//   tilewise-cli area tile=12 slope=0.1             -> Drainage Area, combination 0
//   tilewise-cli velocity discharge=0.5 slope=0.1   -> Velocity, combination 26
//   tilewise-cli chart --out chart.png tile area=10 slope=0.1
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "calculation/calculation.h"
#include "hydraulics/design.h"

namespace tilewise::cli {

enum class Mode { Calculate, Chart, Report, Help };

// The report's paper: by the system locale unless --page says.
enum class PageChoice { Locale, Letter, A4 };

struct CliOptions {
  Mode RunMode = Mode::Calculate;
  // The window's start settings unless an option says otherwise.
  FixedSettings Settings;
  bool Json = false;
  // The calculation to run: always set in Calculate mode, optional in Chart and Report modes.
  std::optional<CalculationRequest> Request;
  // Chart and report modes.
  std::string OutPath;
  // Chart mode only.
  int Scale = 1;
  // Report mode only.
  PageChoice Page = PageChoice::Locale;
};

struct UsageError {
  std::string Message;  // one line, no program name
};

// Parses the arguments after the program name. Never throws for any argument list.
std::variant<CliOptions, UsageError> ParseArguments(std::span<const std::string> args);

// The command-line names: "area", "tile", "slope", "discharge", "velocity".
const char* KindName(ResultKind kind);
const char* QuantityName(Quantity q);
std::optional<ResultKind> KindFromName(std::string_view name);
std::optional<Quantity> QuantityFromName(std::string_view name);

// "tile slope", "discharge": the quantities of a combination in row order.
std::string CombinationQuantities(const InputCombination& c);

// The full --help text.
std::string HelpText();

}  // namespace tilewise::cli
