// SPDX-License-Identifier: MIT
// What checking a system learns on the way and computing it needs again: the node index of
// each segment's two ends, found once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "system/system.h"

namespace tilewise::system::detail {

struct Links {
  std::vector<std::size_t> From, To;  // per segment, an index into System::Nodes
};

// CheckSystem, filling links when the system passes.
std::optional<std::string> CheckSystem(const System& s, Links& links);

// A segment's length in ft: its own, or along the coordinates of its nodes and path.
std::optional<double> LengthFt(const System& s, const Segment& seg, const Node& from,
                               const Node& to);

}  // namespace tilewise::system::detail
