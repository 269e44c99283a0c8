// SPDX-License-Identifier: MIT
// A plot of a spacing curve with its design point: linear axes from round ticks, the curve in
// blue, the design point ringed in red and labelled. One painting routine serves the window,
// the raster and vector exports.
#pragma once

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "spacing/spacing_curves.h"

namespace tilewise {

struct SpacingPlotData {
  spacing::SpacingCurve Curve;
  QString XCaption;     // "Drainage rate, in/day"
  QString YCaption;     // "Spacing, ft"
  QString DesignLabel;  // "59.4 ft at 0.375 in/day"
};

// Round axis ticks over [lo, hi]: 1, 2 or 5 times a power of ten, about five to eight of
// them, the first at or below lo and the last at or above hi (0 to 140 by 20 for 25.5..133).
std::vector<double> AxisTicks(double lo, double hi);

// The plot's own size in logical pixels, as the exports give it: 640 x 420.
QSize SpacingPlotSize();

// Paints the plot into target on an active painter. A curve with no points paints the axes'
// frame and "No curve for these inputs".
void PaintSpacingPlot(QPainter& painter, const QRectF& target, const SpacingPlotData& data);

// The plot as the bytes of a PNG or BMP (scale times SpacingPlotSize), an SVG or a one-page
// PDF, by the ending of path, as the chart exports; then written through the atomic writer.
// An ending it does not take is the chart's error; on failure false and the reason in *error,
// any old file left as it was.
bool ExportSpacingPlot(const QString& path, const SpacingPlotData& data, int scale, QString* error);

// The plot on the screen.
class SpacingPlotView final : public QWidget {
 public:
  explicit SpacingPlotView(QWidget* parent = nullptr);
  void SetData(SpacingPlotData data);
  const SpacingPlotData& Data() const { return data_; }
  QSize sizeHint() const override { return SpacingPlotSize(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SpacingPlotData data_;
};

}  // namespace tilewise
