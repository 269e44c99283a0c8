// SPDX-License-Identifier: MIT
// Writing a surface's image to disk. Every file is made in memory first and then written in one
// step through the atomic writer, so a failed save leaves any old file as it was.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace tilewise {

// Writes image as BMP (whatever the name's extension; "chart" and "chart.png" hold BMP data
// too) with its size in device pixels, atomically: the data goes to a temporary file renamed
// over path only when complete. On failure returns false, leaves no partial file (an existing
// file of that name stays as it was) and puts a readable reason in *error (when error is set):
// "cannot write /tmp/x/chart.bmp: No such file or directory".
bool SaveImageAsBmp(const QImage& image, const QString& path, QString* error);

// image encoded in format ("bmp", "png") in memory; nothing and the reason in *error when the
// encoder refuses it.
std::optional<QByteArray> EncodeImage(const QImage& image, const char* format, QString* error);

// Writes bytes to path through the atomic writer; false and "cannot write PATH: REASON" in
// *error on failure, the old file untouched.
bool WriteBytes(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace tilewise
