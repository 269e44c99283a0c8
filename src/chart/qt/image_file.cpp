// SPDX-License-Identifier: MIT
#include "chart/qt/image_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageWriter>

#include "storage/atomic_file.h"

namespace tilewise {

std::optional<QByteArray> EncodeImage(const QImage& image, const char* format, QString* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) {
    if (error) *error = QStringLiteral("cannot encode the picture: %1").arg(writer.errorString());
    return std::nullopt;
  }
  return bytes;
}

bool WriteBytes(const QString& path, const QByteArray& bytes, QString* error) {
  const auto failed = WriteFileAtomically(QFile::encodeName(path).toStdString(),
                                          std::string_view(bytes.constData(), bytes.size()));
  if (failed && error) *error = QString::fromStdString(*failed);
  return !failed;
}

bool SaveImageAsBmp(const QImage& image, const QString& path, QString* error) {
  if (image.isNull()) {
    if (error) *error = QStringLiteral("there is no image to save");
    return false;
  }
  const auto bytes = EncodeImage(image, "bmp", error);
  return bytes && WriteBytes(path, *bytes, error);
}

}  // namespace tilewise
