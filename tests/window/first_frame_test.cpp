// SPDX-License-Identifier: MIT
// The window's first frame, pixel for pixel, against the frame the window drew before its
// start-up was made lighter (tests/window/data/first_frame.png): building the controls later,
// painting the chart's captions itself or sizing fonts another way must not change a pixel.
// TILEWISE_WRITE_FIRST_FRAME=1 writes the frame of the build under test in its place.
#include <QDir>
#include <QImage>
#include <QTest>
#include <cstdlib>

#include "test_classes.h"
#include "window_fixture.h"

namespace tilewise {

namespace {

const QString kReference = QStringLiteral(TILEWISE_TEST_DATA "/first_frame.png");

// The first frame as the screen gets it: the whole window, rendered once it is exposed.
QImage FirstFrame() {
  WindowUnderTest t;
  return t.Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class FirstFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void sameAsDrawnBefore() {
    const QImage frame = FirstFrame();
    if (std::getenv("TILEWISE_WRITE_FIRST_FRAME")) {
      QVERIFY(frame.save(kReference));
      return;
    }
    QImage reference(kReference);
    QVERIFY2(!reference.isNull(), qPrintable(kReference));
    reference = reference.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(frame.size(), reference.size());
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        if (frame.pixel(x, y) != reference.pixel(x, y)) {
          if (differing++ == 0) first = QPoint(x, y);
        }
    if (differing > 0) frame.save(QDir::temp().filePath(QStringLiteral("first_frame_now.png")));
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2, %3")
                                            .arg(differing)
                                            .arg(first.x())
                                            .arg(first.y())));
    // A second window draws the same frame: nothing left over from the first changes it.
    QCOMPARE(FirstFrame(), frame);
  }
};

std::unique_ptr<QObject> MakeFirstFrameTest() { return std::make_unique<FirstFrameTest>(); }

}  // namespace tilewise

#include "first_frame_test.moc"
