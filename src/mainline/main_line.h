// SPDX-License-Identifier: MIT
// A main sized section by section, from the upper end to the outlet.
//
// Each section carries the area drained above it: its design flow is the drainage coefficient's
// flow for the cumulative area plus every inflow at or above it. Three sections of 20, 30 and 40
// acres at 3/8 in/day: 20, 50 and 90 acres, 871200, 2178000 and 3920400 ft², times
// 0.375 × 9.64506173e-7 cfs per ft²: 0.3151, 0.7877 and 1.4179 cfs.
//
// The size is the one the calculator's Tile Size result gives for that flow at the section's
// slope (the standard tile lines up to 42 inch, beyond them the tile search and its whole-inch
// rounding), so a one-section main answers exactly as the calculator does; but never smaller
// than the size of the section above (a note says so where the slope alone would allow a smaller
// one), and a section may pin its size by hand. A section is unsized only when no tile up to
// 120 inch carries its flow or its arithmetic faults. A section carrying no flow at all (no area
// and no inflow at or above it) takes the smallest tile, 3 inch.
//
// The main is computed as a drainage system of one line (main_system.h): one sizing engine
// serves both. Recomputing is cheap (about a microsecond per section), so a table recomputes the
// whole main after every edit: edit the MainDesign (main_design.h), call ComputeMain, read the
// rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mainline/main_design.h"
#include "review/review.h"
#include "system/system.h"

namespace tilewise::mainline {

// Where a section's size comes from (hydraulics/names.h).
using tilewise::SizeSource;

struct SectionResult {
  std::string Name;               // the section's name, or its 1-based number
  double CumulativeAreaAcre = 0;  // this section's added area and every one above
  std::optional<float> FlowCfs;   // design flow; absent when its arithmetic faults
  std::optional<double> FallFt;   // length × slope
  // The diameter that carries exactly the design flow at the slope, inch: the continuous root
  // between 0.12 and 120 inch (the smaller where plastic's roughness steps give two); 0 for no
  // flow; absent when there is none in that range.
  std::optional<float> RequiredIn;
  std::optional<float> SlopeSizeIn;  // the calculator's size for this flow and slope alone
  std::optional<float> SizeIn;       // the size laid; absent: unsized
  SizeSource Source = SizeSource::None;
  // What the size laid carries flowing full at the slope (with the design's sediment), the
  // design flow's share of it, and the full-flow velocity; absent when unsized.
  std::optional<float> CapacityCfs;
  std::optional<double> CapacityUsedPercent;
  std::optional<float> VelocityFtPerS;
  // Invert elevations of the section's ends, ft, from the outlet invert up; absent without one.
  std::optional<double> InvertUpperFt;
  std::optional<double> InvertLowerFt;
  std::vector<Check> Checks;
  // With a catalog other than the calculator's: the pipe laid (its index in the catalog), and
  // for a flow beyond the largest pipe how many of it side by side would carry the flow.
  std::optional<std::size_t> Pipe;
  std::optional<long long> ParallelCount;

  bool Sized() const { return SizeIn.has_value(); }
};

// Total length laid of one size.
struct BillLine {
  float SizeIn = 0;
  double LengthFt = 0;
  // Above the 42-inch line a size is the calculator's whole inch, not one that can be ordered
  // as standard tile: the bill marks it larger-than-42.
  bool LargerThan42() const;
};

struct MainResult {
  std::vector<SectionResult> Sections;  // in the design's order, upper end first
  std::vector<BillLine> Bill;           // sized sections only, smallest size first
  std::optional<float> OutletFlowCfs;   // the last section's design flow
  bool AllSized() const;
};

// The check codes of the main line beside the review's velocity checks, larger-than-42 and
// not-computed (a section whose arithmetic faulted: unsized, its flow unknown).
// (hydraulics/names.h). A size set by hand below the size of the section above is
// smaller-than-upstream: the main narrows downstream.
using tilewise::kKeptFromUpstream;
using tilewise::kNoTile;
using tilewise::kOverCapacity;
using tilewise::kSmallerThanUpstream;
// A size set by hand that the design's catalog does not hold.
inline constexpr const char* kNotInCatalog = catalog::kNotInCatalog;

// With a catalog other than the calculator's (MainDesign::Pipes), every section is sized from
// its pipes (catalog.h): the smallest that carries the flow at the slope with its own n and
// inside diameter, never smaller than the pipe above; the required diameter is the continuous
// one at the n of the pipe laid (of the largest when none carries it); a flow beyond the largest
// pipe leaves the section unsized with larger-than-catalog and how many of the largest side by
// side would carry it; a size set by hand must be a nominal size of the catalog.
//
// Computes every section, the bill and the outlet flow. The design must pass CheckDesign (a file
// the reader accepted or a table edited through main_design.h does); a design that does not
// gives unsized sections, never a non-finite number.
MainResult ComputeMain(const MainDesign& design);

}  // namespace tilewise::mainline
