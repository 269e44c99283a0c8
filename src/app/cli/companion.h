// SPDX-License-Identifier: MIT
// Finding and starting the companion programs of tilewise-cli, so that tilewise-cli itself never
// loads their libraries: tilewise-render paints charts and reports (Qt), tilewise-gis reads and
// writes GIS layers (GDAL).
#pragma once

#include <optional>
#include <string>

namespace tilewise::cli {

// A companion: its file name and what it is, for the messages ("the chart and report renderer").
struct Companion {
  const char* Name;
  const char* What;
};

inline constexpr Companion kRenderCompanion{"tilewise-render", "the chart and report renderer"};
inline constexpr Companion kGisCompanion{"tilewise-gis", "the GIS companion"};

// The companion beside the running program, else at ../libexec/tilewise/NAME from its folder:
// for /usr/bin/tilewise-cli, /usr/bin/NAME or /usr/libexec/tilewise/NAME. The program's own
// place is read from /proc/self/exe; PATH is never searched. Nothing when neither is an
// executable file.
std::optional<std::string> FindCompanion(const Companion& companion = kRenderCompanion);

// Replaces this process by the companion with the same arguments (argv[0] becomes the
// companion's path). Returns only on failure, with the reason: "cannot start the chart and
// report renderer /usr/bin/tilewise-render: Permission denied".
std::string RunCompanion(char** argv, const Companion& companion = kRenderCompanion);

}  // namespace tilewise::cli
