// SPDX-License-Identifier: MIT
// Every way the program saves a picture or a report, against the faults of a save: a missing
// folder, a folder's own name, a full disk, an ending it does not write. The old file stays
// byte for byte, nothing else is left behind, and the message names the file and the reason.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>

#include "chart/qt/image_file.h"
#include "chart/qt/qt_surface.h"
#include "render/chart_render.h"
#include "render/report.h"
#include "render_fixture.h"

namespace tilewise {
namespace {

using SavePath = std::function<bool(const QString& path, QString* error)>;

struct SaveRow {
  const char* Name;
  const char* File;
  SavePath Save;
};

const rendertest::Calculated& Calculation() {
  static const auto run = rendertest::TwelveInchAtATenth();
  return run;
}

SavePath Export(int scale) {
  return [scale](const QString& path, QString* error) {
    return ExportChart(path, Calculation().Picture, scale, error);
  };
}

bool Report(const QString& path, QString* error) {
  DesignReport report;
  report.Outcome = Calculation().Outcome;
  report.Chart = Calculation().Picture;
  return SaveReport(path, report, PaperSize::Letter, error);
}

bool SavePlot(const QString& path, QString* error) {
  QtImageSurface surface(kPlottingAreaLeft, kPlottingAreaWidth, kPlottingAreaHeight);
  DrawPicture(surface, Calculation().Picture);
  return SaveImageAsBmp(surface.Image(), path, error);
}

std::vector<SaveRow> Rows() {
  return {{"export PNG", "chart.png", Export(2)},  {"export SVG", "chart.svg", Export(1)},
          {"export PDF", "chart.pdf", Export(1)},  {"export BMP", "chart.bmp", Export(1)},
          {"design report", "report.pdf", Report}, {"Save Plot", "plot.bmp", SavePlot}};
}

QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

TEST(SaveFaults, EachPathWritesAWholeFileOrNothing) {
  for (const SaveRow& row : Rows()) {
    SCOPED_TRACE(row.Name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(row.File));
    QString error;
    ASSERT_TRUE(WriteAll(path, "old"));
    ASSERT_TRUE(row.Save(path, &error)) << error.toStdString();
    EXPECT_GT(ReadAll(path).size(), 1000);
    EXPECT_EQ(Entries(dir.path()), QStringList{row.File});

    struct Fault {
      const char* Name;
      QString Path;
      const char* Reason;
    } faults[] = {
        {"a missing folder", dir.filePath(QStringLiteral("missing/") + row.File),
         "No such file or directory"},
        {"a folder's own name", dir.filePath(QStringLiteral("taken")), "not a regular file"},
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    const QString taken = dir.filePath(QStringLiteral("taken"));
    // A folder named like the file: the name ends as the path's does.
    faults[1].Path = dir.filePath(QStringLiteral("taken.") + QFileInfo(path).suffix());
    ASSERT_TRUE(QDir().rename(taken, faults[1].Path));
    const QStringList before = Entries(dir.path());
    for (const Fault& f : faults) {
      SCOPED_TRACE(f.Name);
      EXPECT_FALSE(row.Save(f.Path, &error));
      EXPECT_EQ(error, QStringLiteral("cannot write %1: %2").arg(f.Path, f.Reason));
      EXPECT_EQ(Entries(dir.path()), before);
    }
    EXPECT_TRUE(QFileInfo(faults[1].Path).isDir());
  }
}

TEST(SaveFaults, AFullDiskKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString mountPoint = dir.filePath(QStringLiteral("small"));
  ASSERT_TRUE(QDir().mkpath(mountPoint));
  if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "); the full-disk case needs root";
  }
  const QByteArray old(20000, 'o');
  for (const SaveRow& row : Rows()) {
    SCOPED_TRACE(row.Name);
    const QString path = mountPoint + QLatin1Char('/') + QString::fromLatin1(row.File);
    const QString filler = mountPoint + QStringLiteral("/filler");
    ASSERT_TRUE(WriteAll(path, old));
    // Fill what is left of the disk.
    {
      QFile f(filler);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      const QByteArray block(1024, 'f');
      while (f.write(block) == block.size() && f.flush()) {
      }
    }
    QString error;
    EXPECT_FALSE(row.Save(path, &error));
    EXPECT_EQ(error, QStringLiteral("cannot write %1: No space left on device").arg(path));
    EXPECT_EQ(ReadAll(path), old);
    QStringList expected{"filler", row.File};
    expected.sort();
    EXPECT_EQ(Entries(mountPoint).join(' ').toStdString(), expected.join(' ').toStdString());
    QFile::remove(filler);
    QFile::remove(path);
  }
  ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);
}

TEST(SaveFaults, AnEndingTheExportDoesNotWriteLeavesTheOldFile) {
  QTemporaryDir dir;
  for (const char* name : {"chart.txt", "chart.jpg", "chart.svgz", "chart"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(WriteAll(path, "old"));
    QString error;
    EXPECT_FALSE(ExportChart(path, Calculation().Picture, 1, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("use .bmp, .pdf, .png or .svg")))
        << error.toStdString();
    EXPECT_EQ(ReadAll(path), "old");
    QFile::remove(path);
  }
  EXPECT_TRUE(Entries(dir.path()).isEmpty());
}

TEST(SaveFaults, APictureTheChartCannotDrawWritesNothing) {
  ChartPicture picture;
  picture.Settings.Mat = Material::Other;
  picture.Settings.OtherN = "0";
  QTemporaryDir dir;
  for (const char* name : {"chart.png", "chart.svg", "chart.pdf", "chart.bmp"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(WriteAll(path, "old"));
    QString error;
    EXPECT_FALSE(ExportChart(path, picture, 1, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("cannot draw the chart for ") + path))
        << error.toStdString();
    EXPECT_EQ(ReadAll(path), "old");
  }
  EXPECT_EQ(Entries(dir.path()).size(), 4);
}

}  // namespace
}  // namespace tilewise
