// SPDX-License-Identifier: MIT
// The design report: one page whose text holds the settings, the inputs and the result, whose
// chart is vectors and text, on the paper the locale calls for; a failed or missing calculation
// is said plainly, with no numbers.
#include "render/report.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cctype>

#include "render_fixture.h"
#include "review/review.h"

namespace tilewise {
namespace {

using rendertest::PdfImageCount;
using rendertest::PdfInfo;
using rendertest::PdfText;

// The report's text in reading order, column by column, with every run of blanks and line
// breaks made one blank, so phrases that wrap can be searched.
std::string ReportText(const DesignReport& report, PaperSize paper, QTemporaryDir& dir) {
  const QString path = dir.filePath("report.pdf");
  QString error;
  EXPECT_TRUE(SaveReport(path, report, paper, &error)) << error.toStdString();
  EXPECT_EQ(PdfInfo(path, "Pages"), "1");
  EXPECT_EQ(PdfImageCount(path), 0) << "the chart is vectors and text";
  std::string text;
  for (char c : rendertest::Output("pdftotext " + rendertest::Quoted(path) + " -").value_or("")) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else {
      text += c;
    }
  }
  return text;
}

void ExpectHolds(const std::string& text, std::initializer_list<const char*> phrases) {
  for (const char* p : phrases) EXPECT_NE(text.find(p), std::string::npos) << p << "\n" << text;
}

TEST(DesignReport, HoldsTheSettingsTheInputsTheResultAndTheChart) {
  SKIP_WITHOUT_POPPLER();
  const auto run = rendertest::TwelveInchAtATenth();
  DesignReport report;
  report.Date = "2026-12-22";
  report.Outcome = run.Outcome;
  report.Chart = run.Picture;
  QTemporaryDir dir;
  const std::string text = ReportText(report, PaperSize::Letter, dir);
  ExpectHolds(
      text,
      {"Tilewise design report", "2026-12-22", "Material: Plastic Tubing",
       "Manning's n: 0.015 up to 8 inch, 0.017 up to 12 inch, 0.02 above",
       "Drainage coefficient: 3/8 in/day = 0.375 in/day", "Sediment: 0 % of the inside diameter",
       "Calculated: Drainage Area from Tile Size and Slope", "Input Tile Size (inch): 12",
       "Input Slope (%): 0.1", "Result Drainage Area (acre): 54.7", "Slope, %", "12\"", "1.4 f/s",
       // The review: its summary, SI beside US units, the checks in words.
       "Design review",
       "12 in plastic, n 0.017: carries 0.862 cfs = 387 gpm = 24.4 L/s at 0.1 %, 1.1 ft/s full",
       "Area drained: 54.7 acre = 22.1 ha", "Tile: 12 in (305 mm)", "Note: At 1.1 ft/s",
       // The chart's caption below it.
       "Drawn for plastic, n 0.015 to 8 in, 0.017 to 12 in, 0.02 above; 0.375 in/day; sediment "
       "0 %"});
  EXPECT_EQ(text.find("Warning"), std::string::npos);
  EXPECT_EQ(text.find("velocity-silt"), std::string::npos) << "no check code";
}

TEST(DesignReport, TheReviewJudgesTheVelocityAgainstTheSoil) {
  SKIP_WITHOUT_POPPLER();
  const auto run = rendertest::TwelveInchAtATenth();
  DesignReport report;
  report.Outcome = run.Outcome;
  report.Chart = run.Picture;
  report.Soil = Soil::Sand;
  QTemporaryDir dir;
  ExpectHolds(ReportText(report, PaperSize::Letter, dir), {"Soil: sand", "Warning: At 1.1 ft/s"});
}

TEST(DesignReport, OtherSettingsAndSedimentReadAsTheCalculationUsedThem) {
  SKIP_WITHOUT_POPPLER();
  FixedSettings settings;
  settings.Mat = Material::Other;
  settings.OtherN = "0.0135";
  settings.Choice = DrainageChoice::Other;
  settings.OtherCoefficient = "0.6";
  settings.SedimentPercent = "25";
  const auto run =
      rendertest::Calculate(settings, ResultKind::DischargeRate, 23, {{7, "10"}, {6, "0.2"}});
  ASSERT_FALSE(run.Outcome.Faulted());
  DesignReport report;
  report.Settings = settings;
  report.Outcome = run.Outcome;
  report.Chart = run.Picture;
  QTemporaryDir dir;
  ExpectHolds(ReportText(report, PaperSize::A4, dir),
              {"Material: Other", "Manning's n: 0.0135 (typed \"0.0135\")",
               "Drainage coefficient: Other, typed \"0.6\" = 0.6 in/day",
               "Sediment: 25 % of the inside diameter", "Input Tile Size (inch): 10",
               ("Result Discharge Rate (cfs): " + *run.Outcome.Text).c_str(),
               "Drainage Coefficient: 0.6 in/day"});
}

TEST(DesignReport, AFailedCalculationOrNoneIsSaidPlainlyWithoutNumbers) {
  SKIP_WITHOUT_POPPLER();
  const auto failed =
      rendertest::Calculate(FixedSettings{}, ResultKind::DrainageArea, 0, {{0, "12"}, {1, "-3"}});
  ASSERT_TRUE(failed.Outcome.Faulted());
  struct Case {
    const char* Name;
    std::optional<CalculationOutcome> Outcome;
    std::vector<std::string> Messages;
    const char* Says;
  } cases[] = {
      {"failed", failed.Outcome, failed.Messages,
       "The calculation failed: there is no result to report."},
      {"none", std::nullopt, {}, "No result: no calculation has been run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    DesignReport report;
    report.Outcome = c.Outcome;
    report.Messages = c.Messages;
    report.Chart = failed.Picture;
    QTemporaryDir dir;
    const std::string text = ReportText(report, PaperSize::Letter, dir);
    ExpectHolds(text, {c.Says, "Material: Plastic Tubing", "Slope, %"});
    EXPECT_EQ(text.find("Result "), std::string::npos);
    EXPECT_EQ(text.find("Input "), std::string::npos);
    EXPECT_EQ(text.find("cfs ="), std::string::npos) << "no review numbers";
    ExpectHolds(text, {"No review: there is no result to review."});
    if (!c.Messages.empty()) ExpectHolds(text, {"Warning: Please check your input data."});
  }
}

TEST(DesignReport, SettingsTheChartCannotDrawStillGiveAReportThatSaysSo) {
  SKIP_WITHOUT_POPPLER();
  DesignReport report;
  report.Settings.Mat = Material::Other;
  report.Settings.OtherN = "0";
  report.Chart.Settings = report.Settings;
  QTemporaryDir dir;
  ExpectHolds(ReportText(report, PaperSize::Letter, dir),
              {"The chart cannot be drawn with these settings", "Manning's n: 0"});
}

TEST(DesignReport, PaperIsLetterOrA4) {
  SKIP_WITHOUT_POPPLER();
  QTemporaryDir dir;
  const QString letter = dir.filePath("letter.pdf"), a4 = dir.filePath("a4.pdf");
  ASSERT_TRUE(SaveReport(letter, DesignReport{}, PaperSize::Letter, nullptr));
  ASSERT_TRUE(SaveReport(a4, DesignReport{}, PaperSize::A4, nullptr));
  EXPECT_EQ(PdfInfo(letter, "Page size"), "612 x 792 pts (letter)");
  EXPECT_EQ(PdfInfo(a4, "Page size"), "595 x 842 pts (A4)");
}

TEST(DesignReport, LetterWhereTheTerritoryUsesItA4Elsewhere) {
  struct Row {
    const char* Locale;
    PaperSize Paper;
  } rows[] = {
      {"C", PaperSize::Letter},      {"en_US", PaperSize::Letter}, {"es_US", PaperSize::Letter},
      {"en_CA", PaperSize::Letter},  {"fr_CA", PaperSize::Letter}, {"es_MX", PaperSize::Letter},
      {"fil_PH", PaperSize::Letter}, {"en_PH", PaperSize::Letter}, {"en_GB", PaperSize::A4},
      {"de_DE", PaperSize::A4},      {"fr_FR", PaperSize::A4},     {"en_AU", PaperSize::A4},
      {"es_ES", PaperSize::A4},      {"ja_JP", PaperSize::A4},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(PaperForLocale(QLocale(QString::fromLatin1(r.Locale))), r.Paper) << r.Locale;
  }
  EXPECT_EQ(PaperFromName("Letter"), PaperSize::Letter);
  EXPECT_EQ(PaperFromName("A4"), PaperSize::A4);
  EXPECT_EQ(PaperFromName("a5"), std::nullopt);
  EXPECT_EQ(PaperFromName(""), std::nullopt);
}

TEST(DesignReport, HasRoomForMorePages) {
  SKIP_WITHOUT_POPPLER();
  DesignReport report;
  auto pages = DesignReportPages(report);
  ASSERT_EQ(pages.size(), 1u);
  pages.push_back([](QPainter& painter, const QRectF& paper) {
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(paper.adjusted(72, 72, -72, -72), Qt::AlignLeft, QStringLiteral("Section 2"));
  });
  QTemporaryDir dir;
  const QString path = dir.filePath("two.pdf");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(RenderReportPdf(pages, PaperSize::A4, QStringLiteral("two pages")));
  file.close();
  EXPECT_EQ(PdfInfo(path, "Pages"), "2");
  EXPECT_NE(PdfText(path).find("Section 2"), std::string::npos);
}

}  // namespace
}  // namespace tilewise
