// SPDX-License-Identifier: MIT
// Writing a surface's image as a BMP file.
#include "chart/qt/image_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "chart/qt/qt_surface.h"
#include "pixels.h"

namespace tilewise {
namespace {

using pixeltest::Is;

// The chart-box image with a red line across row 100 and a blue one down column 50.
QImage Drawn(double dpr) {
  QtImageSurface s(90, 7332, 7932, dpr);
  s.Line(0, 1500, 7335, 1500, colors::Red);
  s.Line(750, 0, 750, 7935, colors::Blue);
  return s.Image();
}

TEST(SaveImageAsBmp, WritesBmpDataWhateverTheName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QImage image = Drawn(1);
  for (const char* name : {"chart.bmp", "chart", "chart.png", "CHART.BMP"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(QString::fromLatin1(name));
    QString error;
    ASSERT_TRUE(SaveImageAsBmp(image, path, &error)) << error.toStdString();
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "bmp");
    const QImage back = reader.read();
    ASSERT_EQ(back.size(), QSize(489, 529));
    EXPECT_TRUE(Is(back, 200, 100, colors::Red));
    EXPECT_TRUE(Is(back, 50, 300, colors::Blue));
    EXPECT_TRUE(Is(back, 200, 300, colors::White));
  }
}

TEST(SaveImageAsBmp, KeepsTheDevicePixelsOfASharpImage) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sharp.bmp");
  ASSERT_TRUE(SaveImageAsBmp(Drawn(2), path, nullptr));
  const QImage back(path);
  ASSERT_EQ(back.size(), QSize(978, 1058));
  EXPECT_TRUE(Is(back, 400, 200, colors::Red));
  EXPECT_TRUE(Is(back, 400, 201, colors::Red));
}

TEST(SaveImageAsBmp, ReplacesAnExistingFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("chart.bmp");
  ASSERT_TRUE(pixeltest::WritePlainFile(path, "not a picture"));
  ASSERT_TRUE(SaveImageAsBmp(Drawn(1), path, nullptr));
  EXPECT_EQ(QImage(path).size(), QSize(489, 529));
}

TEST(SaveImageAsBmp, FailsWithAReasonAndLeavesNoFile) {
  QTemporaryDir dir;
  const QString plain = dir.filePath("plain");
  ASSERT_TRUE(pixeltest::WritePlainFile(plain, "x"));
  struct Case {
    const char* Name;
    QString Path;
  } cases[] = {
      {"below a regular file", plain + "/chart.bmp"},
      {"in a folder that does not exist", dir.filePath("missing/chart.bmp")},
      {"a folder's own name", dir.path()},
  };
  const QImage image = Drawn(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QString error;
    EXPECT_FALSE(SaveImageAsBmp(image, c.Path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo(c.Path).isFile());
  }
  EXPECT_FALSE(SaveImageAsBmp(QImage(), dir.filePath("empty.bmp"), nullptr));
  EXPECT_FALSE(QFile::exists(dir.filePath("empty.bmp")));
  // Nothing but the regular file was left behind, no temporary either.
  EXPECT_EQ(
      QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
      QStringList{"plain"});
}

}  // namespace
}  // namespace tilewise
