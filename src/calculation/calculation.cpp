// SPDX-License-Identifier: MIT
#include "calculation/calculation.h"

#include <array>
#include <iterator>
#include <utility>

#include "hydraulics/fault.h"
#include "hydraulics/hydraulics.h"
#include "hydraulics/numbers.h"
#include "hydraulics/tile_search.h"

namespace tilewise {

namespace {

constexpr double kSquareFeetPerAcre = 43560;

// One run of the command: the request's texts, the design, the host and the outcome it fills.
class Run {
 public:
  Run(const CalculationRequest& request, const DesignSettings& settings, DesignState& state,
      CalculationHost& host, CalculationOutcome& outcome)
      : request_(request), design_{settings, state}, state_(state), host_(host), out_(outcome) {}

  void Execute();

  // The computing step of each combination, after its inputs are read and marked. Each keeps
  // its own arithmetic in its own order: the results are compared bit for bit.
  void AreaFromTileAndSlope() {  // 0
    const Section s = SiltedSection(state_.TileDia, design_);
    const float n = TypedRoughness(Quantity::TileSize);
    const double q = DischargeTimesN(s);
    state_.DrainArea = ToSingle(Div(q, Mul(Mul(DrainageFactor(), n), state_.DrainCoef)));
  }
  void AreaFromDischarge() {  // 1
    state_.DrainArea = QToArea(state_.Discharge, state_.DrainCoef);
  }
  void AreaFromTileAndVelocity() {  // 2
    const Section s = SiltedSection(state_.TileDia, design_);
    const float n = TypedRoughness(Quantity::TileSize);
    state_.Slope = VToSlope(state_.Velocity, n, s.R);
    out_.VelocitySlopePercent = static_cast<float>(static_cast<double>(state_.Slope) * 100);
    const double q = Mul(Pow(state_.Slope, 0.5), Mul(RadiusTerm(s), Mul(Div(kManning, n), s.A)));
    state_.DrainArea = ToSingle(Div(q, Mul(DrainageFactor(), state_.DrainCoef)));
  }
  void TileFromAreaAndSlope() {  // 11
    state_.Discharge = AreaToQ(state_.DrainArea, state_.DrainCoef);
    state_.TileDia = ChartTileSize(state_.Discharge, design_, host_);
  }
  void TileFromDischargeAndSlope() {  // 9
    state_.TileDia = ChartTileSize(state_.Discharge, design_, host_);
  }
  void SlopeFromAreaAndTile() {  // 17
    const Section s = SiltedSection(state_.TileDia, design_);
    const float n = TypedRoughness(Quantity::TileSize);
    const double q = Mul(Mul(Mul(DrainageFactor(), state_.DrainArea), state_.DrainCoef), n);
    const double t = Div(q, Mul(RadiusTerm(s), Mul(s.A, kManning)));
    state_.Slope = ToSingle(Mul(t, t));
    state_.Slope = ToSingle(Mul(state_.Slope, 100));
  }
  void SlopeFromTileAndVelocity() {  // 15
    const Section s = SiltedSection(state_.TileDia, design_);
    const float n = TypedRoughness(Quantity::TileSize);
    state_.Slope = VToSlope(state_.Velocity, n, s.R);
    state_.Slope = ToSingle(Mul(state_.Slope, 100));
    out_.VelocitySlopePercent = state_.Slope;
  }
  void SlopeFromTileAndDischarge() {  // 13
    const Section s = SiltedSection(state_.TileDia, design_);
    const float n = TypedRoughness(Quantity::TileSize);
    const double t = Div(Mul(n, state_.Discharge), Mul(RadiusTerm(s), Mul(s.A, kManning)));
    state_.Slope = ToSingle(Mul(t, t));
    state_.Slope = ToSingle(Mul(state_.Slope, 100));
  }
  void DischargeFromTileAndSlope() {  // 23
    const Section s = SiltedSection(state_.TileDia, design_);
    const float n = TypedRoughness(Quantity::TileSize);
    const double q = DischargeTimesN(s);
    state_.Discharge = ToSingle(Div(q, n));
  }
  void DischargeFromArea() {  // 22
    state_.Discharge = AreaToQ(state_.DrainArea, state_.DrainCoef);
  }
  void DischargeFromTileAndVelocity() {  // 21
    const Section s = SiltedArea(state_.TileDia, design_);
    state_.Discharge = ToSingle(Mul(s.A, state_.Velocity));
  }
  void VelocityFromTileAndSlope() {  // 29
    const Section s = SiltedSection(state_.TileDia, design_);
    const float n = TypedRoughness(Quantity::TileSize);
    state_.Velocity = ToSingle(ManningVelocity(s, n));
  }
  void VelocityFromTileAndDischarge() {  // 28
    const Section s = SiltedArea(state_.TileDia, design_);
    state_.Velocity = ToSingle(Div(state_.Discharge, s.A));
  }
  void VelocityFromTileAndArea() {  // 27
    const Section s = SiltedArea(state_.TileDia, design_);
    state_.Velocity = ToSingle(Div(AreaToQ(state_.DrainArea, state_.DrainCoef), s.A));
  }
  void VelocityFromDischargeAndSlope() {  // 26, through the searched diameter
    state_.TileDia = SecantMethod(kDiameterSearchLow, kSearchHigh, design_, host_);
    NoteSearchedTile();
    const Section s = SiltedSection(state_.TileDia, design_);
    const float n = Roughness(ToSingle(Mul(state_.TileDia, 12)), design_.Settings);
    state_.Velocity = ToSingle(ManningVelocity(s, n));
  }
  void VelocityFromSlopeAndArea() {  // 25, through the searched diameter
    state_.Discharge = AreaToQ(state_.DrainArea, state_.DrainCoef);
    state_.TileDia = SecantMethod(kDiameterSearchLow, kSearchHigh, design_, host_);
    NoteSearchedTile();
    const Section s = SiltedArea(state_.TileDia, design_);
    state_.Velocity = ToSingle(Div(state_.Discharge, s.A));
  }

