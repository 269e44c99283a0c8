// SPDX-License-Identifier: MIT
#include "app/cli/cli_session.h"

#include <cmath>
#include <cstdio>

#include "app/cli/cli_options.h"
#include "chart/chart.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise::cli {

Outcome RunDesign(DrawingSurface& surface, const DesignSettings& settings, DesignState& state,
                  const std::optional<CalculationRequest>& request) {
  Outcome out;
  MessageRecorder messages;
  DesignChart chart(surface, settings, state, ChartNotices{&messages, [] {}});
  state.Pi = SinglePi();
  try {
    chart.DrawChart();
  } catch (const ArithmeticFault&) {
    // The window starts with settings that cannot fault; an Other value that cannot be used
    // faults again in the calculation's own redraw, which reports it.
    out.StartupFaulted = true;
  }
  if (request) {
    ChartHost chartHost(chart, messages);
    RecordingHost host(chartHost);
    out.Data = CalculateOutcome(*request, settings, state, host);
    out.Result = out.Data->Text;
    out.Calculated = true;
    out.Calls = host.Calls();
  }
  out.Messages = messages.Messages();
  return out;
}

std::string MessageLine(const RecordedMessage& m) {
  std::string line = m.Title.empty() ? std::string("Tilewise") : m.Title;
  line += ": ";
  // Runs of carriage returns and line feeds (the two between the sentences of the secant
  // message) become one blank.
  bool inBreak = false;
  for (char c : m.Prompt) {
    if (c == '\r' || c == '\n') {
      if (!inBreak) line += ' ';
      inBreak = true;
    } else {
      line += c;
      inBreak = false;
    }
  }
  return line;
}

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

std::string JsonNumber(float v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

namespace {

std::string JsonArray(const std::array<float, kStandardTileCount>& a) {
  std::string s = "[";
  for (std::size_t i = 0; i < a.size(); ++i) s += (i ? "," : "") + JsonNumber(a[i]);
  return s + "]";
}

}  // namespace

std::string OutcomeJson(const CalculationRequest& request, const Outcome& outcome,
                        const DesignState& state, std::string_view more) {
  std::string j = "{";
  j += "\"kind\":" + JsonString(KindName(request.Kind));
  j += ",\"kindIndex\":" + std::to_string(static_cast<int>(request.Kind));
  j += ",\"combination\":" + std::to_string(request.Combination);
  j += ",\"result\":" + (outcome.Result ? JsonString(*outcome.Result) : std::string("null"));
  j += ",\"marks\":[";
  for (std::size_t i = 0; i < outcome.Calls.size(); ++i) {
    const HostCall& c = outcome.Calls[i];
    j += std::string(i ? "," : "") + "{\"op\":" + JsonString(HostOpName(c.Op));
    if (c.Value) j += ",\"value\":" + JsonNumber(*c.Value);
    j += "}";
  }
  j += "],\"messages\":[";
  for (std::size_t i = 0; i < outcome.Messages.size(); ++i) {
    const RecordedMessage& m = outcome.Messages[i];
    j += std::string(i ? "," : "") + "{\"title\":" + JsonString(m.Title) +
         ",\"prompt\":" + JsonString(m.Prompt) +
         ",\"icon\":" + JsonString(m.Icon == MessageIcon::Critical ? "critical" : "exclamation") +
         "}";
  }
  j += "],\"state\":{";
  j += "\"Pi\":" + JsonNumber(state.Pi);
  j += ",\"TileDia\":" + JsonNumber(state.TileDia);
  j += ",\"DrainArea\":" + JsonNumber(state.DrainArea);
  j += ",\"Discharge\":" + JsonNumber(state.Discharge);
  j += ",\"Slope\":" + JsonNumber(state.Slope);
  j += ",\"DrainCoef\":" + JsonNumber(state.DrainCoef);
  j += ",\"Velocity\":" + JsonNumber(state.Velocity);
  j += ",\"TileLineLow\":" + JsonArray(state.TileLineLow);
  j += ",\"TileLineHigh\":" + JsonArray(state.TileLineHigh);
  j += std::string(",\"SolutionFound\":") + (state.SolutionFound ? "true" : "false");
  j += "}";
  j += more;
  j += "}";
  return j;
}

}  // namespace tilewise::cli
