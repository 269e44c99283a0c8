// SPDX-License-Identifier: MIT
// Pixel lookups and small file fixtures shared by the image tests.
#pragma once

#include <QFile>
#include <QImage>
#include <QRect>
#include <vector>

#include "chart/surface.h"

namespace tilewise::pixeltest {

// Writes bytes into a plain file at path (something in the way of a save, or to be replaced).
inline bool WritePlainFile(const QString& path, const char* bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) >= 0;
}

inline bool Is(const QImage& image, int x, int y, Color c) {
  return image.pixel(x, y) == qRgb(c.R, c.G, c.B);
}

// The columns of row y (device pixels) that hold colour c.
inline std::vector<int> ColumnsOf(const QImage& image, int y, Color c) {
  std::vector<int> columns;
  for (int x = 0; x < image.width(); ++x) {
    if (Is(image, x, y, c)) columns.push_back(x);
  }
  return columns;
}

// The rows of column x (device pixels) that hold colour c.
inline std::vector<int> RowsOf(const QImage& image, int x, Color c) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    if (Is(image, x, y, c)) rows.push_back(y);
  }
  return rows;
}

// How many pixels of rect are not colour c.
inline int CountNot(const QImage& image, const QRect& rect, Color c) {
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (!Is(image, x, y, c)) ++n;
    }
  }
  return n;
}

// The smallest rectangle around the pixels that are not colour c (null if there are none).
inline QRect BoundsNot(const QImage& image, Color c) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!Is(image, x, y, c)) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

// The chart's user scale: x from log10 2 - 0.2 to 3.5, y from 3.3 down to -0.45.
inline constexpr double kChartLeft = 0.30102999566398120 - 0.2;
inline constexpr double kChartRight = 3.5, kChartTop = 3.3, kChartBottom = -0.45;

}  // namespace tilewise::pixeltest