 private:
  double Box(int box) const { return ReadNumber(request_.InValue[static_cast<std::size_t>(box)]); }

  // Reads the quantity of a row from its box and stores it in the state in the state's unit.
  void Read(Quantity q, int box) {
    const double typed = Box(box);
    out_.Inputs[static_cast<std::size_t>(q)] = typed;
    switch (q) {
      case Quantity::TileSize:
        state_.TileDia = ToSingle(Div(typed, 12));
        break;
      case Quantity::Slope:
        state_.Slope = ToSingle(Div(typed, 100));
        break;
      case Quantity::Area:
        state_.DrainArea = ToSingle(Mul(typed, kSquareFeetPerAcre));
        break;
      case Quantity::Discharge:
        state_.Discharge = ToSingle(typed);
        break;
      case Quantity::Velocity:
        state_.Velocity = ToSingle(typed);
        break;
    }
  }

  // Marks a row's quantity on the chart, from the state.
  void Mark(Quantity q) {
    switch (q) {
      case Quantity::TileSize:
        host_.MarkTileLine(ToSingle(Mul(state_.TileDia, 12)));
        break;
      case Quantity::Slope:
        host_.MarkSlope(ToSingle(Mul(state_.Slope, 100)));
        break;
      case Quantity::Area:
        host_.MarkArea(state_.DrainArea);
        break;
      case Quantity::Discharge:
        host_.MarkDischarge(state_.Discharge);
        break;
      case Quantity::Velocity:
        host_.MarkVelocityLine(state_.Velocity);
        break;
    }
  }

  // Manning's n of the tile size as typed, in inch.
  float TypedRoughness(Quantity tile) const {
    return Roughness(ToSingle(*out_.Inputs[static_cast<std::size_t>(tile)]), design_.Settings);
  }

  void NoteSearchedTile() {
    if (state_.SolutionFound)
      out_.SearchedTileInch = static_cast<float>(static_cast<double>(state_.TileDia) * 12);
  }

