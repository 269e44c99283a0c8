// SPDX-License-Identifier: MIT
#include "render/chart_render.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPalette>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

#include "chart/chart.h"
#include "chart/null_surface.h"
#include "chart/qt/image_file.h"
#include "hydraulics/fault.h"

namespace tilewise {

namespace {

constexpr int kLargestScale = 16;
// The resolution the surface's pixel fonts assume: one logical pixel is 1/96 inch.
constexpr int kLogicalDpi = 96;

QString Caption(LabelGroup group, int index) {
  return QString::fromStdString(ChartLabelCaption(group, index));
}

void PaintText(QPainter& painter, const QFont& font, QPointF topLeft, const QString& text,
               const QColor& color, const QColor* background) {
  const QFontMetricsF metrics(font);
  if (background) {
    painter.fillRect(QRectF(topLeft, QSizeF(metrics.horizontalAdvance(text), metrics.height())),
                     *background);
  }
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(topLeft + QPointF(0, metrics.ascent()), text);
}

bool Fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

std::optional<QByteArray> RenderRaster(const char* format, int scale, const ChartDrawing& draw,
                                       QString* error) {
  const QSize box = ChartBoxSize();
  QImage image(box * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    RenderChart(painter, QRectF(QPointF(0, 0), box), draw);
  }
  return EncodeImage(image, format, error);
}

std::optional<QByteArray> RenderSvg(const ChartDrawing& draw, QString* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setTitle(QStringLiteral("Tilewise design chart"));
  const QSize box = ChartBoxSize();
  generator.setSize(box);
  generator.setViewBox(QRect(QPoint(0, 0), box));
  // One SVG unit is one logical pixel at 96 dpi, the resolution the fonts' pixel sizes assume.
  generator.setResolution(kLogicalDpi);
  QPainter painter;
  if (!painter.begin(&generator)) {
    Fail(error, QStringLiteral("the SVG painter did not start"));
    return std::nullopt;
  }
  RenderChart(painter, QRectF(QPointF(0, 0), box), draw);
  painter.end();
  return bytes;
}

std::optional<QByteArray> RenderPdf(const ChartDrawing& draw, QString* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setCreator(QStringLiteral("Tilewise"));
  writer.setTitle(QStringLiteral("Tilewise design chart"));
  writer.setResolution(kLogicalDpi);
  // 489 x 529 px at 96 dpi is 366.75 x 396.75 pt.
  const QSizeF points = QSizeF(ChartBoxSize()) * 72.0 / kLogicalDpi;
  writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  QPainter painter;
  if (!painter.begin(&writer)) {
    Fail(error, QStringLiteral("the PDF painter did not start"));
    return std::nullopt;
  }
  RenderChart(painter, QRectF(0, 0, writer.width(), writer.height()), draw);
  painter.end();
  return bytes;
}

}  // namespace

QSize ChartBoxSize() {
  // The surface rounds the box's twips to whole pixels: 7332 / 15 -> 489, 7932 / 15 -> 529.
  return QSize(static_cast<int>(std::lround(kPlottingAreaWidth / 15)),
               static_cast<int>(std::lround(kPlottingAreaHeight / 15)));
}

ChartDrawing DrawingOf(const ChartPicture& picture) {
  return [&picture](DrawingSurface& surface) { DrawPicture(surface, picture); };
}

void PaintChartLabels(QPainter& painter, const QtPainterSurface& surface) {
  QFont font = DefaultSurfaceFont();
  font.setBold(true);
  const QColor blue(0, 0, 255), darkRed(128, 0, 0);
  // The velocity labels are not transparent: they keep the window's colour behind their text.
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  for (int i = 0; i < static_cast<int>(kStandardTileCount); ++i) {
    const auto label = surface.Label(LabelGroup::Dia, i);
    if (label.Visible)
      PaintText(painter, font, label.TopLeft, Caption(LabelGroup::Dia, i), blue, nullptr);
  }
  for (int j = 0; j < 3; ++j) {
    const auto label = surface.Label(LabelGroup::Velocity, j);
    if (label.Visible) {
      PaintText(painter, font, label.TopLeft, Caption(LabelGroup::Velocity, j), darkRed, &window);
    }
  }
  PaintText(painter, font, QPointF(kSlopeAxisTitleLeft / 15, kSlopeAxisTitleTop / 15),
            QString::fromLatin1(kSlopeAxisTitle), blue, nullptr);
}

void RenderChart(QPainter& painter, const QRectF& target, const ChartDrawing& draw) {
  const QSizeF box = ChartBoxSize();
  const double scale = std::min(target.width() / box.width(), target.height() / box.height());
  painter.save();
  painter.translate(target.center() - QPointF(box.width(), box.height()) * scale / 2);
  painter.scale(scale, scale);
  painter.setClipRect(QRectF(QPointF(0, 0), box), Qt::IntersectClip);
  // Lines unsmoothed, so a 1 px grid line covers exactly one pixel column; text smoothed.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  QtDeviceSurface surface(painter, kPlottingAreaLeft, kPlottingAreaWidth, kPlottingAreaHeight);
  try {
    draw(surface);
  } catch (...) {
    painter.restore();
    throw;
  }
  PaintChartLabels(painter, surface);
  painter.restore();
}

void RenderChart(QPainter& painter, const QRectF& target, const ChartPicture& picture) {
  RenderChart(painter, target, DrawingOf(picture));
}

std::optional<ChartFormat> ChartFormatOfName(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("bmp")) return ChartFormat::Bmp;
  if (suffix == QLatin1String("png")) return ChartFormat::Png;
  if (suffix == QLatin1String("svg")) return ChartFormat::Svg;
  if (suffix == QLatin1String("pdf")) return ChartFormat::Pdf;
  return std::nullopt;
}

