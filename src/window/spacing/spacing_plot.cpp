// SPDX-License-Identifier: MIT
#include "window/spacing/spacing_plot.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "render/chart_render.h"
#include "window/common/output_module.h"

namespace tilewise {

namespace {

// "20", "0.25", "1.5": a tick's value without trailing zeros.
QString TickText(double v) {
  QString s = QString::number(v, 'f', 6);
  while (s.contains(QLatin1Char('.')) &&
         (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
    s.chop(1);
  return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

}  // namespace

std::vector<double> AxisTicks(double lo, double hi) {
  if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi)) {
    const double v = std::isfinite(lo) ? lo : 0;
    return {v - 1, v, v + 1};
  }
  const double raw = (hi - lo) / 6;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) {
      step = m * power;
      break;
    }
  std::vector<double> ticks;
  const double first = std::floor(lo / step) * step;
  for (double t = first; t < hi + step * 0.999 && ticks.size() < 40; t += step)
    ticks.push_back(std::fabs(t) < step * 1e-9 ? 0 : t);
  return ticks;
}

QSize SpacingPlotSize() { return QSize(640, 420); }

void PaintSpacingPlot(QPainter& painter, const QRectF& target, const SpacingPlotData& data) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(target, Qt::white);
  QFont font = painter.font();
  font.setPixelSize(12);
  painter.setFont(font);
  const QFontMetricsF metrics(font);

  const auto& points = data.Curve.Points;
  double xlo = data.Curve.Design.X, xhi = xlo, yhi = data.Curve.Design.Spacing;
  for (const auto& p : points) {
    xlo = std::min(xlo, p.X);
    xhi = std::max(xhi, p.X);
    yhi = std::max(yhi, p.Spacing);
  }
  const std::vector<double> xt = AxisTicks(xlo, xhi);
  const std::vector<double> yt = AxisTicks(0, yhi);
  const double x0 = xt.front(), x1 = xt.back(), y0 = yt.front(), y1 = yt.back();

  const double left = target.left() + 60, right = target.right() - 20;
  const double top = target.top() + 20, bottom = target.bottom() - 50;
  const QRectF box(QPointF(left, top), QPointF(right, bottom));
  const auto px = [&](double x) { return left + (x - x0) / (x1 - x0) * (right - left); };
  const auto py = [&](double y) { return bottom - (y - y0) / (y1 - y0) * (bottom - top); };

  painter.setPen(QPen(QColor(220, 220, 220), 1));
  for (double t : xt) painter.drawLine(QPointF(px(t), top), QPointF(px(t), bottom));
  for (double t : yt) painter.drawLine(QPointF(left, py(t)), QPointF(right, py(t)));
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(box);
  for (double t : xt) {
    const QString s = TickText(t);
    painter.drawText(
        QPointF(px(t) - metrics.horizontalAdvance(s) / 2, bottom + 4 + metrics.ascent()), s);
  }
  for (double t : yt) {
    const QString s = TickText(t);
    painter.drawText(
        QPointF(left - 6 - metrics.horizontalAdvance(s), py(t) + metrics.ascent() / 2 - 1), s);
  }
  painter.drawText(QPointF((left + right - metrics.horizontalAdvance(data.XCaption)) / 2,
                           bottom + 24 + metrics.ascent()),
                   data.XCaption);
  painter.save();
  painter.translate(target.left() + 14,
                    (top + bottom + metrics.horizontalAdvance(data.YCaption)) / 2);
  painter.rotate(-90);
  painter.drawText(QPointF(0, 0), data.YCaption);
  painter.restore();

  if (points.empty()) {
    const QString none = QStringLiteral("No curve for these inputs");
    painter.drawText(
        QPointF((left + right - metrics.horizontalAdvance(none)) / 2, (top + bottom) / 2), none);
    painter.restore();
    return;
  }
  QPainterPath path(QPointF(px(points.front().X), py(points.front().Spacing)));
  for (std::size_t i = 1; i < points.size(); ++i)
    path.lineTo(QPointF(px(points[i].X), py(points[i].Spacing)));
  painter.setClipRect(box);
  painter.setPen(QPen(QColor(0, 0, 255), 2));
  painter.drawPath(path);
  const QPointF design(px(data.Curve.Design.X), py(data.Curve.Design.Spacing));
  painter.setPen(QPen(QColor(255, 0, 0), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(design, 5, 5);
  painter.setClipping(false);
  const double w = metrics.horizontalAdvance(data.DesignLabel);
  const double lx = design.x() + 8 + w > right ? design.x() - 8 - w : design.x() + 8;
  const double ly = std::max(top + metrics.ascent(), design.y() - 8);
  painter.fillRect(QRectF(lx - 2, ly - metrics.ascent(), w + 4, metrics.height()), Qt::white);
  painter.setPen(QColor(128, 0, 0));
  painter.drawText(QPointF(lx, ly), data.DesignLabel);
  painter.restore();
}

bool ExportSpacingPlot(const QString& path, const SpacingPlotData& data, int scale,
                       QString* error) {
  // Through the output module, loaded on the first export.
  QString reason;
  const OutputModule* output = Output(&reason);
  if (!output) {
    if (error) *error = OutputUnavailable(reason);
    return false;
  }
  return output->ExportDrawing(path, scale,
                               {SpacingPlotSize(),
                                [&data](QPainter& painter, const QRectF& target) {
                                  PaintSpacingPlot(painter, target, data);
                                },
                                QStringLiteral("Tilewise drain spacing")},
                               error);
}

SpacingPlotView::SpacingPlotView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(320, 210);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SpacingPlotView::SetData(SpacingPlotData data) {
  data_ = std::move(data);
  update();
}

void SpacingPlotView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintSpacingPlot(painter, QRectF(rect()), data_);
}

}  // namespace tilewise
