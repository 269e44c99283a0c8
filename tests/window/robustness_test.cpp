// SPDX-License-Identifier: MIT
// Odd and extreme texts typed into the window's boxes: every handler goes on, and no widget ever
// shows an infinite or invalid number.
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

#include "hydraulics/numbers.h"
#include "test_classes.h"
#include "window_fixture.h"

namespace tilewise {

namespace {

// The first control whose text shows an infinity or not-a-number, or "" when none does.
QString InvalidNumberShown(const frmMain& w) {
  static const QRegularExpression bad(QStringLiteral("inf|nan|#|\\$"),
                                      QRegularExpression::CaseInsensitiveOption);
  for (const QLineEdit* box : w.findChildren<QLineEdit*>()) {
    if (bad.match(box->text()).hasMatch()) return box->objectName() + ": " + box->text();
  }
  for (const QLabel* label : w.findChildren<QLabel*>()) {
    if (bad.match(label->text()).hasMatch()) return label->objectName() + ": " + label->text();
  }
  return QString();
}

void Retype(QLineEdit* box, const QString& text) {
  box->clear();
  QTest::keyClicks(box, text);
}

void Release(QSlider* slider, int value) {
  slider->setValue(value);
  QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->rect().center());
}

}  // namespace

class RobustnessTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row sets the material n or the drainage coefficient (empty: the start settings) and
  // the two inputs of the worked example, then runs every handler that computes.
  void extremeValuesThroughEveryHandler_data() {
    QTest::addColumn<QString>("otherN");       // empty: plastic tubing
    QTest::addColumn<QString>("coefficient");  // empty: 3/8 in/day
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("slope");
    QTest::newRow("tiny n") << "1e-30"
                            << ""
                            << "12"
                            << "0.1";
    QTest::newRow("huge n") << "1e30"
                            << ""
                            << "12"
                            << "0.1";
    QTest::newRow("tiny coefficient") << ""
                                      << "1e-38"
                                      << "12"
                                      << "0.1";
    QTest::newRow("huge coefficient") << ""
                                      << "3e38"
                                      << "12"
                                      << "0.1";
    QTest::newRow("tile beyond single range") << ""
                                              << ""
                                              << "1e39"
                                              << "0.1";
    QTest::newRow("huge tile") << ""
                               << ""
                               << "3e38"
                               << "1e-30";
    QTest::newRow("denormal tile") << ""
                                   << ""
                                   << "1e-44"
                                   << "1e38";
    QTest::newRow("negative inputs") << ""
                                     << ""
                                     << "-12"
                                     << "-0.1";
    QTest::newRow("long digit strings")
        << ""
        << "" << QString(400, QLatin1Char('9'))
        << QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1");
  }
  void extremeValuesThroughEveryHandler() {
    QFETCH(QString, otherN);
    QFETCH(QString, coefficient);
    QFETCH(QString, tile);
    QFETCH(QString, slope);
    WindowUnderTest t;
    frmMain& w = *t.Window;
    if (!otherN.isEmpty()) {
      t.Dialogs.InputAnswers = {otherN};
      t.Click("optOtherM");
    }
    if (!coefficient.isEmpty()) {
      t.Dialogs.InputAnswers = {coefficient};
      t.Click("optOthers");
    }
    QVERIFY2(InvalidNumberShown(w).isEmpty(), qPrintable(InvalidNumberShown(w)));
    Retype(t.InValue(0), tile);
    Retype(t.InValue(1), slope);
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QVERIFY2(InvalidNumberShown(w).isEmpty(), qPrintable(InvalidNumberShown(w)));
    // Every tab with the same two texts in its boxes.
    for (int tab = 1; tab < kResultKindCount; ++tab) {
      t.SelectTab(tab);
      Retype(t.InValue(2 * tab + 1), tile);
      Retype(t.InValue(2 * tab), slope);
      t.Click(t.Find<QPushButton>("cmdCalculate"));
      QVERIFY2(InvalidNumberShown(w).isEmpty(), qPrintable(InvalidNumberShown(w)));
    }
    t.SelectTab(0);
    // The sediment applies: percent, slider and the inch entry with the typed tile size.
    t.Enter(t.Box("txtDper"), QStringLiteral("5"));
    Release(t.Find<QSlider>("Slider1"), 45);
    t.Click("optPer_1");
    t.Enter(t.Box("txtDIn"), QStringLiteral("1"));
    t.Enter(t.Box("txtDIn"), QStringLiteral("1e300"));
    QVERIFY2(InvalidNumberShown(w).isEmpty(), qPrintable(InvalidNumberShown(w)));
    const int percent = ReadNumber(w.SedimentPercentText());
    QVERIFY(percent >= 0 && percent <= 90);
  }

  void oddTextsInTheSedimentBoxes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("percent");
    QTest::newRow("beyond double range") << "1e999" << 90;
    QTest::newRow("below double range") << "-1e999" << 0;
    QTest::newRow("long digit string") << QString(400, QLatin1Char('9')) << 90;
    QTest::newRow("letters and signs") << QStringLiteral(" nan inf %*") << 0;
  }
  void oddTextsInTheSedimentBoxes() {
    QFETCH(QString, typed);
    QFETCH(int, percent);
    WindowUnderTest t;
    QLineEdit* box = t.Box("txtDper");
    box->clear();
    t.Enter(box, typed);
    QCOMPARE(t.Find<QSlider>("Slider1")->value(), percent);
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" %1").arg(percent));
    // The same text in inches on a 12-inch tile: at most 90 %.
    QTest::keyClicks(t.InValue(0), QStringLiteral("12"));
    t.Click("optPer_1");
    t.Enter(t.Box("txtDIn"), typed);
    QCOMPARE(t.Find<QSlider>("Slider1")->value(), percent);
  }
};

std::unique_ptr<QObject> MakeRobustnessTest() { return std::make_unique<RobustnessTest>(); }

}  // namespace tilewise

#include "robustness_test.moc"
