// SPDX-License-Identifier: MIT
// A chart as plain data: the settings it is drawn for and the result marks on it, in the order
// a calculation made them. Any surface can draw it again later (an export, a print, a report)
// without running the calculation or touching the window's state.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculation/calculation.h"
#include "chart/surface.h"
#include "hydraulics/design.h"

namespace tilewise {

enum class MarkKind { Slope, Discharge, Area, TileLine, VelocityLine };

// One result mark with the value its call took: Slope in percent, Discharge in cfs, Area in
// ft², TileLine in inch, VelocityLine in ft/s (MarkTileLine 12 for a 12 inch tile).
struct ChartMark {
  MarkKind Kind = MarkKind::Slope;
  float Value = 0;
  friend bool operator==(const ChartMark&, const ChartMark&) = default;
};

struct ChartPicture {
  FixedSettings Settings;
  // The printed drainage-coefficient line when it is not the settings' own (the window's lblDC).
  std::optional<std::string> DrainageLine;
  // The drainage coefficient in in/day the area marks convert with (0.375 at 3/8).
  float DrainCoef = 0;
  std::vector<ChartMark> Marks;
};

// The settings as they read now, as a plain value (the window's controls at this moment).
FixedSettings SnapshotSettings(const DesignSettings& settings);

// Redraws the chart of picture on surface from nothing, then draws its marks in order. Uses a
// state of its own (Pi = SinglePi()), so no caller's state changes. An ArithmeticFault of the
// drawing passes through (an Other n of 0, a coefficient of 0), leaving what was drawn.
void DrawPicture(DrawingSurface& surface, const ChartPicture& picture);

// A calculation host that keeps the picture of what it forwards to next: each DrawChart takes a
// fresh copy of the settings and forgets the marks; each mark that next draws without a fault
// is added with the state's DrainCoef of that moment. Messages go straight to next.
class PictureRecorder final : public CalculationHost {
 public:
  // drainageLine, when set, gives the printed coefficient line at each DrawChart.
  PictureRecorder(CalculationHost& next, const DesignSettings& settings, const DesignState& state,
                  std::function<std::string()> drainageLine = {});

  void DrawChart() override;
  void MarkSlope(float percent) override;
  void MarkDischarge(float cfs) override;
  void MarkArea(float squareFeet) override;
  void MarkTileLine(float inch) override;
  void MarkVelocityLine(float fps) override;
  void ShowMessage(const std::string& prompt, const std::string& title, MessageIcon icon) override;

  const ChartPicture& Picture() const { return picture_; }
  // Records a redraw as DrawChart does without drawing: for a chart whose drawing was kept.
  void RecordRedraw();

 private:
  void Add(MarkKind kind, float value);

  CalculationHost& next_;
  const DesignSettings& settings_;
  const DesignState& state_;
  std::function<std::string()> drainageLine_;
  ChartPicture picture_;
};

}  // namespace tilewise
