// SPDX-License-Identifier: MIT
// The one input a failed calculation could not use, where the fault follows from a single
// box: an empty, zero, negative, unreadable or too large value, each of which faults wherever
// it is read (the mark of a zero slope takes the logarithm of 0, a negative slope has no square
// root). The chart redraw comes first, so an unusable Other n or Other coefficient is named
// before the typed inputs, and the first row before the second, as Calculate reads them.
#pragma once

#include <optional>
#include <string_view>

#include "calculation/calculation.h"
#include "hydraulics/design.h"

namespace tilewise {

enum class InputProblem {
  Empty,       // nothing but blanks
  Unreadable,  // no leading number: 'abc', '.', '-x'
  Zero,        // '0', '0.0', '0abc'
  Negative,    // '-2'
  TooLarge,    // beyond the single range: '1e39'
};

enum class FaultyInput {
  Box,               // one of the ten input boxes
  OtherN,            // the Other material's n
  OtherCoefficient,  // the Other drainage coefficient
  SedimentInch,      // a sediment depth in inch with no tile size to measure it against
};

struct InputFault {
  FaultyInput Where = FaultyInput::Box;
  // The input box, for Where == Box; for SedimentInch the tile size box (-1: the combination
  // types none).
  int Box = -1;
  Quantity What = Quantity::TileSize;  // what that box holds, for Where == Box
  InputProblem Problem = InputProblem::Empty;
};

// How the lenient reading sees text as an input: nothing when the value can be used.
// '' -> Empty, 'abc' -> Unreadable, '0' -> Zero, '-1' -> Negative, '12' -> nothing.
std::optional<InputProblem> LenientProblem(std::string_view text);
// The same for the strict reading of the Other coefficient: '0.5x' -> Unreadable.
std::optional<InputProblem> StrictProblem(std::string_view text);

// The input that explains a fault of Calculate on request with settings, or nothing when no
// single input does (every box usable, the fault lies in their combination).
std::optional<InputFault> FindInputFault(const CalculationRequest& request,
                                         const DesignSettings& settings);

}  // namespace tilewise
