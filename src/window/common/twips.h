// SPDX-License-Identifier: MIT
// Window geometry in twips: 1440 to the inch, 15 to a device-independent pixel at 96 dpi.
// A control at 7560, 150 twips, 4815 x 975 wide, sits at 504, 10 px, 321 x 65.
#pragma once

#include <QRect>
#include <QWidget>
#include <cmath>

namespace tilewise {

inline constexpr double kTwipsPerPixel = 15.0;

inline int TwipsToPixels(double twips) {
  return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

inline QRect TwipsRect(double left, double top, double width, double height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
               TwipsToPixels(height));
}

// Places w in its parent at a rectangle given in twips.
inline void PlaceTwips(QWidget* w, double left, double top, double width, double height) {
  w->setGeometry(TwipsRect(left, top, width, height));
}

}  // namespace tilewise