QString ChartEndings() { return QStringLiteral("use .bmp, .pdf, .png or .svg"); }

std::optional<QString> ChartFileTypeError(const QString& path) {
  if (ChartFormatOfName(path)) return std::nullopt;
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix.isEmpty() ? QStringLiteral("unsupported file type (no extension): %1; %2")
                                .arg(path, ChartEndings())
                          : QStringLiteral("unsupported file type .%1: %2; %3")
                                .arg(suffix, path, ChartEndings());
}

std::optional<QByteArray> RenderChartFile(ChartFormat format, int scale, const ChartDrawing& draw,
                                          QString* error) {
  switch (format) {
    case ChartFormat::Bmp:
      return RenderRaster("bmp", scale, draw, error);
    case ChartFormat::Png:
      return RenderRaster("png", scale, draw, error);
    case ChartFormat::Svg:
      return RenderSvg(draw, error);
    case ChartFormat::Pdf:
      return RenderPdf(draw, error);
  }
  return std::nullopt;
}

bool ExportChart(const QString& path, int scale, const ChartDrawing& draw, QString* error) {
  const auto format = ChartFormatOfName(path);
  if (!format) return Fail(error, *ChartFileTypeError(path));
  if (scale < 1 || scale > kLargestScale) {
    return Fail(error,
                QStringLiteral("scale %1 out of range 1 to %2").arg(scale).arg(kLargestScale));
  }
  if (!draw) return Fail(error, QStringLiteral("nothing to draw"));
  QString reason;
  const auto bytes = RenderChartFile(*format, scale, draw, &reason);
  if (!bytes) return Fail(error, QStringLiteral("cannot write %1: %2").arg(path, reason));
  return WriteBytes(path, *bytes, error);
}

bool ExportChart(const QString& path, const ChartPicture& picture, int scale, QString* error) {
  try {
    return ExportChart(path, scale, DrawingOf(picture), error);
  } catch (const ArithmeticFault& fault) {
    return Fail(error, QStringLiteral("cannot draw the chart for %1: %2")
                           .arg(path, QString::fromUtf8(fault.what())));
  }
}

bool PictureDraws(const ChartPicture& picture, QString* error) {
  NullSurface surface;
  try {
    DrawPicture(surface, picture);
  } catch (const ArithmeticFault& fault) {
    return Fail(error, QString::fromUtf8(fault.what()));
  }
  return true;
}

bool PrintChart(QPrinter& printer, const ChartPicture& picture, QString* error) {
  QString reason;
  if (!PictureDraws(picture, &reason)) {
    return Fail(error, QStringLiteral("cannot draw the chart: %1").arg(reason));
  }
  QPainter painter;
  if (!painter.begin(&printer)) return Fail(error, QStringLiteral("the printer did not start"));
  // The paintable area of the page in the printer's device pixels, origin at its corner.
  RenderChart(painter, QRectF(0, 0, printer.width(), printer.height()), picture);
  painter.end();
  return true;
}

}  // namespace tilewise
