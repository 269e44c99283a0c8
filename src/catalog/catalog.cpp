// SPDX-License-Identifier: MIT
#include "catalog/catalog.h"

#include <cmath>
#include <set>

#include "hydraulics/fault.h"
#include "hydraulics/hydraulics.h"
#include "hydraulics/numbers.h"
#include "hydraulics/tile_search.h"

namespace tilewise::catalog {

namespace {

struct Row {
  double Nominal;
  double Inside;  // in the catalog's unit
  double N;
};

Catalog Make(const char* name, const char* series, units::System unit, bool perforated,
             std::initializer_list<Row> rows) {
  Catalog c;
  c.Name = name;
  c.Series = series;
  c.SizeUnit = unit;
  for (const Row& r : rows) {
    Pipe p;
    p.Nominal = r.Nominal;
    p.InsideIn = unit == units::System::Si ? r.Inside / units::kMillimetresPerInch : r.Inside;
    p.N = r.N;
    p.Perforated = perforated;
    c.Pipes.push_back(p);
  }
  return c;
}

// Single-wall corrugated polyethylene drainage tubing, the agricultural lateral: ASTM F405
// (3 to 6 inch) and F667 / AASHTO M252 (to 24 inch) size it by its inside diameter. n as the
// USDA-NRCS drainage guide gives it for corrugated plastic tubing: 0.015 to 8 inch, 0.017 for
// 10 and 12, 0.020 above, where the corrugations grow with the size.
Catalog SingleWall() {
  return Make("single-wall", "single-wall corrugated polyethylene tubing", units::System::Us, true,
              {{3, 3, 0.015},
               {4, 4, 0.015},
               {5, 5, 0.015},
               {6, 6, 0.015},
               {8, 8, 0.015},
               {10, 10, 0.017},
               {12, 12, 0.017},
               {15, 15, 0.020},
               {18, 18, 0.020},
               {24, 24, 0.020}});
}

// Dual-wall corrugated polyethylene pipe with a smooth liner (ASTM F2648, AASHTO M294 type S),
// the usual main: sized by its inside diameter, 4 to 60 inch, and one n for every size, 0.012,
// the design value the makers' data sheets state (ADS N-12 ST IB: "Manning's n value for
// use in design shall be 0.012").
Catalog DualWall() {
  return Make("dual-wall", "dual-wall corrugated polyethylene pipe", units::System::Us, false,
              {{4, 4, 0.012},
               {6, 6, 0.012},
               {8, 8, 0.012},
               {10, 10, 0.012},
               {12, 12, 0.012},
               {15, 15, 0.012},
               {18, 18, 0.012},
               {24, 24, 0.012},
               {30, 30, 0.012},
               {36, 36, 0.012},
               {42, 42, 0.012},
               {48, 48, 0.012},
               {54, 54, 0.012},
               {60, 60, 0.012}});
}

// Clay drain tile (ASTM C4) and concrete drain tile (ASTM C412), sized by the inside diameter,
// with the calculator's n for clay or concrete, 0.013.
Catalog ClayConcrete() {
  return Make("clay-concrete", "clay or concrete drain tile", units::System::Us, false,
              {{4, 4, 0.013},
               {5, 5, 0.013},
               {6, 6, 0.013},
               {8, 8, 0.013},
               {10, 10, 0.013},
               {12, 12, 0.013},
               {15, 15, 0.013},
               {18, 18, 0.013},
               {21, 21, 0.013},
               {24, 24, 0.013},
               {27, 27, 0.013},
               {30, 30, 0.013},
               {36, 36, 0.013}});
}

// PVC gravity sewer and drain pipe, ASTM D3034 SDR 35: sized by the nominal size with the
// outside diameters of the standard (4.215, 6.275, 8.400, 10.500, 12.500, 15.300 inch) and a
// wall of OD / 35, so the inside diameter is 33/35 of the outside; n 0.011, the smooth wall's.
Catalog Pvc() {
  constexpr double kInsideShare = 33.0 / 35.0;
  return Make("pvc", "PVC SDR 35 pipe", units::System::Us, false,
              {{4, 4.215 * kInsideShare, 0.011},
               {6, 6.275 * kInsideShare, 0.011},
               {8, 8.400 * kInsideShare, 0.011},
               {10, 10.500 * kInsideShare, 0.011},
               {12, 12.500 * kInsideShare, 0.011},
               {15, 15.300 * kInsideShare, 0.011}});
}

// Metric corrugated drain pipe, sized by the outside diameter in mm. 50 to 200 mm: PVC-U land
// drain pipe of DIN 1187 form A with the inside diameters its makers list (50/44, 65/58.5,
// 80/71.5, 100/91, 125/115, 160/147, 200/182 mm) and n by size as the Canadian corrugated pipe
// makers state for drain tubing (0.016 to 80 mm, 0.017 to 160 mm, 0.018 for 200 mm);
// 250 to 400 mm: twin-wall polyethylene pipe with a smooth liner (EN 13476-3 type B) with the
// inside diameters Polieco publishes for its Ecopal pipe (216, 271, 343 mm) and the smooth
// liner's n, 0.012.
Catalog MetricCorrugated() {
  return Make("metric-corrugated", "metric corrugated drain pipe", units::System::Si, true,
              {{50, 44, 0.016},
               {65, 58.5, 0.016},
               {80, 71.5, 0.016},
               {100, 91, 0.017},
               {125, 115, 0.017},
               {160, 147, 0.017},
               {200, 182, 0.018},
               {250, 216, 0.012},
               {315, 271, 0.012},
               {400, 343, 0.012}});
}

bool PositiveFinite(double v) { return std::isfinite(v) && v > 0; }

// The conveyance per √S up to a constant: D^(8/3) / n.
double Conveyance(const Pipe& p) { return std::pow(p.InsideIn, 8.0 / 3.0) / p.N; }

std::string Label(const Catalog& c, std::size_t i) {
  return "pipe " + std::to_string(i + 1) + " (" + NominalText(c, i) + ")";
}

}  // namespace

std::vector<std::string> BuiltInNames() {
  return {kCalculatorCatalog, "single-wall", "dual-wall",
          "clay-concrete",    "pvc",         "metric-corrugated"};
}

Catalog CalculatorCatalog(const DesignSettings& settings) {
  Catalog c;
  c.Name = kCalculatorCatalog;
  c.Series = MaterialCaption(settings.CurrentMaterial());
  c.CalculatorRule = true;
  for (const float size : StandardTileSizes) {
    Pipe p;
    p.Nominal = size;
    p.InsideIn = size;
    p.N = Roughness(size, settings);
    c.Pipes.push_back(p);
  }
  return c;
}

std::optional<Catalog> BuiltIn(std::string_view name, const DesignSettings& settings) {
  if (name == kCalculatorCatalog) return CalculatorCatalog(settings);
  if (name == "single-wall") return SingleWall();
  if (name == "dual-wall") return DualWall();
  if (name == "clay-concrete") return ClayConcrete();
  if (name == "pvc") return Pvc();
  if (name == "metric-corrugated") return MetricCorrugated();
  return std::nullopt;
}

std::optional<std::string> CheckCatalog(const Catalog& c) {
  if (c.Pipes.empty()) return "the catalog has no pipes";
  const char* unit = c.SizeUnit == units::System::Si ? "mm" : "inch";
  std::set<double> nominals;
  for (std::size_t i = 0; i < c.Pipes.size(); ++i) {
    const Pipe& p = c.Pipes[i];
    const std::string where = "pipe " + std::to_string(i + 1);
    if (!PositiveFinite(p.Nominal))
      return where + ": its nominal size must be a number above 0, not " + PlainText(p.Nominal);
    if (!PositiveFinite(p.InsideIn))
      return Label(c, i) + ": its inside diameter must be above 0, not " + PlainText(p.InsideIn);
    if (!PositiveFinite(p.N))
      return Label(c, i) + ": its n must be a number above 0, not " + PlainText(p.N);
    if (p.PricePerFt && !(std::isfinite(*p.PricePerFt) && *p.PricePerFt >= 0))
      return Label(c, i) + ": its price must be a number of 0 or more";
    if (!nominals.insert(p.Nominal).second)
      return "two pipes have the nominal size " + PlainText(p.Nominal) + " " + unit;
    if (i == 0) continue;
    const Pipe& before = c.Pipes[i - 1];
    if (p.InsideIn < before.InsideIn)
      return Label(c, i) + " is narrower inside than " + Label(c, i - 1) +
             " before it; list the pipes by inside diameter, smallest first";
    if (Conveyance(p) < Conveyance(before))
      return Label(c, i) + ", n " + PlainText(p.N) + ", carries less than " + Label(c, i - 1) +
             ", n " + PlainText(before.N) + ", at every slope";
  }
  return std::nullopt;
}

std::string NominalText(const Catalog& c, std::size_t i) {
  return PlainText(c.Pipes[i].Nominal) + (c.SizeUnit == units::System::Si ? " mm" : " in");
}

double NominalInch(const Catalog& c, std::size_t i) {
  const double v = c.Pipes[i].Nominal;
  return c.SizeUnit == units::System::Si ? v / units::kMillimetresPerInch : v;
}

std::optional<std::size_t> PipeOfInch(const Catalog& c, double inch) {
  for (std::size_t i = 0; i < c.Pipes.size(); ++i)
    if (std::abs(NominalInch(c, i) - inch) <= 1e-7 * inch) return i;
  return std::nullopt;
}

std::size_t FirstAtLeast(const Catalog& c, double inch) {
  for (std::size_t i = 0; i < c.Pipes.size(); ++i)
    if (NominalInch(c, i) >= inch * (1 - 1e-7)) return i;
  return c.Pipes.size();
}

std::optional<float> RequiredInside(float flow, float slope, double sedimentPercent, double n) {
  if (flow == 0) return 0.0f;
  Pipe p;
  p.N = n;
  const auto carries = [&](double inch) {
    p.InsideIn = inch;
    return FullFlow(p, slope, sedimentPercent).Cfs >= flow;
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

std::string PipeName(const Catalog& c, std::size_t i) {
  return NominalText(c, i) + " " + c.Series + ", " +
         (c.Pipes[i].Perforated ? "perforated" : "not perforated");
}

PipeFlow FullFlow(const Pipe& p, float slope, double sedimentPercent) {
  const float d = ToSingle(Div(p.InsideIn, 12));
  const float n = ToSingle(p.N);
  const Section s = SiltedSection(d, sedimentPercent, SinglePi());
  PipeFlow f;
  f.Cfs = ToSingle(Div(ManningDischargeTimesN(s, slope), n));
  f.Fps = ToSingle(ManningVelocity(s, n, slope));
  return f;
}

Sizing SizeFrom(const Catalog& c, float flow, float slope, double sedimentPercent,
                std::size_t atLeast) {
  Sizing out;
  if (c.Pipes.empty() || atLeast >= c.Pipes.size()) return out;
  for (std::size_t i = atLeast; i < c.Pipes.size(); ++i) {
    const PipeFlow f = FullFlow(c.Pipes[i], slope, sedimentPercent);
    if (flow <= f.Cfs) {
      out.Index = i;
      out.Full = f;
      return out;
    }
  }
  const PipeFlow largest = FullFlow(c.Pipes.back(), slope, sedimentPercent);
  // Past a billion pipes side by side the count says nothing a designer can use.
  const double count = largest.Cfs > 0 ? std::ceil(Div(flow, largest.Cfs)) : 0;
  if (count >= 1 && count <= 1e9) out.ParallelCount = static_cast<long long>(count);
  return out;
}

}  // namespace tilewise::catalog
