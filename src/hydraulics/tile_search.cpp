// SPDX-License-Identifier: MIT
#include "hydraulics/tile_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "hydraulics/chart_geometry.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise {

namespace {

// How many single-precision steps lie between two estimates of the same sign.
std::uint32_t StepsApart(float a, float b) {
  const auto ia = std::bit_cast<std::uint32_t>(a);
  const auto ib = std::bit_cast<std::uint32_t>(b);
  return ia > ib ? ia - ib : ib - ia;
}

// What a tile of x ft carries per unit root of slope: R^(2/3) · (A · (1.486 / n)). Bisections
// for many discharges (the sections of a main, a table of rows) visit the same diameters, the
// first halvings of a range above all, so they are kept by diameter, sediment, pi and n
// (everything the term depends on); a faulting section is never kept. An entry that has been
// asked for again is worth more than a new one: each such use buys it one miss of its slot
// before it is replaced, so the shared diameters stay while the ones met once come and go.
struct CarriedMemo {
  static constexpr std::size_t kSize = 2048;
  struct Entry {
    std::uint32_t Dia = 0;  // the diameter's bits; 0 (a diameter of +0, which faults) is unused
    std::uint32_t N = 0;
    std::uint32_t Pi = 0;
    std::uint32_t Uses = 0;
    std::uint64_t Percent = 0;
    double Carried = 0;
  };
  Entry Entries[kSize];
};

thread_local CarriedMemo carriedMemo;

double CarriedPerRootSlope(float x, const Design& design) {
  const float n = Roughness(ToSingle(Mul(x, 12)), design.Settings);
  const double percent = ReadNumber(design.Settings.SedimentPercentText());
  const auto dia = std::bit_cast<std::uint32_t>(x);
  const auto nn = std::bit_cast<std::uint32_t>(n);
  const auto pct = std::bit_cast<std::uint64_t>(percent);
  const auto pi = std::bit_cast<std::uint32_t>(design.State.Pi);
  CarriedMemo::Entry& e = carriedMemo.Entries[(dia * 0x9E3779B1u) >> 21];  // 11 bits
  if (e.Dia == dia && e.N == nn && e.Percent == pct && e.Pi == pi && dia != 0) {
    if (e.Uses < 1024) ++e.Uses;
    return e.Carried;
  }
  const Section s = SiltedSection(x, percent, design.State.Pi);
  const double carried = Mul(Pow(s.R, kTwoThirds), Mul(s.A, Div(kManning, n)));
  if (e.Uses > 0)
    --e.Uses;
  else
    e = {dia, nn, pi, 0, pct, carried};
  return carried;
}

// The residual with the slope's root given: the search takes it once for all its passes.
float Residual(float x, double rootSlope, const Design& design) {
  const double carried = Mul(rootSlope, CarriedPerRootSlope(x, design));
  return ToSingle(Sub(carried, design.State.Discharge));
}

// A diameter range in ft of one roughness.
struct Band {
  float Lo = 0;
  float Hi = 0;
};

// The largest single diameter in ft whose inch value (rounded to single, as the roughness reads
// it) is at most step inch: 8 inch gives 0.666666687 ft (8.0000000 inch).
float LastDiameterUpTo(float step) {
  float x = ToSingle(Div(step, 12));
  const auto inch = [](float d) { return ToSingle(Mul(d, 12)); };
  constexpr float kUp = std::numeric_limits<float>::infinity();
  while (inch(x) > step) x = std::nextafter(x, 0.0f);
  while (inch(std::nextafter(x, kUp)) <= step) x = std::nextafter(x, kUp);
  return x;
}

// [lo, hi] split where plastic's roughness steps; one band for the other materials. Empty
// bands are left out.
std::vector<Band> RoughnessBands(float lo, float hi, const DesignSettings& settings) {
  std::vector<Band> bands;
  float from = lo;
  if (settings.CurrentMaterial() == Material::Plastic) {
    for (const float step : {kPlasticSmoothUpTo, kPlasticMiddleUpTo}) {
      const float last = LastDiameterUpTo(step);
      if (from <= last && from <= hi) bands.push_back({from, std::min(last, hi)});
      from = std::max(from, std::nextafter(last, std::numeric_limits<float>::infinity()));
    }
  }
  if (from <= hi) bands.push_back({from, hi});
  return bands;
}

// The root of one band, or nothing when the residual does not go from below 0 to 0 or above
// across it. Bisection with the midpoint in double, rounded to single, until the bracket is two
// neighbouring single values; the upper one carries the discharge.
std::optional<float> BandRoot(Band band, double rootSlope, const Design& design) {
  float below = band.Lo;
  float above = band.Hi;
  const float fLo = Residual(below, rootSlope, design);
  if (fLo >= 0) return fLo == 0 ? std::optional<float>(below) : std::nullopt;
  if (Residual(above, rootSlope, design) < 0) return std::nullopt;
  for (;;) {
    const float mid = ToSingle(Mul(Add(below, above), 0.5));
    if (mid == below || mid == above) return above;
    (Residual(mid, rootSlope, design) < 0 ? below : above) = mid;
  }
}

const char* const kSecantPrompt =
    "No Tile in range between 42 inch and 120 inch is found.\r\rPlease check your input data.";

}  // namespace

