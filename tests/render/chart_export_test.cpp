// SPDX-License-Identifier: MIT
// Exporting a chart as BMP, PNG or SVG, with the labels painted in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <stdexcept>

#include "pixels.h"
#include "render/chart_render.h"

namespace tilewise {
namespace {

using pixeltest::BoundsNot;
using pixeltest::ColumnsOf;
using pixeltest::CountNot;
using pixeltest::Is;
using pixeltest::kChartBottom;
using pixeltest::kChartLeft;
using pixeltest::kChartRight;
using pixeltest::kChartTop;

// A small picture in the chart scale: a red line at x = 2, the 12" label at (1, 1) and the
// 1.4 f/s label at (2.5, 2).
void Sketch(DrawingSurface& s) {
  s.Cls();
  s.SetScale(kChartLeft, kChartTop, kChartRight, kChartBottom);
  s.Line(2, 0, 2, 3, colors::Red);
  s.ShowLabel(LabelGroup::Dia, 6, 1, 1);
  s.ShowLabel(LabelGroup::Velocity, 1, 2.5, 2);
  s.ShowLabel(LabelGroup::Dia, 7, 1.5, 1.5);
  s.HideLabel(LabelGroup::Dia, 7);
}

bool HasColour(const QImage& image, const QRect& rect, Color c) {
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (Is(image, x, y, c)) return true;
    }
  }
  return false;
}

// The label captions lie right of and below their corner: 12" at pixel (129.6, 324.5),
// 1.4 f/s at (344.8, 183.4), the hidden 15" would sit at (201.5, 253.9), "Slope, %" at (233, 488).
void ExpectLabels(const QImage& image) {
  EXPECT_TRUE(HasColour(image, QRect(130, 325, 20, 12), colors::Blue)) << "12\"";
  EXPECT_TRUE(HasColour(image, QRect(345, 184, 40, 12), colors::DarkRed)) << "1.4 f/s";
  EXPECT_EQ(CountNot(image, QRect(202, 254, 20, 12), colors::White), 0) << "hidden 15\"";
  EXPECT_TRUE(HasColour(image, QRect(233, 488, 50, 12), colors::Blue)) << "Slope, %";
  const auto red = ColumnsOf(image, 300, colors::Red);
  ASSERT_EQ(red.size(), 1u);
  EXPECT_EQ(red[0], 273);
}

QImage Scaled(const QImage& sharp, int scale) {
  // Picks one device pixel per logical pixel, the top-left one.
  QImage one(sharp.width() / scale, sharp.height() / scale, QImage::Format_RGB32);
  for (int y = 0; y < one.height(); ++y) {
    for (int x = 0; x < one.width(); ++x) one.setPixel(x, y, sharp.pixel(x * scale, y * scale));
  }
  return one;
}

TEST(ExportChart, RastersHoldTheChartTheLabelsAndTheSlopeTitle) {
  QTemporaryDir dir;
  struct Case {
    const char* Name;
    int Scale;
    QSize Size;
    QByteArray Format;
  } cases[] = {
      {"chart.png", 1, {489, 529}, "png"},
      {"chart.bmp", 1, {489, 529}, "bmp"},
      {"sharp.PNG", 2, {978, 1058}, "png"},
      {"sharp.bmp", 3, {1467, 1587}, "bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QString::fromLatin1(c.Name));
    int calls = 0;
    QString error;
    ASSERT_TRUE(ExportChart(
        path, c.Scale, [&](DrawingSurface& s) { ++calls, Sketch(s); }, &error))
        << error.toStdString();
    EXPECT_EQ(calls, 1);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), c.Format);
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), c.Size);
    ExpectLabels(Scaled(image, c.Scale));
  }
}

TEST(ExportChart, SvgHasTheBoxSizeAndRendersTheSamePicture) {
  QTemporaryDir dir;
  const QString path = dir.filePath("chart.svg");
  QString error;
  ASSERT_TRUE(ExportChart(path, 1, Sketch, &error)) << error.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray svg = file.readAll();
  EXPECT_TRUE(svg.contains("viewBox=\"0 0 489 529\"")) << svg.left(400).toStdString();
  EXPECT_TRUE(svg.contains("Slope, %"));
  EXPECT_TRUE(svg.contains("1.4 f/s"));

  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 489, 529));
  QImage image(489, 529, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    renderer.render(&painter);
  }
  ExpectLabels(image);
}

TEST(ExportChart, RefusesWhatItCannotWriteAndLeavesNoFile) {
  QTemporaryDir dir;
  const QString plain = dir.filePath("plain");
  ASSERT_TRUE(pixeltest::WritePlainFile(plain, "x"));
  struct Case {
    const char* Name;
    QString Path;
    int Scale;
    const char* Error;  // how the reason starts
  } cases[] = {
      {"an unknown extension", dir.filePath("chart.txt"), 1, "unsupported file type"},
      {"no extension", dir.filePath("chart"), 1, "unsupported file type"},
      {"a picture type it does not write", dir.filePath("chart.jpg"), 1, "unsupported file type"},
      {"a BMP below a regular file", plain + "/chart.bmp", 1, "cannot write"},
      {"a PNG below a regular file", plain + "/chart.png", 1, "cannot write"},
      {"an SVG below a regular file", plain + "/chart.svg", 1, "cannot write"},
      {"an SVG in a missing folder", dir.filePath("missing/chart.svg"), 1, "cannot write"},
      {"scale 0", dir.filePath("chart.png"), 0, "scale"},
      {"scale 17", dir.filePath("chart.png"), 17, "scale"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QString error;
    EXPECT_FALSE(ExportChart(c.Path, c.Scale, Sketch, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String(c.Error))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(c.Path));
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"plain"});
}

TEST(ExportChart, AFaultWhileDrawingPassesThroughAndWritesNothing) {
  QTemporaryDir dir;
  for (const char* name : {"chart.png", "chart.bmp", "chart.svg"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(QString::fromLatin1(name));
    const auto failing = [](DrawingSurface& s) {
      Sketch(s);
      throw std::runtime_error("drawing failed");
    };
    EXPECT_THROW(ExportChart(path, 1, failing, nullptr), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(path));
  }
  EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

}  // namespace
}  // namespace tilewise
