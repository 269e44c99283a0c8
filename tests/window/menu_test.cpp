// SPDX-License-Identifier: MIT
// The menu bar and the window around the form: the actions with their keys, each command run
// through its action, the mnemonics, the accessible names and the Save As dialog's question
// before it replaces a file.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <set>

#include "test_classes.h"
#include "window_fixture.h"

namespace tilewise {

namespace {

QAction* Action(const WindowUnderTest& t, const char* name) {
  return t.Find<QAction>(QString::fromLatin1(name));
}

void CalculateExample(WindowUnderTest& t) {
  QTest::keyClicks(t.InValue(0), QStringLiteral("12"));
  QTest::keyClicks(t.InValue(1), QStringLiteral("0.1"));
  t.Click(t.Find<QPushButton>("cmdCalculate"));
  QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The text of a PDF as pdftotext extracts it; empty when it cannot.
QString PdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Saves the report through the File menu and returns its text.
QString ReportText(WindowUnderTest& t, const QString& path) {
  t.Dialogs.SaveAnswers.push_back(path);
  t.Find<QAction>(QStringLiteral("actSaveReport"))->trigger();
  return PdfText(path);
}

// The letter after the & of a caption, lower case; 0 without one.
QChar MnemonicOf(const QString& caption) {
  const qsizetype at = caption.indexOf(QLatin1Char('&'));
  return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toLower() : QChar();
}

}  // namespace

class MenuTest : public QObject {
  Q_OBJECT

 private slots:
  void actionsAndKeys_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("key");
    auto row = [](const char* menu, const char* action, const QString& text, QKeySequence key) {
      QTest::newRow(action) << QString::fromLatin1(menu) << QString::fromLatin1(action) << text
                            << key;
    };
    row("mnuFile", "actExportChart", QStringLiteral("Export Chart\u2026"), QKeySequence::SaveAs);
    row("mnuFile", "actSaveReport", QStringLiteral("Save Report\u2026"), QKeySequence::Save);
    row("mnuFile", "actPrintChart", QStringLiteral("Print Chart\u2026"), QKeySequence::Print);
    row("mnuFile", "actQuit", QStringLiteral("Quit"), QKeySequence::Quit);
    row("mnuEdit", "actCopyResult", QStringLiteral("Copy Result"), QKeySequence::Copy);
    row("mnuEdit", "actCopyReview", QStringLiteral("Copy Review"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    row("mnuHelp", "actAbout", QStringLiteral("About Tilewise"), QKeySequence());
    row("mnuHelp", "actAboutQt", QStringLiteral("About Qt"), QKeySequence());
  }
  void actionsAndKeys() {
    QFETCH(QString, menu);
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QKeySequence, key);
    WindowUnderTest t;
    QAction* a = t.Find<QAction>(action);
    QCOMPARE(Plain(a->text()), text);
    QCOMPARE(a->shortcut(), key);
    QVERIFY(t.Find<QMenu>(menu)->actions().contains(a));
  }

  void menusInOrderWithTools() {
    WindowUnderTest t;
    auto titles = [&t] {
      QStringList out;
      for (QAction* a : t.Window->menuBar()->actions()) out << Plain(a->text());
      return out;
    };
    // Main Line is a tool from the start, so Tools is there before Help; a later tool joins it.
    QCOMPARE(titles(), (QStringList{"File", "Edit", "Tools", "Help"}));
    QMenu* tools = t.Window->ToolsMenu();
    QCOMPARE(t.Window->ToolsMenu(), tools);
    QCOMPARE(t.Window->findChild<QMenu*>(QStringLiteral("mnuTools")), tools);
    tools->addAction(QStringLiteral("Capacity Table"));
    QCOMPARE(titles(), (QStringList{"File", "Edit", "Tools", "Help"}));
    // The menu bar sits above the form, which keeps its size.
    QVERIFY(t.Window->menuBar()->isVisible());
    QCOMPARE(t.Window->Form()->mapTo(t.Window.get(), QPoint(0, 0)),
             QPoint(0, t.Window->menuBar()->height()));
    QCOMPARE(t.Window->Form()->size(), QSize(833, 547));
  }

