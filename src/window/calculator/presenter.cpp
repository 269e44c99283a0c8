// SPDX-License-Identifier: MIT
#include "window/calculator/presenter.h"

#include "chart/picture.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise {

namespace {

std::string ProblemText(InputProblem p) {
  switch (p) {
    case InputProblem::Empty:
      return "is empty";
    case InputProblem::Unreadable:
      return "is not a number";
    case InputProblem::Zero:
      return "is zero";
    case InputProblem::Negative:
      return "is negative";
    case InputProblem::TooLarge:
      return "is too large";
  }
  return std::string();
}

std::string InputName(const InputFault& fault) {
  switch (fault.Where) {
    case FaultyInput::OtherN:
      return "Manning's n of the Other material";
    case FaultyInput::OtherCoefficient:
      return "The Other drainage coefficient";
    case FaultyInput::Box:
    case FaultyInput::SedimentInch:
      break;
  }
  return QuantityCaption(fault.What);
}

std::string FaultLine(const std::optional<InputFault>& fault) {
  if (!fault) return "Please check your input data: these values give no result.";
  if (fault->Where == FaultyInput::SedimentInch) {
    if (fault->Box < 0)
      return "Please check your input data: the sediment depth in inch needs a tile size, and "
             "this input combination has none; enter the depth in %.";
    return "Please check your input data: the sediment depth in inch needs the tile size, and " +
           InputName(*fault) + " " + ProblemText(fault->Problem) + ".";
  }
  return "Please check your input data: " + InputName(*fault) + " " + ProblemText(fault->Problem) +
         ".";
}

// "Tile Size (inch) was edited", "the material changed", ...
std::string ChangeText(InputChange change, const ResultInputs& then) {
  const InputCombination* combination = FindCombination(then.Combination);
  switch (change) {
    case InputChange::Tab:
      return "it is the " + ResultCaption(static_cast<ResultKind>(then.Tab)) + " of another tab";
    case InputChange::Combination:
      return "the input combination changed";
    case InputChange::FirstRow:
      return std::string(QuantityCaption(combination->First)) + " was edited";
    case InputChange::SecondRow:
      return std::string(QuantityCaption(combination->Second)) + " was edited";
    case InputChange::Material:
      return "the material changed";
    case InputChange::RoughnessN:
      return "Manning's n changed";
    case InputChange::Coefficient:
      return "the drainage coefficient changed";
    case InputChange::Sediment:
      return "the sediment depth changed";
  }
  return std::string();
}

bool ValidTab(int tab) { return tab >= 0 && tab < kResultKindCount; }

}  // namespace

CalculatorPresenter::CalculatorPresenter(const DesignSettings& settings, const DesignState& state)
    : settings_(settings), state_(state) {}

void CalculatorPresenter::SelectTab(int tab) {
  if (ValidTab(tab)) tab_ = tab;
}

int CalculatorPresenter::Combination(int tab) const {
  return ValidTab(tab) ? combination_[static_cast<std::size_t>(tab)] : -1;
}

void CalculatorPresenter::SelectCombination(int index) {
  const InputCombination* combination = FindCombination(index);
  if (!combination) return;
  combination_[static_cast<std::size_t>(combination->Kind)] = index;
  inValue_[static_cast<std::size_t>(FirstRowBox(combination->Kind))].clear();
  inValue_[static_cast<std::size_t>(SecondRowBox(combination->Kind))].clear();
}

const std::string& CalculatorPresenter::InValue(int box) const {
  static const std::string none;
  return box >= 0 && box < kInputBoxCount ? inValue_[static_cast<std::size_t>(box)] : none;
}

void CalculatorPresenter::SetInValue(int box, std::string text) {
  if (box >= 0 && box < kInputBoxCount) inValue_[static_cast<std::size_t>(box)] = std::move(text);
}

CalculationRequest CalculatorPresenter::Request() const {
  CalculationRequest request;
  request.Kind = static_cast<ResultKind>(tab_);
  request.Combination = Combination(tab_);
  request.InValue = inValue_;
  return request;
}

ResultInputs CalculatorPresenter::Capture(int tab) const {
  ResultInputs in;
  in.Tab = tab_;
  in.Combination = Combination(tab);
  const auto kind = static_cast<ResultKind>(tab);
  in.Rows = {InValue(FirstRowBox(kind)), InValue(SecondRowBox(kind))};
  in.Mat = settings_.CurrentMaterial();
  in.OtherN = settings_.OtherNText();
  in.Choice = settings_.CurrentDrainageChoice();
  in.OtherCoefficient = settings_.OtherCoefficientText();
  in.Sediment = settings_.SedimentPercentText();
  return in;
}

int CalculatorPresenter::TileSizeBox() const {
  const InputCombination* combination = FindCombination(Combination(tab_));
  if (!combination) return -1;
  if (combination->First == Quantity::TileSize) return FirstRowBox(combination->Kind);
  if (combination->HasSecond && combination->Second == Quantity::TileSize)
    return SecondRowBox(combination->Kind);
  return -1;
}

float CalculatorPresenter::TypedTileSize(int box) const {
  try {
    return ToSingle(ReadNumber(InValue(box)));
  } catch (const ArithmeticFault&) {
    // A size beyond the single range is no usable tile size; the inch entry then asks for one.
    return 0;
  }
}

double CalculatorPresenter::InchEntryTileDia() const {
  if (tab_ == static_cast<int>(ResultKind::TileSize)) return state_.TileDia;
  const int box = TileSizeBox();
  return box < 0 ? state_.TileDia : TypedTileSize(box);
}

void CalculatorPresenter::SedimentEdited(bool inch) { sedimentEdited_[inch ? 1 : 0] = true; }

