// SPDX-License-Identifier: MIT
// What the calculator window knows and decides, without a control: the inputs of each tab as
// data, the result in the result box with what it was calculated from, whether it is still
// current and why not, the notes' lines, which input a failed calculation could not use, and a
// sediment depth typed but not applied. frmMain forwards its events here (a tab, combination or
// box changed, a calculation returned, an apply ran) and shows what the presenter returns.
//
// The six fields of the result's status: the result shown (with its inputs and settings), a
// calculation failed since it, the last calculation failed, the input at fault, a Tile Size
// search that found nothing, and the outcome of the failure for the report.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calculation/calculation.h"
#include "hydraulics/design.h"
#include "review/review.h"
#include "window/calculator/input_fault.h"
#include "window/calculator/result_inputs.h"
#include "window/calculator/review_notes.h"
#include "window/calculator/sediment_entry.h"

namespace tilewise {

// The combination each tab has selected at start: the first of its kind's buttons.
inline constexpr std::array<int, kResultKindCount> kStartCombination = {0, 11, 17, 23, 29};

// The sediment boxes as the window shows them now.
struct SedimentBoxes {
  std::string Percent = "0";  // txtDper
  bool PercentOpen = true;    // enabled and editable
  std::string Inch;           // txtDIn
  bool InchOpen = false;
  bool InchUnit = false;  // the inch option is chosen
};

// What the report states: the result while it is current, the failure after a failed
// calculation, else nothing.
struct ReportContent {
  std::optional<CalculationOutcome> Outcome;
  std::optional<FixedSettings> Settings;  // the settings the result was calculated with
  bool Failed = false;
};

class CalculatorPresenter {
 public:
  // settings are read at each use (the window's own controls); state is the window's design
  // state, of which the tile size the inch entry measures against is read.
  CalculatorPresenter(const DesignSettings& settings, const DesignState& state);

  // The inputs as data.
  int Tab() const { return tab_; }
  void SelectTab(int tab);
  int Combination(int tab) const;
  // Selects a combination on its tab; the tab's two rows are emptied.
  void SelectCombination(int index);
  const std::string& InValue(int box) const;
  void SetInValue(int box, std::string text);
  // What Calculate reads: the tab shown, its combination, the ten texts.
  CalculationRequest Request() const;
  // The inputs a result of tab depends on, as they are now.
  ResultInputs Capture(int tab) const;
  // The input box the selected combination types its tile size in; -1 when it has none.
  int TileSizeBox() const;
  // The tile size typed in box as a number the inch entry can use: 0 when it cannot be used.
  float TypedTileSize(int box) const;
  // The tile size the inch entry measures against now: the typed one when the combination
  // has one, else (and on the Tile Size tab) the design state's.
  double InchEntryTileDia() const;

  // The sediment boxes: a user's edit, an apply (by Enter, the slider or Calculate), a box
  // emptied by a change of unit.
  void SedimentEdited(bool inch);
  void SedimentApplied();
  void SedimentCleared(bool inch);
  // A depth typed since the last apply that Enter would apply differently, the box of the
  // chosen unit first.
  std::optional<TypedSediment> PendingSediment(const SedimentBoxes& boxes) const;

  // A calculation ran on request with outcome.
  void Calculated(const CalculationRequest& request, CalculationOutcome outcome);
  // Calculate found an inch depth typed and no tile size to measure it against: nothing ran.
  void SedimentInchFailed();
  // The result box was emptied (an apply begins): no result to speak of.
  void ResultCleared();

  // The result shown, still fitting every input with no depth typed and unapplied.
  bool ResultCurrent(const SedimentBoxes& boxes) const;
  // The result shown no longer fits: it is greyed.
  bool Stale(const SedimentBoxes& boxes) const;
  // The notes, with the review of the result by soil.
  std::vector<NoteText> Notes(const SedimentBoxes& boxes, Soil soil) const;
  // After a failure, the input that explains it (the cursor goes there).
  const std::optional<InputFault>& Fault() const { return lastFault_; }
  bool LastFailed() const { return lastFailed_; }
  bool HasResult() const { return shown_.has_value(); }
  ReportContent Report(const SedimentBoxes& boxes) const;

 private:
  std::vector<InputChange> Changes() const;

  const DesignSettings& settings_;
  const DesignState& state_;
  int tab_ = 0;
  std::array<int, kResultKindCount> combination_ = kStartCombination;
  std::array<std::string, kInputBoxCount> inValue_;
  // Each sediment box (percent, inch) was edited since the last apply.
  std::array<bool, 2> sedimentEdited_{};

  struct ShownResult {
    ResultInputs Inputs;
    FixedSettings Settings;
    CalculationOutcome Outcome;
  };
  std::optional<ShownResult> shown_;
  bool failedSinceShown_ = false;
  bool lastFailed_ = false;
  std::optional<InputFault> lastFault_;
  bool noTileFound_ = false;
  std::optional<CalculationOutcome> failedOutcome_;
};

}  // namespace tilewise
