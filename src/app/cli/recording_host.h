// SPDX-License-Identifier: MIT
// A calculation host that writes down what a calculation asks of the window: every chart call
// in order (then handed on to the real chart host, so faults and tile-line heights come from the
// chart code itself), and every message instead of a dialog.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calculation/calculation.h"
#include "hydraulics/messages.h"

namespace tilewise::cli {

using tilewise::MessageRecorder;
using tilewise::RecordedMessage;

enum class HostOp { DrawChart, MarkSlope, MarkDischarge, MarkArea, MarkTileLine, MarkVelocityLine };
// "DrawChart", "MarkSlope", ...
const char* HostOpName(HostOp op);

// One call of the host: DrawChart has no value, a mark its argument (MarkTileLine 12 for a
// 12 inch tile, MarkSlope 0.1 for 0.1 %).
struct HostCall {
  HostOp Op = HostOp::DrawChart;
  std::optional<float> Value;
};

// Records each call, then forwards it to next (a call that faults is recorded too, since it was
// made). Messages go straight to next.
class RecordingHost final : public CalculationHost {
 public:
  explicit RecordingHost(CalculationHost& next) : next_(next) {}

  void DrawChart() override;
  void MarkSlope(float percent) override;
  void MarkDischarge(float cfs) override;
  void MarkArea(float squareFeet) override;
  void MarkTileLine(float inch) override;
  void MarkVelocityLine(float fps) override;
  void ShowMessage(const std::string& prompt, const std::string& title, MessageIcon icon) override;

  const std::vector<HostCall>& Calls() const { return calls_; }

 private:
  CalculationHost& next_;
  std::vector<HostCall> calls_;
};

}  // namespace tilewise::cli
