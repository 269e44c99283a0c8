// SPDX-License-Identifier: MIT
#include "calculation/calculation.h"

#include "hydraulics/fault.h"
#include "hydraulics/hydraulics.h"
#include "hydraulics/numbers.h"
#include "hydraulics/tile_search.h"

namespace tilewise {

namespace {

constexpr double kSquareFeetPerAcre = 43560;

constexpr InputCombination kCombinations[] = {
    {ResultKind::DrainageArea, 0, "Tile Size and Slope", Quantity::TileSize, true, Quantity::Slope},
    {ResultKind::DrainageArea, 1, "Discharge", Quantity::Discharge, false, Quantity::Discharge},
    {ResultKind::DrainageArea, 2, "Tile Size and Velocity", Quantity::TileSize, true,
     Quantity::Velocity},
    {ResultKind::TileSize, 11, "Area and Slope", Quantity::Area, true, Quantity::Slope},
    {ResultKind::TileSize, 9, "Discharge and Slope", Quantity::Discharge, true, Quantity::Slope},
    {ResultKind::Slope, 17, "Area and Tile Size", Quantity::Area, true, Quantity::TileSize},
    {ResultKind::Slope, 15, "Tile Size and Velocity", Quantity::TileSize, true, Quantity::Velocity},
    {ResultKind::Slope, 13, "Tile Size and Discharge", Quantity::TileSize, true,
     Quantity::Discharge},
    {ResultKind::DischargeRate, 23, "Tile Size and Slope", Quantity::TileSize, true,
     Quantity::Slope},
    {ResultKind::DischargeRate, 22, "Area", Quantity::Area, false, Quantity::Area},
    {ResultKind::DischargeRate, 21, "Tile Size and Velocity", Quantity::TileSize, true,
     Quantity::Velocity},
    {ResultKind::Velocity, 29, "Tile Size and Slope", Quantity::TileSize, true, Quantity::Slope},
    {ResultKind::Velocity, 28, "Tile Size and Discharge", Quantity::TileSize, true,
     Quantity::Discharge},
    {ResultKind::Velocity, 27, "Tile Size and Area", Quantity::TileSize, true, Quantity::Area},
    {ResultKind::Velocity, 26, "Discharge and Slope", Quantity::Discharge, true, Quantity::Slope},
    {ResultKind::Velocity, 25, "Slope and Area", Quantity::Slope, true, Quantity::Area},
};

// One run of the command: the request's texts, the design and the host.
class Run {
 public:
  Run(const CalculationRequest& request, const DesignSettings& settings, DesignState& state,
      CalculationHost& host)
      : request_(request), design_{settings, state}, state_(state), host_(host) {}

  std::string Execute() {
    host_.DrawChart();
    state_.SolutionFound = true;
    state_.DrainCoef = DrainageCoeff(design_.Settings);
    const ResultKind kind = request_.Kind;
    for (const InputCombination& c : kCombinations) {
      if (c.Kind == kind && c.Index == request_.Combination) {
        RunCombination(c.Index);
        break;
      }
    }
    return ResultText(kind);
  }

 private:
  double Box(int box) const { return ReadNumber(request_.InValue[static_cast<std::size_t>(box)]); }
  int First() const { return FirstRowBox(request_.Kind); }
  int Second() const { return SecondRowBox(request_.Kind); }

  // The typed quantities, each stored in the state as it is read.
  void ReadTileDia(int box) { state_.TileDia = ToSingle(Div(Box(box), 12)); }
  void ReadSlope(int box) { state_.Slope = ToSingle(Div(Box(box), 100)); }
  void ReadArea(int box) { state_.DrainArea = ToSingle(Mul(Box(box), kSquareFeetPerAcre)); }
  void ReadDischarge(int box) { state_.Discharge = ToSingle(Box(box)); }
  void ReadVelocity(int box) { state_.Velocity = ToSingle(Box(box)); }
  // Manning's n of the tile size as typed, in inch.
  float TypedRoughness(int box) const { return Roughness(ToSingle(Box(box)), design_.Settings); }

