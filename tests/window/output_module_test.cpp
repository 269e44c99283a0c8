// SPDX-License-Identifier: MIT
// The output module the windows load on first use: found from the build tree, what it writes,
// and the message when no candidate holds a module.
#include "window/common/output_module.h"

#include <sys/stat.h>

#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

#include "../fifo_reader.h"
#include "chart/picture.h"
#include "storage/atomic_file.h"

namespace tilewise {

namespace {

class OutputModuleTest : public QObject {
  Q_OBJECT

 private slots:
  // The test program runs from the build tree, so the module built beside it is found, and it
  // writes the chart through the renderer.
  void LoadsAndExports() {
    QString error;
    const OutputModule* output = Output(&error);
    QVERIFY2(output, qPrintable(error));
    QCOMPARE(Output(nullptr), output);  // loaded once, kept
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("chart.png"));
    QVERIFY2(output->ExportChart(png, ChartPicture{}, 1, &error), qPrintable(error));
    QCOMPARE(QImage(png).size(), QSize(489, 545));
    QVERIFY(
        !output->ExportChart(dir.filePath(QStringLiteral("chart.txt")), ChartPicture{}, 1, &error));
    QVERIFY(error.startsWith(QStringLiteral("unsupported file type .txt")));
  }

  // The module writes through its own copy of the writer; loaded, it takes the program's
  // setting, so an export to a FIFO nobody reads fails at once when streams may not wait.
  void FollowsTheProgramsStreamSetting() {
    struct StreamsDoNotWait {
      StreamsDoNotWait() { SetStreamsWaitForReader(false); }
      ~StreamsDoNotWait() {
        SetStreamsWaitForReader(true);
        LoadOutputModuleFrom(OutputModuleCandidates(), nullptr);  // the module's copy too
      }
    } doNotWait;
    QString error;
    const OutputModule* output = LoadOutputModuleFrom(OutputModuleCandidates(), &error);
    QVERIFY2(output, qPrintable(error));
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("chart.png"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    {
      const fifo_test::UnblockAfter unblock(QFile::encodeName(fifo).toStdString(),
                                            std::chrono::seconds(10));
      QVERIFY(!output->ExportChart(fifo, ChartPicture{}, 1, &error));
    }
    QCOMPARE(error, QStringLiteral("cannot write %1: no program is reading it").arg(fifo));
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
  }

  // Every candidate that failed is named with its reason: a missing file, a file that is no
  // shared library, a shared library without the entry point.
  void NamesEveryFailedCandidate() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("absent/tilewise-output.so"));
    const QString text = dir.filePath(QStringLiteral("tilewise-output.so"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a library\n");
    file.close();
    // A library that loads but has no entry point.
    const QString foreign =
        QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Test.so.6");
    QString error;
    QVERIFY(!LoadOutputModuleFrom({missing, text, foreign}, &error));
    const QStringList lines = error.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], missing + QStringLiteral(": no such file"));
    QVERIFY2(lines[1].contains(text), qPrintable(lines[1]));
    QVERIFY2(lines[2].endsWith(QStringLiteral("not a module of this version of Tilewise")),
             qPrintable(lines[2]));
    const QString message = OutputUnavailable(error);
    QVERIFY(
        message.startsWith(QStringLiteral("Printing, exporting and reports are not available")));
    QVERIFY(message.contains(missing));
  }
};

}  // namespace

std::unique_ptr<QObject> MakeOutputModuleTest() { return std::make_unique<OutputModuleTest>(); }

}  // namespace tilewise

#include "output_module_test.moc"
