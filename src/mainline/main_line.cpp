// SPDX-License-Identifier: MIT
#include "mainline/main_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <charconv>
#include <map>

#include "hydraulics/fault.h"
#include "hydraulics/hydraulics.h"
#include "hydraulics/numbers.h"
#include "hydraulics/tile_search.h"

namespace tilewise::mainline {

namespace {

constexpr double kSquareFeetPerAcre = 43560;
// The range of the required diameter, ft: the calculator's own search range for a diameter.
constexpr float kRequiredFromFt = 0.01f;
constexpr float kRequiredToFt = 10;
constexpr float kLargestStandardIn = 42;
constexpr float kLargestTileIn = 120;

// A number as the settings hold it: the shortest text that reads back as the same double.
std::string NumberText(double v) {
  std::array<char, 32> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return ec == std::errc() ? std::string(buf.data(), end) : std::string("0");
}

// The settings the calculator's routines read, answered from the design.
FixedSettings SettingsOf(const MainDesign& d) {
  FixedSettings s;
  s.Mat = d.Mat;
  if (d.N) s.OtherN = NumberText(*d.N);
  s.Choice = DrainageChoice::Other;
  s.OtherCoefficient = NumberText(d.CoefficientInPerDay);
  s.SedimentPercent = NumberText(d.SedimentPercent);
  return s;
}

// The tile search's failure message is the section's no-tile check; nothing is shown.
struct QuietMessages final : MessageSink {
  void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
};

std::string InchText(float v) { return PlainText(v) + " inch"; }

Check MakeCheck(const char* code, Severity severity, std::string text) {
  Check c;
  c.Code = code;
  c.Severity = severity;
  c.Text = std::move(text);
  return c;
}

// Sizes one section whose design flow and slope are in the state: the calculator's size and the
// required diameter.
struct SlopeSizing {
  std::optional<float> SizeIn;
  std::optional<float> RequiredIn;
};

SlopeSizing SizeForSlope(float flow, const Design& design) {
  SlopeSizing out;
  if (flow == 0) {  // nothing to carry: the smallest tile
    out.SizeIn = StandardTileSizes.front();
    out.RequiredIn = 0;
    return out;
  }
  QuietMessages quiet;
  design.State.SolutionFound = true;
  const float chart = ChartTileSize(flow, design, quiet);
  if (design.State.SolutionFound) out.SizeIn = PruductTile(chart);
  // The search may settle beyond its upper start; such a tile is larger than any laid.
  if (out.SizeIn && *out.SizeIn > kLargestTileIn) out.SizeIn.reset();
  const std::vector<float> roots = BracketedRoots(kRequiredFromFt, kRequiredToFt, design);
  if (!roots.empty()) out.RequiredIn = ToSingle(Mul(roots.front(), 12));
  return out;
}

// Sizes one section by the calculator's Tile Size rule: its own size, kept from the section
// above where that is larger, or the size set by hand.
void SizeFromCalculator(float flow, const MainSection& s, std::optional<float> above,
                        const Design& design, SectionResult& r) {
  const SlopeSizing own = SizeForSlope(flow, design);
  r.SlopeSizeIn = own.SizeIn;
  r.RequiredIn = own.RequiredIn;
  if (s.SizeIn) {
    r.SizeIn = ToSingle(*s.SizeIn);
    r.Source = SizeSource::Pinned;
  } else if (own.SizeIn) {
    r.SizeIn = own.SizeIn;
    r.Source = SizeSource::Slope;
    if (above && *above > *own.SizeIn) {
      r.SizeIn = above;
      r.Source = SizeSource::Upstream;
    }
  }
  if (r.SizeIn) {
    const FullFlow full = FullFlowAt(*r.SizeIn, s.SlopePercent, design.Settings);
    r.CapacityCfs = full.Cfs;
    r.VelocityFtPerS = full.Fps;
    r.CapacityUsedPercent = Mul(Div(flow, full.Cfs), 100);
  }
}

// The inside diameter in inch at which a tile of roughness n carries flow at slope with the
// design's sediment: bisected between 0.12 and 1200 inch (capacity rises with the diameter at
// one n); 0 for no flow, none when even 1200 inch is too small.
std::optional<float> RequiredAtN(float flow, float slope, double sediment, double n) {
  if (flow == 0) return 0.0f;
  catalog::Pipe p;
  p.N = n;
  const auto carries = [&](double inch) {
    p.InsideIn = inch;
    return catalog::FullFlow(p, slope, sediment).Cfs >= flow;
  };
  double lo = 0.12, hi = 1200;
  if (!carries(hi)) return std::nullopt;
  if (carries(lo)) return static_cast<float>(lo);
  for (int i = 0; i < 60 && hi - lo > 1e-6; ++i) {
    const double mid = (lo + hi) / 2;
    (carries(mid) ? hi : lo) = mid;
  }
  return ToSingle(hi);
}

// Sizes one section from a catalog: the pipe, its source and its full flow, or the reason it
// is unsized, as checks.
void SizeFromCatalog(const catalog::Catalog& c, const MainDesign& d, const MainSection& s,
                     float flow, float slope, std::optional<std::size_t> above,
                     SectionResult& r) {
  const catalog::Sizing own = catalog::SizeFrom(c, flow, slope, d.SedimentPercent, 0);
  if (own.Index) r.SlopeSizeIn = ToSingle(catalog::NominalInch(c, *own.Index));
  const double n = c.Pipes[own.Index.value_or(c.Pipes.size() - 1)].N;
  r.RequiredIn = RequiredAtN(flow, slope, d.SedimentPercent, n);
  if (s.SizeIn) {
    r.Pipe = catalog::PipeOfInch(c, *s.SizeIn);
    if (!r.Pipe) {
      r.Checks.push_back(MakeCheck(kNotInCatalog, Severity::Warning,
                                   "The size set by hand, " + InchText(ToSingle(*s.SizeIn)) +
                                       ", is not a pipe of the " + c.Name + " catalog."));
      return;
    }
    r.Source = SizeSource::Pinned;
  } else if (own.Index) {
    r.Pipe = std::max(*own.Index, above.value_or(0));
    r.Source = *r.Pipe == *own.Index ? SizeSource::Slope : SizeSource::Upstream;
  } else {
    r.ParallelCount = own.ParallelCount;
    const std::string carried =
        d.Units == units::System::Si
            ? FormatFixed(units::ToSi(units::Quantity::Flow, flow), 2) + " L/s"
            : FormatFixed(flow, 3) + " cfs";
    std::string text = "No pipe of the " + c.Name + " catalog carries " + carried + " at " +
                       PlainText(s.SlopePercent) + " %";
    if (own.ParallelCount)
      text += "; " + std::to_string(*own.ParallelCount) + " of its largest, " +
              catalog::NominalText(c, c.Pipes.size() - 1) + ", side by side would carry it";
    r.Checks.push_back(MakeCheck(catalog::kLargerThanCatalog, Severity::Warning, text + "."));
    return;
  }
  r.SizeIn = ToSingle(catalog::NominalInch(c, *r.Pipe));
  const catalog::PipeFlow full = catalog::FullFlow(c.Pipes[*r.Pipe], slope, d.SedimentPercent);
  r.CapacityCfs = full.Cfs;
  r.VelocityFtPerS = full.Fps;
  r.CapacityUsedPercent = Mul(Div(flow, full.Cfs), 100);
}

}  // namespace

bool MainResult::AllSized() const {
  return std::all_of(Sections.begin(), Sections.end(),
                     [](const SectionResult& s) { return s.Sized(); });
}

bool BillLine::LargerThan42() const { return SizeIn > kLargestStandardIn; }

MainResult ComputeMain(const MainDesign& d) {
  MainResult out;
  const FixedSettings settings = SettingsOf(d);
  DesignState state;
  state.Pi = SinglePi();
  const Design design{settings, state};

  // The standard tile lines, as every chart drawing stores them.
  std::optional<std::string> linesFault;
  float coefficient = 0;
  try {
    for (std::size_t k = 0; k < kStandardTileCount; ++k) StoreTileLineHeights(k, design);
    coefficient = ToSingle(d.CoefficientInPerDay);
  } catch (const ArithmeticFault& f) {
    linesFault = f.what();
  }

  const catalog::Catalog* pipes = d.Pipes && !d.Pipes->CalculatorRule ? &*d.Pipes : nullptr;
  double cumulativeAcre = 0;
  double cumulativeInflow = 0;
  std::optional<float> above;  // the size of the section above, when it is sized
  std::optional<std::size_t> abovePipe;  // its catalog pipe
  for (std::size_t i = 0; i < d.Sections.size(); ++i) {
    const MainSection& s = d.Sections[i];
    SectionResult r;
    r.Name = DisplayName(d, i);
    cumulativeAcre += s.AddedAreaAcre;
    cumulativeInflow += s.InflowCfs;
    r.CumulativeAreaAcre = cumulativeAcre;
    try {
      r.FallFt = Mul(s.LengthFt, Div(s.SlopePercent, 100));
      if (linesFault) RaiseFault(FaultKind::InvalidOperation, linesFault->c_str());
      const float areaFt2 = ToSingle(Mul(cumulativeAcre, kSquareFeetPerAcre));
      const float flow = ToSingle(Add(AreaToQ(areaFt2, coefficient), cumulativeInflow));
      r.FlowCfs = flow;
      state.Discharge = flow;
      state.Slope = ToSingle(Div(s.SlopePercent, 100));
      if (pipes)
        SizeFromCatalog(*pipes, d, s, flow, state.Slope, abovePipe, r);
      else
        SizeFromCalculator(flow, s, above, design, r);
    } catch (const ArithmeticFault& f) {
      r.FlowCfs.reset();
      r.Pipe.reset();
      r.ParallelCount.reset();
      r.SizeIn.reset();
      r.Source = SizeSource::None;
      r.CapacityCfs.reset();
      r.CapacityUsedPercent.reset();
      r.VelocityFtPerS.reset();
      r.Checks.push_back(MakeCheck(kNotComputed, Severity::Warning,
                                   std::string("This section cannot be computed (") + f.what() +
                                       "); check its length, slope and area."));
    }

    if (r.Sized()) {
      const float size = *r.SizeIn;
      const auto velocity = VelocityChecks(*r.VelocityFtPerS, d.Soil);
      r.Checks.insert(r.Checks.end(), velocity.begin(), velocity.end());
      if (size > kLargestStandardIn && !pipes)
        r.Checks.push_back(
            MakeCheck(kLargerThan42, Severity::Warning,
                      InchText(size) + " is larger than the largest standard tile, 42 inch."));
      if (r.Source != SizeSource::Slope && *r.FlowCfs > *r.CapacityCfs)
        r.Checks.push_back(
            MakeCheck(kOverCapacity, Severity::Warning,
                      "The design flow of " + FormatFixed(*r.FlowCfs, 3) +
                          " cfs is more than the " + FormatFixed(*r.CapacityCfs, 3) + " cfs a " +
                          InchText(size) + " tile carries at " + PlainText(s.SlopePercent) + " %" +
                          (r.Source == SizeSource::Pinned ? " (size set by hand)." : ".")));
      if (r.Source == SizeSource::Pinned && above && size < *above)
        r.Checks.push_back(MakeCheck(kSmallerThanUpstream, Severity::Warning,
                                     "The size set by hand, " + InchText(size) +
                                         ", is smaller than the " + InchText(*above) +
                                         " of the section above."));
      if (r.Source == SizeSource::Upstream)
        r.Checks.push_back(MakeCheck(kKeptFromUpstream, Severity::Note,
                                     "The slope alone allows " + InchText(*r.SlopeSizeIn) + "; " +
                                         InchText(size) + " is kept from the section above."));
      above = size;
      abovePipe = r.Pipe;
    } else if (r.FlowCfs && !pipes) {
      r.Checks.push_back(MakeCheck(kNoTile, Severity::Warning,
                                   "No tile up to 120 inch carries " + FormatFixed(*r.FlowCfs, 3) +
                                       " cfs at " + PlainText(s.SlopePercent) + " %."));
    }
    out.Sections.push_back(std::move(r));
  }

  // Invert elevations from the outlet up: each section's lower end is the upper end of the one
  // below it.
  if (d.OutletInvertFt) {
    double elevation = *d.OutletInvertFt;
    for (std::size_t i = out.Sections.size(); i-- > 0;) {
      SectionResult& r = out.Sections[i];
      if (!r.FallFt) break;
      try {
        const double upper = Add(elevation, *r.FallFt);
        r.InvertLowerFt = elevation;
        r.InvertUpperFt = upper;
        elevation = upper;
      } catch (const ArithmeticFault&) {
        break;
      }
    }
  }

  std::map<float, double> lengths;
  for (std::size_t i = 0; i < out.Sections.size(); ++i)
    if (out.Sections[i].Sized()) lengths[*out.Sections[i].SizeIn] += d.Sections[i].LengthFt;
  for (const auto& [size, length] : lengths) out.Bill.push_back({size, length});
  if (!out.Sections.empty()) out.OutletFlowCfs = out.Sections.back().FlowCfs;
  return out;
}

}  // namespace tilewise::mainline
