// SPDX-License-Identifier: MIT
// A calculation host that draws nothing. Its DrawChart refreshes TileLineLow/TileLineHigh as a
// chart redraw does, and its marks compute what the chart's marks compute, with the chart's own
// arithmetic (hydraulics/chart_geometry.h): the same tile lines bit for bit, and a fault
// exactly where the drawing would fault (`discharge tile=12 slope=0.1 --dc other --dc-value 0`
// faults in the acreage scale, before the calculation has read a box).
//
// The refresh depends only on the settings, so it is done once per settings: the results of
// the last few settings are kept (the tile lines, or the fault with the lines it left) and a
// redraw for settings seen before copies them. Every state a calculation starts from should be
// a fresh one (Pi set) for that copy to equal what a redraw would leave after a fault.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "calculation/calculation.h"
#include "hydraulics/design.h"
#include "hydraulics/fault.h"
#include "hydraulics/messages.h"

namespace tilewise {

class ChartlessHost final : public CalculationHost {
 public:
  // Settings and state are read at each call, as a chart reads its own; messages go to sink.
  ChartlessHost(const DesignSettings& settings, DesignState& state, MessageSink& sink);

  // Which settings and state the next calls use.
  void Use(const DesignSettings& settings, DesignState& state);

  void DrawChart() override;
  void MarkSlope(float percent) override;
  void MarkDischarge(float cfs) override;
  void MarkArea(float squareFeet) override;
  void MarkTileLine(float inch) override;
  void MarkVelocityLine(float fps) override;
  void ShowMessage(const std::string& prompt, const std::string& title, MessageIcon icon) override;

  // How many redraws computed the lines, and how many copied them.
  std::size_t Refreshes() const { return refreshes_; }
  std::size_t Reuses() const { return reuses_; }

  // How many settings are remembered.
  static constexpr std::size_t kRemembered = 8;

 private:
  struct Key {
    Material Mat;
    std::string OtherN;
    DrainageChoice Choice;
    std::string OtherCoefficient;
    std::string SedimentPercent;
    float Pi;
    bool operator==(const Key&) const = default;
  };
  struct Refresh {
    Key Settings;
    std::array<float, kStandardTileCount> Low{};
    std::array<float, kStandardTileCount> High{};
    std::optional<FaultKind> Fault;
    std::string FaultText;
  };

  Key CurrentKey() const;

  const DesignSettings* settings_;
  DesignState* state_;
  MessageSink& sink_;
  std::vector<Refresh> remembered_;  // most recent first
  std::size_t refreshes_ = 0;
  std::size_t reuses_ = 0;
};

// One calculation run without a window, from a fresh state as the window starts with (only Pi
// set): the outcome, the state it left and the messages it would have shown.
struct CalculationRun {
  CalculationOutcome Outcome;
  DesignState State;
  std::vector<RecordedMessage> Messages;
};
// Runs request with settings on a ChartlessHost: the chart's own arithmetic for the redraws and
// the marks, so the tile lines and every fault are those of the window.
CalculationRun RunCalculation(const CalculationRequest& request, const DesignSettings& settings);

}  // namespace tilewise
