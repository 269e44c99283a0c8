// SPDX-License-Identifier: MIT
// A calculation named outside the window, shared by the command line and batch files: the
// combination that a set of given quantities picks (the kinds, quantities, materials and
// drainage-coefficient choices are spelled in hydraulics/names.h), and the settings an option
// or a cell sets.
//
//   kind "velocity" with discharge and slope given -> combination 26
//   kind "area" with tile alone -> none:
//     "area takes tile+slope, discharge or tile+velocity, not tile"
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "calculation/calculation.h"
#include "hydraulics/design.h"
#include "hydraulics/names.h"

namespace tilewise {

// The sets a kind takes: "tile+slope, discharge or tile+velocity".
std::string OfferedSets(ResultKind kind);

// The combination of kind whose quantities are exactly those given (given[q] true), or nullptr.
const InputCombination* MatchCombination(ResultKind kind,
                                         const std::array<bool, kQuantityCount>& given);

// A quantity as given outside the window: "slope=0.1" is {Quantity::Slope, "0.1"}.
struct GivenQuantity {
  Quantity Q;
  std::string Text;
};

// The request of combination c: the text of its first quantity in its kind's first-row box, the
// second's (when it has one) in the second-row box, every other box empty.
CalculationRequest RequestFor(const InputCombination& c, std::string first,
                              std::string second = {});
// The request of the combination of kind that takes exactly the given quantities (each given
// once), their texts going into the boxes as typed; or the complaint, naming the given
// quantities in their order: "area takes tile+slope, discharge or tile+velocity, not tile"
// (", none given" when there are none).
std::variant<CalculationRequest, std::string> RequestFor(ResultKind kind,
                                                         std::span<const GivenQuantity> given);

// Sets one of the settings by its option name (material, n, dc, dc-value, sediment) to value as
// the command line takes it; returns the complaint about a value it cannot take ("unknown
// material 'steel' (plastic, clay, smooth or other)"), or nothing. quote writes a value into a
// complaint. Names other than those five are not settings: false in *known.
std::optional<std::string> ApplySetting(std::string_view name, const std::string& value,
                                        FixedSettings& settings, bool* known,
                                        std::string (*quote)(std::string_view));

// An argument as a usage error quotes it, on one line and safe to print to a terminal: in single
// quotes, with ESC written \e, newline \n, carriage return \r, tab \t and every other byte
// below 0x20 and 0x7f as \xHH (BEL: \x07); bytes that are not UTF-8 as \xHH and the C1
// controls U+0080 to U+009F as \u0080 to \u009f. Longer than kQuotedLength characters once
// escaped, it is cut to kQuotedLength - 1 of them and "…":
//   "\e]0;x\a"  -> '\e]0;x\x07'      a 100 kB argument -> its first 59 characters and '…'
inline constexpr std::size_t kQuotedLength = 60;
std::string QuotedArgument(std::string_view arg);

// A file name as a diagnostic line shows it: escaped as TerminalText, and when longer than
// kFileNameLength characters once escaped, cut in the middle with "…" so its start and its end
// (the file's own name) stay: a 5,000-character path shows as its first 39 characters, "…" and
// its last 80.
inline constexpr std::size_t kFileNameLength = 120;
std::string ShownFileName(std::string_view path);

// Text as a diagnostic line shows it: every control character escaped as QuotedArgument
// escapes it, nothing cut and no quotes added, so a file name that holds terminal sequences
// is shown as text ("cannot read \x1b[2J.csv" -> "cannot read \e[2J.csv").
std::string TerminalText(std::string_view text);

}  // namespace tilewise