  static double RadiusTerm(const Section& s) { return Pow(s.R, kTwoThirds); }
  // Slope^0.5 · (R^(2/3) · (A · 1.486)): Manning's discharge of the section times n.
  double DischargeTimesN(const Section& s) const { return ManningDischargeTimesN(s, state_.Slope); }
  // Slope^0.5 · (R^(2/3) · (1.486 / n)): Manning's velocity in ft/s.
  double ManningVelocity(const Section& s, float n) const {
    return tilewise::ManningVelocity(s, n, state_.Slope);
  }

  // The kind's result in its fixed unit, and its text.
  void Result(ResultKind kind) {
    float v = 0;
    std::string text;
    switch (kind) {
      case ResultKind::DrainageArea:
        state_.DrainArea = ToSingle(Div(state_.DrainArea, kSquareFeetPerAcre));
        v = state_.DrainArea;
        text = Format0_0(v);
        break;
      case ResultKind::TileSize:
        if (!state_.SolutionFound) {
          out_.Text = std::string();
          return;
        }
        v = PruductTile(state_.TileDia);
        text = PlainText(v);
        break;
      case ResultKind::Slope:
        v = state_.Slope;
        text = Format0_00(v);
        break;
      case ResultKind::DischargeRate:
        v = state_.Discharge;
        text = Format0_00(v);
        break;
      case ResultKind::Velocity:
        v = state_.Velocity;
        text = Format0_0(v);
        break;
    }
    out_.Value = v;
    out_.Text = std::move(text);
  }

