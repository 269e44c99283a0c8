// SPDX-License-Identifier: MIT
// tilewise-cli: the Calculate command of the window from the command line, batches of many
// calculations, capacity tables, and the sizing of a main design file (main_command.h). It needs
// no Qt: the chart and report subcommands, and a main with --report, which paint, run the
// companion program tilewise-render with the same arguments; import-layout and export-gis
// run tilewise-gis, which reads and writes GIS layers. Exit status 0 for a result, 1 for a
// fault or no result, 2 for bad usage.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/batch_command.h"
#include "app/cli/cli_options.h"
#include "app/cli/cli_session.h"
#include "app/cli/companion.h"
#include "app/cli/gis_subcommands.h"
#include "app/cli/main_command.h"
#include "app/cli/spacing_command.h"
#include "app/cli/system_command.h"
#include "app/cli/table_command.h"
#include "chart/null_surface.h"
#include "hydraulics/design.h"

namespace {

using namespace tilewise;
using namespace tilewise::cli;

int RunCalculate(const CliOptions& options) {
  NullSurface surface;
  DesignState state;
  const Outcome outcome = RunDesign(surface, options.Settings, state, options.Request);
  return PrintRun(options, outcome, state);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && IsGisSubcommand(argv[1])) return RunGisSubcommand(argv);
  if (argc > 1 && std::string_view(argv[1]) == "system") {
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (SystemWantsReport(args)) {
      // The report paints: the companion runs the whole command.
      PrintLine(stderr, "tilewise-cli: " + RunCompanion(argv));
      return kSystemExitNotWritten;
    }
    return RunSystemCommand(args);
  }
  if (argc > 1 && std::string_view(argv[1]) == "main") {
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (MainWantsReport(args)) {
      // The report paints: the companion runs the whole command. Returns only on failure, a
      // report that cannot be written.
      PrintLine(stderr, "tilewise-cli: " + RunCompanion(argv));
      return kMainExitNotWritten;
    }
    try {
      return RunMainCommand(args);
    } catch (const std::exception& e) {
      PrintLine(stderr, std::string("tilewise-cli: ") + e.what());
      return kExitNoResult;
    }
  }
  if (argc > 1 && std::string_view(argv[1]) == "spacing")
    return RunSpacingCommand(std::vector<std::string>(argv + 2, argv + argc));
  // batch and table have options of their own; --help anywhere shows the one help.
  if (argc > 1 && (std::string_view(argv[1]) == "batch" || std::string_view(argv[1]) == "table")) {
    const std::vector<std::string> args(argv + 2, argv + argc);
    bool help = false;
    for (const auto& a : args) help = help || a == "--help" || a == "-h";
    if (!help) {
      return std::string_view(argv[1]) == "batch" ? RunBatchCommand(args) : RunTableCommand(args);
    }
  }
  return RunCommandLine(argc, argv, [argv](const CliOptions& options) {
    if (options.RunMode == Mode::Chart || options.RunMode == Mode::Report) {
      // Returns only when the companion could not be started.
      PrintLine(stderr, "tilewise-cli: " + RunCompanion(argv));
      return kExitNoResult;
    }
    return RunCalculate(options);
  });
}