  void copyResultAndReview() {
    WindowUnderTest t;
    QAction* result = Action(t, "actCopyResult");
    QAction* review = Action(t, "actCopyReview");
    // No result to copy before a calculation, and no notes: the clipboard stays as it was.
    QVERIFY(!result->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    review->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    CalculateExample(t);
    QVERIFY(result->isEnabled() && review->isEnabled());
    QGuiApplication::clipboard()->clear();
    result->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("54.7"));
    // Copy Review copies the notes as the strip shows them, here after a changed input.
    t.InValue(1)->setText(QStringLiteral("0.2"));
    QVERIFY(!t.Window->ReviewText().isEmpty());
    review->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), t.Window->ReviewText());
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("Calculate")));
    // The key reaches the action while no text box has the focus.
    QGuiApplication::clipboard()->clear();
    t.Window->activateWindow();
    t.Find<QPushButton>("cmdCalculate")->setFocus();
    QTest::keySequence(t.Window.get(), QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("54.7"));
  }

  void aboutBoxes() {
    WindowUnderTest t;
    Action(t, "actAbout")->trigger();
    QCOMPARE(t.Dialogs.Abouts.size(), std::size_t{1});
    QCOMPARE(t.Dialogs.Abouts[0].Title, QStringLiteral("About Tilewise"));
    const QString text = t.Dialogs.Abouts[0].Text;
    for (const char* part :
         {"Tilewise 0.", "1.486",
          "Plastic Tubing: 0.015 (3 to 8 in), 0.017 (10 to 12 in), 0.020 (15 to 42 in)",
          "Clay or Concrete Pipe: 0.013", "Smooth Wall Pipe: 0.011", "0.04201 cfs", "MIT",
          "In use now</b><br>Plastic Tubing", "Drainage Coefficient: 3/8 in/day",
          "Sediment: 0 %"}) {
      QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    }
    // The settings in use as they are now.
    t.Dialogs.InputAnswers.push_back(QStringLiteral("0.021"));
    t.Click("optOtherM");
    t.Click("optDC_1");
    Action(t, "actAbout")->trigger();
    QVERIFY(t.Dialogs.Abouts[1].Text.contains(QStringLiteral("Other, n 0.021")));
    QVERIFY(t.Dialogs.Abouts[1].Text.contains(QStringLiteral("Drainage Coefficient: 1 in/day")));
    Action(t, "actAboutQt")->trigger();
    QCOMPARE(t.Dialogs.AboutQtShown, 1);
  }

  void quitClosesAtOnce() {
    WindowUnderTest t;
    CalculateExample(t);
    Action(t, "actQuit")->trigger();
    QVERIFY(!t.Window->isVisible());
    QVERIFY(t.Dialogs.Messages.empty() && t.Dialogs.Questions.empty());
  }

  void mnemonicsAreDistinctAndWork() {
    WindowUnderTest t;
    // Each menu, command button and tab has a letter of its own.
    QStringList captions;
    for (QAction* a : t.Window->menuBar()->actions()) captions << a->text();
    for (const char* name : {"cmdSaveGraph", "cmdCalculate", "cmdExit"})
      captions << t.Button(QString::fromLatin1(name))->text();
    for (int tab = 0; tab < kResultKindCount; ++tab) captions << t.Tabs()->tabText(tab);
    for (const QString& caption : captions)
      QVERIFY2(!MnemonicOf(caption).isNull(), qPrintable(caption));
    // No other control of the window takes one of the same letters.
    for (const QAbstractButton* b : t.Window->findChildren<QAbstractButton*>()) {
      if (!captions.contains(b->text()) && !MnemonicOf(b->text()).isNull()) captions << b->text();
    }
    for (const QLabel* label : t.Window->findChildren<QLabel*>()) {
      if (label->buddy() && !MnemonicOf(label->text()).isNull()) captions << label->text();
    }
    std::set<QChar> letters;
    for (const QString& caption : captions)
      QVERIFY2(letters.insert(MnemonicOf(caption)).second, qPrintable(caption));
    QCOMPARE(Plain(t.Button("cmdExit")->text()), QStringLiteral("Exit"));
    // Alt+C presses Calculate; Alt+V selects the Velocity tab.
    t.Window->activateWindow();
    QTest::keyClicks(t.InValue(0), QStringLiteral("12"));
    QTest::keyClicks(t.InValue(1), QStringLiteral("0.1"));
    QTest::keyClick(t.Window.get(), Qt::Key_C, Qt::AltModifier);
    // A mnemonic presses the button as a click would show it, a moment later.
    QTRY_COMPARE(t.ResultText(), QStringLiteral("54.7"));
    QTest::keyClick(t.Window.get(), Qt::Key_V, Qt::AltModifier);
    QCOMPARE(t.Tabs()->currentIndex(), 4);
  }

  void accessibleNames() {
    WindowUnderTest t;
    for (const QLineEdit* box : t.Window->Form()->findChildren<QLineEdit*>()) {
      QVERIFY2(!box->accessibleName().isEmpty(), qPrintable(box->objectName()));
    }
    QCOMPARE(t.InValue(0)->accessibleName(), QStringLiteral("Tile Size (inch)"));
    QCOMPARE(t.Box("txtResult")->accessibleName(), QStringLiteral("Result, Drainage Area (acre)"));
    // The names follow the captions.
    t.Click(t.Combination(1));
    QCOMPARE(t.InValue(0)->accessibleName(), QStringLiteral("Discharge (cfs)"));
    t.SelectTab(2);
    QCOMPARE(t.Box("txtResult")->accessibleName(), QStringLiteral("Result, Slope (%)"));
  }

  void saveAsAsksBeforeReplacing() {
    QTemporaryDir dir;
    QtDialogs dialogs;
    bool asks = false, saves = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      asks = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
      saves = dialog->acceptMode() == QFileDialog::AcceptSave;
      dialog->reject();
    });
    const QString name = dialogs.SaveAsFileName(dir.path(), QStringLiteral("All Files (*)"),
                                                QStringLiteral("chart.bmp"));
    QVERIFY(name.isEmpty());
    QVERIFY(saves);
    QVERIFY(asks);
  }

  void exportChart_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("png") << "chart.png" << QByteArray("\x89PNG");
    QTest::newRow("svg") << "chart.svg" << QByteArray("<?xml");
    QTest::newRow("pdf") << "chart.pdf" << QByteArray("%PDF");
    QTest::newRow("bmp") << "chart.bmp" << QByteArray("BM");
    QTest::newRow("upper-case ending") << "CHART.PNG" << QByteArray("\x89PNG");
  }
  void exportChart() {
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QTemporaryDir dir;
    WindowUnderTest t;
    CalculateExample(t);
    const QString path = dir.filePath(name);
    t.Dialogs.SaveAnswers.push_back(path);
    Action(t, "actExportChart")->trigger();
    QCOMPARE(t.Dialogs.SaveRequests.size(), std::size_t{1});
    QCOMPARE(t.Dialogs.SaveRequests[0].Filter,
             QStringLiteral("PNG Image (*.png);;SVG Image (*.svg);;PDF Document (*.pdf);;"
                            "Bitmap Image (*.bmp)"));
    QVERIFY(t.Dialogs.Messages.empty());
    const QByteArray bytes = FileBytes(path);
    QVERIFY(bytes.startsWith(magic));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    if (name.endsWith(QLatin1String(".svg"))) {
      // The complete chart: the slope title and the tile labels lying over the box.
      QVERIFY(bytes.contains("Slope, %"));
      QVERIFY(bytes.contains("12&quot;") || bytes.contains("12\""));
    }
    if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
      QImage image;
      QVERIFY(image.loadFromData(bytes));
      // The chart box and the caption line below it, twice as sharp.
      QCOMPARE(image.size(), QSize(978, 1090));
      QVERIFY(CountPixels(image, kRed) > 100);  // the marks of the calculation
    }
    // The window is as it was, and the next export proposes the name chosen.
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    Action(t, "actExportChart")->trigger();
    QCOMPARE(t.Dialogs.SaveRequests.at(1).Proposed, path);
  }

  void exportRefusals_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown ending") << "old.txt"
                                    << ".bmp, .pdf, .png or .svg";
    QTest::newRow("no ending") << "old"
                               << ".bmp, .pdf, .png or .svg";
    QTest::newRow("missing folder") << "missing/chart.png"
                                    << "No such file or directory";
    QTest::newRow("below a regular file") << "old.txt/chart.png"
                                          << "Not a directory";
  }
  void exportRefusals() {
    QFETCH(QString, relative);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("old.txt")), "keep");
    WriteFile(dir.filePath(QStringLiteral("old")), "keep");
    WindowUnderTest t;
    CalculateExample(t);
    const QString path = dir.filePath(relative);
    t.Dialogs.SaveAnswers.push_back(path);
    Action(t, "actExportChart")->trigger();
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    const QString prompt = QString::fromStdString(t.Dialogs.Messages[0].Prompt);
    QVERIFY2(prompt.contains(path) && prompt.contains(reason), qPrintable(prompt));
    QVERIFY(t.Dialogs.Messages[0].Icon == MessageIcon::Exclamation);
    QCOMPARE(FileBytes(dir.filePath(QStringLiteral("old.txt"))), QByteArray("keep"));
    QCOMPARE(FileBytes(dir.filePath(QStringLiteral("old"))), QByteArray("keep"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"old", "old.txt"}));
    QVERIFY(t.Window->isVisible());
  }

  void exportCancelledWritesNothing() {
    QTemporaryDir dir;
    WindowUnderTest t;
    Action(t, "actExportChart")->trigger();
    QCOMPARE(t.Dialogs.SaveRequests.size(), std::size_t{1});
    QVERIFY(t.Dialogs.SaveRequests[0].Proposed.isEmpty());
    QVERIFY(t.Dialogs.Messages.empty());
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  }

  void saveReport() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    WindowUnderTest t;
    // Before any calculation the report says there is no result.
    QString text = ReportText(t, dir.filePath(QStringLiteral("none.pdf")));
    QCOMPARE(t.Dialogs.SaveRequests.at(0).Filter,
             QStringLiteral("PDF Document (*.pdf);;All Files (*)"));
    QVERIFY2(text.contains(QStringLiteral("No result")), qPrintable(text));
    CalculateExample(t);
    text = ReportText(t, dir.filePath(QStringLiteral("result.pdf")));
    QCOMPARE(t.Dialogs.SaveRequests.at(1).Proposed, dir.filePath(QStringLiteral("none.pdf")));
    for (const char* part : {"54.7", "Plastic", "Tile Size and Slope", "Slope, %"})
      QVERIFY2(text.contains(QString::fromLatin1(part)), part);
    // An input changed since: the result shown no longer fits, so the report gives none.
    t.InValue(1)->setText(QStringLiteral("0.2"));
    text = ReportText(t, dir.filePath(QStringLiteral("stale.pdf")));
    QVERIFY(text.contains(QStringLiteral("No result")));
    QVERIFY(!text.contains(QStringLiteral("54.7")));
    // A failed calculation is reported as one, without the last result's numbers.
    t.InValue(1)->clear();
    t.Click(t.Find<QPushButton>("cmdCalculate"));
    QCOMPARE(t.ResultText(), QStringLiteral("54.7"));
    text = ReportText(t, dir.filePath(QStringLiteral("failed.pdf")));
    QVERIFY2(text.contains(QStringLiteral("The calculation failed")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Please check your input data.")));
    QVERIFY(!text.contains(QStringLiteral("54.7")));
    // The next good calculation is reported again.
    t.Enter(t.InValue(1), QStringLiteral("0.1"));
    text = ReportText(t, dir.filePath(QStringLiteral("again.pdf")));
    QVERIFY(text.contains(QStringLiteral("54.7")));
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});  // the calculation's own warning only
  }

  void saveReportReviewsWithTheSoilOfTheNotes() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    WindowUnderTest t;
    CalculateExample(t);  // 12 in at 0.1 %: 1.1 ft/s full, too slow for silt
    QString text = ReportText(t, dir.filePath(QStringLiteral("loam.pdf")));
    QVERIFY2(text.contains(QStringLiteral("Soil: not given")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Note: At 1.1 ft/s")));
    QVERIFY(!text.contains(QStringLiteral("velocity-silt")));
    QComboBox* soil = t.Find<QComboBox>(QStringLiteral("cboSoil"));
    soil->setCurrentIndex(soil->findText(QStringLiteral("sand")));
    text = ReportText(t, dir.filePath(QStringLiteral("sand.pdf")));
    QVERIFY2(text.contains(QStringLiteral("Soil: sand")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Warning: At 1.1 ft/s")));
  }

  void saveReportFailureIsReported() {
    QTemporaryDir dir;
    WindowUnderTest t;
    const QString path = dir.filePath(QStringLiteral("missing/report.pdf"));
    t.Dialogs.SaveAnswers.push_back(path);
    Action(t, "actSaveReport")->trigger();
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    const QString prompt = QString::fromStdString(t.Dialogs.Messages[0].Prompt);
    QVERIFY2(prompt.contains(path) && prompt.contains(QStringLiteral("No such file or directory")),
             qPrintable(prompt));
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // Cancelling writes nothing and says nothing.
    Action(t, "actSaveReport")->trigger();
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
  }

  void printChart() {
    QTemporaryDir dir;
    WindowUnderTest t;
    CalculateExample(t);
    // A cancelled preview prints nothing.
    Action(t, "actPrintChart")->trigger();
    QCOMPARE(t.Dialogs.Previews, 1);
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    t.Dialogs.PrintToFile = pdf;
    Action(t, "actPrintChart")->trigger();
    QCOMPARE(t.Dialogs.Previews, 2);
    QVERIFY(t.Dialogs.Messages.empty());
    QVERIFY(FileBytes(pdf).startsWith("%PDF"));
    // The window's picture print (Picture1) is a different page: the chart alone, as vectors.
    QVERIFY(!FileBytes(pdf).contains("/Subtype /Image"));
  }

  void printOfAChartThatCannotBeDrawn() {
    QTemporaryDir dir;
    WindowUnderTest t;
    t.Dialogs.InputAnswers.push_back(QStringLiteral("0"));
    t.Click("optOtherM");  // an n of 0: the redraw faults and says so
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{1});
    t.Dialogs.PrintToFile = dir.filePath(QStringLiteral("print.pdf"));
    Action(t, "actPrintChart")->trigger();
    QCOMPARE(t.Dialogs.Previews, 0);
    QCOMPARE(t.Dialogs.Messages.size(), std::size_t{2});
    QVERIFY(QString::fromStdString(t.Dialogs.Messages[1].Prompt)
                .startsWith(QStringLiteral("The chart could not be printed.")));
    QVERIFY(!QFileInfo::exists(t.Dialogs.PrintToFile));
  }
};

std::unique_ptr<QObject> MakeMenuTest() { return std::make_unique<MenuTest>(); }

}  // namespace tilewise

#include "menu_test.moc"
