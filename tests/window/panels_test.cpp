// SPDX-License-Identifier: MIT
// The materials and drainage-coefficient panels: captions, the input dialogs, the Enter key in
// the Other boxes, and redraws that cannot use the value given.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "test_classes.h"
#include "window_fixture.h"

namespace tilewise {

namespace {

// Types the worked example and calculates, so the chart carries red marks.
void CalculateExample(WindowUnderTest& t) {
  QTest::keyClicks(t.InValue(0), QStringLiteral("12"));
  QTest::keyClicks(t.InValue(1), QStringLiteral("0.1"));
  t.Click(t.Find<QPushButton>("cmdCalculate"));
  QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
}

int RedPixels(const WindowUnderTest& t) {
  return CountPixels(t.Window->ChartSurface().Image(), kRed);
}

QString DcLine(const WindowUnderTest& t) { return t.Find<QLabel>("lblDC")->text(); }

}  // namespace

class PanelsTest : public QObject {
  Q_OBJECT

 private slots:
  void fixedMaterialCaptions_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("plastic") << "optPlastic"
                             << "Plastic tubing"
                             << "Plastic Tubing";
    QTest::newRow("clay") << "optClayConcrete"
                          << "Clay or concrete tile"
                          << "Clay or Concrete Pipe";
    QTest::newRow("smooth") << "optSmoothW"
                            << "Smooth Wall"
                            << "Smooth Wall Pipe";
  }
  void fixedMaterialCaptions() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    WindowUnderTest t;
    CalculateExample(t);
    // Start from another material, so every button is a change.
    t.Click("optOtherM");
    t.Click(button);
    QCOMPARE(t.Button(button)->text(), caption);
    QCOMPARE(t.Window->windowTitle(), TitleOf(title));
    QVERIFY(t.Box("txtOthersN")->isHidden());
    // The redraw removes the marks; the result stays until the next calculation.
    QCOMPARE(RedPixels(t), 0);
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
  }

  void otherMaterialCancelled() {
    WindowUnderTest t;
    CalculateExample(t);
    t.Click("optOtherM");
    QCOMPARE(t.Dialogs.Questions.size(), std::size_t{1});
    QCOMPARE(t.Dialogs.Questions[0].Prompt,
             QStringLiteral("Please Input Manning's Roughness of the Pipe."));
    QCOMPARE(t.Dialogs.Questions[0].Title, QStringLiteral("Manning's Roughness"));
    QCOMPARE(t.Dialogs.Questions[0].Proposal, QStringLiteral("0.012"));
    QVERIFY(!t.Box("txtOthersN")->isHidden());
    QCOMPARE(t.Box("txtOthersN")->text(), QStringLiteral("0.012"));
    QCOMPARE(t.Window->windowTitle(), TitleOf(QStringLiteral("User Defined Tubing")));
    QCOMPARE(t.Window->CurrentMaterial(), Material::Other);
    QCOMPARE(RedPixels(t), 0);
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    QVERIFY(t.Dialogs.Messages.empty());
  }

  void otherMaterialProposesDefaultAgain() {
    WindowUnderTest t;
    t.Dialogs.InputAnswers = {QStringLiteral("0.02"), QStringLiteral("0.012")};
    t.Click("optOtherM");
    QCOMPARE(t.Box("txtOthersN")->text(), QStringLiteral("0.02"));
    t.Click("optSmoothW");
    QVERIFY(t.Box("txtOthersN")->isHidden());
    QCOMPARE(t.Box("txtOthersN")->text(), QStringLiteral("0.02"));  // hiding keeps the text
    t.Click("optOtherM");
    QCOMPARE(t.Dialogs.Questions.at(1).Proposal, QStringLiteral("0.012"));
    QCOMPARE(t.Box("txtOthersN")->text(), QStringLiteral("0.012"));
  }

  void blankAnswerStaysAsTyped() {
    WindowUnderTest t;
    t.Dialogs.InputAnswers = {QStringLiteral(" ")};
    t.Click("optOtherM");
    QCOMPARE(t.Box("txtOthersN")->text(), QStringLiteral(" "));
    // n reads as 0: the redraw cannot use it, says so once, and the choice stays made.
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    QCOMPARE(t.Dialogs.Messages[0].Prompt, std::string("Please check your input data."));
    QCOMPARE(t.Dialogs.Messages[0].Title, std::string("Warning"));
    QVERIFY(t.Dialogs.Messages[0].Icon == MessageIcon::Critical);
    QVERIFY(t.Button("optOtherM")->isChecked());
    QCOMPARE(t.Window->windowTitle(), TitleOf(QStringLiteral("User Defined Tubing")));
  }

  void enterInOtherNRedraws() {
    WindowUnderTest t;
    CalculateExample(t);
    t.Click("optOtherM");  // cancelled: n = 0.012
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    const QString withDefaultN = t.ResultText();
    QVERIFY(withDefaultN != QStringLiteral("54.7"));
    QVERIFY(RedPixels(t) > 0);
    QLineEdit* n = t.Box("txtOthersN");
    n->selectAll();
    QTest::keyClicks(n, QStringLiteral("0.015"));
    QTest::keyClick(n, Qt::Key_Return);
    QCOMPARE(n->text(), QStringLiteral("0.015"));  // Enter adds nothing
    QCOMPARE(RedPixels(t), 0);
    QCOMPARE(t.ResultText(), withDefaultN);
    QVERIFY(t.Dialogs.Messages.empty());
    // A following calculation uses the n now typed: rougher, less area.
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QVERIFY(t.ResultText().toDouble() < withDefaultN.toDouble());
  }

  void fixedCoefficients_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("line");
    QTest::newRow("3/8") << "optDC3_8"
                         << "Drainage Coefficient: 3/8 in/day";
    QTest::newRow("1/2") << "optDC1_2"
                         << "Drainage Coefficient: 1/2 in/day";
    QTest::newRow("3/4") << "optDC3_4"
                         << "Drainage Coefficient: 3/4 in/day";
    QTest::newRow("1") << "optDC_1"
                       << "Drainage Coefficient: 1 in/day";
  }
  void fixedCoefficients() {
    QFETCH(QString, button);
    QFETCH(QString, line);
    WindowUnderTest t;
    t.Dialogs.InputAnswers = {QStringLiteral("0.3")};
    t.Click("optOthers");
    const QImage before = t.Window->ChartSurface().Image();
    t.Click(button);
    QCOMPARE(DcLine(t), line);
    QVERIFY(t.Box("txtOthers")->isHidden());
    QCOMPARE(t.Box("txtOthers")->text(), QStringLiteral("0.3"));
    QCOMPARE(t.Window->windowTitle(), TitleOf(QStringLiteral("Plastic Tubing")));  // material only
    QVERIFY(t.Window->ChartSurface().Image() != before);
  }

  void otherCoefficientAnswered() {
    WindowUnderTest t;
    const QImage start = t.Window->ChartSurface().Image();
    t.Dialogs.InputAnswers = {QStringLiteral("0.3")};
    t.Click("optOthers");
    QCOMPARE(t.Dialogs.Questions.at(0).Prompt,
             QStringLiteral("Please Input the Required Drainage Coefficient"));
    QCOMPARE(t.Dialogs.Questions.at(0).Title, QStringLiteral("Drainage Coefficient"));
    QCOMPARE(t.Dialogs.Questions.at(0).Proposal, QStringLiteral("0.125"));
    QVERIFY(!t.Box("txtOthers")->isHidden());
    QCOMPARE(t.Box("txtOthers")->text(), QStringLiteral("0.3"));
    QCOMPARE(DcLine(t), QStringLiteral("Drainage Coefficient: 0.3 in/day"));
    QVERIFY(t.Window->ChartSurface().Image() != start);
    QVERIFY(t.Dialogs.Messages.empty());
  }

  void otherCoefficientCancelled() {
    WindowUnderTest t;
    t.Click("optOthers");
    QCOMPARE(t.Box("txtOthers")->text(), QStringLiteral("0.125"));
    QCOMPARE(DcLine(t), QStringLiteral("Drainage Coefficient: 0.125 in/day"));
    QVERIFY(t.Dialogs.Messages.empty());
  }

  void typingInOthersChangesLineOnly() {
    WindowUnderTest t;
    t.Click("optOthers");
    QLineEdit* box = t.Box("txtOthers");
    const QImage drawn = t.Window->ChartSurface().Image();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_5);
    QCOMPARE(DcLine(t), QStringLiteral("Drainage Coefficient: 5 in/day"));
    QTest::keyClick(box, Qt::Key_0);
    QCOMPARE(DcLine(t), QStringLiteral("Drainage Coefficient: 50 in/day"));
    QCOMPARE(t.Window->ChartSurface().Image(), drawn);  // not redrawn while typing
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), QStringLiteral("5"));
    QVERIFY(t.Window->ChartSurface().Image() != drawn);
  }

  void unusableCoefficientReported() {
    WindowUnderTest t;
    CalculateExample(t);
    t.Dialogs.InputAnswers = {QStringLiteral("abc")};
    t.Click("optOthers");
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    QCOMPARE(t.Dialogs.Messages[0].Prompt, std::string("Please check your input data."));
    QVERIFY(t.Button("optOthers")->isChecked());
    QCOMPARE(t.Box("txtOthers")->text(), QStringLiteral("abc"));
    QCOMPARE(RedPixels(t), 0);
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    // A zero coefficient, entered with Enter, is reported the same way.
    QLineEdit* box = t.Box("txtOthers");
    box->selectAll();
    t.Enter(box, QStringLiteral("0"));
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{2});
    // A usable one draws the chart again without a word.
    box->selectAll();
    t.Enter(box, QStringLiteral("0.5"));
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{2});
    QVERIFY(CountPixels(t.Window->ChartSurface().Image(), kBlue) > 1000);
  }
};

std::unique_ptr<QObject> MakePanelsTest() { return std::make_unique<PanelsTest>(); }

}  // namespace tilewise

#include "panels_test.moc"
