// SPDX-License-Identifier: MIT
// The checks of a system as the reports and the windows list them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "system/system.h"

namespace tilewise {

// The checks of consecutive segments of one line that share a code and a severity, as one
// entry: the segments ("L3" or "L3–L7", first and last), the first one's sentence and how many
// segments share it. In the order of the segments from the outlet up; the system's own checks
// first.
struct SystemCheckGroup {
  Severity Level = Severity::Note;
  std::string Code;
  std::string Segments;   // empty for a check of the whole system
  std::size_t First = 0;  // the first segment's index
  std::size_t Count = 0;  // segments in the run
  std::string Text;
};
std::vector<SystemCheckGroup> GroupedSystemChecks(const system::SystemResults& r);

}  // namespace tilewise
