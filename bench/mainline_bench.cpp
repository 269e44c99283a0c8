// SPDX-License-Identifier: MIT
// ComputeMain on long mains: sections of 0.5 to 2 acres at 0.1 to 0.5 %, plastic with 10 %
// sediment, so that the main telescopes through every standard size and a few beyond 42 inch
// (1,000 sections drain about 1,250 acres, 19.7 cfs at the outlet). The goal is a 1,000-section
// main in under 5 ms; the figure and its share of the goal are printed at the end, beside the
// cost of one section computed alone (the tile lines then count once per section).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "mainline/main_line.h"

namespace {

using namespace tilewise::mainline;

MainDesign LongMain(int count) {
  MainDesign d;
  d.SedimentPercent = 10;
  for (int i = 0; i < count; ++i) {
    MainSection s;
    s.LengthFt = 330;
    s.SlopePercent = 0.1 + 0.1 * (i % 5);
    s.AddedAreaAcre = 0.5 + 0.5 * (i % 4);
    d.Sections.push_back(s);
  }
  return d;
}

void WholeMain(benchmark::State& state) {
  const MainDesign d = LongMain(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    MainResult r = ComputeMain(d);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WholeMain)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The 1,000 sections one main each: what a table would cost recomputing one row at a time.
void SectionsAlone(benchmark::State& state) {
  const MainDesign whole = LongMain(1000);
  std::vector<MainDesign> singles;
  double acre = 0;
  for (const MainSection& s : whole.Sections) {
    acre += s.AddedAreaAcre;
    MainDesign one = whole;
    one.Sections = {s};
    one.Sections[0].AddedAreaAcre = acre;
    singles.push_back(one);
  }
  for (auto _ : state)
    for (const MainDesign& one : singles) {
      MainResult r = ComputeMain(one);
      benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(SectionsAlone)->Unit(benchmark::kMillisecond);

class GoalReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      seconds_[run.benchmark_name()] = run.real_accumulated_time / run.iterations;
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintGoal() const {
    // With --benchmark_repetitions the medians stand for the runs.
    const auto find = [this](const std::string& name) {
      const auto median = seconds_.find(name + "_median");
      return median != seconds_.end() ? median : seconds_.find(name);
    };
    const auto whole = find("WholeMain/1000");
    const auto alone = find("SectionsAlone");
    if (whole == seconds_.end()) return;
    std::printf("1,000-section main: %.2f ms, %.2f of the 5 ms goal", whole->second * 1e3,
                whole->second / 5e-3);
    if (alone != seconds_.end())
      std::printf("; the same sections alone %.2f ms, ratio %.2f", alone->second * 1e3,
                  whole->second / alone->second);
    std::printf("\n");
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintGoal();
  benchmark::Shutdown();
  return 0;
}
