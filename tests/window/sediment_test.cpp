// SPDX-License-Identifier: MIT
// The sediment controls: the percent and inch entries with their clamps, the slider, the pipe
// view and the gauge, and the recalculation an apply runs.
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "test_classes.h"
#include "window_fixture.h"

namespace tilewise {

namespace {

QSlider* Slider(const WindowUnderTest& t) { return t.Find<QSlider>("Slider1"); }

// The brown rows of an image, counted from the bottom: how high the sediment reaches.
int BrownRows(const QImage& image) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    if (CountPixels(image.copy(0, y, image.width(), 1), kBrown) > 0) ++rows;
  }
  return rows;
}

void TypeExample(WindowUnderTest& t) {
  QTest::keyClicks(t.InValue(0), QStringLiteral("12"));
  QTest::keyClicks(t.InValue(1), QStringLiteral("0.1"));
}

}  // namespace

class SedimentTest : public QObject {
  Q_OBJECT

 private slots:
  void percentEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("dper");  // txtDper after Enter
    QTest::addColumn<int>("percent");   // the applied whole percent
    QTest::newRow("above 90 clamps") << "95"
                                     << "90" << 90;
    QTest::newRow("below 0 clamps") << "-3"
                                    << "0" << 0;
    QTest::newRow("half to even down") << "12.5"
                                       << "12.5" << 12;
    QTest::newRow("half to even up") << "13.5"
                                     << "13.5" << 14;
    QTest::newRow("fraction") << "33.3"
                              << "33.3" << 33;
    QTest::newRow("no number") << "abc"
                               << "abc" << 0;
  }
  void percentEntry() {
    QFETCH(QString, typed);
    QFETCH(QString, dper);
    QFETCH(int, percent);
    WindowUnderTest t;
    QLineEdit* box = t.Box("txtDper");
    box->clear();
    t.Enter(box, typed);
    QCOMPARE(box->text(), dper);
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" %1").arg(percent));
    QCOMPARE(t.Window->SedimentPercentText(), QStringLiteral(" %1").arg(percent).toStdString());
    QCOMPARE(Slider(t)->value(), percent);
    // The chords fill the pipe from the invert up to the depth; the gauge bar as high.
    const QImage pipe = t.Window->PipeSurface().Image();
    const int pipeRows = BrownRows(pipe);
    const double pxPerPercent = pipe.height() / 120.0;
    QVERIFY2(std::abs(pipeRows - (percent + 1) * pxPerPercent) <= 2 + pxPerPercent,
             qPrintable(QString::number(pipeRows)));
    const QImage gauge = t.Window->GaugeSurface().Image();
    QVERIFY(std::abs(BrownRows(gauge) - percent * gauge.height() / 100.0) <= 1.5);
    // No inputs typed: the recalculation reports them, and the result box is empty.
    QVERIFY(t.ResultText().isEmpty());
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
  }

  void clampActsBeforeTheKey() {
    WindowUnderTest t;
    QLineEdit* box = t.Box("txtDper");
    box->clear();
    QTest::keyClicks(box, QStringLiteral("95"));
    QCOMPARE(box->text(), QStringLiteral("95"));  // the 5 came after the check of "9"
    QTest::keyClick(box, Qt::Key_0);
    QCOMPARE(box->text(), QStringLiteral("900"));  // "95" became "90", then the 0
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), QStringLiteral("90"));
    QCOMPARE(Slider(t)->value(), 90);
  }

  void applyRecalculates() {
    WindowUnderTest t;
    TypeExample(t);
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    QLineEdit* box = t.Box("txtDper");
    box->clear();
    t.Enter(box, QStringLiteral("50"));
    // Half full of sediment the tile carries less: a new, smaller area.
    QVERIFY(!t.ResultText().isEmpty());
    QVERIFY(t.ResultText().toDouble() < 54.7);
    QVERIFY(CountPixels(t.Window->ChartSurface().Image(), kRed) > 0);
    QVERIFY(t.Dialogs.Messages.empty());
  }

  void inchEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("din");  // txtDIn after Enter
    QTest::addColumn<int>("percent");
    QTest::newRow("quarter of 6 inch") << "1.5"
                                       << "1.5" << 25;
    QTest::newRow("full tile clamps to 90 %") << "6"
                                              << " 5.4" << 90;
    QTest::newRow("negative clamps to 0") << "-1"
                                          << "0" << 0;
  }
  void inchEntry() {
    QFETCH(QString, typed);
    QFETCH(QString, din);
    QFETCH(int, percent);
    WindowUnderTest t;
    QTest::keyClicks(t.InValue(0), QStringLiteral("6"));
    t.Click("optPer_1");
    QVERIFY(!t.Box("txtDper")->isEnabled());
    QVERIFY(t.Box("txtDper")->text().isEmpty());
    t.Enter(t.Box("txtDIn"), typed);
    QCOMPARE(t.Box("txtDIn")->text(), din);
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" %1").arg(percent));
    QCOMPARE(Slider(t)->value(), percent);
  }

  void inchEntryWithoutTileSize() {
    WindowUnderTest t;
    t.Click("optPer_1");
    QLineEdit* box = t.Box("txtDIn");
    QTest::keyClicks(box, QStringLiteral("2"));
    QTest::keyClick(box, Qt::Key_5);
    QCOMPARE(box->text(), QStringLiteral(" 05"));  // "2" exceeded the limit 0 before the 5
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    QCOMPARE(t.Dialogs.Messages[0].Prompt, std::string("Please input tile diameter in inch."));
    QCOMPARE(t.Dialogs.Messages[0].Title, std::string());  // the program's own title
    QVERIFY(t.Dialogs.Messages[0].Icon == MessageIcon::Exclamation);
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral("0"));
    QCOMPARE(Slider(t)->value(), 0);
    QCOMPARE(CountPixels(t.Window->PipeSurface().Image(), kBrown), 0);
  }

  void unitSwitchAppliesNothing() {
    WindowUnderTest t;
    QLineEdit* dper = t.Box("txtDper");
    dper->clear();
    t.Enter(dper, QStringLiteral("20"));
    t.Click("optPer_1");
    QVERIFY(dper->text().isEmpty() && !dper->isEnabled());
    QVERIFY(t.Box("txtDIn")->isEnabled() && !t.Box("txtDIn")->isReadOnly());
    QTest::keyClicks(t.Box("txtDIn"), QStringLiteral("1"));
    t.Click("optPer_0");
    QVERIFY(t.Box("txtDIn")->text().isEmpty() && !t.Box("txtDIn")->isEnabled());
    QVERIFY(dper->isEnabled() && !dper->isReadOnly());
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" 20"));
    QCOMPARE(Slider(t)->value(), 20);
  }

  void sliderReleaseApplies() {
    WindowUnderTest t;
    TypeExample(t);
    QSlider* slider = Slider(t);
    slider->setValue(37);  // as a drag would leave it; nothing applied yet
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral("0"));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->rect().center());
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" 37"));
    QCOMPARE(t.Box("txtDper")->text(), QStringLiteral(" 37"));
    QVERIFY(!t.ResultText().isEmpty());
    QVERIFY(t.ResultText().toDouble() < 54.7);
    const QImage gauge = t.Window->GaugeSurface().Image();
    QVERIFY(std::abs(BrownRows(gauge) - 37 * gauge.height() / 100.0) <= 1.5);
  }

  void sliderKeyAppliesOnRelease() {
    WindowUnderTest t;
    QSlider* slider = Slider(t);
    slider->setFocus();
    QTest::keyPress(slider, Qt::Key_Right);
    QCOMPARE(slider->value(), 1);
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral("0"));
    QTest::keyRelease(slider, Qt::Key_Right);
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" 1"));
  }

  void redrawFaultDuringApply() {
    WindowUnderTest t;
    TypeExample(t);
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    t.Dialogs.InputAnswers = {QStringLiteral("x")};
    t.Click("optOthers");  // an unusable coefficient: reported once
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    QLineEdit* box = t.Box("txtDper");
    box->clear();
    t.Enter(box, QStringLiteral("20"));
    // The depth is applied as far as it got, the old result is gone, and it is said once.
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{2});
    QCOMPARE(t.Dialogs.Messages[1].Prompt, std::string("Please check your input data."));
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" 20"));
    QCOMPARE(Slider(t)->value(), 20);
    QVERIFY(CountPixels(t.Window->PipeSurface().Image(), kBrown) > 0);
    QVERIFY(t.ResultText().isEmpty());
  }

  void redrawFaultDuringInchApply() {
    WindowUnderTest t;
    TypeExample(t);
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    t.Dialogs.InputAnswers = {QStringLiteral("x")};
    t.Click("optOthers");
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    t.Click("optPer_1");
    t.Enter(t.Box("txtDIn"), QStringLiteral("3"));
    // The inch entry's own message ends the apply after the pipe and the gauge; the result box
    // is not reached and keeps the last result.
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{2});
    QCOMPARE(t.Dialogs.Messages[1].Prompt, std::string("Please input tile diameter in inch."));
    QVERIFY(t.Dialogs.Messages[1].Icon == MessageIcon::Exclamation);
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" 25"));
    QCOMPARE(Slider(t)->value(), 25);
    QVERIFY(CountPixels(t.Window->PipeSurface().Image(), kBrown) > 0);
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    QCOMPARE(t.Box("txtDIn")->text(), QStringLiteral("3"));  // the Enter added nothing
  }

  // A depth typed and not applied is applied by Calculate first, exactly as Enter applies it,
  // and the calculation runs once.
  void calculateAppliesTypedDepth_data() {
    QTest::addColumn<bool>("inch");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("percent");
    QTest::newRow("percent") << false << "30" << 30;
    QTest::newRow("percent above 90 clamps") << false << "95" << 90;
    QTest::newRow("inch on the 12-inch tile") << true << "3" << 25;
  }
  void calculateAppliesTypedDepth() {
    QFETCH(bool, inch);
    QFETCH(QString, typed);
    QFETCH(int, percent);
    // The same depth applied with Enter: the result Calculate must give.
    WindowUnderTest entered;
    TypeExample(entered);
    if (inch) entered.Click("optPer_1");
    QLineEdit* enteredBox = entered.Box(inch ? "txtDIn" : "txtDper");
    enteredBox->clear();
    entered.Enter(enteredBox, typed);
    const QString expected = entered.ResultText();
    QVERIFY(!expected.isEmpty() && expected != QStringLiteral("54.7"));

    WindowUnderTest t;
    TypeExample(t);
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    if (inch) t.Click("optPer_1");
    QLineEdit* box = t.Box(inch ? "txtDIn" : "txtDper");
    box->selectAll();
    QTest::keyClicks(box, typed);
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QCOMPARE(t.ResultText(), expected);
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" %1").arg(percent));
    QCOMPARE(Slider(t)->value(), percent);
    QVERIFY(CountPixels(t.Window->PipeSurface().Image(), kBrown) > 0);
    QCOMPARE(t.Window->PipeSurface().Image(), entered.Window->PipeSurface().Image());
    QCOMPARE(t.Window->ChartSurface().Image(), entered.Window->ChartSurface().Image());
    // In force and current: the notes review it, nothing greyed or pending.
    QVERIFY(!t.Window->ReviewText().contains(QStringLiteral("not applied")));
    QVERIFY(!t.Window->ReviewText().contains(QStringLiteral("Out of date")));
    QCOMPARE(t.Box("txtResult")->palette().color(QPalette::Active, QPalette::Text), kBlue);
    QVERIFY(t.Dialogs.Messages.empty());
  }

  void calculateRunsOnceAfterTheApply() {
    WindowUnderTest t;
    t.Window->activateWindow();
    QLineEdit* box = t.Box("txtDper");
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("30"));
    // No inputs typed: every calculation reports them, so one message means one calculation.
    // The mnemonic presses the button a moment later.
    QTest::keyClick(t.Window.get(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(t.Box("txtSediment")->text(), QStringLiteral(" 30"));
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    QCOMPARE(t.Dialogs.Messages[0].Prompt, std::string("Please check your input data."));
    // With nothing typed since, Calculate only calculates.
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{2});
  }

  void leavingTheBoxAppliesNothing() {
    WindowUnderTest t;
    TypeExample(t);
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QLineEdit* box = t.Box("txtDper");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("30"));
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral("0"));
    QCOMPARE(Slider(t)->value(), 0);
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    // The result no longer shows what the box shows: grey, and the notes say why.
    QCOMPARE(t.Box("txtResult")->palette().color(QPalette::Active, QPalette::Text),
             QColor(128, 128, 128));
    QVERIFY2(t.Window->ReviewText().contains(
                 QStringLiteral("Sediment 30 % typed, not applied: press Enter")),
             qPrintable(t.Window->ReviewText()));
    // Typed back to the depth in force, nothing is pending.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("0"));
    QVERIFY(!t.Window->ReviewText().contains(QStringLiteral("not applied")));
    QCOMPARE(t.Box("txtResult")->palette().color(QPalette::Active, QPalette::Text), kBlue);
    // Enter applies it and the line goes.
    box->selectAll();
    t.Enter(box, QStringLiteral("30"));
    QVERIFY(!t.Window->ReviewText().contains(QStringLiteral("not applied")));
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" 30"));
  }

  void sliderDepthIsNotOverruledByTheInchBox() {
    // An inch depth applied, then the slider: the inch box still shows its old depth, but it
    // was not typed since, so Calculate keeps the slider's depth.
    WindowUnderTest t;
    TypeExample(t);
    t.Click("optPer_1");
    t.Enter(t.Box("txtDIn"), QStringLiteral("3"));
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" 25"));
    QSlider* slider = Slider(t);
    slider->setValue(40);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->rect().center());
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" 40"));
    QVERIFY(!t.Window->ReviewText().contains(QStringLiteral("not applied")));
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" 40"));
  }

  void calculateWithInchDepthAndNoTile() {
    WindowUnderTest t;
    t.Click("optPer_1");
    QLineEdit* din = t.Box("txtDIn");
    QTest::keyClicks(din, QStringLiteral("2"));
    QVERIFY(t.Window->ReviewText().contains(QStringLiteral("in typed, not applied")));
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    // No dialog: the notes name the tile size box and the cursor goes there.
    QVERIFY(t.Dialogs.Messages.empty());
    QVERIFY2(t.Window->ReviewText().contains(QStringLiteral(
                 "the sediment depth in inch needs the tile size, and Tile Size (inch) is empty")),
             qPrintable(t.Window->ReviewText()));
    QVERIFY(t.InValue(0)->hasFocus());
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral("0"));
    QCOMPARE(CountPixels(t.Window->PipeSurface().Image(), kBrown), 0);
    QVERIFY(t.ResultText().isEmpty());
    // With a tile typed, Calculate applies the depth (clamped to the limit 0 the first time
    // round, as Enter clamps it) and calculates.
    QTest::keyClicks(t.InValue(0), QStringLiteral("8"));
    QTest::keyClicks(t.InValue(1), QStringLiteral("0.1"));
    din->setFocus();
    din->selectAll();
    QTest::keyClicks(din, QStringLiteral("2"));
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" 25"));
    QVERIFY(!t.ResultText().isEmpty());
    QVERIFY(t.Dialogs.Messages.empty());
  }
};

std::unique_ptr<QObject> MakeSedimentTest() { return std::make_unique<SedimentTest>(); }

}  // namespace tilewise

#include "sediment_test.moc"
