// SPDX-License-Identifier: MIT
// A drawn layout into a drainage-system file: the lines of the layout (layout_reader.h) become
// the tree of nodes and segments (topology.h), the outlet is chosen, every segment is turned to
// flow toward it, the ground comes from an elevation model (elevation.h) or the lines' own
// heights, and the result is the text of a tilewise-system file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gis/layout_reader.h"

namespace tilewise::gis {

struct ImportOptions {
  ReadOptions Read;
  std::optional<std::string> Dem;
  std::optional<Point> Outlet;       // in the layout's own coordinate system
  std::optional<double> Snap;        // in the working coordinates' unit; 0.5 m by default
  std::optional<std::string> ZUnit;  // "ft", "m" or "us-ft"
  bool AllowMissingGround = false;
  std::optional<std::string> SettingsPath;  // a system file whose settings are taken
  std::string Name;                         // the system's name
};

struct ImportResult {
  std::string Text;  // the system file, ending with a line break
  std::vector<std::string> Notes;
  std::vector<std::string> Warnings;
  std::size_t Lines = 0;
  std::size_t Segments = 0;
  std::size_t Nodes = 0;
  std::string Crs;
  std::string Unit;
};

std::variant<ImportResult, std::string> ImportLayout(const ImportOptions& options);

}  // namespace tilewise::gis
