// SPDX-License-Identifier: MIT
// The design chart: slope (%) across, discharge (cfs) up, both logarithmic, with the 14 standard
// tile lines, three velocity curves, the acreage scale and the result marks, drawn on any
// DrawingSurface. Chart x = log10(100 × slope %), y = log10(100 × cfs); the box runs from
// x = log10 5 (0.05 %) to 3 (10 %) and y = 0 (0.01 cfs) to 3 (10 cfs).
#pragma once

#include <functional>
#include <string>

#include "calculation/calculation.h"
#include "chart/surface.h"
#include "hydraulics/design.h"
#include "hydraulics/messages.h"

namespace tilewise {

// The drainage-coefficient line the chart prints, for the settings as they are:
// "Drainage Coefficient: 3/8 in/day", or the Other text as typed.
std::string DrainageCoefficientLine(const DesignSettings& settings);

// The caption of a child label: the tile sizes with an inch mark ('3"' to '42"') and the
// velocities "0.5 f/s", "1.4 f/s", "3.5 f/s".
std::string ChartLabelCaption(LabelGroup group, int index);

// What the chart needs of the platform besides its surface: the message box and the beep, used
// only when a rotated font cannot be released.
struct ChartNotices {
  MessageSink* Messages = nullptr;
  std::function<void()> Beep;
};

// Draws on one surface for the settings and state it is given; holds no drawing state of its own.
class DesignChart {
 public:
  DesignChart(DrawingSurface& surface, const DesignSettings& settings, DesignState& state,
              ChartNotices notices = {});

  // Where the printed drainage-coefficient line comes from (the window's lblDC caption);
  // by default DrainageCoefficientLine of the settings.
  void SetDrainageLineSource(std::function<std::string()> source);

  // Redraws the whole chart from nothing and refreshes TileLineLow/TileLineHigh. May raise
  // ArithmeticFault (a drainage coefficient of 0, an unusable n); what was drawn stays.
  void DrawChart();

  // The result marks, in red, on top of the last redraw.
  void MarkSlope(float percent);
  void MarkDischarge(float cfs);
  void MarkArea(float squareFeet);
  void MarkTileLine(float inch);
  void MarkVelocityLine(float fps);

  DrawingSurface& Surface() { return surface_; }

 private:
  DrawingSurface& surface_;
  const DesignSettings& settings_;
  DesignState& state_;
  ChartNotices notices_;
  std::function<std::string()> drainageLine_;
};

// The CalculationHost of a chart: the drawing operations go to the chart, the messages to sink.
class ChartHost : public CalculationHost {
 public:
  ChartHost(DesignChart& chart, MessageSink& sink) : chart_(chart), sink_(sink) {}
  void DrawChart() override { chart_.DrawChart(); }
  void MarkSlope(float percent) override { chart_.MarkSlope(percent); }
  void MarkDischarge(float cfs) override { chart_.MarkDischarge(cfs); }
  void MarkArea(float squareFeet) override { chart_.MarkArea(squareFeet); }
  void MarkTileLine(float inch) override { chart_.MarkTileLine(inch); }
  void MarkVelocityLine(float fps) override { chart_.MarkVelocityLine(fps); }
  void ShowMessage(const std::string& prompt, const std::string& title, MessageIcon icon) override {
    sink_.ShowMessage(prompt, title, icon);
  }

 private:
  DesignChart& chart_;
  MessageSink& sink_;
};

}  // namespace tilewise
