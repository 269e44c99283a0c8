// SPDX-License-Identifier: MIT
// The lines of the design notes, as text: the kind of each line and, for a review, the summary
// (its SI equivalents in the tool tip), the tile sizes beside a Tile Size result or a searched
// diameter, the grade table of the tile, the sediment's cost, the checks, and the result to
// three significant digits where its text keeps fewer than two.
//
//   12 in plastic, n 0.017: carries 0.861 cfs = 387 gpm = 24.4 L/s at 0.1 %, 1.1 ft/s full
//   Grades for this tile: at least 0.0208 % for 0.5 ft/s, 0.163 % for 1.4 ft/s; at most 1.02 %
//   within 3.5 ft/s (no soil given)
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calculation/calculation.h"
#include "review/review.h"

namespace tilewise {

enum class NoteKind {
  Summary,  // the one-line summary of the result, plain
  Detail,   // a further plain line (a value to more digits, a tile size beside the result)
  Warning,  // a check the design should not pass over: warning icon, "Warning: " when copied
  Note,     // a check worth knowing: note icon, "Note: " when copied
  Status,   // what the result no longer matches, or what made the calculation fail: bold
};

struct NoteText {
  NoteKind Kind = NoteKind::Detail;
  std::string Text;
  // Shown when the pointer rests on the line: SI equivalents that do not fit the line itself.
  std::string ToolTip;
  // Shown in grey: a line about a result that no longer matches its inputs.
  bool Dimmed = false;
};

std::vector<NoteText> ReviewLines(const Review& review);

// "Slope to three significant digits: 0.00332 %" where the result text keeps fewer than two
// significant digits of a value it does not show exactly (a slope of 0.0033241 % shows '0.00',
// a velocity of 0.2407 ft/s '0.2'); nothing for other results and for the Tile Size kind,
// whose text is a whole commercial size.
std::optional<NoteText> MoreDigitsLine(const CalculationOutcome& outcome);

}  // namespace tilewise
