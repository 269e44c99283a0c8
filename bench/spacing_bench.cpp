// SPDX-License-Identifier: MIT
// One drain spacing for a rate, by the search over L with the equivalent depth recomputed at
// each step, for a field designers meet (drains at 4 ft, barrier at 10 ft), one with a barrier
// far below (x small, the theta form) and one with it close (x large, the odd-n series); and a
// single equivalent depth of each kind.
// Goal: one spacing under 50 µs.
#include <benchmark/benchmark.h>

#include "spacing/equivalent_depth.h"
#include "spacing/spacing_design.h"

namespace {

using namespace tilewise::spacing;

SpacingInputs Field(double barrierDepth) {
  SpacingInputs in;
  in.KAbove = 0.5;
  in.DrainDepth = 4;
  in.BarrierDepth = barrierDepth;
  in.Radius = 0.6;
  in.WaterTable = 1;
  in.Rate = 0.375;
  return in;
}

void BM_Spacing(benchmark::State& state) {
  const SpacingInputs in = Field(static_cast<double>(state.range(0)) / 10);
  for (auto _ : state) benchmark::DoNotOptimize(DesignSpacing(in));
}
// Barrier 4.5 ft (D 0.5 ft), 10 ft (D 6 ft), 100 ft (D 96 ft).
BENCHMARK(BM_Spacing)->Arg(45)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EquivalentDepth(benchmark::State& state) {
  const double D = static_cast<double>(state.range(0)) / 10;
  double L = 60;
  for (auto _ : state) {
    benchmark::DoNotOptimize(EquivalentDepth(L, D, 0.05));
    L = L == 60 ? 60.5 : 60;
  }
}
BENCHMARK(BM_EquivalentDepth)->Arg(5)->Arg(60)->Arg(960)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
