// SPDX-License-Identifier: MIT
#include "review/review.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <utility>

#include "hydraulics/chart_geometry.h"
#include "hydraulics/fault.h"
#include "hydraulics/hydraulics.h"
#include "hydraulics/numbers.h"
#include "hydraulics/tile_search.h"
#include "units/units_text.h"

namespace tilewise {

namespace {

constexpr double kSquareFeetPerAcre = 43560;
constexpr double kGpmPerCfs = 448.8311688311688;  // 1728 / 231 US gallons a cubic foot, × 60 s

// What a soil stands around the tile.
struct SoilEntry {
  Soil S;
  double MaxFps;
  bool Fine;  // fine sand or silt can enter the tile
};
constexpr std::array<SoilEntry, kSoilCount> kSoils{{
    {Soil::NotGiven, kDefaultMaxVelocityFps, false},
    {Soil::Sand, 3.5, true},
    {Soil::SandyLoam, 3.5, true},
    {Soil::SiltLoam, 5.0, true},
    {Soil::Silt, 5.0, true},
    {Soil::SiltyClayLoam, 6.0, false},
    {Soil::ClayLoam, 7.0, false},
    {Soil::Clay, 7.0, false},
    {Soil::Gravel, 9.0, false},
}};

const SoilEntry& EntryOf(Soil soil) {
  for (const SoilEntry& e : kSoils)
    if (e.S == soil) return e;
  return kSoils[0];
}

// Where the design tile, slope, flow and the checked velocity of a combination come from.
enum class From {
  None,
  Typed,          // an input of the combination
  Result,         // the calculation's result
  Searched,       // the diameter the combination searched
  VelocitySlope,  // the slope at which the typed tile runs at the typed velocity
  Capacity,       // the tile's capacity at the design slope
  Area,           // the typed area at the coefficient
};

struct DesignRow {
  int Combination;
  From Tile;
  From Slope;
  From Flow;
  From Velocity;  // the velocity checked where the row has no slope
};

constexpr DesignRow kDesignRows[] = {
    {0, From::Typed, From::Typed, From::Capacity, From::None},
    {23, From::Typed, From::Typed, From::Capacity, From::None},
    {29, From::Typed, From::Typed, From::Capacity, From::None},
    {2, From::Typed, From::VelocitySlope, From::Capacity, From::None},
    {15, From::Typed, From::VelocitySlope, From::Capacity, From::None},
    {11, From::Result, From::Typed, From::Area, From::None},
    {9, From::Result, From::Typed, From::Typed, From::None},
    {17, From::Typed, From::Result, From::Area, From::None},
    {13, From::Typed, From::Result, From::Typed, From::None},
    {26, From::Searched, From::Typed, From::Typed, From::None},
    {25, From::Searched, From::Typed, From::Area, From::None},
    {21, From::Typed, From::None, From::Result, From::Typed},
    {28, From::Typed, From::None, From::Typed, From::Result},
    {27, From::Typed, From::None, From::Area, From::Result},
    {1, From::None, From::None, From::Typed, From::None},
    {22, From::None, From::None, From::Result, From::None},
};

const DesignRow* RowOf(int combination) {
  for (const DesignRow& r : kDesignRows)
    if (r.Combination == combination) return &r;
  return nullptr;
}

// The value of one source for a quantity of the outcome.
std::optional<double> Pick(From from, Quantity q, const CalculationOutcome& o) {
  switch (from) {
    case From::Typed:
      return o.Input(q);
    case From::Result:
      if (o.Value) return ShortestDouble(*o.Value);
      return std::nullopt;
    case From::Searched:
      if (o.SearchedTileInch) return ShortestDouble(*o.SearchedTileInch);
      return std::nullopt;
    case From::VelocitySlope:
      if (o.VelocitySlopePercent) return ShortestDouble(*o.VelocitySlopePercent);
      return std::nullopt;
    case From::None:
    case From::Capacity:
    case From::Area:
      break;
  }
  return std::nullopt;
}

double SedimentPercentOf(const DesignSettings& settings) {
  return ReadNumber(settings.SedimentPercentText());
}

FullFlow FlowWith(double tileInch, double slopePercent, double sedimentPercent,
                  const DesignSettings& settings) {
  const float d = ToSingle(Div(tileInch, 12));
  const float slope = ToSingle(Div(slopePercent, 100));
  const Section s = SiltedSection(d, sedimentPercent, SinglePi());
  FullFlow f;
  f.N = Roughness(ToSingle(tileInch), settings);
  f.Cfs = ToSingle(Div(ManningDischargeTimesN(s, slope), f.N));
  f.Fps = ToSingle(ManningVelocity(s, f.N, slope));
  f.AreaSqFt = s.A;
  return f;
}

// The smallest standard size that holds a diameter; none beyond 42 inch.
std::optional<double> StandardHolding(double inch) {
  for (const float size : StandardTileSizes)
    if (inch <= size) return size;
  return std::nullopt;
}

std::optional<double> NextStandardAbove(double inch) {
  for (const float size : StandardTileSizes)
    if (inch < size) return size;
  return std::nullopt;
}

// Runs the computing of one derived quantity; a fault leaves it out with a note saying so.
class Deriver {
 public:
  bool Try(const char* what, const std::function<void()>& step) {
    try {
      step();
      return true;
    } catch (const ArithmeticFault& f) {
      faults_.push_back(
          {kNotComputed, Severity::Note,
           std::string("The ") + what + " could not be computed (" + f.what() + ")."});
      return false;
    }
  }
  // A quantity the calculation handed over that overflowed the single range on its way (a
  // velocity of 1e20 ft/s asks for a slope beyond it): left out, with the note, so no line or
  // check is built on it.
  std::optional<double> Finite(const char* what, std::optional<double> v) {
    if (!v || std::isfinite(*v)) return v;
    faults_.push_back({kNotComputed, Severity::Note,
                       std::string("The ") + what + " could not be computed (overflow)."});
    return std::nullopt;
  }
  std::vector<Check> TakeFaults() { return std::move(faults_); }

