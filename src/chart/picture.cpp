// SPDX-License-Identifier: MIT
#include "chart/picture.h"

#include <utility>

#include "chart/chart.h"
#include "hydraulics/numbers.h"

namespace tilewise {

FixedSettings SnapshotSettings(const DesignSettings& settings) {
  FixedSettings s;
  s.Mat = settings.CurrentMaterial();
  s.OtherN = settings.OtherNText();
  s.Choice = settings.CurrentDrainageChoice();
  s.OtherCoefficient = settings.OtherCoefficientText();
  s.SedimentPercent = settings.SedimentPercentText();
  return s;
}

void DrawPicture(DrawingSurface& surface, const ChartPicture& picture) {
  DesignState state;
  state.Pi = SinglePi();
  state.DrainCoef = picture.DrainCoef;
  DesignChart chart(surface, picture.Settings, state);
  if (picture.DrainageLine) {
    chart.SetDrainageLineSource([line = *picture.DrainageLine] { return line; });
  }
  chart.DrawChart();
  for (const ChartMark& m : picture.Marks) {
    switch (m.Kind) {
      case MarkKind::Slope:
        chart.MarkSlope(m.Value);
        break;
      case MarkKind::Discharge:
        chart.MarkDischarge(m.Value);
        break;
      case MarkKind::Area:
        chart.MarkArea(m.Value);
        break;
      case MarkKind::TileLine:
        chart.MarkTileLine(m.Value);
        break;
      case MarkKind::VelocityLine:
        chart.MarkVelocityLine(m.Value);
        break;
    }
  }
}

PictureRecorder::PictureRecorder(CalculationHost& next, const DesignSettings& settings,
                                 const DesignState& state,
                                 std::function<std::string()> drainageLine)
    : next_(next), settings_(settings), state_(state), drainageLine_(std::move(drainageLine)) {
  picture_.Settings = SnapshotSettings(settings_);
}

void PictureRecorder::DrawChart() {
  RecordRedraw();
  next_.DrawChart();
}

void PictureRecorder::RecordRedraw() {
  picture_.Settings = SnapshotSettings(settings_);
  picture_.DrainageLine.reset();
  if (drainageLine_) picture_.DrainageLine = drainageLine_();
  picture_.DrainCoef = state_.DrainCoef;
  picture_.Marks.clear();
}

// A mark joins the picture only once it is drawn: one that faults drew nothing to keep.
void PictureRecorder::Add(MarkKind kind, float value) {
  picture_.DrainCoef = state_.DrainCoef;
  picture_.Marks.push_back({kind, value});
}

void PictureRecorder::MarkSlope(float percent) {
  next_.MarkSlope(percent);
  Add(MarkKind::Slope, percent);
}

void PictureRecorder::MarkDischarge(float cfs) {
  next_.MarkDischarge(cfs);
  Add(MarkKind::Discharge, cfs);
}

void PictureRecorder::MarkArea(float squareFeet) {
  next_.MarkArea(squareFeet);
  Add(MarkKind::Area, squareFeet);
}

void PictureRecorder::MarkTileLine(float inch) {
  next_.MarkTileLine(inch);
  Add(MarkKind::TileLine, inch);
}

void PictureRecorder::MarkVelocityLine(float fps) {
  next_.MarkVelocityLine(fps);
  Add(MarkKind::VelocityLine, fps);
}

void PictureRecorder::ShowMessage(const std::string& prompt, const std::string& title,
                                  MessageIcon icon) {
  next_.ShowMessage(prompt, title, icon);
}

}  // namespace tilewise
