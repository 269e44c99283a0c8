// SPDX-License-Identifier: MIT
// Widgets that show the persistent image of a drawing surface: the pipe view and the gauge
// (SurfaceView) and the design chart with its child labels over it (ChartView).
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>

#include "chart/qt/qt_surface.h"
#include "hydraulics/design.h"

namespace tilewise {

class SurfaceView : public QWidget {
 public:
  // The view is as large as the surface's logical size and repaints whenever it draws.
  SurfaceView(QtImageSurface& surface, QWidget* parent);
  QtImageSurface& Surface() { return surface_; }
  // Draws a thin sunken border over the image's edge, so a box of the window's own colour
  // (the sediment gauge) can be seen while it is empty.
  void SetFramed(bool framed) { framed_ = framed; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Called after each change of the surface, once the repaint is scheduled.
  virtual void SurfaceChanged() {}

 private:
  QtImageSurface& surface_;
  bool repaintPending_ = false;
  bool framed_ = false;
};

// The chart view: the chart image with the labels lblDia (tile sizes), lblVelocity, the hidden
// lblDC and the slope-axis title lblXaxis lying over it. The tile and velocity labels follow
// the places and visibility the chart gave them on the surface.
class ChartView final : public SurfaceView {
 public:
  ChartView(QtImageSurface& surface, QWidget* parent);

  // Moves, shows and hides the tile and velocity labels as the surface says. Runs by itself
  // shortly after the chart changes; call it to have them right at once.
  void SyncLabels();

  QLabel* lblDC() const { return lblDC_; }
  QLabel* lblXaxis() const { return lblXaxis_; }

 protected:
  void SurfaceChanged() override;

 private:
  std::array<QLabel*, kStandardTileCount> lblDia_{};
  std::array<QLabel*, 3> lblVelocity_{};
  QLabel* lblDC_ = nullptr;
  QLabel* lblXaxis_ = nullptr;
  bool labelsDirty_ = false;
};

}  // namespace tilewise
