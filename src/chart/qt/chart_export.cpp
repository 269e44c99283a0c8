// SPDX-License-Identifier: MIT
#include "chart/qt/chart_export.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPalette>
#include <QSaveFile>
#include <QSvgGenerator>

#include "chart/chart.h"
#include "chart/qt/image_file.h"

namespace tilewise {

namespace {

constexpr int kLargestScale = 16;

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

bool WriteRaster(const QImage& image, const QString& path, const char* format, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return Fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  }
  QImageWriter writer(&file, format);
  if (!writer.write(image)) {
    file.cancelWriting();
    return Fail(error, QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
  }
  if (!file.commit()) {
    return Fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  }
  return true;
}

bool ExportRaster(const QString& path, int scale, const std::function<void(DrawingSurface&)>& draw,
                  bool bmp, QString* error) {
  QtImageSurface surface(kPlottingAreaLeft, kPlottingAreaWidth, kPlottingAreaHeight, scale);
  draw(surface);
  QImage image = surface.Image();
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PaintChartLabels(painter, surface);
  }
  return bmp ? SaveImageAsBmp(image, path, error) : WriteRaster(image, path, "png", error);
}

bool ExportSvg(const QString& path, const std::function<void(DrawingSurface&)>& draw,
               QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return Fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  }
  QSvgGenerator generator;
  generator.setOutputDevice(&file);
  generator.setTitle(QStringLiteral("Tilewise design chart"));
  // The surface paints nothing before the painter begins; its size sets the picture's.
  QPainter painter;
  QtDeviceSurface surface(painter, kPlottingAreaLeft, kPlottingAreaWidth, kPlottingAreaHeight);
  generator.setSize(surface.LogicalSize());
  generator.setViewBox(QRect(QPoint(0, 0), surface.LogicalSize()));
  // One SVG unit is one logical pixel at 96 dpi, the resolution the fonts' pixel sizes assume.
  generator.setResolution(96);
  if (!painter.begin(&generator)) {
    file.cancelWriting();
    return Fail(error, QStringLiteral("cannot write %1: the SVG painter did not start").arg(path));
  }
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  draw(surface);
  PaintChartLabels(painter, surface);
  painter.end();
  if (file.error() != QFileDevice::NoError) {
    file.cancelWriting();
    return Fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  }
  if (!file.commit()) {
    return Fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  }
  return true;
}

}  // namespace

void PaintChartLabels(QPainter& painter, const QtPainterSurface& surface) {
  QFont font = DefaultSurfaceFont();
  font.setBold(true);
  const QColor blue(0, 0, 255), darkRed(128, 0, 0);
  // The velocity labels are not transparent: they keep the window's colour behind their text.
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  for (int i = 0; i < 14; ++i) {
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

bool ExportChart(const QString& path, int scale, const std::function<void(DrawingSurface&)>& draw,
                 QString* error) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  const bool bmp = suffix == QLatin1String("bmp"), png = suffix == QLatin1String("png"),
             svg = suffix == QLatin1String("svg");
  if (!bmp && !png && !svg) {
    return Fail(error, suffix.isEmpty()
                           ? QStringLiteral("unsupported file type (no extension): %1; use "
                                            ".bmp, .png or .svg")
                                 .arg(path)
                           : QStringLiteral("unsupported file type .%1: %2; use .bmp, .png or .svg")
                                 .arg(suffix, path));
  }
  if (scale < 1 || scale > kLargestScale) {
    return Fail(error,
                QStringLiteral("scale %1 out of range 1 to %2").arg(scale).arg(kLargestScale));
  }
  if (!draw) return Fail(error, QStringLiteral("nothing to draw"));
  return svg ? ExportSvg(path, draw, error) : ExportRaster(path, scale, draw, bmp, error);
}

}  // namespace tilewise
