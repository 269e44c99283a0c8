// SPDX-License-Identifier: MIT
// Capacity tables: what each tile size carries at each slope flowing full, for one material, n
// and sediment, and the area it drains at one or more drainage coefficients side by side; then
// the table as CSV, as a markdown grid and as JSON.
//
//   12 in plastic (n 0.017) at 0.1 %, no sediment: 0.86156 cfs = 386.7 gpm = 24.40 L/s at
//   1.0970 ft/s, draining 54.7 acres at 3/8 in/day (the Drainage Area result for 12 and 0.1).
//
// The capacity and velocity are the review's full flow (the Discharge Rate and Velocity results
// for the tile and slope); each area is the Drainage Area result itself, computed by Calculate
// on a host that draws nothing. A cell whose arithmetic faults (a sediment of 100 %, an Other n
// of 0) is empty, and the table's Fault holds the calculator's message for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalog/catalog.h"
#include "hydraulics/design.h"
#include "review/review.h"
#include "units/units.h"

namespace tilewise {

// The 14 standard sizes, inch, and 0.05, 0.1, 0.2, 0.3, 0.5, 1, 2 %.
std::vector<std::string> DefaultTableSizes();
std::vector<std::string> DefaultTableSlopes();

// A comma list ("3,4, 6") as its items, blanks around each dropped; the complaint for an empty
// list or item ("--sizes has an empty item").
std::variant<std::vector<std::string>, std::string> SplitList(std::string_view text,
                                                              std::string_view what);

struct CapacityTableRequest {
  std::vector<std::string> Sizes;         // inch, as typed
  std::vector<std::string> Slopes;        // percent, as typed
  std::vector<std::string> Coefficients;  // 3/8, 1/2, 3/4, 1 or a number in in/day
  FixedSettings Settings;                 // the material, n and sediment; its coefficient unused
  // A catalog other than the calculator's: its pipes are the rows (Sizes is not read), each at
  // its own inside diameter and n. None: the calculator's sizes and material.
  std::optional<catalog::Catalog> Catalog;
  // The unit system of the typed sizes (mm in SI) and of the outputs.
  units::System Units = units::System::Us;
};

struct CapacityCell {
  double TileInch = 0;
  double SlopePercent = 0;
  std::optional<float> N;
  std::optional<float> Cfs;
  std::optional<double> Gpm, LPerS;  // from the single capacity
  std::optional<float> Fps;
  std::vector<std::optional<float>> AreaAcre;  // one per coefficient
  std::vector<Check> Checks;                   // the velocity checks of the full flow
  std::optional<std::size_t> Pipe;             // the catalog's pipe of this row
};

struct CapacityTable {
  std::vector<std::string> Sizes, Slopes;        // as typed
  std::vector<double> SizesInch, SlopesPercent;  // as read
  std::vector<double> CoefficientsInPerDay;
  Material Mat = Material::Plastic;
  std::string OtherN;
  std::string SedimentPercent;
  std::optional<catalog::Catalog> Catalog;
  units::System Units = units::System::Us;
  // Sizes down, slopes across: Cells[size * Slopes.size() + slope].
  std::vector<CapacityCell> Cells;
  // The message of the first cell whose arithmetic faulted ("Warning: Please check your input
  // data."); empty when every cell has all its numbers.
  std::string Fault;
  const CapacityCell& At(std::size_t size, std::size_t slope) const {
    return Cells[size * Slopes.size() + slope];
  }
};

// The table request for, or the complaint about an item that is not a positive number or not a
// coefficient ("--slopes: 'steep' is not a number above 0").
std::variant<CapacityTable, std::string> BuildCapacityTable(const CapacityTableRequest& request);

// With a catalog, the CSV has the pipe's name (pipe) and inside diameter (inside_in) after
// tile_in, the JSON a catalog object {name, series} and each row its pipe and inside_in; the
// markdown grid's title names the catalog and its rows the pipes. In SI units every key and
// number is the SI one (tile_mm, capacity_l_per_s, velocity_m_per_s, area_ha_at_9.525 for
// mm/day, coefficients_mm_per_day) and the US-only gpm column is left out.
//
// One row per size and slope: tile_in, slope_percent, n, capacity_cfs, capacity_gpm,
// capacity_l_per_s, velocity_ft_per_s, area_acre_at_<dc> for each coefficient
// (area_acre_at_0.375); the single-precision numbers exact and short (0.8615618), gpm and L/s
// to single precision too; CRLF line ends.
std::string CapacityTableCsv(const CapacityTable& table);
// The grid a person reads: a title line, then sizes down and slopes across with the acres at
// the first coefficient in "0.0" (as the result box shows them), a cell marked '*' when the
// full flow runs below 0.5 ft/s and '!' above 3.5 ft/s, and the legend.
std::string CapacityTableMarkdown(const CapacityTable& table);
// {"material", "n", "sediment_percent", "coefficients_in_per_day": [..], "sizes_in": [..],
//  "slopes_percent": [..], "rows": [{"tile_in", "slope_percent", "n", "capacity_cfs",
//  "capacity_gpm", "capacity_l_per_s", "velocity_ft_per_s", "area_acre": [..], "checks": [..]}]}
// The table's n is the rows' n where they all have the same one (0.013 for clay, 0.025 for an
// Other n of 0.025), null where it steps with the size (plastic from 8 to 15 inch); the sediment
// is the number the calculation reads (12.5 for "12.5").
std::string CapacityTableJson(const CapacityTable& table);

}  // namespace tilewise
