// SPDX-License-Identifier: MIT
// Finding and starting tilewise-render, the program that paints charts and reports, so that
// tilewise-cli itself never loads the graphics libraries.
#pragma once

#include <optional>
#include <string>

namespace tilewise::cli {

inline constexpr const char* kCompanionName = "tilewise-render";

// The companion beside the running program, else at ../libexec/tilewise/tilewise-render from
// its folder: for /usr/bin/tilewise-cli, /usr/bin/tilewise-render or
// /usr/libexec/tilewise/tilewise-render. The program's own place is read from /proc/self/exe;
// PATH is never searched. Nothing when neither is an executable file.
std::optional<std::string> FindCompanion();

// Replaces this process by the companion with the same arguments (argv[0] becomes the
// companion's path). Returns only on failure, with the reason: "cannot start the chart and
// report renderer /usr/bin/tilewise-render: Permission denied".
std::string RunCompanion(char** argv);

}  // namespace tilewise::cli
