// SPDX-License-Identifier: MIT
#include "window/calculator/review_lines.h"

#include <QStringList>
#include <string>

#include "review/review_json.h"

namespace tilewise {

namespace {

constexpr double kMetresPerFoot = 0.3048;

QString Sig(double v) { return QString::fromStdString(Significant(v)); }

// "12 in (305 mm)", or "12 in" without the millimetres.
QString Inches(double inch, std::optional<double> mm = std::nullopt) {
  QString s = Sig(inch) + QStringLiteral(" in");
  if (mm) s += QStringLiteral(" (%1 mm)").arg(Sig(*mm));
  return s;
}

QString SummaryTip(const Review& r) {
  QStringList tip;
  if (r.Tile.Mm) tip << QStringLiteral("Tile: %1 mm").arg(Sig(*r.Tile.Mm));
  if (r.CapacityLPerS) tip << QStringLiteral("Capacity: %1 L/s").arg(Sig(*r.CapacityLPerS));
  if (r.VelocityFullMPerS)
    tip << QStringLiteral("Full-flow velocity: %1 m/s").arg(Sig(*r.VelocityFullMPerS));
  if (r.DesignFlowLPerS) tip << QStringLiteral("Design flow: %1 L/s").arg(Sig(*r.DesignFlowLPerS));
  if (r.AreaDrainedAcre && r.AreaDrainedHa)
    tip << QStringLiteral("Area the tile drains flowing full: %1 acre = %2 ha")
               .arg(Sig(*r.AreaDrainedAcre), Sig(*r.AreaDrainedHa));
  if (r.CoefficientInPerDay && r.CoefficientMmPerDay)
    tip << QStringLiteral("Drainage coefficient: %1 in/day = %2 mm/day")
               .arg(Sig(*r.CoefficientInPerDay), Sig(*r.CoefficientMmPerDay));
  return tip.join(QLatin1Char('\n'));
}

std::optional<NoteLine> TileLine(const Review& r) {
  const TileReview& t = r.Tile;
  if (r.Kind == ResultKind::TileSize && t.RequiredInch) {
    QString s = QStringLiteral("Required diameter %1").arg(Inches(*t.RequiredInch));
    if (t.StandardInch) s += QStringLiteral("; standard size %1").arg(Inches(*t.StandardInch));
    if (t.NextInch) s += QStringLiteral(", next size up %1").arg(Inches(*t.NextInch));
    return NoteLine{NoteKind::Detail, s,
                    QStringLiteral("Required diameter: %1 mm").arg(Sig(*t.RequiredInch * 25.4)),
                    false};
  }
  if (t.Inch && t.StandardInch && r.Kind == ResultKind::Velocity) {
    return NoteLine{NoteKind::Detail,
                    QStringLiteral("The diameter that carries the flow: %1; the smallest standard "
                                   "size that holds it: %2")
                        .arg(Inches(*t.Inch, t.Mm), Inches(*t.StandardInch)),
                    QString(), false};
  }
  return std::nullopt;
}

std::optional<NoteLine> GradeLine(const Review& r) {
  if (!r.MinSlopePercentFor0_5 && !r.MinSlopePercentFor1_4 && !r.MaxSlopePercent)
    return std::nullopt;
  QStringList least;
  if (r.MinSlopePercentFor0_5)
    least << QStringLiteral("%1 % for 0.5 ft/s").arg(Sig(*r.MinSlopePercentFor0_5));
  if (r.MinSlopePercentFor1_4)
    least << QStringLiteral("%1 % for 1.4 ft/s").arg(Sig(*r.MinSlopePercentFor1_4));
  const double most = MaxVelocityFps(r.Soil);
  QStringList parts;
  if (!least.isEmpty()) parts << QStringLiteral("at least ") + least.join(QStringLiteral(", "));
  if (r.MaxSlopePercent)
    parts << QStringLiteral("at most %1 % within %2 ft/s (%3)")
                 .arg(Sig(*r.MaxSlopePercent), Sig(most),
                      r.Soil == Soil::NotGiven ? QStringLiteral("no soil given")
                                               : QString::fromLatin1(SoilName(r.Soil)));
  return NoteLine{
      NoteKind::Detail, QStringLiteral("Grades for this tile: ") + parts.join(QStringLiteral("; ")),
      QStringLiteral("0.5 ft/s = %1 m/s, 1.4 ft/s = %2 m/s, %3 ft/s = %4 m/s")
          .arg(Sig(kSettlingVelocityFps * kMetresPerFoot), Sig(kSiltVelocityFps * kMetresPerFoot),
               Sig(most), Sig(most * kMetresPerFoot)),
      false};
}

std::optional<NoteLine> SedimentLine(const Review& r) {
  if (!r.SedimentPercent || *r.SedimentPercent <= 0) return std::nullopt;
  QString s = QStringLiteral("Sediment %1 %").arg(Sig(*r.SedimentPercent));
  if (r.SedimentInch) s += QStringLiteral(" = ") + Inches(*r.SedimentInch, r.SedimentMm);
  if (r.CapacityLostPercent)
    s +=
        QStringLiteral(": %1 % of the clean tile's capacity lost").arg(Sig(*r.CapacityLostPercent));
  return NoteLine{NoteKind::Detail, s, QString(), false};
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

}  // namespace

std::vector<NoteLine> ReviewLines(const Review& r) {
  std::vector<NoteLine> lines;
  lines.push_back(
      {NoteKind::Summary, QString::fromStdString(SummaryLine(r)), SummaryTip(r), false});
  for (auto line : {TileLine(r), GradeLine(r), SedimentLine(r)})
    if (line) lines.push_back(std::move(*line));
  for (const Check& c : r.Checks)
    lines.push_back({c.Severity == Severity::Warning ? NoteKind::Warning : NoteKind::Note,
                     QString::fromStdString(c.Text), QString(), false});
  return lines;
}

std::optional<NoteLine> MoreDigitsLine(const CalculationOutcome& outcome) {
  if (!outcome.Value || !outcome.Text || outcome.Kind == ResultKind::TileSize) return std::nullopt;
  const double v = *outcome.Value;
  if (v == 0 || SignificantDigits(*outcome.Text) >= 2) return std::nullopt;
  const std::string digits = Significant(v);
  if (QString::fromStdString(digits).toDouble() == QString::fromStdString(*outcome.Text).toDouble())
    return std::nullopt;
  return NoteLine{
      NoteKind::Detail,
      QStringLiteral("%1 to three significant digits: %2 %3")
          .arg(QString::fromLatin1(ResultKindCaption(outcome.Kind)), QString::fromStdString(digits),
               QString::fromLatin1(ResultUnit(outcome.Kind))),
      QString(), false};
}

}  // namespace tilewise
