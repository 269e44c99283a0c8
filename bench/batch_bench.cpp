// SPDX-License-Identifier: MIT
// What one batch row costs next to one Calculate of the window, in the same run: the window's
// Calculate redraws the chart (on a NullSurface, so the redraw's arithmetic is counted but
// nothing is painted); a batch row is read from CSV, turned into a request, calculated on the
// host that draws nothing (its chart lines computed once for the settings) and written as CSV.
// Both go through the same rows, the sixteen input combinations with typical inputs.
// Counters: calculate_ns and batch_ns per row, and ratio = batch_ns / calculate_ns. Goal at most
// 1, aim 1/3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "batch/batch_rows.h"
#include "batch/csv.h"
#include "calculation/calculation.h"
#include "calculation/command_words.h"
#include "chart/chart.h"
#include "chart/null_surface.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace {

using namespace tilewise;
using Clock = std::chrono::steady_clock;

struct Sink final : MessageSink {
  void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
};

const std::map<Quantity, std::string> kTypical{{Quantity::TileSize, "12"},
                                               {Quantity::Slope, "0.1"},
                                               {Quantity::Area, "10"},
                                               {Quantity::Discharge, "0.5"},
                                               {Quantity::Velocity, "1.1"}};

// The header kind,tile,slope,area,discharge,velocity,field and one row per combination.
std::string CsvOfCombinations(int repeats) {
  std::string text;
  AppendCsvRecord(text, {"kind", "tile", "slope", "area", "discharge", "velocity", "field"});
  for (int k = 0; k < repeats; ++k) {
    for (const InputCombination& c : InputCombinations()) {
      std::vector<std::string> row{
          KindName(c.Kind), "", "", "", "", "", "north " + std::to_string(k)};
      row[1 + static_cast<std::size_t>(c.First)] = kTypical.at(c.First);
      if (c.HasSecond) row[1 + static_cast<std::size_t>(c.Second)] = kTypical.at(c.Second);
      AppendCsvRecord(text, row);
    }
  }
  return text;
}

std::vector<CalculationRequest> Requests() {
  std::vector<CalculationRequest> requests;
  for (const InputCombination& c : InputCombinations()) {
    requests.push_back(
        RequestFor(c, kTypical.at(c.First), c.HasSecond ? kTypical.at(c.Second) : std::string()));
  }
  return requests;
}

void BatchRowAgainstCalculate(benchmark::State& st) {
  // The window: Pi set, the chart drawn at start-up, then Calculate after Calculate.
  const FixedSettings settings;
  NullSurface surface;
  DesignState state;
  state.Pi = SinglePi();
  Sink sink;
  DesignChart chart(surface, settings, state);
  ChartHost host(chart, sink);
  chart.DrawChart();
  const std::vector<CalculationRequest> requests = Requests();

  // The batch: the rows in a file read record by record, output made in a buffer.
  const int repeats = 64;
  const std::string file = CsvOfCombinations(repeats);
  const std::size_t rowsInFile = requests.size() * repeats;
  BatchRunner runner;
  std::string out;

  double calculateNs = 0, batchNs = 0;
  std::size_t rows = 0;
  for (auto _ : st) {
    auto t0 = Clock::now();
    for (int k = 0; k < repeats; ++k) {
      for (const CalculationRequest& r : requests) {
        auto text = Calculate(r, settings, state, host);
        benchmark::DoNotOptimize(text);
      }
    }
    auto t1 = Clock::now();
    calculateNs += std::chrono::duration<double, std::nano>(t1 - t0).count();

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(
        fmemopen(const_cast<char*>(file.data()), file.size(), "rb"), std::fclose);
    t0 = Clock::now();
    CsvReader reader(in.get());
    std::vector<std::string> fields;
    reader.Next(fields);
    const BatchHeader header = std::get<BatchHeader>(BatchHeader::Read(fields));
    while (reader.Next(fields)) {
      const auto read = ReadBatchRow(header, fields, settings);
      const RowRun run = runner.Run(std::get<BatchRequest>(read), false);
      fields.push_back(run.Outcome->Text.value_or(""));
      fields.push_back(run.Outcome->Value ? ShortestText(*run.Outcome->Value) : "");
      fields.push_back("unit");
      fields.push_back(RowStatusName(run.Status));
      fields.push_back(run.Message);
      AppendCsvRecord(out, fields);
      if (out.size() > (1 << 16)) out.clear();
    }
    t1 = Clock::now();
    batchNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    rows += rowsInFile;
  }
  const double perCalculate = calculateNs / static_cast<double>(rows);
  const double perRow = batchNs / static_cast<double>(rows);
  st.counters["calculate_ns"] = perCalculate;
  st.counters["batch_ns"] = perRow;
  st.counters["ratio"] = perRow / perCalculate;
  st.SetItemsProcessed(static_cast<std::int64_t>(rows));
}
BENCHMARK(BatchRowAgainstCalculate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
