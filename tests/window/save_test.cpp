// SPDX-License-Identifier: MIT
// Save Plot: the dialog's folder, filter and proposal, BMP data whatever the name, cancel, a
// file that cannot be written; and the print from the strip beside the button.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>

#include "../fifo_reader.h"
#include "storage/atomic_file.h"
#include "test_classes.h"
#include "window/common/controls.h"
#include "window_fixture.h"

namespace tilewise {

namespace {

QByteArray Head(const QString& path, int n) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(n);
}

void Save(WindowUnderTest& t, const QString& answer) {
  t.Dialogs.SaveAnswers.push_back(answer);
  t.Click(t.Find<QPushButton>("cmdSaveGraph"));
}

}  // namespace

class SaveTest : public QObject {
  Q_OBJECT

 private slots:
  void savesBitmapAndProposesName_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("with extension") << "chart.bmp";
    QTest::newRow("without extension") << "chart";
    QTest::newRow("other extension") << "chart.png";
  }
  void savesBitmapAndProposesName() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WindowUnderTest t;
    QTest::keyClicks(t.InValue(0), QStringLiteral("12"));
    QTest::keyClicks(t.InValue(1), QStringLiteral("0.1"));
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    const QString path = dir.filePath(name);
    Save(t, path);
    QCOMPARE(t.Dialogs.SaveRequests.size(), std::size_t{1});
    const ScriptedDialogs::SaveRequest& request = t.Dialogs.SaveRequests[0];
    QCOMPARE(request.Filter, QStringLiteral("Bitmap Files (*.bmp);;All Files (*)"));
    QVERIFY(request.Proposed.isEmpty());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QVERIFY(request.Folder == pictures || request.Folder == QDir::homePath());
    // The name is used as given, and the file holds BMP data of the chart with its marks.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    QCOMPARE(Head(path, 2), QByteArray("BM"));
    QImage saved;
    QVERIFY(saved.load(path, "BMP"));
    QCOMPARE(saved.size(), t.Window->ChartSurface().Image().size());
    QVERIFY(CountPixels(saved, kRed) > 100);
    QVERIFY(t.Dialogs.Messages.empty());
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    // The next save proposes the name chosen last; cancelling it writes nothing.
    Save(t, QString());
    QCOMPARE(t.Dialogs.SaveRequests.at(1).Proposed, path);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
  }

  void replacesExistingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.bmp"));
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("not a bitmap");
    }
    WindowUnderTest t;
    Save(t, path);
    QCOMPARE(Head(path, 2), QByteArray("BM"));
    QVERIFY(t.Dialogs.Messages.empty());
  }

  void cancelWritesNothing() {
    QTemporaryDir dir;
    WindowUnderTest t;
    Save(t, QString());
    QCOMPARE(t.Dialogs.SaveRequests.size(), std::size_t{1});
    QVERIFY(t.Dialogs.Messages.empty());
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // A cancel is no name to propose next time.
    Save(t, QString());
    QVERIFY(t.Dialogs.SaveRequests.at(1).Proposed.isEmpty());
  }

  void unwritableNameIsReported_data() {
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing folder") << "missing/chart.bmp";
    QTest::newRow("below a regular file") << "plain.txt/chart.bmp";
  }
  void unwritableNameIsReported() {
    QFETCH(QString, relative);
    QTemporaryDir dir;
    {
      QFile file(dir.filePath(QStringLiteral("plain.txt")));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    WindowUnderTest t;
    const QImage before = t.Window->ChartSurface().Image();
    const QString path = dir.filePath(relative);
    Save(t, path);
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    const QString prompt = QString::fromStdString(t.Dialogs.Messages[0].Prompt);
    QVERIFY2(prompt.contains(path), qPrintable(prompt));
    QVERIFY(t.Dialogs.Messages[0].Title.empty());
    QVERIFY(t.Dialogs.Messages[0].Icon == MessageIcon::Exclamation);
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plain.txt")});
    QCOMPARE(t.Window->ChartSurface().Image(), before);
    QVERIFY(t.Window->isVisible());
  }

  // A FIFO gets the bitmap written into it and stays a FIFO; a device node that is not the
  // null device is refused with the reason and stays as it was.
  void streamsAreWrittenAndDevicesRefused() {
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("chart.bmp")));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    auto got = fifo_test::ReadFifo(fifo.toStdString());
    WindowUnderTest t;
    Save(t, QString::fromLocal8Bit(fifo));
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{0});
    QVERIFY2(got.wait_for(std::chrono::seconds(20)) == std::future_status::ready,
             "nothing came through the FIFO");
    QCOMPARE(got.get().substr(0, 2), std::string("BM"));
    struct stat st {};
    QCOMPARE(::lstat(fifo.constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));

    const QByteArray node = QFile::encodeName(dir.filePath(QStringLiteral("zero.bmp")));
    if (::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
      QSKIP("cannot make a device node here; the device case needs root");
    Save(t, QString::fromLocal8Bit(node));
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    const QString prompt = QString::fromStdString(t.Dialogs.Messages[0].Prompt);
    QVERIFY2(prompt.contains(QString::fromLocal8Bit(node) + QStringLiteral(": not a regular file")),
             qPrintable(prompt));
    QCOMPARE(::lstat(node.constData(), &st), 0);
    QVERIFY(S_ISCHR(st.st_mode));
    QCOMPARE(st.st_rdev, makedev(1, 5));
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                 .size(),
             2);
  }

  // The program's window does not wait for a reader: a FIFO nobody reads is reported at once
  // and the window goes on; the FIFO stays a FIFO.
  void aFifoNobodyReadsIsReportedAtOnce() {
    struct StreamsDoNotWait {
      StreamsDoNotWait() { SetStreamsWaitForReader(false); }
      ~StreamsDoNotWait() { SetStreamsWaitForReader(true); }
    } doNotWait;
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("chart.bmp"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    WindowUnderTest t;
    {
      const fifo_test::UnblockAfter unblock(QFile::encodeName(fifo).toStdString(),
                                            std::chrono::seconds(10));
      Save(t, fifo);
    }
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    const QString prompt = QString::fromStdString(t.Dialogs.Messages[0].Prompt);
    QVERIFY2(prompt.endsWith(QStringLiteral("cannot write %1: no program is reading it").arg(fifo)),
             qPrintable(prompt));
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("chart.bmp")});
    QVERIFY(t.Window->isVisible());
  }

  void stripDrawnAtItsBoxSizeIsTheFullStripCut() {
    // Drawn only as large as the box, the strip keeps every pixel the box shows: the shapes
    // cut by the box's right edge (grass, soil grains, a tile) are drawn as far as they reach.
    const QImage full = DecorativeStrip();
    QCOMPARE(full.size(), QSize(384, 47));
    for (const QSize size : {QSize(97, 33), QSize(13, 47), QSize(200, 10)}) {
      const QImage cut = DecorativeStrip(size);
      QCOMPARE(cut.size(), size);
      QCOMPARE(cut, full.copy(QRect(QPoint(0, 0), size)));
    }
    WindowUnderTest t;
    QWidget* strip = t.Find<QWidget>("Picture1");
    QCOMPARE(strip->grab().toImage().convertToFormat(QImage::Format_RGB32),
             full.copy(QRect(QPoint(0, 0), strip->size())));
  }

  void stripClickPrintsWindow() {
    QTemporaryDir dir;
    WindowUnderTest t;
    QWidget* strip = t.Find<QWidget>("Picture1");
    QCOMPARE(strip->size(), QSize(97, 33));
    // Cancelling the printer choice prints nothing.
    QTest::mouseClick(strip, Qt::LeftButton);
    QCOMPARE(t.Dialogs.PrinterChoices, 1);
    const QString pdf = dir.filePath(QStringLiteral("window.pdf"));
    t.Dialogs.PrintToFile = pdf;
    QTest::mouseClick(strip, Qt::LeftButton);
    QCOMPARE(t.Dialogs.PrinterChoices, 2);
    QCOMPARE(Head(pdf, 4), QByteArray("%PDF"));
    QVERIFY(QFileInfo(pdf).size() > 10000);  // the window's image, not an empty page
    QVERIFY(t.Dialogs.Messages.empty());
  }
};

std::unique_ptr<QObject> MakeSaveTest() { return std::make_unique<SaveTest>(); }

}  // namespace tilewise

#include "save_test.moc"
