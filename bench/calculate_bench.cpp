// SPDX-License-Identifier: MIT
// Calculate for each of the sixteen input combinations on a chart host over a NullSurface, so the
// redraw's arithmetic (grid, tile lines, velocity curves, marks) is counted but nothing is
// painted; and the longest tile search, one that runs the secant method to its pass limit. Then
// the design review of each combination's outcome, alone and after its Calculate.
// Goals: an ordinary Calculate under 20 µs, the search at its limit under 2 ms; an ordinary
// review under 5 µs, Calculate plus review still under 20 µs.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "calculation/calculation.h"
#include "calculation/command_words.h"
#include "chart/chart.h"
#include "chart/null_surface.h"
#include "hydraulics/design.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"
#include "review/review.h"

namespace {

using namespace tilewise;

class CountingSink final : public MessageSink {
 public:
  void ShowMessage(const std::string&, const std::string& title, MessageIcon) override {
    if (title == "Secant result") ++SearchFailures;
  }
  int SearchFailures = 0;
};

// The window after start-up: Pi set, the chart drawn once.
struct Desk {
  explicit Desk(FixedSettings s)
      : Settings(std::move(s)), Chart(Surface, Settings, State), Host(Chart, Sink) {
    State.Pi = SinglePi();
    try {
      Chart.DrawChart();
    } catch (const ArithmeticFault&) {
    }
  }
  FixedSettings Settings;
  NullSurface Surface;
  DesignState State;
  DesignChart Chart;
  CountingSink Sink;
  ChartHost Host;
};

// Typical inputs: a 12 inch tile, 0.1 %, 10 acres, 0.5 cfs, 1.1 ft/s.
const std::map<Quantity, std::string> kTypical{{Quantity::TileSize, "12"},
                                               {Quantity::Slope, "0.1"},
                                               {Quantity::Area, "10"},
                                               {Quantity::Discharge, "0.5"},
                                               {Quantity::Velocity, "1.1"}};

CalculationRequest TypicalRequest(const InputCombination& c) {
  return RequestFor(c, kTypical.at(c.First), c.HasSecond ? kTypical.at(c.Second) : std::string());
}

void RunCalculate(benchmark::State& st, const CalculationRequest& request, FixedSettings settings,
                  bool expectSearchFailure) {
  Desk desk(std::move(settings));
  const auto first = Calculate(request, desk.Settings, desk.State, desk.Host);
  if (expectSearchFailure != (desk.Sink.SearchFailures > 0)) {
    st.SkipWithError(expectSearchFailure ? "the search did not reach its pass limit"
                                         : "the search failed");
    return;
  }
  if (!expectSearchFailure && (!first || first->empty())) {
    st.SkipWithError("no result");
    return;
  }
  for (auto _ : st) {
    auto text = Calculate(request, desk.Settings, desk.State, desk.Host);
    benchmark::DoNotOptimize(text);
  }
}

// The review of one outcome, and Calculate followed by the review as the window runs them.
void RunReview(benchmark::State& st, const CalculationRequest& request, bool withCalculate) {
  Desk desk(FixedSettings{});
  const CalculationOutcome outcome =
      CalculateOutcome(request, desk.Settings, desk.State, desk.Host);
  if (outcome.Faulted() || !outcome.Value) {
    st.SkipWithError("no result");
    return;
  }
  for (auto _ : st) {
    if (withCalculate) {
      const CalculationOutcome o = CalculateOutcome(request, desk.Settings, desk.State, desk.Host);
      Review r = ReviewOutcome(o, desk.Settings, Soil::SiltLoam);
      benchmark::DoNotOptimize(r);
    } else {
      Review r = ReviewOutcome(outcome, desk.Settings, Soil::SiltLoam);
      benchmark::DoNotOptimize(r);
    }
  }
}

void BM_DrawChart(benchmark::State& st) {
  Desk desk(FixedSettings{});
  for (auto _ : st) {
    desk.Chart.DrawChart();
    benchmark::DoNotOptimize(desk.State.TileLineHigh);
  }
}
BENCHMARK(BM_DrawChart);

// The slowest searches: no standard line carries the discharge, the secant search ends at
// 5000 passes, and then no band between its starting diameters holds a root either (the
// "Secant result" message). 46.73 cfs at 0.1261 % in a tile 75 % full of sediment needs
// 133.8 inch; 37.62 cfs at 2.307 %, 90 % full, needs 12.23 ft.
FixedSettings Silted(const char* percent) {
  FixedSettings s;
  s.SedimentPercent = percent;
  return s;
}

CalculationRequest Searched(ResultKind kind, int combination, const char* cfs,
                            const char* percent) {
  CalculationRequest r;
  r.Kind = kind;
  r.Combination = combination;
  const bool tile = kind == ResultKind::TileSize;
  r.InValue[tile ? 3 : 9] = cfs;      // discharge, cfs
  r.InValue[tile ? 2 : 8] = percent;  // slope, %
  return r;
}

const int kRegistered = [] {
  for (const InputCombination& c : InputCombinations()) {
    const std::string name =
        "Calculate/" + std::to_string(c.Index) + " " + ResultKindCaption(c.Kind) + ": " + c.Caption;
    const CalculationRequest request = TypicalRequest(c);
    benchmark::RegisterBenchmark(name.c_str(), [request](benchmark::State& st) {
      RunCalculate(st, request, FixedSettings{}, false);
    });
  }
  for (const InputCombination& c : InputCombinations()) {
    const std::string name =
        std::to_string(c.Index) + " " + ResultKindCaption(c.Kind) + ": " + c.Caption;
    const CalculationRequest request = TypicalRequest(c);
    benchmark::RegisterBenchmark(("Review/" + name).c_str(), [request](benchmark::State& st) {
      RunReview(st, request, false);
    });
    benchmark::RegisterBenchmark(("CalculateAndReview/" + name).c_str(),
                                 [request](benchmark::State& st) { RunReview(st, request, true); });
  }
  benchmark::RegisterBenchmark("SearchAtPassLimit/Tile Size", [](benchmark::State& st) {
    RunCalculate(st, Searched(ResultKind::TileSize, 9, "46.73", "0.1261"), Silted("75"), true);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SearchAtPassLimit/Velocity", [](benchmark::State& st) {
    RunCalculate(st, Searched(ResultKind::Velocity, 26, "37.62", "2.307"), Silted("90"), true);
  })->Unit(benchmark::kMillisecond);
  // 6.5 cfs at 0.05 %, 80 % full: the secant reaches its pass limit and bracketing finds
  // 7.519 ft.
  benchmark::RegisterBenchmark("SearchFoundByBracketing/Tile Size", [](benchmark::State& st) {
    RunCalculate(st, Searched(ResultKind::TileSize, 9, "6.5", "0.05"), Silted("80"), false);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SearchFoundByBracketing/Velocity", [](benchmark::State& st) {
    RunCalculate(st, Searched(ResultKind::Velocity, 26, "6.5", "0.05"), Silted("80"), false);
  })->Unit(benchmark::kMillisecond);
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
