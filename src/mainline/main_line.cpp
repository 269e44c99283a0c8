// SPDX-License-Identifier: MIT
#include "mainline/main_line.h"

#include <algorithm>

#include "mainline/main_system.h"

namespace tilewise::mainline {

// Beyond the largest standard tile, 42 inch.
bool BillLine::LargerThan42() const { return SizeIn > 42; }

bool MainResult::AllSized() const {
  return std::all_of(Sections.begin(), Sections.end(),
                     [](const SectionResult& s) { return s.Sized(); });
}

// The main is a system of one line: the one sizing engine computes it, and its sentences speak
// of sections.
MainResult ComputeMain(const MainDesign& d) {
  if (d.Sections.empty()) return {};
  return MainResultOf(d, system::ComputeSystem(SystemOfMain(d), system::Wording{"section"}));
}

}  // namespace tilewise::mainline
