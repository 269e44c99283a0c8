// SPDX-License-Identifier: MIT
// tilewise-cli: the Calculate command of the window from the command line, and the design chart
// as a picture file. Exit status 0 for a result, 1 for a fault or no result, 2 for bad usage.
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "app/cli/cli_options.h"
#include "app/cli/cli_session.h"
#include "app/cli/main_command.h"
#include "chart/null_surface.h"
#include "hydraulics/design.h"

#ifdef TILEWISE_CLI_HAS_CHART
#include "app/cli/chart_command.h"
#endif

namespace {

using namespace tilewise;
using namespace tilewise::cli;

constexpr int kExitResult = 0;
constexpr int kExitNoResult = 1;
constexpr int kExitUsage = 2;

void PrintLine(std::FILE* f, const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), f);
  std::fputc('\n', f);
}

// Messages to standard error, then the result (or the JSON object) to standard output.
int Report(const CliOptions& options, const Outcome& outcome, const DesignState& state) {
  for (const auto& m : outcome.Messages) PrintLine(stderr, MessageLine(m));
  if (!outcome.Calculated) return kExitResult;
  const bool gotText = outcome.Result && !outcome.Result->empty();
  if (options.Json)
    PrintLine(stdout, OutcomeJson(*options.Request, outcome, state));
  else if (gotText)
    PrintLine(stdout, *outcome.Result);
  return gotText ? kExitResult : kExitNoResult;
}

int RunCalculate(const CliOptions& options) {
  NullSurface surface;
  DesignState state;
  const Outcome outcome = RunDesign(surface, options.Settings, state, options.Request);
  return Report(options, outcome, state);
}

int RunChart(const CliOptions& options) {
#ifdef TILEWISE_CLI_HAS_CHART
  DesignState state;
  const ChartExportOutcome exported = ExportDesignChart(options, state);
  int code = Report(options, exported.Run, state);
  // Without a calculation the drawing is the whole command, so its fault is the command's.
  if (!exported.Run.Calculated && exported.Run.StartupFaulted) {
    PrintLine(stderr, MessageLine({kCheckInputPrompt, kWarningTitle, MessageIcon::Critical}));
    code = kExitNoResult;
  }
  if (!exported.Written) {
    PrintLine(stderr, "tilewise-cli: " + exported.Error);
    code = kExitNoResult;
  }
  return code;
#else
  (void)options;
  PrintLine(stderr, "tilewise-cli: this build has no chart export");
  return kExitUsage;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "main")
      return RunMainCommand(std::span<const std::string>(args).subspan(1));
    const auto parsed = ParseArguments(args);
    if (const auto* e = std::get_if<UsageError>(&parsed)) {
      PrintLine(stderr, "tilewise-cli: " + e->Message + " (see tilewise-cli --help)");
      return kExitUsage;
    }
    const auto& options = std::get<CliOptions>(parsed);
    switch (options.RunMode) {
      case Mode::Help:
        std::fputs(HelpText().c_str(), stdout);
        return kExitResult;
      case Mode::Calculate:
        return RunCalculate(options);
      case Mode::Chart:
        return RunChart(options);
    }
  } catch (const std::exception& e) {
    PrintLine(stderr, std::string("tilewise-cli: ") + e.what());
  }
  return kExitNoResult;
}
