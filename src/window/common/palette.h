// SPDX-License-Identifier: MIT
// Colour and font helpers for the window's controls.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace tilewise {

// The window's default font, a metric stand-in for "MS Sans Serif" 8.25 pt, and the frames'
// "Arial" 9 pt.
inline QFont WindowFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(8.25);
  return font;
}
inline QFont ArialFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(9);
  return font;
}

// Gives w (and the children that inherit its palette) the text colour c in role; a disabled
// control keeps the style's grey.
inline void SetTextColor(QWidget* w, QPalette::ColorRole role, QColor c) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Active, role, c);
  palette.setColor(QPalette::Inactive, role, c);
  w->setPalette(palette);
}

inline const QColor kCaptionBlue{0, 0, 255};

}  // namespace tilewise
