// SPDX-License-Identifier: MIT
// The design-notes strip: what it says after a calculation, the result turning grey when it no
// longer matches its inputs and back after the next calculation, the input named and focused
// after a fault, and the soil choice.
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>
#include <functional>

#include "test_classes.h"
#include "window/calculator/notes_strip.h"
#include "window_fixture.h"

namespace tilewise {

namespace {

const QColor kGray{128, 128, 128};

QColor ResultColor(const WindowUnderTest& t) {
  return t.Box(QStringLiteral("txtResult"))->palette().color(QPalette::Active, QPalette::Text);
}

void Calculate(const WindowUnderTest& t) { t.Click(QStringLiteral("cmdCalculate")); }

// The worked example: a 12-inch tile at 0.1 % drains 54.7 acres.
void CalculateExample(const WindowUnderTest& t) {
  QTest::keyClicks(t.InValue(0), QStringLiteral("12"));
  QTest::keyClicks(t.InValue(1), QStringLiteral("0.1"));
  Calculate(t);
}

QString Notes(const WindowUnderTest& t) { return t.Window->ReviewText(); }

// The first line of the notes that starts with prefix, or "".
QString LineStarting(const WindowUnderTest& t, const QString& prefix) {
  for (const QString& line : Notes(t).split(QLatin1Char('\n')))
    if (line.startsWith(prefix)) return line;
  return QString();
}

QString StaleLine(const WindowUnderTest& t) {
  return LineStarting(t, QStringLiteral("Out of date: "));
}

// A value each quantity can be calculated with.
QString UsableValue(Quantity q) {
  switch (q) {
    case Quantity::TileSize:
      return QStringLiteral("12");
    case Quantity::Slope:
      return QStringLiteral("0.1");
    case Quantity::Area:
      return QStringLiteral("10");
    case Quantity::Discharge:
      return QStringLiteral("0.5");
    case Quantity::Velocity:
      return QStringLiteral("1.1");
  }
  return QString();
}

// Selects the tab and combination and types the two inputs (the second only where there is one).
void Prepare(const WindowUnderTest& t, const InputCombination& c, const QString& first,
             const QString& second) {
  t.SelectTab(static_cast<int>(c.Kind));
  t.Click(t.Combination(c.Index));
  QTest::keyClicks(t.InValue(FirstRowBox(c.Kind)), first);
  if (c.HasSecond) QTest::keyClicks(t.InValue(SecondRowBox(c.Kind)), second);
}

}  // namespace

class NotesTest : public QObject {
  Q_OBJECT

 private slots:
  void emptyBeforeTheFirstCalculation() {
    WindowUnderTest t;
    QVERIFY(Notes(t).isEmpty());
    QCOMPARE(ResultColor(t), kBlue);
    QVERIFY(!t.Find<NotesStrip>(QStringLiteral("fraNotes"))->isHidden());
  }

