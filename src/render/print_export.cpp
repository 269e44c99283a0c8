// SPDX-License-Identifier: MIT
// Drawings as files (BMP, PNG, SVG, PDF: the chart, a system's plan and profile, any
// DrawingContent), the chart's print and the print of report pages: the part of the renderer
// that needs Qt's SVG and print support, kept apart so the windows load it only on first use.
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>

#include "chart/qt/image_file.h"
#include "hydraulics/fault.h"
#include "render/chart_render.h"
#include "render/main_line_report.h"
#include "render/system_report.h"

namespace tilewise {

namespace {

constexpr int kLargestScale = 16;
// The resolution the surface's pixel fonts assume: one logical pixel is 1/96 inch.
constexpr int kLogicalDpi = 96;

bool Fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

using FileContent = DrawingContent;

FileContent ChartOnly(const ChartDrawing& draw) {
  return {ChartBoxSize(),
          [&draw](QPainter& painter, const QRectF& target) { RenderChart(painter, target, draw); },
          QStringLiteral("Tilewise design chart")};
}

std::optional<QByteArray> RenderRaster(const char* format, int scale, const FileContent& content,
                                       QString* error) {
  const QSize box = content.Size;
  QImage image(box * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    content.Paint(painter, QRectF(QPointF(0, 0), box));
  }
  return EncodeImage(image, format, error);
}

std::optional<QByteArray> RenderSvg(const FileContent& content, QString* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setTitle(content.Title);
  const QSize box = content.Size;
  generator.setSize(box);
  generator.setViewBox(QRect(QPoint(0, 0), box));
  // One SVG unit is one logical pixel at 96 dpi, the resolution the fonts' pixel sizes assume.
  generator.setResolution(kLogicalDpi);
  QPainter painter;
  if (!painter.begin(&generator)) {
    Fail(error, QStringLiteral("the SVG painter did not start"));
    return std::nullopt;
  }
  content.Paint(painter, QRectF(QPointF(0, 0), box));
  painter.end();
  return bytes;
}

std::optional<QByteArray> RenderPdf(const FileContent& content, QString* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setCreator(QStringLiteral("Tilewise"));
  writer.setTitle(content.Title);
  writer.setResolution(kLogicalDpi);
  // 489 x 529 px at 96 dpi is 366.75 x 396.75 pt.
  const QSizeF points = QSizeF(content.Size) * 72.0 / kLogicalDpi;
  writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  QPainter painter;
  if (!painter.begin(&writer)) {
    Fail(error, QStringLiteral("the PDF painter did not start"));
    return std::nullopt;
  }
  content.Paint(painter, QRectF(0, 0, writer.width(), writer.height()));
  painter.end();
  return bytes;
}

std::optional<QByteArray> RenderFile(ChartFormat format, int scale, const FileContent& content,
                                     QString* error) {
  switch (format) {
    case ChartFormat::Bmp:
      return RenderRaster("bmp", scale, content, error);
    case ChartFormat::Png:
      return RenderRaster("png", scale, content, error);
    case ChartFormat::Svg:
      return RenderSvg(content, error);
    case ChartFormat::Pdf:
      return RenderPdf(content, error);
  }
  return std::nullopt;
}

bool ExportContent(const QString& path, int scale, const FileContent& content, QString* error) {
  const auto format = ChartFormatOfName(path);
  if (!format) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return Fail(error, suffix.isEmpty()
                           ? QStringLiteral("unsupported file type (no extension): %1; %2")
                                 .arg(path, ChartEndings())
                           : QStringLiteral("unsupported file type .%1: %2; %3")
                                 .arg(suffix, path, ChartEndings()));
  }
  if (scale < 1 || scale > kLargestScale) {
    return Fail(error,
                QStringLiteral("scale %1 out of range 1 to %2").arg(scale).arg(kLargestScale));
  }
  QString reason;
  const auto bytes = RenderFile(*format, scale, content, &reason);
  if (!bytes) return Fail(error, QStringLiteral("cannot write %1: %2").arg(path, reason));
  return WriteBytes(path, *bytes, error);
}

}  // namespace

std::optional<QByteArray> RenderChartFile(ChartFormat format, int scale, const ChartDrawing& draw,
                                          QString* error) {
  return RenderFile(format, scale, ChartOnly(draw), error);
}

bool ExportChart(const QString& path, int scale, const ChartDrawing& draw, QString* error) {
  if (!draw) return Fail(error, QStringLiteral("nothing to draw"));
  return ExportContent(path, scale, ChartOnly(draw), error);
}

bool ExportChart(const QString& path, const ChartPicture& picture, int scale, QString* error) {
  try {
    return ExportContent(path, scale,
                         {CaptionedChartSize(),
                          [&picture](QPainter& painter, const QRectF& target) {
                            RenderCaptionedChart(painter, target, picture);
                          },
                          QStringLiteral("Tilewise design chart")},
                         error);
  } catch (const ArithmeticFault& fault) {
    return Fail(error, QStringLiteral("cannot draw the chart for %1: %2")
                           .arg(path, QString::fromUtf8(fault.what())));
  }
}

std::optional<QByteArray> RenderDrawingFile(ChartFormat format, int scale,
                                            const DrawingContent& content, QString* error) {
  return RenderFile(format, scale, content, error);
}

bool ExportDrawing(const QString& path, int scale, const DrawingContent& content, QString* error) {
  return ExportContent(path, scale, content, error);
}

bool PrintChart(QPrinter& printer, const ChartPicture& picture, QString* error) {
  QString reason;
  if (!PictureDraws(picture, &reason)) {
    return Fail(error, QStringLiteral("cannot draw the chart: %1").arg(reason));
  }
  QPainter painter;
  if (!painter.begin(&printer)) return Fail(error, QStringLiteral("the printer did not start"));
  // The paintable area of the page in the printer's device pixels, origin at its corner.
  RenderCaptionedChart(painter, QRectF(0, 0, printer.width(), printer.height()), picture);
  painter.end();
  return true;
}

void PrintReportPages(QPrinter& printer, const std::vector<ReportPage>& pages) {
  printer.setFullPage(true);
  QPainter painter(&printer);
  const double scale = printer.resolution() / 72.0;
  const QRectF sheet(QPointF(0, 0), printer.pageLayout().fullRect(QPageLayout::Point).size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) printer.newPage();
    painter.save();
    painter.scale(scale, scale);
    pages[i](painter, sheet);
    painter.restore();
  }
}

bool ExportPlan(const QString& path, const system::System& s, const system::SystemResults& r,
                QString* error) {
  const PlanGeometry g = PlanGeometryOf(s);
  return ExportDrawing(path, 1, PlanContent(s, r, g), error);
}

bool ExportProfile(const QString& path, const system::System& s, const system::SystemResults& r,
                   std::size_t segment, QString* error) {
  const ProfilePath p = ProfileOf(s, r, segment);
  return ExportDrawing(path, 1, ProfileContent(s, r, p), error);
}

}  // namespace tilewise