  const CalculationRequest& request_;
  Design design_;
  DesignState& state_;
  CalculationHost& host_;
  CalculationOutcome& out_;
};

// One combination: its inputs in row order (read, then marked, in that order) and its step.
struct CombinationRow {
  InputCombination Inputs;
  void (Run::*Compute)();
};

using K = ResultKind;
using Q = Quantity;
constexpr CombinationRow kRows[] = {
    {{K::DrainageArea, 0, "Tile Size and Slope", Q::TileSize, true, Q::Slope},
     &Run::AreaFromTileAndSlope},
    {{K::DrainageArea, 1, "Discharge", Q::Discharge, false, Q::Discharge}, &Run::AreaFromDischarge},
    {{K::DrainageArea, 2, "Tile Size and Velocity", Q::TileSize, true, Q::Velocity},
     &Run::AreaFromTileAndVelocity},
    {{K::TileSize, 11, "Area and Slope", Q::Area, true, Q::Slope}, &Run::TileFromAreaAndSlope},
    {{K::TileSize, 9, "Discharge and Slope", Q::Discharge, true, Q::Slope},
     &Run::TileFromDischargeAndSlope},
    {{K::Slope, 17, "Area and Tile Size", Q::Area, true, Q::TileSize}, &Run::SlopeFromAreaAndTile},
    {{K::Slope, 15, "Tile Size and Velocity", Q::TileSize, true, Q::Velocity},
     &Run::SlopeFromTileAndVelocity},
    {{K::Slope, 13, "Tile Size and Discharge", Q::TileSize, true, Q::Discharge},
     &Run::SlopeFromTileAndDischarge},
    {{K::DischargeRate, 23, "Tile Size and Slope", Q::TileSize, true, Q::Slope},
     &Run::DischargeFromTileAndSlope},
    {{K::DischargeRate, 22, "Area", Q::Area, false, Q::Area}, &Run::DischargeFromArea},
    {{K::DischargeRate, 21, "Tile Size and Velocity", Q::TileSize, true, Q::Velocity},
     &Run::DischargeFromTileAndVelocity},
    {{K::Velocity, 29, "Tile Size and Slope", Q::TileSize, true, Q::Slope},
     &Run::VelocityFromTileAndSlope},
    {{K::Velocity, 28, "Tile Size and Discharge", Q::TileSize, true, Q::Discharge},
     &Run::VelocityFromTileAndDischarge},
    {{K::Velocity, 27, "Tile Size and Area", Q::TileSize, true, Q::Area},
     &Run::VelocityFromTileAndArea},
    {{K::Velocity, 26, "Discharge and Slope", Q::Discharge, true, Q::Slope},
     &Run::VelocityFromDischargeAndSlope},
    {{K::Velocity, 25, "Slope and Area", Q::Slope, true, Q::Area}, &Run::VelocityFromSlopeAndArea},
};

constexpr auto kCombinations = [] {
  std::array<InputCombination, std::size(kRows)> c{};
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = kRows[i].Inputs;
  return c;
}();

void Run::Execute() {
  host_.DrawChart();
  state_.SolutionFound = true;
  state_.DrainCoef = DrainageCoeff(design_.Settings);
  out_.CoefficientInPerDay = state_.DrainCoef;
  const ResultKind kind = request_.Kind;
  for (const CombinationRow& row : kRows) {
    const InputCombination& c = row.Inputs;
    if (c.Kind != kind || c.Index != request_.Combination) continue;
    out_.CombinationRan = true;
    const int first = FirstRowBox(kind);
    const int second = SecondRowBox(kind);
    Read(c.First, first);
    if (c.HasSecond) Read(c.Second, second);
    Mark(c.First);
    if (c.HasSecond) Mark(c.Second);
    (this->*row.Compute)();
    break;
  }
  Result(kind);
}

}  // namespace

CalculationOutcome CalculateOutcome(const CalculationRequest& request,
                                    const DesignSettings& settings, DesignState& state,
                                    CalculationHost& host) {
  CalculationOutcome outcome;
  outcome.Kind = request.Kind;
  outcome.Combination = request.Combination;
  try {
    Run(request, settings, state, host, outcome).Execute();
  } catch (const ArithmeticFault&) {
    outcome.Text.reset();
    outcome.Value.reset();
    host.ShowMessage(kCheckInputPrompt, kWarningTitle, MessageIcon::Critical);
  }
  return outcome;
}

std::optional<std::string> Calculate(const CalculationRequest& request,
                                     const DesignSettings& settings, DesignState& state,
                                     CalculationHost& host) {
  return CalculateOutcome(request, settings, state, host).Text;
}

std::span<const InputCombination> InputCombinations() { return kCombinations; }

const InputCombination* FindCombination(int index) {
  for (const InputCombination& c : kCombinations) {
    if (c.Index == index) return &c;
  }
  return nullptr;
}

int FirstRowBox(ResultKind kind) {
  const int k = static_cast<int>(kind);
  return k == 0 ? 0 : 2 * k + 1;
}

int SecondRowBox(ResultKind kind) {
  const int k = static_cast<int>(kind);
  return k == 0 ? 1 : 2 * k;
}

const char* QuantityCaption(Quantity q) {
  switch (q) {
    case Quantity::TileSize:
      return "Tile Size (inch)";
    case Quantity::Slope:
      return "Slope (%)";
    case Quantity::Area:
      return "Area (acre)";
    case Quantity::Discharge:
      return "Discharge (cfs)";
    case Quantity::Velocity:
      return "Velocity (f/s)";
  }
  return "";
}

const char* ResultKindCaption(ResultKind kind) {
  switch (kind) {
    case ResultKind::DrainageArea:
      return "Drainage Area";
    case ResultKind::TileSize:
      return "Tile Size";
    case ResultKind::Slope:
      return "Slope";
    case ResultKind::DischargeRate:
      return "Discharge Rate";
    case ResultKind::Velocity:
      return "Velocity";
  }
  return "";
}

std::string ResultCaption(ResultKind kind) {
  const char* suffix = "";
  switch (kind) {
    case ResultKind::DrainageArea:
      suffix = " (acre)";
      break;
    case ResultKind::TileSize:
      suffix = " (inch)";
      break;
    case ResultKind::Slope:
      suffix = " (%)";
      break;
    case ResultKind::DischargeRate:
      suffix = " (cfs)";
      break;
    case ResultKind::Velocity:
      suffix = " (f/s)";
      break;
  }
  return std::string(ResultKindCaption(kind)) + suffix;
}

}  // namespace tilewise
