// SPDX-License-Identifier: MIT
#include "render/system_report.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "chart/qt/image_file.h"
#include "hydraulics/names.h"
#include "hydraulics/numbers.h"
#include "render/report_flow.h"
#include "review/review.h"
#include "units/units.h"
#include "units/units_text.h"

namespace tilewise {

namespace {

using system::SegmentResult;
using system::System;
using system::SystemResults;

QString Q(const std::string& s) { return QString::fromStdString(s); }
using flow::Face;
using flow::Fixed;
template <typename T>
QString Known(const std::optional<T>& v, int decimals) {
  return v ? Fixed(static_cast<double>(*v), decimals) : QStringLiteral("-");
}
template <typename T>
QString Given(const std::optional<T>& v) {
  return v ? ShownNumber(static_cast<double>(*v)) : QString();
}

// The computed columns a main's section shows too.
constexpr std::pair<int, flow::Figure> kFigures[] = {
    {ScTotalArea, flow::Figure::TotalArea},    {ScFlow, flow::Figure::Flow},
    {ScRequired, flow::Figure::Required},      {ScSize, flow::Figure::Size},
    {ScCapacity, flow::Figure::Capacity},      {ScUsed, flow::Figure::Used},
    {ScVelocity, flow::Figure::Velocity},      {ScInvertUpper, flow::Figure::InvertUpper},
    {ScInvertLower, flow::Figure::InvertLower}};

constexpr flow::ColumnHeading kHeadings[SystemColumnCount] = {
    {"Segment", "The segment's id, unique in the system"},
    {"Line", "The line it belongs to"},
    {"Kind", "lateral, submain or main"},
    {"From", "The node at its upper end"},
    {"To", "The node it flows into"},
    {"Length ft", "Its length, ft; empty: from the coordinates of its nodes"},
    {"Area acre", "The area it drains itself, acre"},
    {"Spacing ft", "The width of the strip it drains along its length, ft"},
    {"Slope set %", "A given slope, percent; empty: from the burying"},
    {"Size set in", "A size set by hand, inch; empty: sized by the flow"},
    {"Total acre", "The area drained at its lower end: its own and everything above"},
    {"Flow cfs", "Design flow: the coefficient's flow for the total area plus the inflows"},
    {"Slope %", "The slope it is laid at, percent"},
    {"Required in", "The diameter that carries exactly the design flow, inch"},
    {"Size in", "The size laid, inch; never smaller than what flows into it"},
    {"Capacity cfs", "What the size laid carries flowing full at its slope, cfs"},
    {"Used %", "The design flow's share of the capacity, percent"},
    {"Velocity ft/s", "Full-flow velocity of the size laid, ft/s"},
    {"Upper invert ft", "Invert elevation at its upper end, ft"},
    {"Lower invert ft", "Invert elevation at its lower end, ft"},
    {"Cover ft", "The least ground-to-crown cover along it, ft"},
    {"Depth ft", "The greatest ground-to-invert depth along it, ft"},
    {"Intensity in/day",
     "The drainage intensity its soil gives at its spacing, in/day; a lateral with a spacing "
     "design"},
};

constexpr double kBodySize = 9, kTableSize = 5.6, kCellPad = 1.6;

// Points; 0.6 in margins.
flow::PageStyle Style() {
  flow::PageStyle s;
  s.Margin = 43;
  s.TitleSize = 16;
  s.BodySize = kBodySize;
  s.SubheadingSize = 11;
  s.TableSize = kTableSize;
  s.CellPad = kCellPad;
  s.Rule = QColor(150, 150, 150);
  s.Shade = QColor(232, 232, 232);
  return s;
}
const QColor kInk(0, 0, 0);

std::string LineOf(const SystemCheckGroup& g) {
  return std::string(SeverityWord(g.Level)) + (g.Segments.empty() ? "" : ", " + g.Segments) + ": " +
         g.Text;
}

}  // namespace

namespace {

// The unit each column's number carries.
units::Quantity ColumnQuantity(int column) {
  using units::Quantity;
  switch (column) {
    case ScLength:
    case ScSpacing:
    case ScInvertUpper:
    case ScInvertLower:
    case ScCover:
    case ScDepth:
      return Quantity::Length;
    case ScArea:
    case ScTotalArea:
      return Quantity::Area;
    case ScFlow:
    case ScCapacity:
      return Quantity::Flow;
    case ScSizePinned:
    case ScRequired:
    case ScSize:
      return Quantity::Diameter;
    case ScVelocity:
      return Quantity::Velocity;
    case ScIntensity:
      return Quantity::Coefficient;
    default:
      return Quantity::None;
  }
}

const catalog::Catalog* PipesOf(const System& s) {
  return s.Pipes && !s.Pipes->CalculatorRule ? &*s.Pipes : nullptr;
}

// The US unit words of the headings and tips, and their SI ones.
QString InSi(QString text) {
  static const std::pair<const char*, const char*> kWords[] = {
      {" ft/s", " m/s"}, {" ft", " m"},          {" acre", " ha"}, {" cfs", " L/s"},
      {" inch", " mm"},  {" in/day", " mm/day"}, {" in", " mm"}};
  for (const auto& [us, si] : kWords) {
    const QString from = QString::fromLatin1(us);
    // Whole words only: "ft" ends the text or comes before a space, a comma or a semicolon.
    for (qsizetype at = text.indexOf(from); at >= 0; at = text.indexOf(from, at + 1)) {
      const qsizetype end = at + from.size();
      if (end < text.size() && text[end] != QLatin1Char(' ') && text[end] != QLatin1Char(',') &&
          text[end] != QLatin1Char(';'))
        continue;
      text.replace(at, from.size(), QString::fromLatin1(si));
    }
  }
  return text;
}

}  // namespace

QString SystemHeading(const System& s, int column) {
  if (column == ScSize && PipesOf(s)) return QStringLiteral("Pipe size");
  if (s.Units != units::System::Si || ColumnQuantity(column) == units::Quantity::None)
    return SystemHeading(column);
  return InSi(SystemHeading(column));
}

QString SystemHeadingTip(const System& s, int column) {
  if (s.Units != units::System::Si) return SystemHeadingTip(column);
  return InSi(SystemHeadingTip(column));
}

QString SystemHeading(int column) { return flow::HeadingText(kHeadings, column); }
QString SystemHeadingTip(int column) { return flow::HeadingTip(kHeadings, column); }

namespace {

// A cell of a system in SI: a typed value converted exactly and kept to 12 digits, a computed
// one at about the US resolution (0.01 ha, 0.01 L/s, 0.1 mm, 0.001 m, 0.001 m/s); empty when
// the column carries no unit.
QString SiCell(const System& s, const SystemResults& r, std::size_t segment, int column) {
  const units::Quantity q = ColumnQuantity(column);
  const auto typed = [q](const std::optional<double>& v) {
    return v ? ShownNumber(units::Tidy(units::ToSi(q, *v))) : QString();
  };
  const system::Segment& seg = s.Segments[segment];
  switch (column) {
    case ScLength:
      return typed(seg.LengthFt);
    case ScArea:
      return typed(seg.AreaAcre);
    case ScSpacing:
      return typed(seg.SpacingFt);
    case ScSizePinned:
      return typed(seg.SizeIn);
    default:
      break;
  }
  if (r.Refused || segment >= r.Segments.size()) return QString();
  const SegmentResult& x = r.Segments[segment];
  const auto computed = [q](const auto& v, int decimals) {
    return v ? Fixed(units::ToSi(q, static_cast<double>(*v)), decimals) : QStringLiteral("-");
  };
  switch (column) {
    case ScTotalArea:
      return Fixed(units::ToSi(q, x.CumulativeAreaAcre), 2);
    case ScFlow:
      return computed(x.FlowCfs, 2);
    case ScRequired:
      return computed(x.RequiredIn, 1);
    case ScSize:
      return x.SizeIn ? Q(units::Shown(units::System::Si).SizeNumber(*x.SizeIn))
                      : QStringLiteral("none");
    case ScCapacity:
      return computed(x.CapacityCfs, 2);
    case ScVelocity:
      return computed(x.VelocityFtPerS, 3);
    case ScInvertUpper:
      return computed(x.InvertUpperFt, 3);
    case ScInvertLower:
      return computed(x.InvertLowerFt, 3);
    case ScCover:
      return computed(x.CoverMinFt, 3);
    case ScDepth:
      return computed(x.DepthMaxFt, 3);
    default:
      return QString();
  }
}

}  // namespace

QString SystemCell(const System& s, const SystemResults& r, std::size_t segment, int column) {
  if (segment >= s.Segments.size()) return QString();
  if (column == ScSize && !r.Refused && segment < r.Segments.size() && r.Segments[segment].Pipe) {
    if (const catalog::Catalog* pipes = PipesOf(s))
      return Q(catalog::NominalText(*pipes, *r.Segments[segment].Pipe));
  }
  const system::Segment& seg = s.Segments[segment];
  // A lateral's spacing from its design, and the intensity its design gives, as the command
  // line's table writes them.
  if ((column == ScSpacing && !seg.SpacingFt) || column == ScIntensity) {
    if (r.Refused || segment >= r.Segments.size()) return QString();
    const SegmentResult& x = r.Segments[segment];
    const std::optional<double>& v = column == ScSpacing ? x.SpacingFt : x.IntensityInPerDay;
    return v ? Q(units::Shown(s.Units).Number(ColumnQuantity(column), *v,
                                              column == ScSpacing ? 1 : 3))
             : QString();
  }
  if (s.Units == units::System::Si && ColumnQuantity(column) != units::Quantity::None)
    return SiCell(s, r, segment, column);
  switch (column) {
    case ScId:
      return Q(seg.Id);
    case ScLine:
      return Q(seg.Line);
    case ScKind:
      return QString::fromLatin1(system::SegmentKindKey(seg.Kind));
    case ScFrom:
      return Q(seg.From);
    case ScTo:
      return Q(seg.To);
    case ScLength:
      return Given(seg.LengthFt);
    case ScArea:
      return Given(seg.AreaAcre);
    case ScSpacing:
      return Given(seg.SpacingFt);
    case ScSlopeGiven:
      return Given(seg.SlopePercent);
    case ScSizePinned:
      return Given(seg.SizeIn);
    default:
      break;
  }
  if (r.Refused || segment >= r.Segments.size()) return QString();
  const SegmentResult& x = r.Segments[segment];
  switch (column) {
    case ScSlope:
      return Known(x.SlopePercent, 3);
    case ScCover:
      return Known(x.CoverMinFt, 2);
    case ScDepth:
      return Known(x.DepthMaxFt, 2);
    default:
      break;
  }
  const std::optional<flow::Figure> figure = flow::FigureOf(kFigures, column);
  return figure ? flow::FigureCell(x, *figure, QStringLiteral("-")) : QString();
}

std::vector<std::size_t> ProfiledSegments(const System& s, const SystemResults& r, bool laterals) {
  std::vector<std::size_t> out;
  if (r.Refused) return out;
  // A line's uppermost segment: the one whose upper node no segment of its own line enters.
  std::unordered_set<std::string> enteredOnLine;
  for (const system::Segment& seg : s.Segments) enteredOnLine.insert(seg.Line + '\n' + seg.To);
  std::unordered_set<std::string> done;
  for (std::size_t g : r.OutletUp) {
    const system::Segment& seg = s.Segments[g];
    if (seg.Kind == system::SegmentKind::Lateral && !laterals) continue;
    if (enteredOnLine.count(seg.Line + '\n' + seg.From)) continue;
    if (done.insert(seg.Line).second) out.push_back(g);
  }
  return out;
}

namespace {

// A setting with its unit in the system's units: "3 ft", "0.9144 m" (kept to 12 digits).
std::string SettingText(const System& s, units::Quantity q, double us) {
  const double v = s.Units == units::System::Si ? units::Tidy(units::ToSi(q, us)) : us;
  return PlainText(v) + " " + units::UnitText(q, s.Units);
}

}  // namespace

std::string SystemSummaryLine(const System& s, const SystemResults& r) {
  const bool si = s.Units == units::System::Si;
  return std::to_string(r.Segments.size()) + " segments in " + std::to_string(r.Lines.size()) +
         " lines, " +
         (si ? FormatFixed(units::ToSi(units::Quantity::Length, r.LengthFt), 0) + " m"
             : FormatFixed(r.LengthFt, 0) + " ft") +
         " of tile, " +
         (si ? FormatFixed(units::ToSi(units::Quantity::Area, r.AreaAcre), 2) + " ha"
             : FormatFixed(r.AreaAcre, 1) + " acre") +
         " drained";
}

std::string SystemOutletFlow(const System& s, const SystemResults& r) {
  if (!r.OutletFlowCfs) return "-";
  if (s.Units == units::System::Si)
    return FormatFixed(units::ToSi(units::Quantity::Flow, *r.OutletFlowCfs), 2) + " L/s";
  return FormatFixed(*r.OutletFlowCfs, 3) + " cfs";
}

namespace {

std::vector<std::string> SettingsLines(const System& s) {
  using units::Quantity;
  std::vector<std::string> lines;
  lines.push_back("Material: " + std::string(MaterialName(s.Mat)) +
                  (s.N ? ", n " + PlainText(*s.N) : std::string()));
  if (const catalog::Catalog* pipes = PipesOf(s))
    lines.push_back("Pipe catalog: " + pipes->Name + " (" + pipes->Series +
                    "), each pipe at its own n");
  lines.push_back("Drainage coefficient: " +
                  SettingText(s, Quantity::Coefficient, s.CoefficientInPerDay));
  lines.push_back("Sediment: " + PlainText(s.SedimentPercent) + " % of the inside diameter");
  lines.push_back(std::string("Soil: ") + SoilName(s.Soil));
  const system::Burying& b = s.Bury;
  std::string bury = std::string("Burying: ") + system::BuryingMethodKey(b.Method);
  if (b.Method == system::BuryingMethod::FollowGround)
    bury += ", target depth " + SettingText(s, Quantity::Length, b.TargetDepthFt);
  bury += ", minimum cover " + SettingText(s, Quantity::Length, b.MinCoverFt);
  if (b.MaxDepthFt) bury += ", maximum depth " + SettingText(s, Quantity::Length, *b.MaxDepthFt);
  if (b.Least)
    bury += b.Least->Kind == system::MinSlope::By::Percent
                ? ", least slope " + PlainText(b.Least->Value) + " %"
                : ", least slope for " + SettingText(s, Quantity::Velocity, b.Least->Value);
  bury += std::string(", junctions keep the ") + system::JunctionRuleKey(b.Junction);
  lines.push_back(bury);
  lines.push_back("Outlet pipe: " + SettingText(s, Quantity::Length, s.Out.PipeLengthFt));
  if (s.Coords)
    lines.push_back(
        "Coordinates: " +
        (s.Coords->Crs.empty() ? std::string("no reference system") : s.Coords->Crs.substr(0, 80)) +
        ", in " + system::CoordinateUnitKey(s.Coords->Unit));
  return lines;
}

// Adds the project, the settings, the summary and the checks.
void AppendFirstPage(flow::Flow& rb, const System& s, const SystemResults& r) {
  if (s.Proj) {
    rb.Subheading(QStringLiteral("Project"));
    const system::Project& pr = *s.Proj;
    const std::pair<const char*, const std::string*> fields[] = {
        {"Owner", &pr.Owner},       {"Farm", &pr.Farm}, {"Field", &pr.Field},
        {"Designer", &pr.Designer}, {"Date", &pr.Date}, {"Notes", &pr.Notes}};
    for (const auto& [label, value] : fields)
      if (!value->empty())
        rb.Wrapped(QString::fromLatin1(label) + QStringLiteral(": ") + Q(*value));
  }
  rb.Subheading(QStringLiteral("Settings"));
  for (const std::string& l : SettingsLines(s)) rb.TextLine(Q(l));
  rb.Subheading(QStringLiteral("Summary"));
  if (r.Refused) {
    rb.Wrapped(QStringLiteral("The system is refused: ") + Q(*r.Refused));
  } else {
    rb.TextLine(Q(SystemSummaryLine(s, r)));
    rb.TextLine(QStringLiteral("Outlet flow: %1; %2; %3 warnings, %4 notes")
                    .arg(Q(SystemOutletFlow(s, r)),
                         r.AllSized() ? QStringLiteral("every segment sized")
                                      : QStringLiteral("not every segment is sized"))
                    .arg(r.Warnings)
                    .arg(r.Notes));
  }
  const std::vector<SystemCheckGroup> checks = GroupedSystemChecks(r);
  if (!checks.empty()) {
    rb.Subheading(QStringLiteral("Checks"));
    for (const SystemCheckGroup& g : checks) rb.Wrapped(Q(LineOf(g)));
  }
}

// Adds the plan on a page of its own, fitted, with its scale, then one profile per main and
// submain, two to a page.
void AppendPlanAndProfiles(flow::Flow& rb, const std::shared_ptr<const SystemReport>& data,
                           double top, double bottom) {
  const System& s = data->Design;
  const SystemResults& r = data->Results;
  const double text = kBodySize * 1.45;
  auto geometry = std::make_shared<const PlanGeometry>(PlanGeometryOf(s));
  const double planHeight = bottom - top - (text + 6) - text - 4;
  rb.Subheading(QStringLiteral("Plan"), true);
  rb.List.push_back({planHeight, [data, geometry, text](QPainter& p, const QRectF& at) {
                       RenderPlan(p, at, data->Design, data->Results, *geometry);
                       const QTransform t = PlanTransform(*geometry, at);
                       const double perPoint = geometry->FeetPerUnit / std::abs(t.m11());
                       p.setPen(kInk);
                       p.setFont(Face(kBodySize));
                       // 72 points to the inch; in SI the ratio, feet per foot of paper.
                       const QString scale =
                           data->Design.Units == units::System::Si
                               ? QStringLiteral("Scale: 1:%1 on the printed page")
                                     .arg(Fixed(perPoint * 72 * 12, 0))
                               : QStringLiteral("Scale: 1 in = %1 ft on the printed page")
                                     .arg(Fixed(perPoint * 72, 0));
                       p.drawText(QRectF(at.left(), at.bottom() + 2, at.width(), text),
                                  Qt::AlignRight | Qt::AlignVCenter, scale);
                     }});
  rb.List.push_back({text + 4, [](QPainter&, const QRectF&) {}});

  // One profile per main and submain, two to a page.
  const double profileHeight = (bottom - top) / 2 - text - 10;
  bool first = true;
  for (std::size_t seg : ProfiledSegments(s, r, data->Laterals)) {
    const SegmentResult& x = r.Segments[seg];
    rb.Subheading(QStringLiteral("Profile of %1 %2, from %3 to the outlet")
                      .arg(QString::fromLatin1(system::SegmentKindKey(x.Kind)), Q(x.Line), Q(x.Id)),
                  first);
    first = false;
    auto path = std::make_shared<const ProfilePath>(ProfileOf(s, r, seg));
    rb.List.push_back({profileHeight, [data, path](QPainter& p, const QRectF& at) {
                         ProfileStyle style;
                         style.Title = false;
                         // The drawing's own units are logical pixels; the page's are points.
                         p.save();
                         p.translate(at.topLeft());
                         const double k = 0.75;
                         p.scale(k, k);
                         RenderProfile(p, QRectF(0, 0, at.width() / k, at.height() / k),
                                       data->Design, data->Results, *path, style);
                         p.restore();
                       }});
  }
}

// Adds the segment table, from the outlet up, its heading repeated on every page it runs onto.
// Where laterals take their soil from spacing designs, each segment's spacing and intensity
// stand after its length.
void AppendSegmentTable(flow::Flow& rb, const System& s, const SystemResults& r) {
  const double row = kTableSize * 1.75;
  rb.Subheading(QStringLiteral("Segments from the outlet up"), true);
  std::vector<int> columns = {ScId,          ScLine,      ScKind, ScFrom,     ScTo,
                              ScLength,      ScTotalArea, ScFlow, ScSlope,    ScRequired,
                              ScSize,        ScCapacity,  ScUsed, ScVelocity, ScInvertUpper,
                              ScInvertLower, ScCover,     ScDepth};
  if (r.UsesSpacingDesigns()) columns.insert(columns.begin() + 6, {ScSpacing, ScIntensity});
  const std::size_t count = columns.size();
  const QFontMetricsF bold(Face(kTableSize, true)), plain(Face(kTableSize));
  auto widths = std::make_shared<std::vector<double>>(count, 0.0);
  std::vector<QStringList> rows;
  for (std::size_t g : r.OutletUp) {
    QStringList cells;
    for (std::size_t c = 0; c < count; ++c) {
      cells << SystemCell(s, r, g, columns[c]);
      (*widths)[c] = std::max((*widths)[c], plain.horizontalAdvance(cells.back()));
    }
    rows.push_back(cells);
  }
  QStringList heads;
  for (std::size_t c = 0; c < count; ++c) {
    heads << SystemHeading(s, columns[c]);
    for (const QString& part : flow::HeadingLines(heads.back()))
      (*widths)[c] = std::max((*widths)[c], bold.horizontalAdvance(part));
  }
  double total = 0;
  for (double& w : *widths) total += (w += 2 * kCellPad);
  for (double& w : *widths) w *= rb.Width / total;
  rb.Table(heads, rows, widths, 5, true, row);
}

// Adds the takeoff: the tile by size and material, the fittings, and the cost.
void AppendTakeoff(flow::Flow& rb, const System& s, const SystemResults& r) {
  const double text = kBodySize * 1.45;
  const system::Takeoff& t = r.Bill;
  const QString currency = t.Currency.empty() ? QString() : QStringLiteral(" ") + Q(t.Currency);
  rb.Subheading(QStringLiteral("Takeoff"));
  auto billRow = [&](const QStringList& cells, bool strong = false) {
    rb.List.push_back({text, [cells, strong](QPainter& p, const QRectF& at) {
                         p.setPen(kInk);
                         p.setFont(Face(kBodySize, strong));
                         const double stops[] = {0, 90, 190, 260, 360};
                         for (int c = 0; c < cells.size() && c < 4; ++c)
                           p.drawText(QRectF(at.left() + stops[c], at.top(),
                                             stops[c + 1] - stops[c] - 6, at.height()),
                                      (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                                      cells[c]);
                       }});
  };
  billRow({QStringLiteral("Tile"), QStringLiteral("Material"), QStringLiteral("Length"),
           QStringLiteral("Cost")},
          true);
  const bool si = s.Units == units::System::Si;
  const auto length = [si](double ft) {
    return si ? Fixed(units::ToSi(units::Quantity::Length, ft), 0) + QStringLiteral(" m")
              : Fixed(ft, 0) + QStringLiteral(" ft");
  };
  const auto size = [&s](float in) {
    if (const catalog::Catalog* pipes = PipesOf(s))
      if (const auto pipe = catalog::PipeOfInch(*pipes, in))
        return Q(catalog::NominalText(*pipes, *pipe));
    return Q(units::Shown(s.Units).Size(in));
  };
  for (const system::BillLine& b : t.Bill)
    billRow({size(b.SizeIn),
             PipesOf(s) ? Q(PipesOf(s)->Series) : QString::fromLatin1(MaterialName(b.Mat)),
             length(b.LengthFt), b.Cost ? Fixed(*b.Cost, 2) + currency : QString()});
  billRow({QStringLiteral("Total length"), QString(), length(t.TotalLengthFt), QString()}, true);
  billRow({QStringLiteral("Fitting"), QStringLiteral("Sizes"), QStringLiteral("Count"),
           QStringLiteral("Cost")},
          true);
  for (const system::FittingLine& f : t.Fittings) {
    QString sizes;
    for (float v : f.SizesIn)
      sizes += (sizes.isEmpty() ? QString() : QStringLiteral("×")) +
               Q(units::Shown(s.Units).SizeNumber(v));
    QString what = QString::fromLatin1(system::FittingKindKey(f.Kind));
    if (f.Kind == system::FittingKind::OutletPipe)
      what += QStringLiteral(" (%1)").arg(length(t.OutletPipeLengthFt));
    billRow({what, sizes + (si ? QStringLiteral(" mm") : QStringLiteral(" in")),
             QString::number(f.Count), f.Cost ? Fixed(*f.Cost, 2) + currency : QString()});
  }
  if (t.TotalCost) {
    QString cost = QStringLiteral("Total cost: ") + Fixed(*t.TotalCost, 2) + currency;
    if (t.CostPerAcre)
      cost +=
          QStringLiteral(", ") +
          Fixed(si ? units::ToSi(units::Quantity::PricePerArea, *t.CostPerAcre) : *t.CostPerAcre,
                2) +
          currency +
          (si ? QStringLiteral(" per hectare drained") : QStringLiteral(" per acre drained"));
    if (t.UnpricedLines > 0)
      cost += QStringLiteral(" (%1 lines have no price)").arg(t.UnpricedLines);
    rb.TextLine(cost, true);
  } else {
    rb.TextLine(QStringLiteral("No prices in the file: no cost"));
  }
}

}  // namespace

std::vector<ReportPage> SystemReportPages(const SystemReport& report, PaperSize paper) {
  auto data = std::make_shared<const SystemReport>(report);
  const System& s = data->Design;
  const SystemResults& r = data->Results;
  const QSizeF sheet = flow::Sheet(paper);
  const double margin = Style().Margin;
  const double width = sheet.width() - 2 * margin;
  const double top = margin, bottom = sheet.height() - margin - 2 * kBodySize;

  flow::Flow rb;
  rb.Style = Style();
  rb.Width = width;

  // The first page: the project, the settings, the summary and the checks.
  const QString name = s.Name.empty() ? QStringLiteral("untitled") : Q(s.Name);
  const QString date =
      data->Date.empty() ? QDate::currentDate().toString(Qt::ISODate) : Q(data->Date);
  rb.Title(QStringLiteral("Drainage system: ") + name, date, rb.Style.TitleSize * 1.7);
  AppendFirstPage(rb, s, r);
  if (!r.Refused) {
    AppendPlanAndProfiles(rb, data, top, bottom);
    AppendSegmentTable(rb, s, r);
    AppendTakeoff(rb, s, r);
  }
  return flow::ReportPages(rb, top, bottom, [name](int page, int count) {
    return QStringLiteral("%1, page %2 of %3").arg(name).arg(page).arg(count);
  });
}

bool SaveSystemReport(const QString& path, const SystemReport& report, PaperSize paper,
                      QString* error) {
  const QByteArray bytes = RenderReportPdf(SystemReportPages(report, paper), paper,
                                           QStringLiteral("Tilewise drainage system"));
  if (bytes.isEmpty()) {
    if (error) *error = QStringLiteral("cannot write %1: the PDF painter did not start").arg(path);
    return false;
  }
  return WriteBytes(path, bytes, error);
}

DrawingContent PlanContent(const System& s, const SystemResults& r, const PlanGeometry& g) {
  return {QSize(kPlanFileWidth, kPlanFileHeight),
          [&s, &r, &g](QPainter& p, const QRectF& at) { RenderPlan(p, at, s, r, g); },
          QStringLiteral("Tilewise drainage plan")};
}

DrawingContent ProfileContent(const System& s, const SystemResults& r, const ProfilePath& path) {
  return {QSize(kProfileFileWidth, kProfileFileHeight),
          [&s, &r, &path](QPainter& p, const QRectF& at) { RenderProfile(p, at, s, r, path); },
          QStringLiteral("Tilewise drainage profile")};
}

}  // namespace tilewise
