// SPDX-License-Identifier: MIT
#include "app/cli/recording_host.h"

namespace tilewise::cli {

const char* HostOpName(HostOp op) {
  switch (op) {
    case HostOp::DrawChart:
      return "DrawChart";
    case HostOp::MarkSlope:
      return "MarkSlope";
    case HostOp::MarkDischarge:
      return "MarkDischarge";
    case HostOp::MarkArea:
      return "MarkArea";
    case HostOp::MarkTileLine:
      return "MarkTileLine";
    case HostOp::MarkVelocityLine:
      return "MarkVelocityLine";
  }
  return "?";
}

// Each call is written down before it is forwarded, so the record shows the call that faulted.
void RecordingHost::DrawChart() {
  calls_.push_back({HostOp::DrawChart, std::nullopt});
  next_.DrawChart();
}

void RecordingHost::MarkSlope(float percent) {
  calls_.push_back({HostOp::MarkSlope, percent});
  next_.MarkSlope(percent);
}

void RecordingHost::MarkDischarge(float cfs) {
  calls_.push_back({HostOp::MarkDischarge, cfs});
  next_.MarkDischarge(cfs);
}

void RecordingHost::MarkArea(float squareFeet) {
  calls_.push_back({HostOp::MarkArea, squareFeet});
  next_.MarkArea(squareFeet);
}

void RecordingHost::MarkTileLine(float inch) {
  calls_.push_back({HostOp::MarkTileLine, inch});
  next_.MarkTileLine(inch);
}

void RecordingHost::MarkVelocityLine(float fps) {
  calls_.push_back({HostOp::MarkVelocityLine, fps});
  next_.MarkVelocityLine(fps);
}

void RecordingHost::ShowMessage(const std::string& prompt, const std::string& title,
                                MessageIcon icon) {
  next_.ShowMessage(prompt, title, icon);
}

}  // namespace tilewise::cli
