// SPDX-License-Identifier: MIT
// The plan and the profile of a drainage system: a segment over capacity is red where the plan
// puts it, the ground line lies where the profile's frame says, exports keep their labels and
// axis titles as text, the schematic lays every segment out at its length, and the report holds
// the project, every segment, the profiles and the takeoff, as vectors.
#include "render/system_drawing.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cctype>
#include <cmath>

#include "catalog/catalog.h"
#include "hydraulics/numbers.h"
#include "render/system_report.h"
#include "render_fixture.h"
#include "system_fixture.h"
#include "units/units.h"

namespace tilewise {
namespace {

using system::ComputeSystem;
using system::System;
using system::SystemResults;

std::size_t IndexOf(const System& s, const std::string& id) {
  for (std::size_t i = 0; i < s.Segments.size(); ++i)
    if (s.Segments[i].Id == id) return i;
  ADD_FAILURE() << "no segment " << id;
  return 0;
}

QImage Painted(const QSize& size, const std::function<void(QPainter&, const QRectF&)>& paint) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  paint(painter, QRectF(QPointF(0, 0), size));
  return image;
}

// The pixel nearest p, or one beside it, that is most like colour (antialiased lines spread).
QColor Nearest(const QImage& image, QPointF p, const QColor& colour) {
  QColor best;
  int bestDistance = 1 << 30;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const QColor c = image.pixelColor(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy);
      const int d = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue());
      if (d < bestDistance) {
        bestDistance = d;
        best = c;
      }
    }
  return best;
}

TEST(SystemPlan, APinnedLateralOverCapacityIsRedWhereItRuns) {
  const System s = systemtest::PlacedSystem();
  const SystemResults r = ComputeSystem(s);
  ASSERT_FALSE(r.Refused) << *r.Refused;
  const std::size_t lateral = IndexOf(s, "L1");
  EXPECT_EQ(ToneOf(r.Segments[lateral]), SegmentTone::Fault);
  EXPECT_EQ(ToneOf(r.Segments[IndexOf(s, "M1")]), SegmentTone::Clear);

  const PlanGeometry g = PlanGeometryOf(s);
  EXPECT_FALSE(g.Schematic);
  EXPECT_TRUE(g.North);
  const QSize size(kPlanFileWidth, kPlanFileHeight);
  const QImage image =
      Painted(size, [&](QPainter& p, const QRectF& at) { RenderPlan(p, at, s, r, g); });
  const QTransform t = PlanTransform(g, QRectF(QPointF(0, 0), size));
  // A quarter of the way up the lateral, clear of its label in the middle.
  const QColor red = Nearest(image, t.map(QPointF(400, 75)), ToneColor(SegmentTone::Fault));
  EXPECT_GT(red.red(), 180);
  EXPECT_LT(red.green(), 90);
  EXPECT_LT(red.blue(), 90);
  const QColor blue = Nearest(image, t.map(QPointF(200, 0)), ToneColor(SegmentTone::Clear));
  EXPECT_LT(blue.red(), 90);
  EXPECT_GT(blue.blue(), 160);
  // Between the lines there is paper.
  EXPECT_EQ(image.pixelColor(t.map(QPointF(200, 150)).toPoint()), QColor(Qt::white));

  // A click on the lateral finds it, one far from every line finds nothing.
  EXPECT_EQ(SegmentNear(g, t, t.map(QPointF(402, 150)), 6), lateral);
  EXPECT_EQ(SegmentNear(g, t, t.map(QPointF(200, 150)), 6), std::nullopt);
}

