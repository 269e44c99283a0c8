// SPDX-License-Identifier: MIT
#include "window/common/surface_view.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>

#include "chart/chart.h"
#include "window/common/palette.h"
#include "window/common/twips.h"

namespace tilewise {

SurfaceView::SurfaceView(QtImageSurface& surface, QWidget* parent)
    : QWidget(parent), surface_(surface) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(surface.LogicalSize());
  surface_.SetChangeListener([this] {
    // A redraw calls back for every line; one repaint request per event is enough.
    if (!repaintPending_) {
      repaintPending_ = true;
      update();
    }
    SurfaceChanged();
  });
}

void SurfaceView::paintEvent(QPaintEvent* event) {
  repaintPending_ = false;
  QPainter painter(this);
  // The image carries its device pixel ratio, so it paints at its logical size. It is copied
  // one rectangle of the exposed region at a time: under a clip of one rectangle the copy is
  // a plain blit, where a region with holes (the chart's opaque labels) would blend it span by
  // span and start a pool of threads to share the rows, several milliseconds at start-up.
  const QImage& image = surface_.Image();
  for (const QRect& r : event->region()) {
    painter.setClipRect(r);
    painter.drawImage(QPoint(0, 0), image);
  }
  painter.setClipping(false);
  if (framed_) {
    const QRect r = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  }
}

namespace {

QLabel* ChartLabel(QWidget* parent, const QString& name, const QString& caption, QColor color) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  SetTextColor(label, QPalette::WindowText, color);
  // Sized to its one line of text as adjustSize() sizes it, but measured once: the label's size
  // hints lay the text out three times (at its natural, a one-line and the narrowest width),
  // which for a caption that never wraps all give this same box.
  label->resize(label->fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), 0, caption).size());
  return label;
}

}  // namespace

ChartView::ChartView(QtImageSurface& surface, QWidget* parent) : SurfaceView(surface, parent) {
  for (int k = 0; k < static_cast<int>(lblDia_.size()); ++k) {
    lblDia_[k] = ChartLabel(this, QStringLiteral("lblDia_%1").arg(k),
                            QString::fromStdString(ChartLabelCaption(LabelGroup::Dia, k)),
                            QColor(0, 0, 255));
    lblDia_[k]->setAttribute(Qt::WA_TranslucentBackground);
    lblDia_[k]->hide();
  }
  for (int k = 0; k < static_cast<int>(lblVelocity_.size()); ++k) {
    QLabel* label = ChartLabel(this, QStringLiteral("lblVelocity_%1").arg(k),
                               QString::fromStdString(ChartLabelCaption(LabelGroup::Velocity, k)),
                               QColor(128, 0, 0));
    // Dark red on the window's own background, so the label blanks the curve beneath it.
    label->setAutoFillBackground(true);
    label->hide();
    lblVelocity_[k] = label;
  }
  lblDC_ = ChartLabel(this, QStringLiteral("lblDC"),
                      QStringLiteral("Drainage Coefficient: 3/8 in/day"), QColor(0, 0, 255));
  lblDC_->hide();
  lblXaxis_ =
      ChartLabel(this, QStringLiteral("lblXaxis"), QStringLiteral("Slope, %"), QColor(0, 0, 255));
  lblXaxis_->setAttribute(Qt::WA_TranslucentBackground);
  lblXaxis_->move(TwipsToPixels(3495), TwipsToPixels(7320));
}

void ChartView::SurfaceChanged() {
  if (labelsDirty_) return;
  labelsDirty_ = true;
  QMetaObject::invokeMethod(this, &ChartView::SyncLabels, Qt::QueuedConnection);
}

void ChartView::SyncLabels() {
  if (!labelsDirty_) return;
  labelsDirty_ = false;
  auto apply = [this](QLabel* label, LabelGroup group, int index) {
    const QtImageSurface::LabelState state = Surface().Label(group, index);
    if (state.Visible) {
      label->move(state.TopLeft.toPoint());
      label->show();
    } else {
      label->hide();
    }
  };
  for (int k = 0; k < static_cast<int>(lblDia_.size()); ++k) apply(lblDia_[k], LabelGroup::Dia, k);
  for (int k = 0; k < static_cast<int>(lblVelocity_.size()); ++k)
    apply(lblVelocity_[k], LabelGroup::Velocity, k);
}

}  // namespace tilewise
