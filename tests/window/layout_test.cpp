// SPDX-License-Identifier: MIT
// The window itself: start-up state, places and looks of the controls, the tabs, the input
// combinations with ArrangeInputs, Calculate and Exit.
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include "hydraulics/numbers.h"
#include "test_classes.h"
#include "window/calculator/notes_strip.h"
#include "window/common/surface_view.h"
#include "window_fixture.h"

namespace tilewise {

class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void startUpState() {
    WindowUnderTest t;
    frmMain& w = *t.Window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Plastic Tubing \u2014 Tilewise"));
    // The form keeps its size; the window adds the menu bar above and the lower area below.
    QCOMPARE(w.Form()->size(), QSize(833, 547));
    const QWidget* bar = w.menuWidget();
    const int above = bar && bar->isVisible() ? bar->height() : 0;
    QCOMPARE(w.Form()->mapTo(&w, QPoint(0, 0)), QPoint(0, above));
    QCOMPARE(w.width(), 833);
    QCOMPARE(w.height(), above + 547 + w.LowerArea()->geometry().height());
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(t.Tabs()->currentIndex(), 0);
    QCOMPARE(t.Find<QLabel>("lblResult")->text(), QStringLiteral("Drainage Area (acre)"));
    for (int k = 0; k < kInputBoxCount; ++k) {
      QVERIFY2(t.InValue(k)->text().isEmpty(), qPrintable(QString::number(k)));
      QVERIFY(!t.InValue(k)->isHidden());
      QVERIFY(!t.InputName(k)->isHidden());
    }
    QVERIFY(t.Button("optPer_1")->isEnabled());
    QVERIFY(t.Button("optPer_0")->isChecked());
    QCOMPARE(w.State().TileDia, 0.0f);
    QCOMPARE(w.State().Pi, SinglePi());
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral("0"));
    QVERIFY(t.Box("txtSediment")->isHidden());
    QCOMPARE(t.Box("txtDper")->text(), QStringLiteral("0"));
    QVERIFY(!t.Box("txtDIn")->isEnabled());
    QCOMPARE(t.Find<QSlider>("Slider1")->value(), 0);
    QCOMPARE(t.Find<QSlider>("Slider1")->maximum(), 90);
    QVERIFY(t.Box("txtOthersN")->isHidden());
    QCOMPARE(t.Box("txtOthersN")->text(), QStringLiteral("0.012"));
    QCOMPARE(t.Box("txtOthers")->text(), QStringLiteral("0.125"));
    QVERIFY(t.ResultText().isEmpty());
    QVERIFY(t.Box("txtResult")->isReadOnly());
    // The chart is drawn (blue tile lines, their labels shown) with no marks; the pipe is empty.
    QVERIFY(CountPixels(w.ChartSurface().Image(), kBlue) > 1000);
    QCOMPARE(CountPixels(w.ChartSurface().Image(), kRed), 0);
    QVERIFY(w.Chart().CaptionOf(LabelGroup::Dia, 6).Visible);
    QCOMPARE(w.Chart().CaptionOf(LabelGroup::Dia, 0).Text, QStringLiteral("3\""));
    QCOMPARE(w.Chart().CaptionOf(LabelGroup::Dia, 13).Text, QStringLiteral("42\""));
    QVERIFY(t.Find<QLabel>("lblDC")->isHidden());
    QCOMPARE(t.Find<QLabel>("lblDC")->text(), QStringLiteral("Drainage Coefficient: 3/8 in/day"));
    QVERIFY(!t.Find<QLabel>("lblXaxis")->isHidden());
    QCOMPARE(t.Find<QLabel>("lblXaxis")->text(), QStringLiteral("Slope, %"));
    QVERIFY(CountPixels(w.PipeSurface().Image(), QColor(200, 200, 255)) > 1000);
    QCOMPARE(CountPixels(w.PipeSurface().Image(), kBrown), 0);
    QVERIFY(t.Dialogs.Messages.empty());
  }

  void lowerAreaGrowsTheWindowOnly() {
    WindowUnderTest t;
    frmMain& w = *t.Window;
    const QSize before = w.size();
    auto* strip = new QLabel(QStringLiteral("a line of notes"));
    strip->setFixedHeight(30);
    w.LowerArea()->addWidget(strip);
    QTest::qWait(0);
    w.layout()->activate();
    QCOMPARE(w.size(), before + QSize(0, 30));
    // Below the form and the notes strip.
    QCOMPARE(strip->geometry(), QRect(0, 547 + w.Notes()->parentWidget()->height(), 833, 30));
    QCOMPARE(w.Form()->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(w.Form()->size(), QSize(833, 547));
    QCOMPARE(w.minimumSize(), w.maximumSize());
  }

  void controlPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");  // left, top, width, height within the form
    auto row = [](const char* name, int l, int t, int w, int h) {
      QTest::newRow(name) << QString::fromLatin1(name) << QRect(l, t, w, h);
    };
    row("picPlottingArea", 90, 210, 7332, 7932);
    row("fraKind", 7560, 150, 4815, 975);
    row("Frame1", 7560, 1320, 4815, 1095);
    row("sstResults", 7560, 2520, 4812, 3012);
    row("picPipe", 7560, 5640, 1320, 1320);
    row("picDInch", 9000, 5740, 132, 1116);
    row("cmdSaveGraph", 9240, 5640, 1452, 492);
    row("Picture1", 10920, 5640, 1452, 492);
    row("cmdCalculate", 9240, 6240, 1452, 372);
    row("cmdExit", 10920, 6240, 1452, 372);
    row("fraSed", 9240, 6720, 3132, 612);
    row("Slider1", 7440, 6960, 1620, 372);
    row("Frame2", 7590, 7470, 4812, 705);
    row("lblResult", 7590 + 120, 7470 + 360, 2292, 252);
    row("txtResult", 7590 + 2640, 7470 + 360, 2052, 288);
    row("txtOthersN", 7560 + 3240, 150 + 600, 825, 285);
    row("txtOthers", 7560 + 3600, 1320 + 720, 1092, 285);
    row("optPlastic", 7560 + 120, 150 + 240, -1, 255);
    row("optDC3_4", 7560 + 3360, 1320 + 360, -1, 255);
    row("fraInput_0", 7560 + 120, 2520 + 600, 4575, 1092);
    row("fraInValue_4", 7560 + 120, 2520 + 1680, 4575, 1092);
    row("optDInput_13", 7560 + 120 + 2400, 2520 + 600 + 240, -1, 255);
    row("optDInput_25", 7560 + 120 + 240, 2520 + 600 + 720, -1, 255);
    row("lblInputName_0", 7560 + 120 + 240, 2520 + 1680 + 240, 1812, 252);
    row("txtInValue_0", 7560 + 120 + 2280, 2520 + 1680 + 240, 2055, 285);
    row("txtInValue_1", 7560 + 120 + 2280, 2520 + 1680 + 600, 2055, 285);
    row("txtInValue_5", 7560 + 120 + 2280, 2520 + 1680 + 240, 2175, 285);
    row("txtInValue_4", 7560 + 120 + 2280, 2520 + 1680 + 600, 2175, 285);
    row("lblXaxis", 90 + 3495, 210 + 7320, -1, -1);
  }
  void controlPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    WindowUnderTest t;
    auto* control = t.Find<QWidget>(name);
    // Tab pages other than the first are laid out when shown.
    for (int tab = 0; tab < 5; ++tab) {
      if (t.Window->findChild<QWidget*>(QStringLiteral("sstResultsTab_%1").arg(tab))
              ->isAncestorOf(control))
        t.SelectTab(tab);
    }
    const QRect actual(control->mapTo(t.Window->Form(), QPoint(0, 0)), control->size());
    // Each container rounds its own place to whole pixels, so nesting may add a pixel.
    auto near = [](int px, int tw) { return std::abs(px - tw / 15.0) <= 1.0; };
    QVERIFY2(near(actual.x(), twips.x()) && near(actual.y(), twips.y()),
             qPrintable(QStringLiteral("at %1,%2").arg(actual.x()).arg(actual.y())));
    if (twips.width() >= 0) QVERIFY(near(actual.width(), twips.width()));
    if (twips.height() >= 0) QVERIFY(near(actual.height(), twips.height()));
  }

  void fontsAndColours() {
    WindowUnderTest t;
    QCOMPARE(t.Window->font().family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(t.Window->font().pointSizeF(), 8.25);
    QCOMPARE(t.Find<QWidget>("fraInput_2")->font().pointSizeF(), 9.0);
    QCOMPARE(t.InValue(3)->font().pointSizeF(), 9.0);
    QVERIFY(t.Find<QWidget>("Frame2")->font().bold());
    QVERIFY(t.Find<QLabel>("lblResult")->font().bold());
    QVERIFY(t.Window->Chart().CaptionFont().bold());
    QCOMPARE(t.Window->Chart().CaptionOf(LabelGroup::Dia, 3).Color, kBlue);
    auto text = [](QWidget* w, QPalette::ColorRole role) { return w->palette().color(role); };
    QCOMPARE(text(t.InputName(0), QPalette::WindowText), kBlue);
    QCOMPARE(text(t.Button("optDC_1"), QPalette::WindowText), kBlue);
    QCOMPARE(text(t.Find<QWidget>("fraSed"), QPalette::WindowText), kBlue);
    QCOMPARE(text(t.InValue(7), QPalette::Text), kBlue);
    QCOMPARE(text(t.Box("txtResult"), QPalette::Text), kBlue);
    QCOMPARE(t.Window->Chart().CaptionOf(LabelGroup::Velocity, 1).Color, QColor(128, 0, 0));
    QVERIFY(t.Window->Chart().CaptionOf(LabelGroup::Velocity, 1).Opaque);
    // The sediment unit buttons and boxes keep the style's colours.
    QVERIFY(text(t.Button("optPer_0"), QPalette::WindowText) != kBlue);
    QVERIFY(text(t.Box("txtDper"), QPalette::Text) != kBlue);
    QCOMPARE(t.InValue(0)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QVERIFY(t.InValue(0)->toolTip().contains(QStringLiteral("inch")));
    QVERIFY(t.InValue(1)->toolTip().contains(QStringLiteral("percent")));
    QCOMPARE(t.Box("txtOthers")->toolTip(), QStringLiteral("Please press \"Enter Key\"."));
  }

  void optionCaptionsShowWhole() {
    WindowUnderTest t;
    for (int tab = 0; tab < kResultKindCount; ++tab) t.SelectTab(tab);
    for (const QRadioButton* button : t.Window->findChildren<QRadioButton*>(QString())) {
      const QStyle* style = button->style();
      const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text()) +
                         style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                         style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
      QVERIFY2(needed <= button->width(),
               qPrintable(button->objectName() + QStringLiteral(" needs %1").arg(needed)));
      QVERIFY2(button->geometry().right() < button->parentWidget()->width(),
               qPrintable(button->objectName()));
    }
  }

  void tabsAndResultCaption_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("tabCaption");
    QTest::addColumn<QString>("resultCaption");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<QString>("secondRow");
    QTest::newRow("area") << 0 << "Drainage Area"
                          << "Drainage Area (acre)"
                          << "Tile Size (inch)"
                          << "Slope (%)";
    QTest::newRow("tile size") << 1 << "Tile Size"
                               << "Tile Size (inch)"
                               << "Area (acre)"
                               << "Slope (%)";
    QTest::newRow("slope") << 2 << "Slope"
                           << "Slope (%)"
                           << "Area (acre)"
                           << "Tile Size (inch)";
    QTest::newRow("discharge") << 3 << "Discharge Rate"
                               << "Discharge Rate (cfs)"
                               << "Tile Size (inch)"
                               << "Slope (%)";
    QTest::newRow("velocity") << 4 << "Velocity"
                              << "Velocity (f/s)"
                              << "Tile Size (inch)"
                              << "Slope (%)";
  }
  void tabsAndResultCaption() {
    QFETCH(int, tab);
    QFETCH(QString, tabCaption);
    QFETCH(QString, resultCaption);
    QFETCH(QString, firstRow);
    QFETCH(QString, secondRow);
    WindowUnderTest t;
    t.SelectTab(tab);
    QCOMPARE(t.Tabs()->currentIndex(), tab);
    QCOMPARE(Plain(t.Tabs()->tabText(tab)), tabCaption);
    QCOMPARE(t.Find<QLabel>("lblResult")->text(), resultCaption);
    const int first = tab == 0 ? 0 : 2 * tab + 1;
    const int second = tab == 0 ? 1 : 2 * tab;
    QCOMPARE(t.InputName(first)->text(), firstRow);
    QCOMPARE(t.InputName(second)->text(), secondRow);
    QVERIFY(t.InValue(first)->isVisible() && t.InValue(second)->isVisible());
  }

  void tabChangeKeepsInputsAndResult() {
    WindowUnderTest t;
    QTest::keyClicks(t.InValue(0), QStringLiteral("12"));
    QTest::keyClicks(t.InValue(1), QStringLiteral("0.1"));
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    const int red = CountPixels(t.Window->ChartSurface().Image(), kRed);
    t.SelectTab(3);
    t.SelectTab(4);
    // The area result stays under the velocity caption until the next calculation.
    QCOMPARE(t.Find<QLabel>("lblResult")->text(), QStringLiteral("Velocity (f/s)"));
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    QCOMPARE(CountPixels(t.Window->ChartSurface().Image(), kRed), red);
    t.SelectTab(0);
    QCOMPARE(t.InValue(0)->text(), QStringLiteral("12"));
    QCOMPARE(t.InValue(1)->text(), QStringLiteral("0.1"));
    QVERIFY(t.Combination(0)->isChecked());
  }

  void combinationChange_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<QString>("secondRow");  // empty: the row is hidden
    QTest::addColumn<bool>("inchEnabled");
    QTest::addColumn<int>("tileBox");  // the box ArrangeInputs reads, -1 for none
    auto row = [](const char* name, int tab, int button, const char* first, const char* second,
                  bool inch, int box) {
      QTest::newRow(name) << tab << button << QString::fromLatin1(first)
                          << QString::fromLatin1(second) << inch << box;
    };
    row("1 discharge only", 0, 1, "Discharge (cfs)", "", false, -1);
    row("2 tile and velocity", 0, 2, "Tile Size (inch)", "Velocity (f/s)", true, 0);
    row("15 tile first", 2, 15, "Tile Size (inch)", "Velocity (f/s)", true, 5);
    row("13 tile first", 2, 13, "Tile Size (inch)", "Discharge (cfs)", true, 5);
    row("21 tile first", 3, 21, "Tile Size (inch)", "Velocity (f/s)", true, 7);
    row("22 area only", 3, 22, "Area (acre)", "", false, -1);
    row("28 tile and discharge", 4, 28, "Tile Size (inch)", "Discharge (cfs)", true, 9);
    row("27 tile and area", 4, 27, "Tile Size (inch)", "Area (acre)", true, 9);
    row("26 no tile", 4, 26, "Discharge (cfs)", "Slope (%)", false, -1);
    row("25 no tile", 4, 25, "Slope (%)", "Area (acre)", false, -1);
  }
  void combinationChange() {
    QFETCH(int, tab);
    QFETCH(int, button);
    QFETCH(QString, firstRow);
    QFETCH(QString, secondRow);
    QFETCH(bool, inchEnabled);
    QFETCH(int, tileBox);
    WindowUnderTest t;
    const int first = tab == 0 ? 0 : 2 * tab + 1;
    const int second = tab == 0 ? 1 : 2 * tab;
    QTest::keyClicks(t.InValue(2), QStringLiteral("7"));  // another tab's box stays
    t.SelectTab(tab);
    QTest::keyClicks(t.InValue(first), QStringLiteral("3"));
    QTest::keyClicks(t.InValue(second), QStringLiteral("4"));
    t.Click(t.Combination(button));
    QVERIFY(t.Combination(button)->isChecked());
    QVERIFY(t.InValue(first)->text().isEmpty());
    QVERIFY(t.InValue(second)->text().isEmpty());
    QCOMPARE(t.InValue(2)->text(), QStringLiteral("7"));
    QCOMPARE(t.InputName(first)->text(), firstRow);
    QCOMPARE(t.InValue(second)->isHidden(), secondRow.isEmpty());
    QCOMPARE(t.InputName(second)->isHidden(), secondRow.isEmpty());
    if (!secondRow.isEmpty()) QCOMPARE(t.InputName(second)->text(), secondRow);
    QCOMPARE(t.Button("optPer_1")->isEnabled(), inchEnabled);
    if (tileBox < 0) return;
    // The inch entry converts with the size typed in the combination's tile-size box.
    QTest::keyClicks(t.InValue(tileBox), QStringLiteral("6"));
    t.Click("optPer_1");
    t.Enter(t.Box("txtDIn"), QStringLiteral("1.5"));
    QCOMPARE(t.Box("txtSediment")->text(), QStringLiteral(" 25"));
    QCOMPARE(t.Find<QSlider>("Slider1")->value(), 25);
  }

  void singleRowComesBack() {
    WindowUnderTest t;
    t.Click(t.Combination(1));
    QVERIFY(t.InValue(1)->isHidden() && t.InputName(1)->isHidden());
    t.Click(t.Combination(0));
    QVERIFY(!t.InValue(1)->isHidden() && !t.InputName(1)->isHidden());
    QCOMPARE(t.InputName(1)->text(), QStringLiteral("Slope (%)"));
    QVERIFY(t.InValue(0)->text().isEmpty() && t.InValue(1)->text().isEmpty());
  }

  void inchOptionFollowsCombination() {
    WindowUnderTest t;
    t.SelectTab(3);
    t.Click(t.Combination(22));
    QVERIFY(!t.Button("optPer_1")->isEnabled());
    // The Tile Size tab leaves it as the last arrangement on another tab left it.
    t.SelectTab(1);
    t.Click(t.Combination(9));
    QVERIFY(!t.Button("optPer_1")->isEnabled());
    t.SelectTab(3);
    t.Click(t.Combination(23));
    QVERIFY(t.Button("optPer_1")->isEnabled());
    QCOMPARE(t.Window->State().TileDia, 0.0f);
    t.SelectTab(1);
    t.Click(t.Combination(11));
    QVERIFY(t.Button("optPer_1")->isEnabled());
  }

  void velocityButtonsUnlockInchBox_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("unlocked");
    QTest::newRow("28 tile and discharge") << 28 << true;
    QTest::newRow("27 tile and area") << 27 << true;
    QTest::newRow("26 discharge and slope") << 26 << false;
  }
  void velocityButtonsUnlockInchBox() {
    QFETCH(int, button);
    QFETCH(bool, unlocked);
    WindowUnderTest t;
    t.SelectTab(4);
    t.Click(t.Combination(button));
    // Even while the percent unit stays selected.
    QVERIFY(t.Button("optPer_0")->isChecked());
    QCOMPARE(t.Box("txtDIn")->isEnabled(), unlocked);
    QCOMPARE(t.Box("txtDIn")->isReadOnly(), !unlocked);
    // 29 neither unlocks nor locks again.
    t.Click(t.Combination(29));
    QCOMPARE(t.Box("txtDIn")->isEnabled(), unlocked);
  }

  void workedExampleEndToEnd() {
    WindowUnderTest t;
    QTest::keyClicks(t.InValue(0), QStringLiteral("12"));
    QTest::keyClicks(t.InValue(1), QStringLiteral("0.1"));
    QCOMPARE(CountPixels(t.Window->ChartSurface().Image(), kRed), 0);
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    QVERIFY(CountPixels(t.Window->ChartSurface().Image(), kRed) > 100);
    QVERIFY(t.Dialogs.Messages.empty());
    // Enter in an input box calculates too: twice the slope carries √2 times the area.
    t.InValue(1)->clear();
    t.Enter(t.InValue(1), QStringLiteral("0.2"));
    QCOMPARE(t.ResultText(), QStringLiteral("77.3"));
    // The locked result can still be selected and copied.
    QLineEdit* result = t.Box(QStringLiteral("txtResult"));
    result->setFocus();
    result->selectAll();
    QTest::keySequence(result, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("77.3"));
    QTest::keyClicks(result, QStringLiteral("9"));
    QCOMPARE(t.ResultText(), QStringLiteral("77.3"));
  }

  void faultKeepsLastResult() {
    WindowUnderTest t;
    QTest::keyClicks(t.InValue(0), QStringLiteral("12"));
    QTest::keyClicks(t.InValue(1), QStringLiteral("0.1"));
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    t.InValue(1)->clear();  // an empty slope: the log of 0 in its mark
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    QCOMPARE(t.Dialogs.Messages[0].Prompt, std::string("Please check your input data."));
    QCOMPARE(t.Dialogs.Messages[0].Title, std::string("Warning"));
    QVERIFY(t.Dialogs.Messages[0].Icon == MessageIcon::Critical);
    // The tile line was marked before the fault.
    QVERIFY(CountPixels(t.Window->ChartSurface().Image(), kRed) > 0);
  }

  void tabOrderFollowsTheColumn() {
    WindowUnderTest t;
    t.Window->activateWindow();
    t.InValue(0)->setFocus();
    const char* order[] = {"txtInValue_1", "cmdSaveGraph", "cmdCalculate", "cmdExit",
                           "optPer_0",     "txtDper",      "Slider1",      "txtResult"};
    for (const char* name : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
  }

  void exitClosesAtOnce() {
    WindowUnderTest t;
    QTest::keyClicks(t.InValue(0), QStringLiteral("12"));
    QTest::keyClicks(t.InValue(1), QStringLiteral("0.1"));
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    t.Click(t.Find<QPushButton>("cmdExit"));
    QVERIFY(!t.Window->isVisible());
    QVERIFY(t.Dialogs.Messages.empty() && t.Dialogs.Questions.empty());
  }
};

std::unique_ptr<QObject> MakeLayoutTest() { return std::make_unique<LayoutTest>(); }

}  // namespace tilewise

#include "layout_test.moc"
