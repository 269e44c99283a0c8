// SPDX-License-Identifier: MIT
#include "window/calculator/review_notes.h"

#include <charconv>
#include <string>

#include "review/review_json.h"

namespace tilewise {

namespace {

constexpr double kMetresPerFoot = 0.3048;

std::string Sig(double v) { return Significant(v); }

std::string Join(const std::vector<std::string>& parts, const std::string& between) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

// "12 in (305 mm)", or "12 in" without the millimetres.
std::string Inches(double inch, std::optional<double> mm = std::nullopt) {
  std::string s = Sig(inch) + " in";
  if (mm) s += " (" + Sig(*mm) + " mm)";
  return s;
}

std::string SummaryTip(const Review& r) {
  std::vector<std::string> tip;
  if (r.Tile.Mm) tip.push_back("Tile: " + Sig(*r.Tile.Mm) + " mm");
  if (r.CapacityLPerS) tip.push_back("Capacity: " + Sig(*r.CapacityLPerS) + " L/s");
  if (r.VelocityFullMPerS)
    tip.push_back("Full-flow velocity: " + Sig(*r.VelocityFullMPerS) + " m/s");
  if (r.DesignFlowLPerS) tip.push_back("Design flow: " + Sig(*r.DesignFlowLPerS) + " L/s");
  if (r.AreaDrainedAcre && r.AreaDrainedHa)
    tip.push_back("Area the tile drains flowing full: " + Sig(*r.AreaDrainedAcre) +
                  " acre = " + Sig(*r.AreaDrainedHa) + " ha");
  if (r.CoefficientInPerDay && r.CoefficientMmPerDay)
    tip.push_back("Drainage coefficient: " + Sig(*r.CoefficientInPerDay) +
                  " in/day = " + Sig(*r.CoefficientMmPerDay) + " mm/day");
  return Join(tip, "\n");
}

std::optional<NoteText> TileLine(const Review& r) {
  const TileReview& t = r.Tile;
  if (r.Kind == ResultKind::TileSize && t.RequiredInch) {
    std::string s = "Required diameter " + Inches(*t.RequiredInch);
    if (t.StandardInch) s += "; standard size " + Inches(*t.StandardInch);
    if (t.NextInch) s += ", next size up " + Inches(*t.NextInch);
    return NoteText{NoteKind::Detail, s,
                    "Required diameter: " + Sig(*t.RequiredInch * 25.4) + " mm", false};
  }
  if (t.Inch && t.StandardInch && r.Kind == ResultKind::Velocity) {
    return NoteText{NoteKind::Detail,
                    "The diameter that carries the flow: " + Inches(*t.Inch, t.Mm) +
                        "; the smallest standard size that holds it: " + Inches(*t.StandardInch),
                    std::string(), false};
  }
  return std::nullopt;
}

std::optional<NoteText> GradeLine(const Review& r) {
  if (!r.MinSlopePercentFor0_5 && !r.MinSlopePercentFor1_4 && !r.MaxSlopePercent)
    return std::nullopt;
  std::vector<std::string> least;
  if (r.MinSlopePercentFor0_5) least.push_back(Sig(*r.MinSlopePercentFor0_5) + " % for 0.5 ft/s");
  if (r.MinSlopePercentFor1_4) least.push_back(Sig(*r.MinSlopePercentFor1_4) + " % for 1.4 ft/s");
  const double most = MaxVelocityFps(r.Soil);
  std::vector<std::string> parts;
  if (!least.empty()) parts.push_back("at least " + Join(least, ", "));
  if (r.MaxSlopePercent)
    parts.push_back(
        "at most " + Sig(*r.MaxSlopePercent) + " % within " + Sig(most) + " ft/s (" +
        (r.Soil == Soil::NotGiven ? std::string("no soil given") : std::string(SoilName(r.Soil))) +
        ")");
  return NoteText{NoteKind::Detail, "Grades for this tile: " + Join(parts, "; "),
                  "0.5 ft/s = " + Sig(kSettlingVelocityFps * kMetresPerFoot) +
                      " m/s, 1.4 ft/s = " + Sig(kSiltVelocityFps * kMetresPerFoot) + " m/s, " +
                      Sig(most) + " ft/s = " + Sig(most * kMetresPerFoot) + " m/s",
                  false};
}

std::optional<NoteText> SedimentLine(const Review& r) {
  if (!r.SedimentPercent || *r.SedimentPercent <= 0) return std::nullopt;
  std::string s = "Sediment " + Sig(*r.SedimentPercent) + " %";
  if (r.SedimentInch) s += " = " + Inches(*r.SedimentInch, r.SedimentMm);
  if (r.CapacityLostPercent)
    s += ": " + Sig(*r.CapacityLostPercent) + " % of the clean tile's capacity lost";
  return NoteText{NoteKind::Detail, s, std::string(), false};
}

// The digits a result text shows from its first non-zero one: '0.00' none, '0.2' one, '54.7'
// three.
int SignificantDigits(const std::string& text) {
  int n = 0;
  bool started = false;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    started = started || c != '0';
    if (started) ++n;
  }
  return n;
}

// The number a plain decimal text holds, whatever the C locale; 0 when it holds none.
double PlainValue(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first != last && (*first == ' ' || *first == '+')) ++first;
  double v = 0;
  std::from_chars(first, last, v);
  return v;
}

}  // namespace

std::vector<NoteText> ReviewLines(const Review& r) {
  std::vector<NoteText> lines;
  lines.push_back({NoteKind::Summary, SummaryLine(r), SummaryTip(r), false});
  for (auto line : {TileLine(r), GradeLine(r), SedimentLine(r)})
    if (line) lines.push_back(std::move(*line));
  for (const Check& c : r.Checks)
    lines.push_back({c.Severity == Severity::Warning ? NoteKind::Warning : NoteKind::Note, c.Text,
                     std::string(), false});
  return lines;
}

std::optional<NoteText> MoreDigitsLine(const CalculationOutcome& outcome) {
  if (!outcome.Value || !outcome.Text || outcome.Kind == ResultKind::TileSize) return std::nullopt;
  const double v = *outcome.Value;
  if (v == 0 || SignificantDigits(*outcome.Text) >= 2) return std::nullopt;
  const std::string digits = Significant(v);
  if (PlainValue(digits) == PlainValue(*outcome.Text)) return std::nullopt;
  return NoteText{NoteKind::Detail,
                  std::string(ResultKindCaption(outcome.Kind)) +
                      " to three significant digits: " + digits + " " + ResultUnit(outcome.Kind),
                  std::string(), false};
}

}  // namespace tilewise
