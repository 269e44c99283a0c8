// SPDX-License-Identifier: MIT
// A main as a drainage system of one line, and any file opened as a system.
//
// The sections become a chain of segments of kind main with their slopes given, listed from the
// upper end: segment ids are the section names, or "section N" where a name is missing or
// repeated; the nodes are "upper", "after <segment>" below each segment but the last, and
// "outlet", which holds the outlet invert as its fixed invert. A section's added area is its
// segment's own area, its inflow the inflow of the node at its upper end. The junctions keep
// inverts, as the main's inverts run on from section to section.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "mainline/main_design.h"
#include "mainline/main_line.h"
#include "system/system.h"

namespace tilewise::mainline {

inline constexpr const char* kMainLineName = "main";
inline constexpr const char* kMainUpperNode = "upper";
inline constexpr const char* kMainOutletNode = "outlet";

system::System SystemOfMain(const MainDesign& design);

// The main's sections from a system computed from SystemOfMain(design).
MainResult MainResultOf(const MainDesign& design, const system::SystemResults& results);

// A tilewise-system file, or a tilewise-main file opened as a system of one line; the refusal
// sentence of the reader of its format otherwise.
// A catalog file either names is looked for relative to baseDir ("" the working directory).
std::variant<system::System, std::string> ParseAnySystemFile(std::string_view bytes,
                                                             const std::string& baseDir = "");
// The same for the file at path; a refusal starts with "PATH: ".
std::variant<system::System, std::string> LoadAnySystemFile(const std::string& path);

}  // namespace tilewise::mainline