  void MarkTileLine() { host_.MarkTileLine(ToSingle(Mul(state_.TileDia, 12))); }
  void MarkSlope() { host_.MarkSlope(ToSingle(Mul(state_.Slope, 100))); }
  void MarkArea() { host_.MarkArea(state_.DrainArea); }
  void MarkDischarge() { host_.MarkDischarge(state_.Discharge); }
  void MarkVelocityLine() { host_.MarkVelocityLine(state_.Velocity); }

  static double RadiusTerm(const Section& s) { return Pow(s.R, kTwoThirds); }
  // Slope^0.5 · (R^(2/3) · (A · 1.486)): Manning's discharge of the section times n.
  double DischargeTimesN(const Section& s) const {
    return Mul(Pow(state_.Slope, 0.5), Mul(RadiusTerm(s), Mul(s.A, kManning)));
  }
  // Slope^0.5 · (R^(2/3) · (1.486 / n)): Manning's velocity in ft/s.
  double ManningVelocity(const Section& s, float n) const {
    return Mul(Pow(state_.Slope, 0.5), Mul(RadiusTerm(s), Div(kManning, n)));
  }

  void RunCombination(int index) {
    const int first = First();
    const int second = Second();
    switch (index) {
      case 0: {  // drainage area from tile size and slope
        ReadTileDia(first);
        ReadSlope(second);
        MarkTileLine();
        MarkSlope();
        const Section s = SiltedSection(state_.TileDia, design_);
        const float n = TypedRoughness(first);
        const double q = DischargeTimesN(s);
        state_.DrainArea = ToSingle(Div(q, Mul(Mul(DrainageFactor(), n), state_.DrainCoef)));
        break;
      }
      case 1:  // drainage area from discharge
        ReadDischarge(first);
        MarkDischarge();
        state_.DrainArea = QToArea(state_.Discharge, state_.DrainCoef);
        break;
      case 2: {  // drainage area from tile size and velocity
        ReadTileDia(first);
        ReadVelocity(second);
        MarkTileLine();
        MarkVelocityLine();
        const Section s = SiltedSection(state_.TileDia, design_);
        const float n = TypedRoughness(first);
        state_.Slope = VToSlope(state_.Velocity, n, s.R);
        const double q =
            Mul(Pow(state_.Slope, 0.5), Mul(RadiusTerm(s), Mul(Div(kManning, n), s.A)));
        state_.DrainArea = ToSingle(Div(q, Mul(DrainageFactor(), state_.DrainCoef)));
        break;
      }
      case 11:  // tile size from area and slope
        ReadArea(first);
        ReadSlope(second);
        MarkArea();
        MarkSlope();
        state_.Discharge = AreaToQ(state_.DrainArea, state_.DrainCoef);
        state_.TileDia = ChartTileSize(state_.Discharge, design_, host_);
        break;
      case 9:  // tile size from discharge and slope
        ReadDischarge(first);
        ReadSlope(second);
        MarkDischarge();
        MarkSlope();
        state_.TileDia = ChartTileSize(state_.Discharge, design_, host_);
        break;
      case 17: {  // slope from area and tile size
        ReadArea(first);
        ReadTileDia(second);
        MarkArea();
        MarkTileLine();
        const Section s = SiltedSection(state_.TileDia, design_);
        const float n = TypedRoughness(second);
        const double q = Mul(Mul(Mul(DrainageFactor(), state_.DrainArea), state_.DrainCoef), n);
        const double t = Div(q, Mul(RadiusTerm(s), Mul(s.A, kManning)));
        state_.Slope = ToSingle(Mul(t, t));
        state_.Slope = ToSingle(Mul(state_.Slope, 100));
        break;
      }
      case 15: {  // slope from tile size and velocity
        ReadTileDia(first);
        ReadVelocity(second);
        MarkTileLine();
        MarkVelocityLine();
        const Section s = SiltedSection(state_.TileDia, design_);
        const float n = TypedRoughness(first);
        state_.Slope = VToSlope(state_.Velocity, n, s.R);
        state_.Slope = ToSingle(Mul(state_.Slope, 100));
        break;
      }
      case 13: {  // slope from tile size and discharge
        ReadTileDia(first);
        ReadDischarge(second);
        MarkTileLine();
        MarkDischarge();
        const Section s = SiltedSection(state_.TileDia, design_);
        const float n = TypedRoughness(first);
        const double t = Div(Mul(n, state_.Discharge), Mul(RadiusTerm(s), Mul(s.A, kManning)));
        state_.Slope = ToSingle(Mul(t, t));
        state_.Slope = ToSingle(Mul(state_.Slope, 100));
        break;
      }
      case 23: {  // discharge from tile size and slope
        ReadTileDia(first);
        ReadSlope(second);
        MarkTileLine();
        MarkSlope();
        const Section s = SiltedSection(state_.TileDia, design_);
        const float n = TypedRoughness(first);
        const double q = DischargeTimesN(s);
        state_.Discharge = ToSingle(Div(q, n));
        break;
      }
      case 22:  // discharge from area
        ReadArea(first);
        MarkArea();
        state_.Discharge = AreaToQ(state_.DrainArea, state_.DrainCoef);
        break;
      case 21: {  // discharge from tile size and velocity
        ReadTileDia(first);
        ReadVelocity(second);
        MarkTileLine();
        MarkVelocityLine();
        const Section s = SiltedArea(state_.TileDia, design_);
        state_.Discharge = ToSingle(Mul(s.A, state_.Velocity));
        break;
      }
      case 29: {  // velocity from tile size and slope
        ReadTileDia(first);
        ReadSlope(second);
        MarkTileLine();
        MarkSlope();
        const Section s = SiltedSection(state_.TileDia, design_);
        const float n = TypedRoughness(first);
        state_.Velocity = ToSingle(ManningVelocity(s, n));
        break;
      }
      case 28: {  // velocity from tile size and discharge
        ReadTileDia(first);
        ReadDischarge(second);
        MarkTileLine();
        MarkDischarge();
        const Section s = SiltedArea(state_.TileDia, design_);
        state_.Velocity = ToSingle(Div(state_.Discharge, s.A));
        break;
      }
      case 27: {  // velocity from tile size and area
        ReadTileDia(first);
        ReadArea(second);
        MarkTileLine();
        MarkArea();
        const Section s = SiltedArea(state_.TileDia, design_);
        state_.Velocity = ToSingle(Div(AreaToQ(state_.DrainArea, state_.DrainCoef), s.A));
        break;
      }
      case 26: {  // velocity from discharge and slope, through the searched diameter
        ReadDischarge(first);
        ReadSlope(second);
        MarkDischarge();
        MarkSlope();
        state_.TileDia = SecantMethod(0.01f, 10, design_, host_);
        const Section s = SiltedSection(state_.TileDia, design_);
        const float n = Roughness(ToSingle(Mul(state_.TileDia, 12)), design_.Settings);
        state_.Velocity = ToSingle(ManningVelocity(s, n));
        break;
      }
      case 25: {  // velocity from slope and area, through the searched diameter
        ReadSlope(first);
        ReadArea(second);
        MarkSlope();
        MarkArea();
        state_.Discharge = AreaToQ(state_.DrainArea, state_.DrainCoef);
        state_.TileDia = SecantMethod(0.01f, 10, design_, host_);
        const Section s = SiltedArea(state_.TileDia, design_);
        state_.Velocity = ToSingle(Div(state_.Discharge, s.A));
        break;
      }
      default:
        break;
    }
  }

  std::string ResultText(ResultKind kind) {
    switch (kind) {
      case ResultKind::DrainageArea:
        state_.DrainArea = ToSingle(Div(state_.DrainArea, kSquareFeetPerAcre));
        return Format0_0(state_.DrainArea);
      case ResultKind::TileSize:
        return state_.SolutionFound ? PlainText(PruductTile(state_.TileDia)) : std::string();
      case ResultKind::Slope:
        return Format0_00(state_.Slope);
      case ResultKind::DischargeRate:
        return Format0_00(state_.Discharge);
      case ResultKind::Velocity:
        return Format0_0(state_.Velocity);
    }
    return std::string();
  }

  const CalculationRequest& request_;
  Design design_;
  DesignState& state_;
  CalculationHost& host_;
};

}  // namespace

std::optional<std::string> Calculate(const CalculationRequest& request,
                                     const DesignSettings& settings, DesignState& state,
                                     CalculationHost& host) {
  try {
    return Run(request, settings, state, host).Execute();
  } catch (const ArithmeticFault&) {
    host.ShowMessage(kCheckInputPrompt, kWarningTitle, MessageIcon::Critical);
    return std::nullopt;
  }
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
