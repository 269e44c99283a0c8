// SPDX-License-Identifier: MIT
// The chart subcommand: the design chart for the settings, with the marks of a calculation when
// one is asked for, written to a BMP, PNG or SVG file.
#pragma once

#include <string>

#include "app/cli/cli_options.h"
#include "app/cli/cli_session.h"

namespace tilewise::cli {

struct ChartExportOutcome {
  Outcome Run;  // the start-up and the calculation on the exported surface
  bool Written = false;
  std::string Error;  // why the file was not written
};

// Draws on the export surface (start-up drawing, then Calculate when options.Request is set) and
// writes options.OutPath at options.Scale. Needs no display: without QT_QPA_PLATFORM it uses the
// offscreen platform.
ChartExportOutcome ExportDesignChart(const CliOptions& options, DesignState& state);

}  // namespace tilewise::cli
