// SPDX-License-Identifier: MIT
// The complete chart after a calculation in every export format and on a printer: the labels,
// the slope-axis title and the marks are there, the PDF and the print are vectors and text.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "chart/qt/image_file.h"
#include "chart/qt/qt_surface.h"
#include "pixels.h"
#include "render/chart_render.h"
#include "render_fixture.h"

namespace tilewise {
namespace {

using pixeltest::CountNot;
using pixeltest::Is;
using rendertest::PdfImageCount;
using rendertest::PdfInfo;
using rendertest::PdfText;

int Column(double x) {
  using namespace pixeltest;
  return static_cast<int>(std::floor((x - kChartLeft) / (kChartRight - kChartLeft) * 489));
}

bool HasColour(const QImage& image, const QRect& rect, Color c) {
  return CountNot(image, rect, c) < rect.width() * rect.height();
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RenderedChart, PngHoldsTheLabelsTheSlopeTitleAndTheMarks) {
  const auto run = rendertest::TwelveInchAtATenth();
  ASSERT_EQ(run.Outcome.Text, "54.7");
  QTemporaryDir dir;
  const QString path = dir.filePath("chart.png");
  QString error;
  ASSERT_TRUE(ExportChart(path, run.Picture, 1, &error)) << error.toStdString();
  const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.size(), QSize(489, 545));  // the box and the caption line below it

  // The persistent image of the same picture: the places of the labels, and no label text.
  QtImageSurface plain(kPlottingAreaLeft, kPlottingAreaWidth, kPlottingAreaHeight);
  DrawPicture(plain, run.Picture);
  const QImage bare = plain.Image().convertToFormat(QImage::Format_RGB32);
  const auto twelve = plain.Label(LabelGroup::Dia, 6);
  ASSERT_TRUE(twelve.Visible);
  const QRect twelveText(twelve.TopLeft.toPoint() + QPoint(1, 1), QSize(14, 10));
  const QRect slopeTitle(233, 488, 50, 12);
  for (const QRect& r : {twelveText, slopeTitle}) {
    EXPECT_TRUE(HasColour(image, r, colors::Blue)) << r.x() << "," << r.y();
    EXPECT_NE(image.copy(r), bare.copy(r)) << r.x() << "," << r.y();
  }
  // The slope mark at 0.1 % (chart x = 1) runs red down the box.
  int red = 0;
  for (int y = 30; y < 480; ++y) red += Is(image, Column(1), y, colors::Red);
  EXPECT_GT(red, 350);
}

TEST(RenderedChart, TheCaptionLineGoesBelowTheUnchangedDrawing) {
  FixedSettings settings;
  settings.Mat = Material::Other;
  settings.OtherN = "0.0135";
  settings.Choice = DrainageChoice::OneHalf;
  settings.SedimentPercent = "25";
  const auto run =
      rendertest::Calculate(settings, ResultKind::DischargeRate, 23, {{7, "10"}, {6, "0.2"}});
  QTemporaryDir dir;
  const QString captioned = dir.filePath("captioned.png"), bare = dir.filePath("bare.png");
  QString error;
  ASSERT_TRUE(ExportChart(captioned, run.Picture, 1, &error)) << error.toStdString();
  ASSERT_TRUE(ExportChart(bare, 1, DrawingOf(run.Picture), &error)) << error.toStdString();
  const QImage withCaption = QImage(captioned).convertToFormat(QImage::Format_RGB32);
  const QImage chart = QImage(bare).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(chart.size(), QSize(489, 529));
  ASSERT_EQ(withCaption.size(), QSize(489, 529 + kChartCaptionHeight));
  EXPECT_EQ(withCaption.copy(QRect(0, 0, 489, 529)), chart) << "the drawing is pixel for pixel";
  EXPECT_GT(CountNot(withCaption, QRect(0, 529, 489, kChartCaptionHeight), colors::White), 50)
      << "the caption is written in the line below";
  EXPECT_EQ(ChartCaption(run.Picture.Settings),
            "Drawn for other, n 0.0135; 0.5 in/day; sediment 25 %");
  const QString svg = dir.filePath("chart.svg");
  ASSERT_TRUE(ExportChart(svg, run.Picture, 1, &error)) << error.toStdString();
  EXPECT_TRUE(ReadAll(svg).contains("Drawn for other, n 0.0135; 0.5 in/day; sediment 25 %"));
  EXPECT_EQ(ChartCaption(FixedSettings{}),
            "Drawn for plastic, n 0.015 to 8 in, 0.017 to 12 in, 0.02 above; 0.375 in/day; "
            "sediment 0 %");
}

TEST(SavePlot, TheBmpIsThePersistentImageExactlyWithoutTheLabels) {
  const auto run = rendertest::TwelveInchAtATenth();
  QTemporaryDir dir;
  for (double dpr : {1.0, 2.0}) {
    SCOPED_TRACE(dpr);
    QtImageSurface surface(kPlottingAreaLeft, kPlottingAreaWidth, kPlottingAreaHeight, dpr);
    DrawPicture(surface, run.Picture);
    const QString plot = dir.filePath("plot.png"), chart = dir.filePath("chart.bmp");
    QString error;
    ASSERT_TRUE(SaveImageAsBmp(surface.Image(), plot, &error)) << error.toStdString();
    const QImage saved(plot, "BMP");
    ASSERT_EQ(saved.size(), surface.Image().size());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              surface.Image().convertToFormat(QImage::Format_RGB32));
    // The complete chart differs from it where the slope title lies over the box.
    ASSERT_TRUE(ExportChart(chart, run.Picture, static_cast<int>(dpr), &error));
    const QRect title = QRect(233, 488, 50, 12);
    const QRect device(title.topLeft() * dpr, title.size() * dpr);
    EXPECT_NE(QImage(chart).copy(device).convertToFormat(QImage::Format_RGB32),
              saved.copy(device).convertToFormat(QImage::Format_RGB32));
  }
}

