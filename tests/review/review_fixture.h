// SPDX-License-Identifier: MIT
// Runs one calculation the way the window does (start-up Pi, a chart redraw that refreshes the
// tile lines, the marks' arithmetic: calculation/chartless_host.h) and reviews its outcome.
#pragma once

#include <string>

#include "calculation/calculation.h"
#include "calculation/chartless_host.h"
#include "review/review.h"

namespace tilewise::review_fixture {

// The outcome of combination `combination` of `kind` with the first row's text `first` and the
// second row's text `second`.
inline CalculationOutcome RunCalculation(ResultKind kind, int combination, const std::string& first,
                                         const std::string& second,
                                         const DesignSettings& settings) {
  CalculationRequest request;
  request.Kind = kind;
  request.Combination = combination;
  request.InValue[static_cast<std::size_t>(FirstRowBox(kind))] = first;
  request.InValue[static_cast<std::size_t>(SecondRowBox(kind))] = second;
  return tilewise::RunCalculation(request, settings).Outcome;
}

inline Review Reviewed(ResultKind kind, int combination, const std::string& first,
                       const std::string& second, const DesignSettings& settings = FixedSettings{},
                       Soil soil = Soil::NotGiven) {
  return ReviewOutcome(RunCalculation(kind, combination, first, second, settings), settings, soil);
}

}  // namespace tilewise::review_fixture