TEST(SystemProfile, TheGroundLineLiesWhereTheFrameSaysAndTheStationsRunFromTheOutlet) {
  const System s = systemtest::PlacedSystem();
  const SystemResults r = ComputeSystem(s);
  const ProfilePath path = ProfileOf(s, r, IndexOf(s, "L1"));
  ASSERT_EQ(path.Segments.size(), 2u);
  EXPECT_EQ(path.Segments[1], IndexOf(s, "M1"));
  EXPECT_DOUBLE_EQ(path.LowerStationFt[1], 0);
  EXPECT_DOUBLE_EQ(path.LowerStationFt[0], 400);
  EXPECT_DOUBLE_EQ(path.LengthFt, 700);

  const QSize size(kProfileFileWidth, kProfileFileHeight);
  const QRectF target(QPointF(0, 0), size);
  const ProfileFrame f = ProfileFrameOf(s, r, path, target);
  EXPECT_TRUE(f.HasElevations);
  EXPECT_GE(f.Exaggeration, 1);
  const QImage image =
      Painted(size, [&](QPainter& p, const QRectF& at) { RenderProfile(p, at, s, r, path); });
  // Half way along M1 the ground is 100.5 ft: the line is brown there.
  const QColor ground = Nearest(image, f.At(200, 100.5), QColor(130, 85, 30));
  EXPECT_GT(ground.red(), ground.blue() + 50);
  EXPECT_LT(ground.blue(), 110);
  // Above the ground is paper (or a pale grid line).
  const QColor above = image.pixelColor(f.At(210, 100.5 + (f.ElevationMax - 100.5) / 2).toPoint());
  EXPECT_GT(std::min({above.red(), above.green(), above.blue()}), 220);
}

// The plan and L1's profile exported as SVG into dir, and their texts.
void ExportBoth(const System& s, const SystemResults& r, const QTemporaryDir& dir,
                QString& planText, QString& profileText) {
  QString error;
  const QString plan = dir.filePath("plan.svg"), profile = dir.filePath("profile.svg");
  ASSERT_TRUE(ExportPlan(plan, s, r, &error)) << error.toStdString();
  ASSERT_TRUE(ExportProfile(profile, s, r, IndexOf(s, "L1"), &error)) << error.toStdString();
  QFile a(plan), b(profile);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  planText = QString::fromUtf8(a.readAll());
  profileText = QString::fromUtf8(b.readAll());
}

TEST(SystemExports, SvgHoldsTheLabelsAndAxisTitlesAsText) {
  const System s = systemtest::PlacedSystem();
  const SystemResults r = ComputeSystem(s);
  QTemporaryDir dir;
  QString planText, profileText;
  ASSERT_NO_FATAL_FAILURE(ExportBoth(s, r, dir, planText, profileText));
  const QString mainSize =
      QString::fromStdString(PlainText(static_cast<double>(*r.Segments[IndexOf(s, "M1")].SizeIn)));
  for (const QString& t : {QStringLiteral("3 in"), mainSize + QStringLiteral(" in"),
                           QStringLiteral("Outlet"), QStringLiteral("ft")})
    EXPECT_TRUE(planText.contains(QStringLiteral(">") + t) || planText.contains(t))
        << t.toStdString();
  EXPECT_TRUE(planText.contains(QStringLiteral("3 in  ")));  // the lateral's size and flow
  for (const char* t : {kProfileStationTitle, kProfileElevationTitle})
    EXPECT_TRUE(profileText.contains(QString::fromLatin1(t))) << t;
  EXPECT_TRUE(
      profileText.contains(QStringLiteral("M1: ") + mainSize + QStringLiteral(" in at 0.20 %")));
  EXPECT_TRUE(profileText.contains(QStringLiteral("Vertical exaggeration")));
  // An ending the export does not take writes nothing.
  QString error;
  EXPECT_FALSE(ExportPlan(dir.filePath("plan.txt"), s, r, &error));
  EXPECT_FALSE(QFile::exists(dir.filePath("plan.txt")));
}