TEST(RenderedChart, SvgAndPdfCarryTheTextsAsText) {
  SKIP_WITHOUT_POPPLER();
  const auto run = rendertest::TwelveInchAtATenth();
  QTemporaryDir dir;
  QString error;
  const QString svg = dir.filePath("chart.svg"), pdf = dir.filePath("chart.PDF");
  ASSERT_TRUE(ExportChart(svg, run.Picture, 1, &error)) << error.toStdString();
  ASSERT_TRUE(ExportChart(pdf, run.Picture, 1, &error)) << error.toStdString();

  const QByteArray svgText = ReadAll(svg);
  const std::string pdfText = PdfText(pdf);
  for (const char* text : {"Slope, %", "1.4 f/s", "Rate of Discharge, cfs", "Acreage Drained, acre",
                           "Drainage Coefficient: 3/8 in/day"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(svgText.contains(text));
    EXPECT_NE(pdfText.find(text), std::string::npos) << pdfText;
  }
  EXPECT_TRUE(svgText.contains("12&quot;"));
  EXPECT_NE(pdfText.find("12\""), std::string::npos);
  EXPECT_TRUE(svgText.contains("viewBox=\"0 0 489 545\""));

  EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
  EXPECT_EQ(PdfInfo(pdf, "Page size"), "367 x 409 pts");
  EXPECT_EQ(PdfImageCount(pdf), 0);
}

// The corners of the words of a PDF: "word" -> (xMin, yMin, xMax, yMax) of its first showing.
std::map<std::string, QRectF> WordBoxes(const QString& pdf) {
  const std::string html =
      rendertest::Output("pdftotext -bbox " + rendertest::Quoted(pdf) + " -").value_or("");
  std::map<std::string, QRectF> boxes;
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = word.globalMatch(QString::fromStdString(html)); it.hasNext();) {
    const auto m = it.next();
    boxes.emplace(m.captured(5).toStdString(),
                  QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
  }
  return boxes;
}

TEST(PrintedChart, FillsThePageAsVectorsWithItsAspectKept) {
  SKIP_WITHOUT_POPPLER();
  const auto run = rendertest::TwelveInchAtATenth();
  QTemporaryDir dir;
  const QString printed = dir.filePath("printed.pdf"), exported = dir.filePath("chart.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(printed);
  printer.setPageSize(QPageSize(QPageSize::A4));
  QString error;
  ASSERT_TRUE(PrintChart(printer, run.Picture, &error)) << error.toStdString();
  ASSERT_TRUE(ExportChart(exported, run.Picture, 1, &error)) << error.toStdString();

  EXPECT_EQ(PdfInfo(printed, "Pages"), "1");
  EXPECT_EQ(PdfImageCount(printed), 0);
  EXPECT_NE(PdfText(printed).find("Slope, %"), std::string::npos);

  // Across from the discharge axis's "0.05" to the acreage axis's "600", and down from "10.0"
  // to "0.01": the print scales both by the same factor, and fills most of the A4 width.
  const auto a = WordBoxes(exported), b = WordBoxes(printed);
  for (const char* w : {"0.05", "600", "10.0", "0.01"}) {
    ASSERT_TRUE(a.count(w) && b.count(w)) << w;
  }
  const auto across = [](const std::map<std::string, QRectF>& m) {
    return m.at("600").left() - m.at("0.05").left();
  };
  const auto down = [](const std::map<std::string, QRectF>& m) {
    return m.at("0.01").top() - m.at("10.0").top();
  };
  const double sx = across(b) / across(a), sy = down(b) / down(a);
  EXPECT_NEAR(sx, sy, 0.01 * sx);
  EXPECT_GT(sx, 0.8 * 595.0 / 366.75);
}

TEST(PrintedChart, ASettingTheChartCannotDrawPrintsNothing) {
  ChartPicture picture;
  picture.Settings.Mat = Material::Other;
  picture.Settings.OtherN = "0";
  QTemporaryDir dir;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printed.pdf"));
  QString error;
  EXPECT_FALSE(PrintChart(printer, picture, &error));
  EXPECT_TRUE(error.startsWith("cannot draw the chart")) << error.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("printed.pdf")));
}

}  // namespace
}  // namespace tilewise
