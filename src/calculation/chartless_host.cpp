// SPDX-License-Identifier: MIT
#include "calculation/chartless_host.h"

#include <algorithm>
#include <utility>

#include "hydraulics/chart_geometry.h"
#include "hydraulics/numbers.h"

namespace tilewise {

ChartlessHost::ChartlessHost(const DesignSettings& settings, DesignState& state, MessageSink& sink)
    : settings_(&settings), state_(&state), sink_(sink) {}

void ChartlessHost::Use(const DesignSettings& settings, DesignState& state) {
  settings_ = &settings;
  state_ = &state;
}

ChartlessHost::Key ChartlessHost::CurrentKey() const {
  const DesignSettings& s = *settings_;
  return Key{s.CurrentMaterial(),      s.OtherNText(),          s.CurrentDrainageChoice(),
             s.OtherCoefficientText(), s.SedimentPercentText(), state_->Pi};
}

void ChartlessHost::DrawChart() {
  Key key = CurrentKey();
  auto it = std::find_if(remembered_.begin(), remembered_.end(),
                         [&](const Refresh& r) { return r.Settings == key; });
  if (it == remembered_.end()) {
    Refresh r{std::move(key), {}, {}, std::nullopt, {}};
    try {
      RefreshChartLines(Design{*settings_, *state_});
    } catch (const ArithmeticFault& fault) {
      r.Fault = fault.Kind();
      r.FaultText = fault.what();
    }
    r.Low = state_->TileLineLow;
    r.High = state_->TileLineHigh;
    ++refreshes_;
    if (remembered_.size() == kRemembered) remembered_.pop_back();
    remembered_.insert(remembered_.begin(), std::move(r));
  } else {
    ++reuses_;
    // The settings used last are the likeliest next: keep them in front.
    std::rotate(remembered_.begin(), it, it + 1);
    state_->TileLineLow = remembered_.front().Low;
    state_->TileLineHigh = remembered_.front().High;
  }
  const Refresh& r = remembered_.front();
  if (r.Fault) throw ArithmeticFault(*r.Fault, r.FaultText);
}

void ChartlessHost::MarkSlope(float percent) { SlopeMarkX(percent); }

void ChartlessHost::MarkDischarge(float cfs) { DischargeMarkY(cfs); }

void ChartlessHost::MarkArea(float squareFeet) { AreaMarkY(squareFeet, state_->DrainCoef); }

void ChartlessHost::MarkTileLine(float inch) { TileMarkLine(inch, Design{*settings_, *state_}); }

void ChartlessHost::MarkVelocityLine(float fps) {
  const MarkedCurve curve = VelocityMarkCurve(fps, Design{*settings_, *state_});
  TraceVelocityCurve(curve.Points, curve.M0, [](const ChartPiece&) {});
}

void ChartlessHost::ShowMessage(const std::string& prompt, const std::string& title,
                                MessageIcon icon) {
  sink_.ShowMessage(prompt, title, icon);
}

CalculationRun RunCalculation(const CalculationRequest& request, const DesignSettings& settings) {
  CalculationRun run;
  run.State.Pi = SinglePi();
  MessageRecorder messages;
  ChartlessHost host(settings, run.State, messages);
  run.Outcome = CalculateOutcome(request, settings, run.State, host);
  run.Messages = messages.Take();
  return run;
}

}  // namespace tilewise
