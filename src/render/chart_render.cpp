// SPDX-License-Identifier: MIT
#include "render/chart_render.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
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

bool PictureDraws(const ChartPicture& picture, QString* error) {
  NullSurface surface;
  try {
    DrawPicture(surface, picture);
  } catch (const ArithmeticFault& fault) {
    if (error) *error = QString::fromUtf8(fault.what());
    return false;
  }
  return true;
}

}  // namespace tilewise