float FindingDia(float x, const Design& design) {
  return Residual(x, Pow(design.State.Slope, 0.5), design);
}

std::optional<float> SecantRoot(float x0, float x1, const Design& design) {
  // Estimates of 1 ft and more are spaced wider than the tolerance, so a search there may end
  // with its estimate settled rather than with a step below the tolerance: the estimate stops
  // moving (the next step would divide 0 by 0), its residual is exactly 0, or it alternates
  // between a few neighbouring values until the pass limit. Each of these has found the root as
  // closely as single precision allows and returns the settled estimate; a search whose last
  // estimates still spread wider (a discharge caught at the jump in plastic roughness) fails.
  constexpr int kSettledWindow = 8;           // the last estimates looked at, at the pass limit
  constexpr std::uint32_t kSettledSteps = 8;  // how far apart they may lie
  float a = x0;
  float b = x1;
  float lowest = b;
  float highest = b;
  int passes = 0;
  // Each estimate's residual is taken once: the a of a pass is the b of the pass before, and
  // nothing the residual reads can change during the search.
  const double rootSlope = Pow(design.State.Slope, 0.5);
  float fa = Residual(a, rootSlope, design);
  for (;;) {
    const float fb = Residual(b, rootSlope, design);
    if (fb == 0) return b;  // an exact root
    const float delta = ToSingle(Div(Sub(b, a), Sub(1, Div(fa, fb))));
    a = b;
    fa = fb;
    b = ToSingle(Sub(b, delta));
    ++passes;
    if (passes > kSecantPassLimit + 1 - kSettledWindow) {  // passes 4994 to 5001
      if (passes == kSecantPassLimit + 2 - kSettledWindow) lowest = highest = b;
      lowest = std::min(lowest, b);
      highest = std::max(highest, b);
    }
    if (passes > kSecantPassLimit) {
      if (StepsApart(lowest, highest) <= kSettledSteps) return b;
      return std::nullopt;
    }
    if (std::fabs(delta) < kSecantTolerance) return b;
    if (b == a) return b;  // settled: the estimate no longer moves
  }
}

std::vector<float> BracketedRoots(float lo, float hi, const Design& design) {
  const double rootSlope = Pow(design.State.Slope, 0.5);
  std::vector<float> roots;
  // A band whose ends fault says nothing about the others: its fault is kept only for the case
  // that no band holds a root.
  std::exception_ptr fault;
  for (const Band& band : RoughnessBands(lo, hi, design.Settings)) {
    try {
      if (const auto root = BandRoot(band, rootSlope, design)) roots.push_back(*root);
    } catch (const ArithmeticFault&) {
      if (!fault) fault = std::current_exception();
    }
  }
  if (roots.empty() && fault) std::rethrow_exception(fault);
  return roots;
}

float SecantMethod(float x0, float x1, const Design& design, MessageSink& messages) {
  // The secant's fixed starting points can throw its estimates out of the root's basin (at high
  // sediment the residual is nearly flat at the large end), so a search that faults or does not
  // settle is tried again by bracketing between the same two diameters. A fault is kept for the
  // case that no bracket holds a root either: the command then ends as it always has.
  std::exception_ptr fault;
  try {
    if (const auto root = SecantRoot(x0, x1, design)) return *root;
  } catch (const ArithmeticFault&) {
    fault = std::current_exception();
  }
  std::vector<float> roots;
  try {
    roots = BracketedRoots(std::min(x0, x1), std::max(x0, x1), design);
  } catch (const ArithmeticFault&) {
    // every band that could hold a root faulted: nothing to show
  }
  if (!roots.empty()) return roots.front();
  if (fault) std::rethrow_exception(fault);
  messages.ShowMessage(kSecantPrompt, "Secant result", MessageIcon::Exclamation);
  design.State.SolutionFound = false;
  return 0;
}

float ChartTileSize(float q, const Design& design, MessageSink& messages) {
  const float xl = ToSingle(Log10(5));
  const float y = ToSingle(Log10(Mul(q, 100)));
  const float xs = ToSingle(Log10(Mul(design.State.Slope, 10000)));
  std::array<float, kStandardTileCount> line{};
  for (std::size_t k = 0; k < kStandardTileCount; ++k) {
    line[k] = InterpolateAt(xl, design.State.TileLineLow[k], 3, design.State.TileLineHigh[k], xs);
  }
  for (std::size_t k = 0; k < kStandardTileCount; ++k) {
    if (y <= line[k]) return StandardTileSizes[k];
  }
  return ToSingle(Mul(SecantMethod(kTileSearchLow, kSearchHigh, design, messages), 12));
}

float PruductTile(float realsize) {
  for (const float size : StandardTileSizes) {
    if (realsize <= size) return size;
  }
  return ToWhole(Add(realsize, 0.5));
}

}  // namespace tilewise
