// SPDX-License-Identifier: MIT
// Runs one calculation the way the window does (start-up Pi, a chart redraw that refreshes the
// tile lines, marks that take the chart's logarithms) and reviews its outcome.
#pragma once

#include <string>

#include "calculation/calculation.h"
#include "hydraulics/fault.h"
#include "hydraulics/hydraulics.h"
#include "hydraulics/numbers.h"
#include "hydraulics/tile_search.h"
#include "review/review.h"

namespace tilewise::review_fixture {

class ChartlessHost : public CalculationHost {
 public:
  ChartlessHost(const DesignSettings& settings, DesignState& state) : design_{settings, state} {}
  void DrawChart() override {
    for (std::size_t k = 0; k < kStandardTileCount; ++k) StoreTileLineHeights(k, design_);
  }
  void MarkSlope(float percent) override { Log10(Mul(100, percent)); }
  void MarkDischarge(float cfs) override { Log10(Mul(100, cfs)); }
  void MarkArea(float squareFeet) override { Log10(squareFeet); }
  void MarkTileLine(float inch) override { SiltedArea(ToSingle(Div(inch, 12)), design_); }
  void MarkVelocityLine(float fps) override { Log10(fps); }
  void ShowMessage(const std::string& prompt, const std::string&, MessageIcon) override {
    Shown += prompt;
  }
  std::string Shown;

 private:
  Design design_;
};

// The outcome of combination `combination` of `kind` with the first row's text `first` and the
// second row's text `second`.
inline CalculationOutcome RunCalculation(ResultKind kind, int combination, const std::string& first,
                              const std::string& second, const DesignSettings& settings) {
  DesignState state;
  state.Pi = SinglePi();
  ChartlessHost host(settings, state);
  CalculationRequest request;
  request.Kind = kind;
  request.Combination = combination;
  request.InValue[static_cast<std::size_t>(FirstRowBox(kind))] = first;
  request.InValue[static_cast<std::size_t>(SecondRowBox(kind))] = second;
  return CalculateOutcome(request, settings, state, host);
}

inline Review Reviewed(ResultKind kind, int combination, const std::string& first,
                       const std::string& second, const DesignSettings& settings = FixedSettings{},
                       Soil soil = Soil::NotGiven) {
  return ReviewOutcome(RunCalculation(kind, combination, first, second, settings), settings, soil);
}

}  // namespace tilewise::review_fixture
