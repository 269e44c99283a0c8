// SPDX-License-Identifier: MIT
// The Calculate command: turns the two typed inputs of the selected result kind and input
// combination into the design quantity, marking the inputs on the chart as it goes.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "hydraulics/design.h"
#include "hydraulics/messages.h"

namespace tilewise {

inline constexpr int kInputBoxCount = 10;

// What the command reads from the window at its start.
struct CalculationRequest {
  ResultKind Kind = ResultKind::DrainageArea;
  // The index of the selected input combination of that kind (0, 1, 2, 9, 11, ... 29).
  int Combination = 0;
  // The texts of the ten input boxes; tab k owns boxes 2k and 2k + 1.
  std::array<std::string, kInputBoxCount> InValue;
};

// The operations Calculate calls back, in the order its steps call them. Any of them may raise
// ArithmeticFault (a mark of a zero slope takes the logarithm of 0); that counts as a fault of
// the command.
class CalculationHost : public MessageSink {
 public:
  virtual void DrawChart() = 0;                  // clears and redraws; refreshes the tile lines
  virtual void MarkSlope(float percent) = 0;     // slope in percent
  virtual void MarkDischarge(float cfs) = 0;     // discharge in cfs
  virtual void MarkArea(float squareFeet) = 0;   // drainage area in ft²
  virtual void MarkTileLine(float inch) = 0;     // tile diameter in inch
  virtual void MarkVelocityLine(float fps) = 0;  // velocity in ft/s
};

// What one Calculate produced, as numbers in fixed units: acre, inch, percent, cfs, ft/s.
struct CalculationOutcome {
  ResultKind Kind = ResultKind::DrainageArea;
  int Combination = 0;
  // False when the combination does not belong to the kind (only the result step ran).
  bool CombinationRan = false;
  // The result text, as the result box shows it; nothing after a fault. A Tile Size search that
  // found no tile gives an empty text.
  std::optional<std::string> Text;
  // The single-precision number the text was formatted from: acre, inch (the commercial size),
  // percent, cfs or ft/s by the kind; nothing after a fault or with an empty text.
  std::optional<float> Value;
  // Each typed quantity as read from its box (before any unit change), indexed by Quantity:
  // tile size in inch, slope in percent, area in acre, discharge in cfs, velocity in ft/s. A
  // quantity the combination does not take, or did not reach before a fault, is absent.
  std::array<std::optional<double>, kQuantityCount> Inputs{};
  // The drainage coefficient in in/day the run used (absent when reading it faulted).
  std::optional<float> CoefficientInPerDay;
  // The diameter in inch that combinations 26 and 25 searched on the way to their velocity.
  std::optional<float> SearchedTileInch;
  // The slope in percent at which combinations 2 and 15 run their tile at the typed velocity.
  std::optional<float> VelocitySlopePercent;

  bool Faulted() const { return !Text.has_value(); }
  const std::optional<double>& Input(Quantity q) const {
    return Inputs[static_cast<std::size_t>(q)];
  }
};

// Runs the command as Calculate does, with the same host calls, messages and state, and
// returns its outcome as data.
CalculationOutcome CalculateOutcome(const CalculationRequest& request,
                                    const DesignSettings& settings, DesignState& state,
                                    CalculationHost& host);

// Runs the command: redraws the chart, sets SolutionFound and DrainCoef, runs the selected
// combination and returns the result text. After a fault it shows "Please check your input
// data." (title "Warning", critical icon) through the host and returns nothing; the state fields
// written before the fault keep their new values. A request whose combination does not belong
// to its kind runs nothing after DrainCoef but the result step, as a window whose group has no
// selected button would: it returns the text of the kind's state (the Drainage Area kind still
// divides DrainArea by 43560 first).
std::optional<std::string> Calculate(const CalculationRequest& request,
                                     const DesignSettings& settings, DesignState& state,
                                     CalculationHost& host);

// One input combination: its kind, its index, its caption and what its two rows hold. A
// combination with one input has no second row (HasSecond false).
struct InputCombination {
  ResultKind Kind;
  int Index;
  const char* Caption;
  Quantity First;  // the first row's quantity
  bool HasSecond;
  Quantity Second;
};

// The sixteen combinations, kind after kind, each kind's in the order Calculate tests them.
std::span<const InputCombination> InputCombinations();
// The combination with that index, or nullptr.
const InputCombination* FindCombination(int index);
// The box of the first and of the second row of a tab: tab 0 boxes 0 and 1, tab k boxes 2k + 1
// and 2k.
int FirstRowBox(ResultKind kind);
int SecondRowBox(ResultKind kind);
// Row captions such as "Tile Size (inch)", "Velocity (f/s)".
const char* QuantityCaption(Quantity q);
// Tab captions ("Drainage Area") and the result caption ("Drainage Area (acre)").
const char* ResultKindCaption(ResultKind kind);
std::string ResultCaption(ResultKind kind);

inline constexpr const char* kCheckInputPrompt = "Please check your input data.";
inline constexpr const char* kWarningTitle = "Warning";

}  // namespace tilewise
