// SPDX-License-Identifier: MIT
// The command line of tilewise-cli: which calculation to run, with which settings, and how to
// print it.
//
//   tilewise-cli area tile=12 slope=0.1             -> Drainage Area, combination 0
//   tilewise-cli velocity discharge=0.5 slope=0.1   -> Velocity, combination 26
//   tilewise-cli chart --out chart.png tile area=10 slope=0.1
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "calculation/calculation.h"
#include "calculation/command_words.h"
#include "hydraulics/design.h"
#include "review/review.h"

namespace tilewise::cli {

enum class Mode { Calculate, Chart, Report, Help, Version };

// The report's paper: by the system locale unless --page says.
enum class PageChoice { Locale, Letter, A4 };

struct CliOptions {
  Mode RunMode = Mode::Calculate;
  // The window's start settings unless an option says otherwise.
  FixedSettings Settings;
  bool Json = false;
  // --review: the design review after the result line; --soil: the soil it checks against.
  bool Review = false;
  Soil SoilChoice = Soil::NotGiven;
  // --strict: every value must be wholly a number (the lenient reading takes '12abc' as 12).
  bool Strict = false;
  // --sediment-inch: the depth in inch, turned into SedimentPercent against the typed tile.
  std::optional<std::string> SedimentInch;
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

// Whether an argument is an option ("--json", "--dc=1/2", "-x"), not a word or a QTY=VALUE.
bool IsOption(std::string_view arg);

// An option argument and its value: "--name=value", "--name value" (the value the next
// argument) or a flag "--name".
struct OptionArg {
  std::string Name;
  std::optional<std::string> Value;  // absent for a flag
};
// Reads the option at args[i] (i moves on past a separate value). The usage error for a single
// dash, an unknown name, a flag with a value and a valued option at the end.
std::variant<OptionArg, UsageError> ReadOption(std::span<const std::string> args, std::size_t& i,
                                               std::span<const std::string_view> valued,
                                               std::span<const std::string_view> flags);

// The soil of a --soil value ("sandy-loam"), or the usage error that lists the soils.
std::variant<Soil, UsageError> ReadSoil(const std::string& value);

// Parses the arguments after the program name. Never throws for any argument list.
std::variant<CliOptions, UsageError> ParseArguments(std::span<const std::string> args);

// The command-line names: "area", "tile", "slope", "discharge", "velocity".
using tilewise::KindFromName;
using tilewise::KindName;
using tilewise::QuantityFromName;
using tilewise::QuantityName;

// "tile slope", "discharge": the quantities of a combination in row order.
std::string CombinationQuantities(const InputCombination& c);

// An argument as a usage error quotes it, on one line and safe to print to a terminal: in single
// quotes, with ESC written \e, newline \n, carriage return \r, tab \t and every other byte
// below 0x20 and 0x7f as \xHH (BEL: \x07); bytes that are not UTF-8 as \xHH and the C1
// controls U+0080 to U+009F as \u0080 to \u009f. Longer than kQuotedLength characters once
// escaped, it is cut to kQuotedLength - 1 of them and "…":
//   "\e]0;x\a"  -> '\e]0;x\x07'      a 100 kB argument -> its first 59 characters and '…'
inline constexpr std::size_t kQuotedLength = 60;
std::string QuotedArgument(std::string_view arg);

// Text as a diagnostic line shows it: every control character escaped as QuotedArgument
// escapes it, nothing cut and no quotes added, so a file name that holds terminal sequences
// is shown as text ("cannot read \x1b[2J.csv" -> "cannot read \e[2J.csv").
std::string TerminalText(std::string_view text);

// The full --help text.
std::string HelpText();
// "tilewise-cli 0.1.0".
std::string VersionText();

}  // namespace tilewise::cli