void CalculatorPresenter::SedimentApplied() { sedimentEdited_ = {false, false}; }

void CalculatorPresenter::SedimentCleared(bool inch) { sedimentEdited_[inch ? 1 : 0] = false; }

std::optional<TypedSediment> CalculatorPresenter::PendingSediment(
    const SedimentBoxes& boxes) const {
  const std::string applied = settings_.SedimentPercentText();
  const auto percent = [&]() -> std::optional<TypedSediment> {
    if (!sedimentEdited_[0] || !boxes.PercentOpen) return std::nullopt;
    return PendingPercent(boxes.Percent, applied);
  };
  const auto inch = [&]() -> std::optional<TypedSediment> {
    if (!sedimentEdited_[1] || !boxes.InchOpen) return std::nullopt;
    return PendingInch(boxes.Inch, InchEntryTileDia(), applied);
  };
  // The inch box can be open beside the percent one.
  if (boxes.InchUnit) {
    if (auto typed = inch()) return typed;
    return percent();
  }
  if (auto typed = percent()) return typed;
  return inch();
}

void CalculatorPresenter::Calculated(const CalculationRequest& request,
                                     CalculationOutcome outcome) {
  if (outcome.Faulted()) {
    lastFailed_ = true;
    noTileFound_ = false;
    lastFault_ = FindInputFault(request, settings_);
    if (shown_) failedSinceShown_ = true;
    failedOutcome_ = std::move(outcome);
    return;
  }
  failedOutcome_.reset();
  failedSinceShown_ = false;
  lastFailed_ = false;
  lastFault_.reset();
  noTileFound_ = !outcome.Text || outcome.Text->empty();
  if (noTileFound_) {
    // The search gave up: the box is empty, there is no result to review.
    shown_.reset();
    return;
  }
  ResultInputs inputs = Capture(static_cast<int>(request.Kind));
  inputs.Tab = static_cast<int>(request.Kind);
  shown_ = ShownResult{std::move(inputs), SnapshotSettings(settings_), std::move(outcome)};
}

void CalculatorPresenter::SedimentInchFailed() {
  // No calculation ran: the result shown stays, greyed by the depth typed and not applied.
  InputFault fault;
  fault.Where = FaultyInput::SedimentInch;
  fault.Box = TileSizeBox();
  if (fault.Box >= 0) {
    fault.What = Quantity::TileSize;
    fault.Problem = LenientProblem(InValue(fault.Box)).value_or(InputProblem::TooLarge);
  }
  lastFailed_ = true;
  noTileFound_ = false;
  failedOutcome_.reset();
  lastFault_ = fault;
}

void CalculatorPresenter::ResultCleared() {
  shown_.reset();
  failedSinceShown_ = false;
  lastFailed_ = false;
  lastFault_.reset();
  noTileFound_ = false;
  failedOutcome_.reset();
}

std::vector<InputChange> CalculatorPresenter::Changes() const {
  if (!shown_) return {};
  return ChangesSince(shown_->Inputs, Capture(shown_->Inputs.Tab));
}

bool CalculatorPresenter::ResultCurrent(const SedimentBoxes& boxes) const {
  return shown_ && !failedSinceShown_ && !PendingSediment(boxes) && Changes().empty();
}

bool CalculatorPresenter::Stale(const SedimentBoxes& boxes) const {
  return shown_ && !ResultCurrent(boxes);
}

std::vector<NoteText> CalculatorPresenter::Notes(const SedimentBoxes& boxes, Soil soil) const {
  std::vector<NoteText> lines;
  if (const std::optional<TypedSediment> typed = PendingSediment(boxes)) {
    // What the box shows is not what the result, the chart and the pipe were drawn with.
    lines.push_back({NoteKind::Status,
                     "Sediment " + typed->Text + (typed->Inch ? " in" : " %") +
                         " typed, not applied: press Enter",
                     std::string(), false});
  }
  const std::vector<InputChange> changes = Changes();
  if (shown_ && (failedSinceShown_ || !changes.empty())) {
    std::string what;
    const auto add = [&what](const std::string& part) {
      if (!what.empty()) what += ", ";
      what += part;
    };
    if (failedSinceShown_) add("a later calculation failed");
    for (InputChange change : changes) add(ChangeText(change, shown_->Inputs));
    lines.push_back(
        {NoteKind::Status, "Out of date: " + what + ". Press Calculate.", std::string(), false});
  }
  if (lastFailed_) lines.push_back({NoteKind::Status, FaultLine(lastFault_), std::string(), false});
  if (noTileFound_)
    lines.push_back({NoteKind::Status,
                     "No tile size was found for these values: the search gave up.", std::string(),
                     false});
  if (shown_) {
    // The review of the result, as it was calculated, with the soil chosen now.
    const bool stale = Stale(boxes);
    std::vector<NoteText> reviewed =
        ReviewLines(ReviewOutcome(shown_->Outcome, shown_->Settings, soil));
    if (auto more = MoreDigitsLine(shown_->Outcome)) reviewed.insert(reviewed.begin() + 1, *more);
    for (NoteText& line : reviewed) {
      line.Dimmed = stale;
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

ReportContent CalculatorPresenter::Report(const SedimentBoxes& boxes) const {
  ReportContent report;
  if (lastFailed_ && failedOutcome_) {
    // A failure is reported as such, never with the numbers of an earlier result.
    report.Outcome = *failedOutcome_;
    report.Failed = true;
  } else if (ResultCurrent(boxes)) {
    report.Outcome = shown_->Outcome;
    report.Settings = shown_->Settings;
  }
  return report;
}

}  // namespace tilewise
