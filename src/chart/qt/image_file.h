// SPDX-License-Identifier: MIT
// Writing a surface's image to disk.
#pragma once

#include <QImage>
#include <QString>

namespace tilewise {

// Writes image as BMP (whatever the name's extension; "chart" and "chart.png" hold BMP data
// too) with its size in device pixels, atomically: the data goes to a temporary file renamed
// over path only when complete. On failure returns false, leaves no partial file (an existing
// file of that name stays as it was) and puts a readable reason in *error (when error is set).
bool SaveImageAsBmp(const QImage& image, const QString& path, QString* error);

}  // namespace tilewise
