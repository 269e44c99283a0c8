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
#include "hydraulics/hydraulics.h"
#include "hydraulics/numbers.h"
#include "review/review.h"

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

std::string ChartCaption(const DesignSettings& settings) {
  std::string n;
  switch (settings.CurrentMaterial()) {
    case Material::Plastic:
      n = "n " + PlainText(Roughness(kPlasticSmoothUpTo, settings)) + " to " +
          PlainText(kPlasticSmoothUpTo) + " in, " +
          PlainText(Roughness(kPlasticMiddleUpTo, settings)) + " to " +
          PlainText(kPlasticMiddleUpTo) + " in, " +
          PlainText(Roughness(kPlasticMiddleUpTo + 1, settings)) + " above";
      break;
    default:
      n = "n " + PlainText(Roughness(12, settings));
      break;
  }
  return std::string("Drawn for ") + MaterialName(settings.CurrentMaterial()) + ", " + n + "; " +
         PlainText(DrainageCoeff(settings)) + " in/day; sediment " +
         PlainText(ReadNumber(settings.SedimentPercentText())) + " %";
}

QSize CaptionedChartSize() { return ChartBoxSize() + QSize(0, kChartCaptionHeight); }

void RenderCaptionedChart(QPainter& painter, const QRectF& target, const ChartPicture& picture) {
  // The caption is made first: settings the chart cannot draw fault here as in the drawing.
  const QString caption = QString::fromStdString(ChartCaption(picture.Settings));
  const QSizeF whole = CaptionedChartSize();
  const double scale = std::min(target.width() / whole.width(), target.height() / whole.height());
  const QPointF origin(target.center().x() - whole.width() * scale / 2, target.top());
  const QSizeF box = ChartBoxSize();
  RenderChart(painter, QRectF(origin, box * scale), picture);
  painter.save();
  painter.translate(origin);
  painter.scale(scale, scale);
  const QRectF line(0, box.height(), box.width(), kChartCaptionHeight);
  painter.setClipRect(line, Qt::IntersectClip);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  QFont font = DefaultSurfaceFont();
  font.setPixelSize(10);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QFontMetricsF metrics(painter.font());
  painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                   metrics.elidedText(caption, Qt::ElideRight, line.width() - 4));
  painter.restore();
}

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

bool ExportDrawing(const QString& path, int scale, const DrawingContent& content,
                   QString* error) {
  return ExportContent(path, scale, content, error);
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
  RenderCaptionedChart(painter, QRectF(0, 0, printer.width(), printer.height()), picture);
  painter.end();
  return true;
}

}  // namespace tilewise