 private:
  std::vector<Check> faults_;
};

void SetFlow(double cfs, std::optional<double>& c, std::optional<double>& g,
             std::optional<double>& l) {
  c = cfs;
  g = cfs * kGpmPerCfs;
  l = cfs * units::kLitresPerSecondPerCfs;
}

}  // namespace

double MaxVelocityFps(Soil soil) { return EntryOf(soil).MaxFps; }

std::vector<Check> VelocityChecks(double fps, Soil soil, units::System shownIn) {
  const units::Shown shown(shownIn);
  // Three significant digits in either unit: 1.4 ft/s is 0.427 m/s.
  const auto velocity = [&shown](double v) {
    return Significant(shown.Value(units::Quantity::Velocity, v)) + " " +
           shown.Unit(units::Quantity::Velocity);
  };
  std::vector<Check> checks;
  const SoilEntry& e = EntryOf(soil);
  if (fps < kSettlingVelocityFps) {
    checks.push_back({kVelocitySettles, Severity::Warning,
                      "At " + velocity(fps) + " sediment settles in the tile; it needs at least " +
                          velocity(kSettlingVelocityFps) + " to stay clean."});
  } else if (fps < kSiltVelocityFps) {
    checks.push_back(
        {kVelocitySilt, e.Fine ? Severity::Warning : Severity::Note,
         "At " + velocity(fps) +
             " the water is too slow to carry fine sand or silt that enters the tile; " +
             velocity(kSiltVelocityFps) + " keeps them moving" +
             (e.Fine ? std::string(" and ") + SoilName(soil) + " lets them in." : ".")});
  }
  if (fps > e.MaxFps) {
    if (soil == Soil::NotGiven) {
      checks.push_back({kVelocityHigh, Severity::Note,
                        "At " + velocity(fps) + " the water runs faster than the " +
                            velocity(kDefaultMaxVelocityFps) +
                            " sandy soils stand; give the soil to check its own limit."});
    } else {
      checks.push_back({kVelocityHigh, Severity::Warning,
                        "At " + velocity(fps) + " the water runs faster than the " +
                            velocity(e.MaxFps) + " " + SoilName(soil) +
                            " stands around the tile; flatten the slope or use a larger tile."});
    }
  }
  return checks;
}

FullFlow FullFlowAt(double tileInch, double slopePercent, const DesignSettings& settings) {
  return FlowWith(tileInch, slopePercent, SedimentPercentOf(settings), settings);
}

double CfsToGpm(double cfs) { return cfs * kGpmPerCfs; }
double CfsToLitresPerSecond(double cfs) { return cfs * units::kLitresPerSecondPerCfs; }

double SlopeForVelocity(double fps, double tileInch, const DesignSettings& settings) {
  const float d = ToSingle(Div(tileInch, 12));
  const Section s = SiltedSection(d, SedimentPercentOf(settings), SinglePi());
  const float n = Roughness(ToSingle(tileInch), settings);
  return Mul(VToSlope(ToSingle(fps), n, s.R), 100);
}

bool Review::HasWarning() const {
  for (const Check& c : Checks)
    if (c.Severity == Severity::Warning) return true;
  return false;
}

namespace {

// The diameter that carries flow cfs at slope percent with the settings' material, n and
// sediment (where plastic's steps in n give two, the smaller, and a note naming all).
void ReviewRequiredDiameter(Review& r, double slope, double flow, const DesignSettings& settings,
                            std::vector<Check>& sizeChecks) {
  FixedSettings fixed;
  fixed.Mat = settings.CurrentMaterial();
  fixed.OtherN = settings.OtherNText();
  fixed.SedimentPercent = settings.SedimentPercentText();
  DesignState state;
  state.Pi = SinglePi();
  state.Discharge = ToSingle(flow);
  state.Slope = ToSingle(Div(slope, 100));
  const std::vector<float> roots = BracketedRoots(0.01f, 10, Design{fixed, state});
  if (roots.empty()) return;
  r.Tile.RequiredInch = ShortestDouble(ToSingle(Mul(roots.front(), 12)));
  if (roots.size() > 1) {
    std::string sizes;
    for (std::size_t i = 0; i < roots.size(); ++i) {
      sizes += (i == 0 ? "" : (i + 1 == roots.size() ? " and " : ", ")) +
               Significant(Mul(roots[i], 12)) + " in";
    }
    sizeChecks.push_back({kTwoSizesFit, Severity::Note,
                          "Diameters of " + sizes + " each carry " + Significant(flow) +
                              " cfs at " + Significant(slope) +
                              " %, since plastic's n steps up above 8 and 12 in; the "
                              "smaller one is shown."});
  }
}

// What the tile carries flowing full at the slope: capacity, velocity, area drained and the
// capacity the sediment costs.
void ReviewFullFlow(Review& r, const CalculationOutcome& o, double tile, double slope,
                    double sediment, const DesignSettings& settings, Deriver& derive) {
  std::optional<FullFlow> full;
  derive.Try("capacity", [&] { full = FlowWith(tile, slope, sediment, settings); });
  if (full) {
    SetFlow(ShortestDouble(full->Cfs), r.CapacityCfs, r.CapacityGpm, r.CapacityLPerS);
    r.VelocityFullFps = ShortestDouble(full->Fps);
    r.VelocityFullMPerS = *r.VelocityFullFps * units::kMetresPerFoot;
    if (o.CoefficientInPerDay) {
      derive.Try("area drained", [&] {
        r.AreaDrainedAcre = Div(QToArea(full->Cfs, *o.CoefficientInPerDay), kSquareFeetPerAcre);
        r.AreaDrainedHa = *r.AreaDrainedAcre * units::kHectaresPerAcre;
      });
    }
    derive.Try("capacity lost to sediment", [&] {
      if (sediment == 0) {
        r.CapacityLostPercent = 0;
        return;
      }
      const FullFlow clean = FlowWith(tile, slope, 0, settings);
      r.CapacityLostPercent = Mul(Sub(1, Div(full->Cfs, clean.Cfs)), 100);
    });
  }
}

// The grade table of the tile: the least slopes for 0.5 and 1.4 ft/s and the greatest within
// the soil's limit.
void ReviewGrades(Review& r, double tile, Soil soil, const DesignSettings& settings,
                  Deriver& derive) {
  derive.Try("least slope for 0.5 ft/s", [&] {
    r.MinSlopePercentFor0_5 = SlopeForVelocity(kSettlingVelocityFps, tile, settings);
  });
  derive.Try("least slope for 1.4 ft/s",
             [&] { r.MinSlopePercentFor1_4 = SlopeForVelocity(kSiltVelocityFps, tile, settings); });
  derive.Try("greatest slope",
             [&] { r.MaxSlopePercent = SlopeForVelocity(MaxVelocityFps(soil), tile, settings); });
}

// The design tile of tile inch, from source, with its sediment depth, n and standard sizes.
void ReviewTile(Review& r, double tile, From source, double sediment,
                const DesignSettings& settings, Deriver& derive) {
  r.Tile.Inch = tile;
  r.Tile.Mm = tile * units::kMillimetresPerInch;
  r.SedimentInch = sediment * tile / 100;
  r.SedimentMm = *r.SedimentInch * units::kMillimetresPerInch;
  derive.Try("n", [&] { r.N = ShortestDouble(Roughness(ToSingle(tile), settings)); });
  if (source == From::Result) {
    // Above the 42-inch line the result is a whole inch, not a size that can be ordered.
    if (tile <= kLargestStandardInch) {
      r.Tile.StandardInch = tile;
      r.Tile.NextInch = NextStandardAbove(tile);
    }
  } else if (source == From::Searched) {
    r.Tile.StandardInch = StandardHolding(tile);
  }
}

// The design flow: the capacity itself, or the combination's flow and its share of the
// capacity.
void ReviewDesignFlow(Review& r, bool isCapacity, const std::optional<double>& flow,
                      Deriver& derive) {
  if (isCapacity) {
    if (r.CapacityCfs) SetFlow(*r.CapacityCfs, r.DesignFlowCfs, r.DesignFlowGpm, r.DesignFlowLPerS);
  } else if (flow) {
    SetFlow(*flow, r.DesignFlowCfs, r.DesignFlowGpm, r.DesignFlowLPerS);
    if (r.CapacityCfs) {
      derive.Try("share of capacity used",
                 [&] { r.CapacityUsedPercent = Mul(Div(*flow, *r.CapacityCfs), 100); });
    }
  }
}

// The off-chart note of a design slope or flow outside the chart's axes.
std::optional<Check> OffChartCheck(const std::optional<double>& slope,
                                   const std::optional<double>& flowCfs) {
  std::vector<std::string> off;
  if (slope && (*slope < kChartSlopeMinPercent || *slope > kChartSlopeMaxPercent))
    off.push_back("slope of " + Significant(*slope) + " % (0.05 to 10 %)");
  if (flowCfs && (*flowCfs < kChartDischargeMinCfs || *flowCfs > kChartDischargeMaxCfs))
    off.push_back("flow of " + Significant(*flowCfs) + " cfs (0.01 to 10 cfs)");
  if (off.empty()) return std::nullopt;
  std::string what = off[0];
  if (off.size() > 1) what += " and the design " + off[1];
  return Check{kOffChart, Severity::Note,
               "The design " + what +
                   (off.size() > 1 ? " lie outside the chart's axes, so their marks fall"
                                   : " lies outside the chart's axes, so its mark falls") +
                   " off the chart."};
}

}  // namespace

Review ReviewOutcome(const CalculationOutcome& o, const DesignSettings& settings, Soil soil) {
  Review r;
  r.Kind = o.Kind;
  r.Combination = o.Combination;
  r.Mat = settings.CurrentMaterial();
  r.Soil = soil;
  Deriver derive;
  const double sediment = SedimentPercentOf(settings);
  r.SedimentPercent = sediment;
  if (o.CoefficientInPerDay) {
    r.CoefficientInPerDay = ShortestDouble(*o.CoefficientInPerDay);
    r.CoefficientMmPerDay = *r.CoefficientInPerDay * units::kMillimetresPerInch;
  }
  const DesignRow* row = RowOf(o.Combination);
  if (o.Faulted() || !o.CombinationRan || !row) {
    if (r.Mat != Material::Plastic)
      derive.Try("n", [&] { r.N = ShortestDouble(Roughness(0, settings)); });
    r.Checks = derive.TakeFaults();
    return r;
  }

  // The design tile, slope and flow of the combination.
  const std::optional<double> tile =
      derive.Finite("design tile", Pick(row->Tile, Quantity::TileSize, o));
  const std::optional<double> slope =
      derive.Finite("design slope", Pick(row->Slope, Quantity::Slope, o));
  std::optional<double> flow =
      derive.Finite("design flow", Pick(row->Flow, Quantity::Discharge, o));
  if (row->Flow == From::Area && o.Input(Quantity::Area) && o.CoefficientInPerDay) {
    derive.Try("design flow", [&] {
      flow = ShortestDouble(AreaToQ(ToSingle(Mul(*o.Input(Quantity::Area), kSquareFeetPerAcre)),
                                    *o.CoefficientInPerDay));
    });
  }

  std::vector<Check> sizeChecks;
  if (tile) {
    ReviewTile(r, *tile, row->Tile, sediment, settings, derive);
  } else if (r.Mat != Material::Plastic) {
    derive.Try("n", [&] { r.N = ShortestDouble(Roughness(0, settings)); });
  }

  // The diameter that carries the flow, band by band between 0.12 and 120 inch.
  if (row->Tile == From::Result && tile && slope && flow) {
    derive.Try("required diameter",
               [&] { ReviewRequiredDiameter(r, *slope, *flow, settings, sizeChecks); });
  }

  if (tile && slope) ReviewFullFlow(r, o, *tile, *slope, sediment, settings, derive);
  r.SlopePercent = slope;

  ReviewDesignFlow(r, row->Flow == From::Capacity, flow, derive);

  if (tile) ReviewGrades(r, *tile, soil, settings, derive);

  // The checks.
  std::vector<Check> checks;
  if (tile && *tile > kLargestStandardInch) {
    checks.push_back({kLargerThan42, Severity::Warning,
                      "A " + Significant(*tile) +
                          " in tile is larger than the 42 in line, the largest standard size; "
                          "it needs a special pipe or parallel lines."});
  }
  for (Check& c : sizeChecks) checks.push_back(std::move(c));

  if (slope || row->Velocity == From::None) {
    r.CheckedVelocityFps = r.VelocityFullFps;
  } else {
    r.CheckedVelocityFps = derive.Finite("velocity", Pick(row->Velocity, Quantity::Velocity, o));
  }
  if (r.CheckedVelocityFps) {
    for (Check& c : VelocityChecks(*r.CheckedVelocityFps, soil)) checks.push_back(std::move(c));
  }

  if (auto off = OffChartCheck(slope, r.DesignFlowCfs)) checks.push_back(std::move(*off));
  for (Check& c : derive.TakeFaults()) checks.push_back(std::move(c));
  r.Checks = std::move(checks);
  return r;
}

std::string Significant(double v, int digits) {
  if (!std::isfinite(v)) return "?";
  if (v == 0) return "0";
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  int decimals = digits - 1 - magnitude;
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  std::string s = FormatFixed(v, decimals);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

namespace {

std::string Percent(double v) { return std::fabs(v) >= 10 ? FormatFixed(v, 0) : Significant(v, 2); }

std::string Flow(double cfs, double gpm, double lps) {
  return Significant(cfs) + " cfs = " + Significant(gpm) + " gpm = " + Significant(lps) + " L/s";
}

}  // namespace

std::string SummaryLine(const Review& r) {
  std::string head;
  if (r.Tile.Inch) head = Significant(*r.Tile.Inch) + " in ";
  head += MaterialName(r.Mat);
  if (r.N) head += ", n " + Significant(*r.N);
  if (r.CapacityCfs && r.SlopePercent && r.VelocityFullFps) {
    std::string s = head + ": carries " + Flow(*r.CapacityCfs, *r.CapacityGpm, *r.CapacityLPerS) +
                    " at " + Significant(*r.SlopePercent) + " %, " +
                    Significant(*r.VelocityFullFps) + " ft/s full";
    if (r.DesignFlowCfs && r.CapacityUsedPercent)
      s += "; design flow " + Significant(*r.DesignFlowCfs) + " cfs, " +
           Percent(*r.CapacityUsedPercent) + " %";
    return s;
  }
  if (r.DesignFlowCfs) {
    std::string s =
        head + ": design flow " + Flow(*r.DesignFlowCfs, *r.DesignFlowGpm, *r.DesignFlowLPerS);
    if (r.CheckedVelocityFps) s += " at " + Significant(*r.CheckedVelocityFps) + " ft/s";
    if (!r.Tile.Inch && r.CoefficientInPerDay)
      s += " at " + Significant(*r.CoefficientInPerDay) + " in/day";
    return s;
  }
  return head + ": nothing to review";
}

std::string ReviewText(const Review& r) {
  std::string t = ReviewQuantitiesText(r);
  for (const Check& c : r.Checks)
    t += std::string(SeverityName(c.Severity)) + " " + c.Code + ": " + c.Text + "\n";
  return t;
}

std::string WordedCheck(const Check& c) {
  return std::string(SeverityWord(c.Severity)) + ": " + c.Text;
}

std::string ReviewQuantitiesText(const Review& r) {
  std::string t = SummaryLine(r) + "\n";
  auto line = [&t](const std::string& name, const std::string& value) {
    t += name + ": " + value + "\n";
  };
  if (r.Tile.Inch) {
    std::string s = Significant(*r.Tile.Inch) + " in";
    if (r.Kind == ResultKind::TileSize && *r.Tile.Inch > kLargestStandardInch)
      s += " (whole inch above the 42-inch line; no standard size); " + Significant(*r.Tile.Mm) +
           " mm";
    else
      s += " (" + Significant(*r.Tile.Mm) + " mm)";
    if (r.Tile.RequiredInch) s += "; required " + Significant(*r.Tile.RequiredInch) + " in";
    if (r.Tile.StandardInch) s += "; standard " + Significant(*r.Tile.StandardInch) + " in";
    if (r.Tile.NextInch) s += "; next size up " + Significant(*r.Tile.NextInch) + " in";
    line("Tile", s);
  }
  if (r.SlopePercent) line("Design slope", Significant(*r.SlopePercent) + " %");
  if (r.CapacityCfs) line("Capacity", Flow(*r.CapacityCfs, *r.CapacityGpm, *r.CapacityLPerS));
  if (r.AreaDrainedAcre)
    line("Area drained",
         Significant(*r.AreaDrainedAcre) + " acre = " + Significant(*r.AreaDrainedHa) + " ha");
  if (r.VelocityFullFps)
    line("Full-flow velocity",
         Significant(*r.VelocityFullFps) + " ft/s = " + Significant(*r.VelocityFullMPerS) + " m/s");
  if (r.DesignFlowCfs) {
    std::string s = Flow(*r.DesignFlowCfs, *r.DesignFlowGpm, *r.DesignFlowLPerS);
    if (r.CapacityUsedPercent) s += ", " + Percent(*r.CapacityUsedPercent) + " % of capacity";
    line("Design flow", s);
  }
  if (r.MinSlopePercentFor0_5 && r.MinSlopePercentFor1_4)
    line("Least slope", Significant(*r.MinSlopePercentFor0_5) + " % for 0.5 ft/s, " +
                            Significant(*r.MinSlopePercentFor1_4) + " % for 1.4 ft/s");
  if (r.MaxSlopePercent)
    line("Greatest slope", Significant(*r.MaxSlopePercent) + " % within " +
                               Significant(MaxVelocityFps(r.Soil)) + " ft/s" +
                               (r.Soil == Soil::NotGiven ? " (no soil given)"
                                                         : std::string(" in ") + SoilName(r.Soil)));
  line("Material", std::string(MaterialName(r.Mat)) + (r.N ? ", n " + Significant(*r.N) : ""));
  if (r.CoefficientInPerDay)
    line("Drainage coefficient", Significant(*r.CoefficientInPerDay) + " in/day = " +
                                     Significant(*r.CoefficientMmPerDay) + " mm/day");
  if (r.SedimentPercent) {
    std::string s = Significant(*r.SedimentPercent) + " %";
    if (r.SedimentInch)
      s += " = " + Significant(*r.SedimentInch) + " in (" + Significant(*r.SedimentMm) + " mm)";
    if (r.CapacityLostPercent) s += ", capacity lost " + Percent(*r.CapacityLostPercent) + " %";
    line("Sediment", s);
  }
  line("Soil", SoilName(r.Soil));
  return t;
}

}  // namespace tilewise
