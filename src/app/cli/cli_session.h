// SPDX-License-Identifier: MIT
// One run of the program without a window: the start-up the window makes, then one Calculate
// on a chart over the given surface, with every host call and message recorded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/cli/recording_host.h"
#include "calculation/calculation.h"
#include "chart/surface.h"
#include "hydraulics/design.h"

namespace tilewise::cli {

struct Outcome {
  bool StartupFaulted = false;  // the first chart drawing faulted (an unusable n or coefficient)
  bool Calculated = false;      // a request was run
  std::optional<std::string> Result;  // nothing after a fault
  std::optional<CalculationOutcome> Data;  // the calculation's outcome as numbers, when run
  std::vector<HostCall> Calls;        // the calculation's host calls, DrawChart first
  std::vector<RecordedMessage> Messages;
};

// Sets Pi = SinglePi() and draws the chart once, as the window does at start-up; a fault there
// is only noted, since the calculation's own redraw meets it again. Then, when request is given,
// runs Calculate through a RecordingHost over a ChartHost on surface. state is left as the run
// left it.
Outcome RunDesign(DrawingSurface& surface, const DesignSettings& settings, DesignState& state,
                  const std::optional<CalculationRequest>& request);

// A message on one line, "TITLE: PROMPT"; the line breaks of a prompt become blanks ("Secant
// result: No Tile in range ... is found. Please check your input data."). An empty title is the
// program's own, "Tilewise".
std::string MessageLine(const RecordedMessage& m);

// The JSON object of --json: kind, combination, result (null after a fault), marks, messages,
// state, then the members in `more` (written as ',"key":value...'). Single-precision numbers are
// written with 9 significant digits.
std::string OutcomeJson(const CalculationRequest& request, const Outcome& outcome,
                        const DesignState& state, std::string_view more = {});

// s as a JSON string literal, quotes included.
std::string JsonString(std::string_view s);
// v with 9 significant digits ('12', '0.100000001'); null if not finite.
std::string JsonNumber(float v);

}  // namespace tilewise::cli
