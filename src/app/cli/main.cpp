// SPDX-License-Identifier: MIT
// tilewise-cli: the Calculate command of the window from the command line, and the sizing of a
// main design file. It needs no Qt: the chart and report subcommands, which paint, run the
// companion program tilewise-render with the same arguments. Exit status 0 for a result, 1 for a
// fault or no result, 2 for bad usage.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/cli_options.h"
#include "app/cli/cli_session.h"
#include "app/cli/companion.h"
#include "app/cli/main_command.h"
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
  if (argc > 1 && std::string_view(argv[1]) == "main") {
    try {
      const std::vector<std::string> args(argv + 2, argv + argc);
      return RunMainCommand(args);
    } catch (const std::exception& e) {
      PrintLine(stderr, std::string("tilewise-cli: ") + e.what());
      return kExitNoResult;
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