TEST(SystemExports, InSiTheLabelsAndAxesAreInMetricUnits) {
  System s = systemtest::PlacedSystem();
  s.Units = units::System::Si;
  const SystemResults r = ComputeSystem(s);
  QTemporaryDir dir;
  QString planText, profileText;
  ASSERT_NO_FATAL_FAILURE(ExportBoth(s, r, dir, planText, profileText));
  // The 3-inch lateral is 76.2 mm; its flow in L/s at 28.316846592 per cfs.
  const float flow = *r.Segments[IndexOf(s, "L1")].FlowCfs;
  const QString label = QStringLiteral("76.2 mm  ") +
                        QString::number(static_cast<double>(flow) * 28.316846592, 'f', 2) +
                        QStringLiteral(" L/s");
  EXPECT_TRUE(planText.contains(label)) << label.toStdString();
  EXPECT_FALSE(planText.contains(QStringLiteral(" cfs")));
  EXPECT_FALSE(planText.contains(QStringLiteral(" ft<")));
  for (const char* t : {kProfileStationTitleSi, kProfileElevationTitleSi})
    EXPECT_TRUE(profileText.contains(QString::fromLatin1(t))) << t;
  EXPECT_FALSE(profileText.contains(QString::fromLatin1(kProfileStationTitle)));
  EXPECT_TRUE(profileText.contains(QStringLiteral("L1: 76.2 mm at 0.20 %")));
  // The lateral's 300 ft from its upper end to the junction and the main's 400 ft below it.
  EXPECT_TRUE(profileText.contains(QStringLiteral("to the outlet, 213 m"))) << "700 ft";
}

TEST(SystemPlan, TheSchematicLaysEverySegmentOutAtItsLengthFromTheOutlet) {
  const System s = systemtest::Herringbone(6);
  const SystemResults r = ComputeSystem(s);
  ASSERT_FALSE(r.Refused) << *r.Refused;
  const PlanGeometry g = PlanGeometryOf(s);
  ASSERT_TRUE(g.Schematic);
  EXPECT_FALSE(g.North);
  for (std::size_t i = 0; i < s.Segments.size(); ++i) {
    const auto& p = g.Paths[i];
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(std::hypot(p[0].x() - p[1].x(), p[0].y() - p[1].y()), *s.Segments[i].LengthFt, 1e-9)
        << s.Segments[i].Id;
  }
  // The main runs straight from the outlet; the two laterals of a joint leave on either side.
  EXPECT_EQ(g.NodeAt[*g.Outlet], QPointF(0, 0));
  const auto joint = g.Paths[IndexOf(s, "main 3")][0];
  EXPECT_NEAR(joint.y(), 0, 1e-9);
  EXPECT_NEAR(joint.x(), 180, 1e-9);
  const double east = g.Paths[IndexOf(s, "L3e")][0].y(), west = g.Paths[IndexOf(s, "L3w")][0].y();
  EXPECT_NEAR(std::abs(east), 600, 1e-9);
  EXPECT_NEAR(east, -west, 1e-9);
}

