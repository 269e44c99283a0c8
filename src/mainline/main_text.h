// SPDX-License-Identifier: MIT
// A computed main as text cells, the one wording the command line's table and the PDF report
// both print: numbers at fixed decimals (area 0.0 acre, flow 0.000 cfs, required 0.00 inch,
// capacity 0.000 cfs, share 0.0 %, velocity 0.00 ft/s, inverts 0.00 ft), "-" where a value is
// absent and "unsized" for a section without a size.
#pragma once

#include <string>
#include <vector>

#include "mainline/main_design.h"
#include "mainline/main_line.h"

namespace tilewise::mainline {

struct TextTable {
  std::vector<std::string> Head;
  std::vector<std::vector<std::string>> Rows;
};

// "Main \"North\": plastic, 0.375 in/day, no sediment" (the name only when there is one).
std::string MainTitleLine(const MainDesign& design);
// In the design's units (SI: ha, L/s, mm, m/s, m) and, with a catalog, the pipe's nominal size
// ("100 mm") in a Pipe column and the catalog named in the title.
//
// One row per section: name, area, flow, required, size, capacity, share, velocity, the two
// inverts when the design has an outlet invert, and the check codes joined by ", ".
TextTable SectionTable(const MainDesign& design, const MainResult& result);
// One row per size of the bill: "8 inch", "660 ft", then "larger-than-42" for a size above the
// 42-inch line (no standard tile), else empty.
TextTable BillTable(const MainResult& result);
// "Outlet flow: 1.418 cfs".
std::string OutletFlowLine(const MainResult& result);
// The same in the design's units and, with a catalog, by the pipes as ordered:
// "12 in dual-wall corrugated polyethylene pipe, not perforated", "201 m"; "Outlet flow:
// 40.15 L/s".
TextTable BillTable(const MainDesign& design, const MainResult& result);
std::string OutletFlowLine(const MainDesign& design, const MainResult& result);
// One line per check of every section: "A: note velocity-silt: At 1.34 ft/s ...".
std::vector<std::string> CheckLines(const MainResult& result);

// The checks of consecutive sections that share a code and a severity, as one: the sections
// "A" or "A–E" (first and last), the first one's sentence, and the range of each figure that
// varies along the run, with its unit: "At 1.34 ft/s the water is too slow ... (1.34–1.52
// ft/s)". Groups come in the order of their first section, then of the checks in it.
struct CheckGroup {
  tilewise::Severity Severity = tilewise::Severity::Note;
  std::string Code;
  std::string Sections;
  std::string Text;
};
std::vector<CheckGroup> GroupedChecks(const MainResult& result);

}  // namespace tilewise::mainline
