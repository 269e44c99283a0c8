// SPDX-License-Identifier: MIT
#include "system/check_groups.h"

namespace tilewise {

using system::SegmentResult;
using system::SystemResults;

std::vector<SystemCheckGroup> GroupedSystemChecks(const SystemResults& r) {
  std::vector<SystemCheckGroup> out;
  for (const Check& c : r.Checks) out.push_back({c.Severity, c.Code, "", 0, 0, c.Text});
  // Runs open on the line being walked: code and severity to the group they extend.
  std::vector<std::size_t> open;  // indices into out
  std::string line;
  for (std::size_t g : r.OutletUp) {
    const SegmentResult& seg = r.Segments[g];
    if (seg.Line != line) {
      open.clear();
      line = seg.Line;
    }
    std::vector<std::size_t> still;
    for (const Check& c : seg.Checks) {
      bool joined = false;
      for (std::size_t k : open) {
        SystemCheckGroup& grp = out[k];
        if (grp.Code == c.Code && grp.Level == c.Severity) {
          ++grp.Count;
          grp.Segments = r.Segments[grp.First].Id + "–" + seg.Id;
          still.push_back(k);
          joined = true;
          break;
        }
      }
      if (!joined) {
        out.push_back({c.Severity, c.Code, seg.Id, g, 1, c.Text});
        still.push_back(out.size() - 1);
      }
    }
    open = std::move(still);
  }
  return out;
}

}  // namespace tilewise
