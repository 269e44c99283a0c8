// SPDX-License-Identifier: MIT
// Pipe catalogs: the series of pipes a designer can order, and the sizing of a line from one.
//
// A catalog is one series (a maker's dual-wall tubing, clay tile, metric drain pipe): each pipe
// has a nominal size in inch or mm, an inside diameter, Manning's n, optionally a price per
// length, and is perforated or not. The pipes are sorted by inside diameter and each carries at
// least as much as the one before it at every slope; a catalog that breaks this is refused.
//
// The `calculator` catalog is the calculator's own: its 14 standard sizes with the n of the
// design's material, sized by the calculator's Tile Size rule (the standard tile lines up to
// 42 inch, the tile search and whole-inch rounding beyond, up to 120 inch), so a design sized
// from it answers exactly as the calculator does. Every other catalog sizes by its pipes alone:
// the smallest pipe whose full capacity at the slope, with the design's sediment and the pipe's
// own n and inside diameter, carries the flow.
//
// Inside, every length is in inch and every price per foot; a metric catalog's mm and prices per
// metre are converted once when it is built or read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hydraulics/design.h"
#include "units/units.h"

namespace tilewise::catalog {

struct Pipe {
  double Nominal = 0;   // the size it is ordered by, in the catalog's unit (inch or mm)
  double InsideIn = 0;  // inside diameter, inch
  double N = 0;         // Manning's n
  std::optional<double> PricePerFt;
  bool Perforated = false;

  bool operator==(const Pipe&) const = default;
};

struct Catalog {
  std::string Name;    // "dual-wall", or the name a catalog file gives
  std::string Series;  // what it is, for reports: "dual-wall corrugated polyethylene"
  units::System SizeUnit = units::System::Us;  // nominal sizes in inch (Us) or mm (Si)
  bool CalculatorRule = false;                 // sized by the calculator's Tile Size rule
  std::vector<Pipe> Pipes;                     // by inside diameter, smallest first

  bool operator==(const Catalog&) const = default;
};

inline constexpr const char* kCalculatorCatalog = "calculator";

// The names of the built-in catalogs, the calculator's first: calculator, single-wall,
// dual-wall, clay-concrete, pvc, metric-corrugated.
std::vector<std::string> BuiltInNames();
// The calculator's catalog for a material and n (the standard sizes, n by Roughness).
Catalog CalculatorCatalog(const DesignSettings& settings);
// A built-in catalog by name (the calculator's with the settings' material); nothing for a name
// that is not built in.
std::optional<Catalog> BuiltIn(std::string_view name, const DesignSettings& settings);

// Why a catalog cannot be used, as a sentence; nothing when it can. Refused: no pipes; an inside
// diameter or n that is not a finite number above 0, a nominal size that is not; two pipes of
// one nominal size; pipes out of inside-diameter order; a pipe that carries less than the one
// before it. At full flow the capacity of a tile is (1.486 / n)·A·R^(2/3)·√S, and with the same
// sediment share A and R scale with the diameter, so one pipe carries at least as much as
// another at every slope and sediment exactly when D^(8/3) / n is at least as large.
std::optional<std::string> CheckCatalog(const Catalog& c);

// How a pipe is named where it is ordered: "12 in dual-wall corrugated polyethylene,
// perforated", "100 mm metric corrugated drain pipe, not perforated".
std::string PipeName(const Catalog& c, std::size_t i);
// The nominal size with its unit: "12 in", "100 mm".
std::string NominalText(const Catalog& c, std::size_t i);
// The nominal size in inch (mm / 25.4 for a metric catalog).
double NominalInch(const Catalog& c, std::size_t i);
// The pipe whose nominal size is `inch` (to 1e-9 relative, so a metric pipe's size read back
// from single precision is found); nothing when there is none.
std::optional<std::size_t> PipeOfInch(const Catalog& c, double inch);

// The full flow of one pipe at a slope (fraction) with the design's sediment (percent of the
// inside diameter), by Manning's formula on the silted section in the calculator's precision.
// A 12-inch pipe, n 0.012, at 0.001 without sediment: 1.2205 cfs at 1.554 ft/s. Raises
// ArithmeticFault (a slope of 0, a sediment of 100 %).
struct PipeFlow {
  float Cfs = 0;
  float Fps = 0;
};
PipeFlow FullFlow(const Pipe& p, float slope, double sedimentPercent);

// The sizing of one line from a catalog other than the calculator's.
struct Sizing {
  std::optional<std::size_t> Index;  // the pipe; none: larger than the catalog
  std::optional<PipeFlow> Full;      // its full flow at the slope
  // Beyond the largest pipe: how many of the largest side by side carry the flow.
  std::optional<long long> ParallelCount;
};
// The smallest pipe from index `atLeast` up (the one of the line above, so a line never narrows)
// whose full capacity carries flow cfs at slope; a flow of 0 takes pipe `atLeast`. Raises
// ArithmeticFault where the arithmetic faults.
Sizing SizeFrom(const Catalog& c, float flow, float slope, double sedimentPercent,
                std::size_t atLeast = 0);
// The first pipe whose nominal size is at least `inch` (a line above of that size): where a
// line below starts its search. The count of pipes when none is.
std::size_t FirstAtLeast(const Catalog& c, double inch);
// The inside diameter in inch at which a tile of roughness n carries flow at slope with the
// sediment: bisected between 0.12 and 1200 inch (capacity rises with the diameter at one n);
// 0 for no flow, nothing when even 1200 inch is too small.
std::optional<float> RequiredInside(float flow, float slope, double sedimentPercent, double n);

// The check code of a line larger than the catalog's largest pipe.
inline constexpr const char* kLargerThanCatalog = "larger-than-catalog";
// The check code of a size set by hand that the catalog does not hold.
inline constexpr const char* kNotInCatalog = "not-in-catalog";

}  // namespace tilewise::catalog
