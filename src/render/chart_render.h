// SPDX-License-Identifier: MIT
// The complete design chart on any painter: the grid, the curves, the marks, the rotated axis
// titles, and what lies over the chart box on the screen (the tile-size and velocity labels and
// the slope-axis title). The screen's export, the print and the report all paint through
// RenderChart; the exports render into memory and then write the bytes in one atomic step.
#pragma once

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "chart/picture.h"
#include "chart/qt/qt_surface.h"
#include "chart/surface.h"

class QPrinter;

namespace tilewise {

// The chart box picPlottingArea in the window, in twips: 489 x 529 logical pixels.
inline constexpr double kPlottingAreaLeft = 90;
inline constexpr double kPlottingAreaWidth = 7332;
inline constexpr double kPlottingAreaHeight = 7932;
// The slope-axis title "Slope, %" and its top-left corner in the chart box, in twips.
inline constexpr const char* kSlopeAxisTitle = "Slope, %";
inline constexpr double kSlopeAxisTitleLeft = 3495;
inline constexpr double kSlopeAxisTitleTop = 7320;

// The chart box in logical pixels: 489 x 529.
QSize ChartBoxSize();

// Draws the chart on the surface it is given (redraws it, runs a calculation on it, ...).
using ChartDrawing = std::function<void(DrawingSurface&)>;

// The drawing of a picture: DrawPicture on the surface.
ChartDrawing DrawingOf(const ChartPicture& picture);

// Paints what lies over the chart box of surface: the visible tile-size labels (blue, bold,
// transparent), the visible velocity labels (dark red, bold, on the window colour) at the
// places the chart gave them, and the slope-axis title (blue, bold). painter works in the
// box's logical pixels.
void PaintChartLabels(QPainter& painter, const QtPainterSurface& surface);

// Paints the complete chart into target on painter (which is active): draw(surface) is called
// once with a surface of the chart box, then the labels and the slope title go on top. The box
// is scaled to fit target with its aspect kept and centred in it (a 978 x 1058 target is twice
// the box), and clipped to it. An exception from draw passes through; what was painted stays.
void RenderChart(QPainter& painter, const QRectF& target, const ChartDrawing& draw);
void RenderChart(QPainter& painter, const QRectF& target, const ChartPicture& picture);

// The caption line below the exported, printed and reported chart: what it was drawn for,
// "Drawn for plastic, n 0.015 to 8 in, 0.017 to 12 in, 0.02 above; 0.375 in/day; sediment 0 %".
// The chart drawing above it is unchanged; the window's chart and Save Plot's bitmap have none.
std::string ChartCaption(const DesignSettings& settings);
// The height of the caption line, logical pixels; a captioned chart is the box and that line:
// 489 x 545.
inline constexpr int kChartCaptionHeight = 16;
QSize CaptionedChartSize();
// Paints the complete chart of picture and its caption below it, the two scaled together to
// fit target with their aspect kept (centred across, at target's top), clipped to it. An
// ArithmeticFault of the drawing passes through.
void RenderCaptionedChart(QPainter& painter, const QRectF& target, const ChartPicture& picture);

enum class ChartFormat { Bmp, Png, Svg, Pdf };

// The format a file name asks for by its ending, in any letter case (".PNG" is PNG); nothing
// for any other ending.
std::optional<ChartFormat> ChartFormatOfName(const QString& path);
// "use .bmp, .pdf, .png or .svg": the endings the export takes.
QString ChartEndings();

// The chart's files and its print, below, are in the library tilewise_render (print_export.cpp),
// which links Qt's SVG and print support; the window reaches them through its output module.
// The chart as the bytes of a file of that format, made in memory: BMP and PNG at scale times
// the box (2 gives 978 x 1058 pixels); SVG with a view box of the box's logical pixels at
// 96 dpi; PDF as vectors and text on a page the size of the box (366.75 x 396.75 pt, which a
// page size keeps in whole points: 367 x 397). scale
// counts for the rasters only. An exception from draw passes through; an encoder that fails
// gives nothing and the reason in *error.
std::optional<QByteArray> RenderChartFile(ChartFormat format, int scale, const ChartDrawing& draw,
                                          QString* error);

// Renders a complete chart to path in the format its ending names, then writes it through the
// atomic writer. An ending it does not take is the error "unsupported file type .txt: PATH; use
// .bmp, .pdf, .png or .svg" and writes nothing; scale must be 1 to 16. draw(surface) is called
// once (it redraws the chart and runs any calculation on it); an exception from it passes
// through and writes nothing. On any failure false, the reason in *error (when error is set):
// "cannot write PATH: No space left on device", and an old file at path stays byte for byte.
bool ExportChart(const QString& path, int scale, const ChartDrawing& draw, QString* error);

// The same for a picture, with its caption line below the chart (the image, view box or page
// one line taller: 489 x 545 at scale 1, a PDF page of 366.75 x 408.75 pt); a picture the
// chart cannot draw (an Other n of 0) is the error "cannot draw the chart for PATH: REASON" and
// writes nothing.
bool ExportChart(const QString& path, const ChartPicture& picture, int scale, QString* error);

// Any drawing that goes out as a file: its size in logical pixels (1/96 in), the painting of it
// into the rectangle it is given, and the title an SVG or PDF carries.
struct DrawingContent {
  QSize Size;
  std::function<void(QPainter&, const QRectF&)> Paint;
  QString Title;
};

// The drawing as the bytes of a file of that format, as RenderChartFile makes a chart's.
std::optional<QByteArray> RenderDrawingFile(ChartFormat format, int scale,
                                            const DrawingContent& content, QString* error);
// Renders the drawing to path in the format its ending names and writes it through the atomic
// writer, with the errors and guarantees of ExportChart.
bool ExportDrawing(const QString& path, int scale, const DrawingContent& content, QString* error);

// Prints the complete chart of picture and its caption on one page of printer (as set up by a
// print dialog or a preview), as vectors, scaled to the page's paintable area with its aspect
// kept. A picture
// that cannot be drawn prints nothing: false and the reason in *error, as does a printer that
// will not start.
bool PrintChart(QPrinter& printer, const ChartPicture& picture, QString* error);

// Whether the picture draws without a fault; the fault's reason in *error when not
// ("division by zero").
bool PictureDraws(const ChartPicture& picture, QString* error);

}  // namespace tilewise