  // After the worked example the notes review it at once: the summary (hand-worked: 0.8615618
  // cfs x 448.831 = 387 gpm, x 28.3168 = 24.4 L/s; 1.0969745 ft/s), the grades of the tile, and
  // the check on 1.1 ft/s with its note icon; SI equivalents that do not fit in the tool tip.
  void notesAfterACalculation() {
    WindowUnderTest t;
    CalculateExample(t);
    const QStringList lines = Notes(t).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0),
             QStringLiteral("12 in plastic, n 0.017: carries 0.862 cfs = 387 gpm = 24.4 L/s at "
                            "0.1 %, 1.1 ft/s full"));
    QVERIFY(lines.value(1).startsWith(QStringLiteral("Grades for this tile: at least ")));
    QVERIFY(lines.value(1).contains(QStringLiteral("within 3.5 ft/s (no soil given)")));
    QVERIFY(lines.value(2).startsWith(QStringLiteral("Note: At 1.1 ft/s")));
    const NotesStrip* strip = t.Window->Notes();
    QCOMPARE(strip->Lines().front().Kind, NoteKind::Summary);
    // 12 in = 304.8 mm.
    QVERIFY(strip->Lines().front().ToolTip.contains(QStringLiteral("Tile: 305 mm")));
    QCOMPARE(strip->Lines()[2].Kind, NoteKind::Note);
    // What Copy Review takes is what the strip shows.
    QCOMPARE(t.Window->ReviewText(), strip->PlainText());
  }

  // The tool tip of the line under the pointer.
  void toolTipOfTheLine() {
    WindowUnderTest t;
    CalculateExample(t);
    QTextBrowser* notes = t.Window->Notes()->txtNotes;
    const QPoint onSummary(20, notes->cursorRect(QTextCursor(notes->document())).center().y());
    QHelpEvent help(QEvent::ToolTip, onSummary, notes->viewport()->mapToGlobal(onSummary));
    QApplication::sendEvent(notes->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), t.Window->Notes()->Lines().front().ToolTip);
    QToolTip::hideText();
  }

  // 40 acres at 1/2 in/day and 0.1 % with n 0.012 need a 10.4-inch tile: standard 12 inch.
  void tileSizesBesideATileSizeResult() {
    WindowUnderTest t;
    t.Dialogs.InputAnswers.push_back(QStringLiteral("0.012"));
    t.Click(QStringLiteral("optOtherM"));
    t.Click(QStringLiteral("optDC1_2"));
    Prepare(t, *FindCombination(11), QStringLiteral("40"), QStringLiteral("0.1"));
    Calculate(t);
    QCOMPARE(t.ResultText(), QStringLiteral("12"));
    QCOMPARE(LineStarting(t, QStringLiteral("Required diameter")),
             QStringLiteral("Required diameter 10.4 in; standard size 12 in, next size up 15 in"));
  }

  // The soil choice updates the velocity checks at once, without a calculation. A 12-inch
  // plastic tile runs 1.0969745 ft/s at 0.1 % and 1.0969745 x sqrt(20) = 4.906 ft/s at 2 %.
  void soilChoiceUpdatesTheChecks_data() {
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("soil");
    QTest::addColumn<QString>("severity");  // of the velocity check, "" for none
    const char* slow = "0.1";
    const char* fast = "2";
    const struct {
      const char* Slope;
      const char* Soil;
      const char* Severity;
    } rows[] = {
        {slow, "not given", "Note"},
        {slow, "sand", "Warning"},
        {slow, "sandy loam", "Warning"},
        {slow, "silt loam", "Warning"},
        {slow, "silt", "Warning"},
        {slow, "silty clay loam", "Note"},
        {slow, "clay loam", "Note"},
        {slow, "clay", "Note"},
        {slow, "gravel", "Note"},
        {fast, "not given", "Note"},
        {fast, "sand", "Warning"},
        {fast, "sandy loam", "Warning"},
        {fast, "silt loam", ""},
        {fast, "silt", ""},
        {fast, "silty clay loam", ""},
        {fast, "clay loam", ""},
        {fast, "clay", ""},
        {fast, "gravel", ""},
    };
    for (const auto& row : rows)
      QTest::addRow("%s %% %s", row.Slope, row.Soil)
          << QString::fromLatin1(row.Slope) << QString::fromLatin1(row.Soil)
          << QString::fromLatin1(row.Severity);
  }
  void soilChoiceUpdatesTheChecks() {
    QFETCH(QString, slope);
    QFETCH(QString, soil);
    QFETCH(QString, severity);
    WindowUnderTest t;
    QTest::keyClicks(t.InValue(0), QStringLiteral("12"));
    QTest::keyClicks(t.InValue(1), slope);
    Calculate(t);
    QComboBox* choice = t.Find<QComboBox>(QStringLiteral("cboSoil"));
    QCOMPARE(choice->currentText(), QStringLiteral("not given"));
    choice->setCurrentIndex(choice->findText(soil));
    QStringList checks;
    for (const NoteLine& line : t.Window->Notes()->Lines()) {
      if (line.Kind == NoteKind::Warning) checks << QStringLiteral("Warning");
      if (line.Kind == NoteKind::Note) checks << QStringLiteral("Note");
    }
    QCOMPARE(checks.join(QLatin1Char(',')), severity);
    if (soil != QStringLiteral("not given"))
      QVERIFY(LineStarting(t, QStringLiteral("Grades")).contains(QStringLiteral("(") + soil + ")"));
    // The result is as fresh as before: the soil is no input of the calculation.
    QVERIFY(StaleLine(t).isEmpty());
  }

  // While the result is out of date its review is dimmed with it.
  void staleReviewIsDimmed() {
    WindowUnderTest t;
    CalculateExample(t);
    auto dimmed = [&t] {
      int n = 0;
      for (const NoteLine& line : t.Window->Notes()->Lines()) n += line.Dimmed ? 1 : 0;
      return n;
    };
    QCOMPARE(dimmed(), 0);
    t.Click(QStringLiteral("optDC3_4"));
    QCOMPARE(dimmed(), static_cast<int>(t.Window->Notes()->Lines().size()) - 1);
    QCOMPARE(t.Window->Notes()->Lines().front().Kind, NoteKind::Status);
  }

  // Each kind of change after the worked example: the result stays as it is, turns grey, the
  // notes say what changed and to press Calculate; the next calculation clears it.
  void staleAfterEachChange() {
    struct Row {
      const char* Name;
      std::function<void(WindowUnderTest&)> Change;
      const char* Said;  // what the notes say changed
      // Makes the window calculable again after the change (nothing: as it is).
      std::function<void(WindowUnderTest&)> Recover;
    };
    const Row rows[] = {
        {"tab change", [](WindowUnderTest& t) { t.SelectTab(2); },
         "it is the Drainage Area (acre) of another tab",
         [](WindowUnderTest& t) {
           QTest::keyClicks(t.InValue(5), QStringLiteral("10"));
           QTest::keyClicks(t.InValue(4), QStringLiteral("12"));
         }},
        {"combination change", [](WindowUnderTest& t) { t.Click(t.Combination(1)); },
         "the input combination changed",
         [](WindowUnderTest& t) { QTest::keyClicks(t.InValue(0), QStringLiteral("0.5")); }},
        {"first input edited", [](WindowUnderTest& t) { QTest::keyClicks(t.InValue(0), "5"); },
         "Tile Size (inch) was edited", nullptr},
        {"second input edited",
         [](WindowUnderTest& t) { QTest::keyClick(t.InValue(1), Qt::Key_Backspace); },
         "Slope (%) was edited",
         [](WindowUnderTest& t) { QTest::keyClicks(t.InValue(1), QStringLiteral("2")); }},
        {"material", [](WindowUnderTest& t) { t.Click(QStringLiteral("optSmoothW")); },
         "the material changed", nullptr},
        {"Other n",
         [](WindowUnderTest& t) {
           t.Dialogs.InputAnswers.push_back(QStringLiteral("0.012"));
           t.Click(QStringLiteral("optOtherM"));
           Calculate(t);
           QTest::keyClicks(t.Box(QStringLiteral("txtOthersN")), QStringLiteral("5"));
         },
         "Manning's n changed", nullptr},
        {"drainage coefficient", [](WindowUnderTest& t) { t.Click(QStringLiteral("optDC_1")); },
         "the drainage coefficient changed", nullptr},
        {"Other coefficient",
         [](WindowUnderTest& t) {
           t.Dialogs.InputAnswers.push_back(QStringLiteral("0.3"));
           t.Click(QStringLiteral("optOthers"));
           Calculate(t);
           QTest::keyClicks(t.Box(QStringLiteral("txtOthers")), QStringLiteral("5"));
         },
         "the drainage coefficient changed", nullptr},
        {"failed calculation",
         [](WindowUnderTest& t) {
           t.InValue(1)->clear();
           Calculate(t);
         },
         "a later calculation failed",
         [](WindowUnderTest& t) { QTest::keyClicks(t.InValue(1), QStringLiteral("0.2")); }},
    };
    for (const Row& row : rows) {
      WindowUnderTest t;
      CalculateExample(t);
      QCOMPARE(ResultColor(t), kBlue);
      row.Change(t);
      const QString shown = t.ResultText();
      QVERIFY2(!shown.isEmpty(), row.Name);
      QVERIFY2(ResultColor(t) == kGray, row.Name);
      const QString stale = StaleLine(t);
      QVERIFY2(stale.contains(QString::fromLatin1(row.Said)),
               qPrintable(row.Name + (": " + stale)));
      QVERIFY2(stale.contains(QStringLiteral("Press Calculate")), row.Name);
      QVERIFY2(t.Box(QStringLiteral("txtResult"))->toolTip().startsWith("Out of date"), row.Name);
      if (row.Recover) row.Recover(t);
      Calculate(t);
      QVERIFY2(ResultColor(t) == kBlue, row.Name);
      QVERIFY2(StaleLine(t).isEmpty(), qPrintable(row.Name + (": " + Notes(t))));
      QVERIFY2(!t.Box(QStringLiteral("txtResult"))->toolTip().startsWith("Out of date"), row.Name);
    }
  }

  // The grey follows what differs, not what happened: undoing a change makes the result match
  // again.
  void undoingTheChangeMatchesAgain() {
    WindowUnderTest t;
    CalculateExample(t);
    t.SelectTab(3);
    t.Click(QStringLiteral("optClayConcrete"));
    QVERIFY(StaleLine(t).contains(QStringLiteral("another tab, the material changed")));
    t.SelectTab(0);
    QVERIFY(StaleLine(t).contains(QStringLiteral(": the material changed.")));
    t.Click(QStringLiteral("optPlastic"));
    QVERIFY(StaleLine(t).isEmpty());
    QCOMPARE(ResultColor(t), kBlue);
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
  }

  // A sediment change empties the box and calculates again: the new result matches.
  void sedimentChangeRecalculates() {
    WindowUnderTest t;
    CalculateExample(t);
    t.Enter(t.Box(QStringLiteral("txtDper")), QStringLiteral("50"));
    QVERIFY(t.ResultText() != QStringLiteral("54.7"));
    QVERIFY(StaleLine(t).isEmpty());
    QCOMPARE(ResultColor(t), kBlue);
  }

  // Every combination with one of its boxes unusable and the other usable: the fault follows
  // from that box, the notes name it and the focus goes to it, its text selected for retyping.
  void faultNamesAndFocusesTheBox_data() {
    QTest::addColumn<int>("combination");
    QTest::addColumn<int>("row");  // 0 first row, 1 second row
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said");
    const std::pair<const char*, const char*> problems[] = {{"", "is empty"},
                                                            {"0", "is zero"},
                                                            {"-2", "is negative"},
                                                            {"abc", "is not a number"},
                                                            {"1e39", "is too large"}};
    for (const InputCombination& c : InputCombinations()) {
      for (int row = 0; row < (c.HasSecond ? 2 : 1); ++row) {
        for (const auto& [text, said] : problems) {
          QTest::addRow("%d row %d '%s'", c.Index, row, text)
              << c.Index << row << QString::fromLatin1(text) << QString::fromLatin1(said);
        }
      }
    }
  }
  void faultNamesAndFocusesTheBox() {
    QFETCH(int, combination);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, said);
    WindowUnderTest t;
    t.Window->activateWindow();
    const InputCombination& c = *FindCombination(combination);
    const Quantity bad = row == 0 ? c.First : c.Second;
    Prepare(t, c, row == 0 ? text : UsableValue(c.First), row == 1 ? text : UsableValue(c.Second));
    Calculate(t);
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    QCOMPARE(t.Dialogs.Messages[0].Prompt, std::string("Please check your input data."));
    const QString expected = QStringLiteral("Please check your input data: %1 %2.")
                                 .arg(QString::fromLatin1(QuantityCaption(bad)), said);
    QCOMPARE(LineStarting(t, QStringLiteral("Please check")), expected);
    QLineEdit* box = t.InValue(row == 0 ? FirstRowBox(c.Kind) : SecondRowBox(c.Kind));
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->selectedText(), box->text());
  }

  void faultInTheOtherSettings() {
    {
      WindowUnderTest t;
      t.Window->activateWindow();
      t.Dialogs.InputAnswers.push_back(QStringLiteral("0"));
      t.Click(QStringLiteral("optOtherM"));
      t.Dialogs.Messages.clear();
      CalculateExample(t);
      QCOMPARE(LineStarting(t, QStringLiteral("Please check")),
               QStringLiteral("Please check your input data: Manning's n of the Other material "
                              "is zero."));
      QCOMPARE(QApplication::focusWidget(), t.Box(QStringLiteral("txtOthersN")));
    }
    {
      WindowUnderTest t;
      t.Window->activateWindow();
      t.Dialogs.InputAnswers.push_back(QStringLiteral("0.5x"));
      t.Click(QStringLiteral("optOthers"));
      CalculateExample(t);
      QCOMPARE(LineStarting(t, QStringLiteral("Please check")),
               QStringLiteral("Please check your input data: The Other drainage coefficient "
                              "is not a number."));
      QCOMPARE(QApplication::focusWidget(), t.Box(QStringLiteral("txtOthers")));
    }
  }

  // Usable boxes whose values together fault: no box is named and the focus stays.
  void faultOfNoSingleBox() {
    WindowUnderTest t;
    t.Window->activateWindow();
    // A 1e19-inch tile has a section of 5.5e36 ft^2, within single range; carrying 1e19 ft/s
    // it gives 5.5e55 cfs, beyond it.
    Prepare(t, *FindCombination(21), QStringLiteral("1e19"), QStringLiteral("1e19"));
    t.InValue(6)->setFocus();
    Calculate(t);
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    QCOMPARE(LineStarting(t, QStringLiteral("Please check")),
             QStringLiteral("Please check your input data: these values give no result."));
    QVERIFY(QApplication::focusWidget() != t.InValue(7) &&
            QApplication::focusWidget() != t.InValue(6));
    // The next good calculation clears the fault line.
    t.InValue(6)->setText(QStringLiteral("1.1"));
    Calculate(t);
    QVERIFY(LineStarting(t, QStringLiteral("Please check")).isEmpty());
  }

  // A text that keeps fewer than two significant digits gets the value to three.
  void moreDigitsWhereTheTextLosesThem() {
    struct Row {
      int Combination;
      const char* First;
      const char* Second;
      const char* Text;  // the result text, unchanged
      const char* Line;  // the line in the notes, or "" for none
    };
    const Row rows[] = {
        // 12 inch at 0.2 ft/s: 0.1 % x (0.2 / 1.0969745)^2 = 0.0033241 %.
        {15, "12", "0.2", "0.00", "Slope to three significant digits: 0.00332 %"},
        // 12 inch at 0.1 %: 1.0969745 ft/s, shown '1.1' with two digits: no line.
        {29, "12", "0.1", "1.1", ""},
        // 12 inch draining 12 acres at 3/8 in/day: 0.1890625 cfs / 0.7853982 ft^2 = 0.2407 ft/s.
        {27, "12", "12", "0.2", "Velocity to three significant digits: 0.241 ft/s"},
        // 54.7 acre keeps three digits.
        {0, "12", "0.1", "54.7", ""},
    };
    for (const Row& row : rows) {
      WindowUnderTest t;
      const InputCombination& c = *FindCombination(row.Combination);
      Prepare(t, c, QString::fromLatin1(row.First), QString::fromLatin1(row.Second));
      Calculate(t);
      QCOMPARE(t.ResultText(), QString::fromLatin1(row.Text));
      const QString line = LineStarting(
          t, QString::fromLatin1(ResultKindCaption(c.Kind)) + QStringLiteral(" to three"));
      QCOMPARE(line, QString::fromLatin1(row.Line));
    }
  }

  // Extreme settings and values through every combination: whatever the review can and cannot
  // derive, the notes never show an infinite or invalid number.
  void notesStayFiniteForExtremeValues() {
    const std::pair<const char*, const char*> settings[] = {
        {"", ""}, {"1e-30", ""}, {"1e30", ""}, {"", "1e-38"}, {"", "3e38"}};
    const std::pair<const char*, const char*> values[] = {
        {"12", "0.1"}, {"1e-44", "1e38"}, {"3e38", "1e-30"}, {"0.001", "1000"}};
    static const QRegularExpression bad(QStringLiteral("inf|nan"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (const auto& [n, coefficient] : settings) {
      WindowUnderTest t;
      if (*n) {
        t.Dialogs.InputAnswers = {QString::fromLatin1(n)};
        t.Click(QStringLiteral("optOtherM"));
      }
      if (*coefficient) {
        t.Dialogs.InputAnswers = {QString::fromLatin1(coefficient)};
        t.Click(QStringLiteral("optOthers"));
      }
      for (const InputCombination& c : InputCombinations()) {
        for (const auto& [first, second] : values) {
          t.SelectTab(static_cast<int>(c.Kind));
          t.Click(t.Combination(c.Index));
          t.InValue(FirstRowBox(c.Kind))->setText(QString::fromLatin1(first));
          t.InValue(SecondRowBox(c.Kind))->setText(QString::fromLatin1(second));
          Calculate(t);
          const QString notes = Notes(t);
          QVERIFY2(
              !bad.match(notes).hasMatch(),
              qPrintable(QStringLiteral("%1 %2 %3: %4").arg(c.Index).arg(first, second, notes)));
          for (const NoteLine& line : t.Window->Notes()->Lines())
            QVERIFY2(!bad.match(line.ToolTip).hasMatch(), qPrintable(line.ToolTip));
        }
      }
    }
  }

  void notesAreSelectable() {
    WindowUnderTest t;
    // Tab runs on from the result to the notes and the soil choice.
    t.Window->activateWindow();
    t.Box(QStringLiteral("txtResult"))->setFocus();
    for (const char* name : {"txtNotes", "cboSoil"}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
    const auto* notes = t.Find<QTextBrowser>(QStringLiteral("txtNotes"));
    QVERIFY(notes->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(notes->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QVERIFY(notes->isReadOnly());
  }
};

std::unique_ptr<QObject> MakeNotesTest() { return std::make_unique<NotesTest>(); }

}  // namespace tilewise

#include "notes_test.moc"
