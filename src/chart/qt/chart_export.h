// SPDX-License-Identifier: MIT
// Exporting the design chart as a picture file, with the labels that lie over the chart on the
// screen painted in.
#pragma once

#include <QPainter>
#include <QString>
#include <functional>

#include "chart/qt/qt_surface.h"
#include "chart/surface.h"

namespace tilewise {

// The chart box picPlottingArea in the window, in twips: 489 x 529 logical pixels.
inline constexpr double kPlottingAreaLeft = 90;
inline constexpr double kPlottingAreaWidth = 7332;
inline constexpr double kPlottingAreaHeight = 7932;
// The slope-axis title "Slope, %" and its top-left corner in the chart box, in twips.
inline constexpr const char* kSlopeAxisTitle = "Slope, %";
inline constexpr double kSlopeAxisTitleLeft = 3495;
inline constexpr double kSlopeAxisTitleTop = 7320;

// Paints what lies over the chart box of surface: the visible tile-size labels (blue, bold,
// transparent), the visible velocity labels (dark red, bold, on the window colour) at the
// places the chart gave them, and the slope-axis title (blue, bold). painter works in the
// box's logical pixels.
void PaintChartLabels(QPainter& painter, const QtPainterSurface& surface);

// Renders a complete chart to path: BMP for .bmp, PNG for .png, SVG for .svg, by the name's
// extension in any letter case; anything else is the error "unsupported file type ..." and
// writes nothing. draw(surface) is called once with a surface of the chart box's size (it
// redraws the chart and runs any calculation on it, e.g. by building a DesignChart on that
// surface); an exception from it passes through and writes nothing. The labels and the
// slope-axis title are painted on too, unlike in the persistent image. scale (1 to 16)
// renders a raster scale times as sharp: 2 gives 978 x 1058 pixels. Atomic: on failure no
// partial file, false, and the reason in *error (when error is set).
bool ExportChart(const QString& path, int scale, const std::function<void(DrawingSurface&)>& draw,
                 QString* error);

}  // namespace tilewise