// The report's text with every run of blanks made one, so wrapped phrases can be searched.
std::string Flat(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

TEST(SystemReportFile, HoldsTheProjectEverySegmentTheProfilesAndTheTakeoffAsVectors) {
  SKIP_WITHOUT_POPPLER();
  for (const bool placed : {true, false}) {
    SystemReport report;
    report.Date = "2026-12-25";
    report.Design = placed ? systemtest::PlacedSystem() : systemtest::Herringbone(40);
    report.Results = ComputeSystem(report.Design);
    QTemporaryDir dir;
    const QString path = dir.filePath("system.pdf");
    QString error;
    ASSERT_TRUE(SaveSystemReport(path, report, PaperSize::A4, &error)) << error.toStdString();
    EXPECT_EQ(rendertest::PdfImageCount(path), 0) << "no raster image";
    EXPECT_NE(rendertest::PdfInfo(path, "Page size").find("595"), std::string::npos);
    const std::string raw = rendertest::PdfText(path);
    const std::string text = Flat(raw);
    for (const auto& seg : report.Design.Segments)
      EXPECT_NE(raw.find(seg.Id), std::string::npos) << seg.Id;
    EXPECT_NE(text.find("Profile of"), std::string::npos);
    EXPECT_NE(
        text.find("Total length " + FormatFixed(report.Results.Bill.TotalLengthFt, 0) + " ft"),
        std::string::npos)
        << text;
    if (placed) {
      for (const char* field : {"Owner One", "Farm Two", "Field Three", "Designer Four",
                                "Notes five", "2026-12-25", "Warning, L1: The design flow"})
        EXPECT_NE(text.find(field), std::string::npos) << field;
      // The main's profile, not the lateral's: laterals only on request.
      EXPECT_NE(text.find("Profile of main Main, from M2"), std::string::npos) << text;
      EXPECT_EQ(text.find("Profile of lateral"), std::string::npos);
      // No lateral has a spacing design: no spacing or intensity columns.
      EXPECT_EQ(text.find("Intensity"), std::string::npos);
    } else {
      // 120 segments run the table onto a second page, which repeats its heading.
      std::size_t headings = 0;
      for (std::size_t at = text.find("Segment Line Kind"); at != std::string::npos;
           at = text.find("Segment Line Kind", at + 1))
        ++headings;
      EXPECT_GE(headings, 2u);
    }
  }
}

TEST(SystemReportFile, InSiAndFromACatalogTheReportSpeaksInTheSystemsUnitsAndPipes) {
  SKIP_WITHOUT_POPPLER();
  SystemReport report;
  report.Date = "2026-12-25";
  report.Design = systemtest::PlacedSystem();
  report.Design.Units = units::System::Si;
  report.Design.Segments[IndexOf(report.Design, "L1")].SizeIn.reset();
  const FixedSettings settings;
  report.Design.Pipes = catalog::BuiltIn("dual-wall", settings);
  report.Design.CatalogName = "dual-wall";
  report.Results = ComputeSystem(report.Design);
  QTemporaryDir dir;
  const QString path = dir.filePath("system.pdf");
  QString error;
  ASSERT_TRUE(SaveSystemReport(path, report, PaperSize::A4, &error)) << error.toStdString();
  const std::string text = Flat(rendertest::PdfText(path));
  // 1100 ft of tile is 335 m; 3/8 in/day is 9.525 mm/day.
  // The table's headings run over two lines: "Length" over "m", "Pipe" over "size".
  for (const char* part :
       {"Drainage coefficient: 9.525 mm/day", "Pipe catalog: dual-wall", "minimum cover 0.762 m",
        "335 m of tile", "Total length 335 m", "m ha L/s % mm size L/s % m/s m m m m",
        "Station from the outlet, m", "Scale: 1:", "10 in dual-wall"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  EXPECT_EQ(text.find("cfs"), std::string::npos) << text;
  EXPECT_EQ(text.find(" ft on the printed page"), std::string::npos) << text;
}

// A lateral that takes its spacing from a spacing design shows it, and every lateral with a
// design its intensity, in the table's cells and in the report, in the system's units.
TEST(SystemReportFile, LateralsFromSpacingDesignsShowTheirSpacingAndIntensity) {
  System s = systemtest::SpacedHerringbone();
  const SystemResults r = ComputeSystem(s);
  ASSERT_FALSE(r.Refused) << *r.Refused;
  ASSERT_TRUE(r.UsesSpacingDesigns());
  const std::size_t given = IndexOf(s, "L1e"), designed = IndexOf(s, "L2w");
  const std::size_t main = IndexOf(s, "main 1");
  ASSERT_TRUE(r.Segments[designed].SpacingFt && r.Segments[given].IntensityInPerDay);
  const double spacingFt = *r.Segments[designed].SpacingFt;
  const double intensity = *r.Segments[given].IntensityInPerDay;
  // The designed spacing: tens of feet for this clay loam at 3/8 in/day.
  EXPECT_GT(spacingFt, 20);
  EXPECT_LT(spacingFt, 200);
  const auto decimals = [](const QString& text) {
    return static_cast<int>(text.size() - text.indexOf(QLatin1Char('.')) - 1);
  };
  ASSERT_TRUE(r.Segments[main].VelocityFtPerS);
  const double velocity = *r.Segments[main].VelocityFtPerS;
  // The decimals keep about the US resolution: 0.1 ft is 0.03 m, 0.01 ft/s is 0.003 m/s.
  struct Case {
    units::System In;
    double Foot, Inch;  // a foot and an inch in the shown units
    int SpacingDecimals, IntensityDecimals, VelocityDecimals;
  };
  for (const Case& c :
       {Case{units::System::Us, 1, 1, 1, 3, 2}, Case{units::System::Si, 0.3048, 25.4, 2, 3, 3}}) {
    s.Units = c.In;
    const QString spacing = SystemCell(s, r, designed, ScSpacing);
    EXPECT_NEAR(spacing.toDouble(), spacingFt * c.Foot, 0.51 * std::pow(10, -c.SpacingDecimals));
    EXPECT_EQ(decimals(spacing), c.SpacingDecimals);
    const QString rate = SystemCell(s, r, given, ScIntensity);
    EXPECT_NEAR(rate.toDouble(), intensity * c.Inch, 0.51 * std::pow(10, -c.IntensityDecimals));
    EXPECT_EQ(decimals(rate), c.IntensityDecimals);
    const QString speed = SystemCell(s, r, main, ScVelocity);
    EXPECT_NEAR(speed.toDouble(), velocity * c.Foot, 0.51 * std::pow(10, -c.VelocityDecimals));
    EXPECT_EQ(decimals(speed), c.VelocityDecimals);
    // A spacing typed stays as typed; a main has neither.
    EXPECT_EQ(SystemCell(s, r, given, ScSpacing),
              c.In == units::System::Us ? QStringLiteral("60") : QStringLiteral("18.288"));
    EXPECT_TRUE(SystemCell(s, r, main, ScSpacing).isEmpty());
    EXPECT_TRUE(SystemCell(s, r, main, ScIntensity).isEmpty());
  }
  EXPECT_EQ(SystemHeading(s, ScIntensity), QStringLiteral("Intensity mm/day"));
  s.Units = units::System::Us;
  EXPECT_EQ(SystemHeading(s, ScIntensity), QStringLiteral("Intensity in/day"));

  SKIP_WITHOUT_POPPLER();
  SystemReport report;
  report.Date = "2026-12-25";
  report.Design = s;
  report.Results = r;
  QTemporaryDir dir;
  const QString path = dir.filePath("spaced.pdf");
  QString error;
  ASSERT_TRUE(SaveSystemReport(path, report, PaperSize::A4, &error)) << error.toStdString();
  const std::string text = Flat(rendertest::PdfText(path));
  // The checks quote the same spacing and intensity: look in the segment table's own rows,
  // each spacing and intensity right after the length.
  const std::size_t table = text.find("Segments from the outlet up");
  ASSERT_NE(table, std::string::npos) << text;
  EXPECT_NE(text.find("Length Spacing Intensity Total", table), std::string::npos) << text;
  for (const std::size_t g : {given, designed}) {
    QStringList cells;
    for (const int c :
         {ScId, ScLine, ScKind, ScFrom, ScTo, ScLength, ScSpacing, ScIntensity, ScTotalArea}) {
      const QString cell = SystemCell(s, r, g, c);
      if (!cell.isEmpty()) cells << cell;
    }
    const std::string row = cells.join(QLatin1Char(' ')).toStdString();
    EXPECT_NE(text.find(row, table), std::string::npos) << row << "\n" << text.substr(table);
  }
}

TEST(SystemReportFile, LateralsGetProfilesOnRequest) {
  const System s = systemtest::PlacedSystem();
  const SystemResults r = ComputeSystem(s);
  EXPECT_EQ(ProfiledSegments(s, r, false), std::vector<std::size_t>{IndexOf(s, "M2")});
  const auto all = ProfiledSegments(s, r, true);
  EXPECT_EQ(all.size(), 2u);
  EXPECT_NE(std::find(all.begin(), all.end(), IndexOf(s, "L1")), all.end());
}

TEST(SystemChecks, ARunOfOneLineWithTheSameCheckIsOneEntry) {
  // Six joints: the main's segments share their velocity note; each lateral is a line of its own.
  const System s = systemtest::Herringbone(6);
  const SystemResults r = ComputeSystem(s);
  const auto groups = GroupedSystemChecks(r);
  std::size_t grouped = 0, onMain = 0, checks = 0;
  for (const auto& g : groups) {
    grouped += g.Count;
    if (g.Count > 0 && r.Segments[g.First].Line == "main") ++onMain;
    if (g.Count > 1) {
      EXPECT_NE(g.Segments.find("–"), std::string::npos) << g.Segments;
    }
  }
  for (const auto& seg : r.Segments) checks += seg.Checks.size();
  EXPECT_EQ(grouped, checks) << "every segment's check is in one group";
  EXPECT_LT(groups.size(), checks);
  EXPECT_EQ(onMain, 1u) << "the main's one note, once";
}

}  // namespace
}  // namespace tilewise
