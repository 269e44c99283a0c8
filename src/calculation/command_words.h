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

}  // namespace tilewise
