// SPDX-License-Identifier: MIT
#include "chart/qt/image_file.h"

#include <QImageWriter>
#include <QSaveFile>

namespace tilewise {

bool SaveImageAsBmp(const QImage& image, const QString& path, QString* error) {
  const auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  if (image.isNull()) return fail(QStringLiteral("there is no image to save"));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  }
  QImageWriter writer(&file, "bmp");
  if (!writer.write(image)) {
    file.cancelWriting();
    return fail(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
  }
  if (!file.commit()) {
    return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  }
  return true;
}

}  // namespace tilewise
