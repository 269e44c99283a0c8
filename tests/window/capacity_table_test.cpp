// SPDX-License-Identifier: MIT
// Tools -> Capacity Table: the grid for the main window's settings, following them, the
// quantity picker, the shading by velocity, the coefficient list, Copy and Export CSV.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "scripted_document_dialogs.h"
#include "test_classes.h"
#include "window/capacity_table_window.h"
#include "window_fixture.h"

namespace tilewise {

namespace {

// Rows: the 14 standard sizes, 3 to 42 inch; columns: 0.05, 0.1, 0.2, 0.3, 0.5, 1, 2 %.
constexpr int k3Inch = 0, k12Inch = 6, k42Inch = 13;
constexpr int kAt005 = 0, kAt01 = 1, kAt1 = 5, kAt2 = 6;

struct TableUnderTest : WindowUnderTest {
  ScriptedDocumentDialogs Documents;
  CapacityTableWindow* Table = nullptr;

  TableUnderTest() {
    Window->SetDocumentDialogs(&Documents);
    Window->findChild<QAction*>(QStringLiteral("actCapacityTable"))->trigger();
    Table = Window->findChild<CapacityTableWindow*>(QStringLiteral("frmCapacityTable"));
    if (!Table) qFatal("no capacity table window");
  }
  QString Cell(int row, int column, int role = Qt::DisplayRole) const {
    return Table->Model().index(row, column).data(role).toString();
  }
  QColor Shade(int row, int column) const {
    return Table->Model().index(row, column).data(Qt::BackgroundRole).value<QColor>();
  }
  void Show(const QString& quantity) const {
    Table->cboQuantity->setCurrentIndex(Table->cboQuantity->findText(quantity));
  }
  void SetCoefficients(const QString& list) const {
    Table->txtCoefficients->setText(list);
    QTest::keyClick(Table->txtCoefficients, Qt::Key_Return);
  }
};

}  // namespace

class CapacityTableTest : public QObject {
  Q_OBJECT

 private slots:
  // 12 in plastic at 0.1 % and 3/8 in/day drains the calculator's 54.7 acres; the same tile
  // carries 0.8615618 cfs = 387 gpm = 24.4 L/s at 1.0969745 ft/s.
  void gridForTheSettingsInUse() {
    TableUnderTest t;
    QVERIFY(t.Table->isVisible());
    QCOMPARE(t.Table->Model().rowCount(), 14);
    QCOMPARE(t.Table->Model().columnCount(), 7);
    QCOMPARE(t.Table->Model().headerData(k12Inch, Qt::Vertical).toString(),
             QStringLiteral("12 in"));
    QCOMPARE(t.Table->Model().headerData(kAt01, Qt::Horizontal).toString(),
             QStringLiteral("0.1 %"));
    QCOMPARE(t.Cell(k12Inch, kAt01), QStringLiteral("54.7"));
    const std::pair<const char*, const char*> shown[] = {{"Capacity (cfs)", "0.862"},
                                                         {"Capacity (US gpm)", "387"},
                                                         {"Capacity (L/s)", "24.4"},
                                                         {"Full-flow velocity (ft/s)", "1.1"}};
    for (const auto& [quantity, text] : shown) {
      t.Show(QString::fromLatin1(quantity));
      QCOMPARE(t.Cell(k12Inch, kAt01), QString::fromLatin1(text));
    }
    QVERIFY(t.Cell(k12Inch, kAt01, Qt::ToolTipRole).contains(QStringLiteral("54.7 acre")));
    // Opening it again brings the same window forward.
    t.Window->findChild<QAction*>(QStringLiteral("actCapacityTable"))->trigger();
    QCOMPARE(t.Window->findChildren<QWidget*>(QStringLiteral("frmCapacityTable")).size(),
             qsizetype{1});
  }

  void followsTheMainWindow() {
    TableUnderTest t;
    QCOMPARE(t.Cell(k12Inch, kAt01), QStringLiteral("54.7"));
    // Clay n 0.013 in place of plastic's 0.017 for 12 in: 54.68 x 0.017 / 0.013 = 71.5 acres.
    t.Click(QStringLiteral("optClayConcrete"));
    QCOMPARE(t.Cell(k12Inch, kAt01), QStringLiteral("71.5"));
    QVERIFY(t.Table->lblStatus->text().startsWith(QStringLiteral("Clay")));
    // Half the tile silted carries less.
    t.Enter(t.Box(QStringLiteral("txtDper")), QStringLiteral("50"));
    QVERIFY(t.Cell(k12Inch, kAt01).toDouble() < 71.5);
    QVERIFY(t.Table->lblStatus->text().contains(QStringLiteral("sediment 50 %")));
    // The Other material's n as typed.
    t.Dialogs.InputAnswers.push_back(QStringLiteral("0.024"));
    t.Click(QStringLiteral("optOtherM"));
    QVERIFY(t.Table->lblStatus->text().contains(QStringLiteral("n 0.024")));
  }

  // 3 in at 0.05 % runs below 0.5 ft/s; 12 in at 0.1 % at 1.1 ft/s, below 1.4; 12 in at 1 % at
  // 1.0969745 x sqrt(10) = 3.47 ft/s, within the limits; 42 in at 2 % above 3.5 ft/s.
  void cellsShadedByVelocity() {
    TableUnderTest t;
    const QColor settles = t.Shade(k3Inch, kAt005);
    const QColor silt = t.Shade(k12Inch, kAt01);
    const QColor high = t.Shade(k42Inch, kAt2);
    QVERIFY(settles.isValid() && silt.isValid() && high.isValid());
    QVERIFY(settles != silt && silt != high && settles != high);
    QVERIFY(!t.Shade(k12Inch, kAt1).isValid());
    for (const QColor& c : {settles, silt, high})
      QVERIFY2(t.Table->lblLegend->text().contains(c.name()), qPrintable(c.name()));
  }

  // Several coefficients side by side: 54.68 acres at 3/8 in/day are 54.68 x 0.375 / 0.5 = 41.0
  // at 1/2 in/day.
  void coefficientList() {
    TableUnderTest t;
    t.SetCoefficients(QStringLiteral("3/8, 1/2"));
    QCOMPARE(t.Table->cboQuantity->count(), 2 + 4);
    t.Table->cboQuantity->setCurrentIndex(1);
    QCOMPARE(t.Cell(k12Inch, kAt01), QStringLiteral("41.0"));
    // A list it cannot use is refused and the grid stays.
    t.SetCoefficients(QStringLiteral("3/8, steep"));
    QVERIFY(t.Table->lblStatus->text().contains(QStringLiteral("steep")));
    QCOMPARE(t.Cell(k12Inch, kAt01), QStringLiteral("41.0"));
  }

  // The list starts from the coefficient in use when the table opens.
  void startsWithTheMainWindowsCoefficient() {
    WindowUnderTest main;
    main.Click(QStringLiteral("optDC1_2"));
    main.Window->OpenCapacityTable();
    auto* table = main.Window->findChild<CapacityTableWindow*>(QStringLiteral("frmCapacityTable"));
    QVERIFY(table);
    QCOMPARE(table->txtCoefficients->text(), QStringLiteral("1/2"));
    QCOMPARE(table->Model().index(k12Inch, kAt01).data().toString(), QStringLiteral("41.0"));
  }

  void copyAndExport() {
    TableUnderTest t;
    t.Table->CopyClick();
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\n"));
    QVERIFY(lines.value(0).startsWith(QStringLiteral("Tile\t0.05 %\t0.1 %")));
    QVERIFY(lines.value(7).startsWith(QStringLiteral("12 in\t")));
    QVERIFY(lines.value(7).contains(QStringLiteral("\t54.7\t")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sizes"));
    t.Documents.SaveAnswers.push_back(path);
    t.Table->ExportCsvClick();
    QFile file(path + QStringLiteral(".csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    QVERIFY(csv.startsWith("tile_in,slope_percent,n,capacity_cfs"));
    QCOMPARE(csv.count("\r\n"), 1 + 14 * 7);
    QVERIFY(t.Documents.Warnings.empty());
    // A folder that does not exist is reported, nothing else happens.
    t.Documents.SaveAnswers.push_back(dir.filePath(QStringLiteral("no/such/folder/t.csv")));
    t.Table->ExportCsvClick();
    QCOMPARE(t.Documents.Warnings.size(), std::size_t{1});
  }

  void closesWithTheMainWindow() {
    TableUnderTest t;
    QVERIFY(t.Table->isVisible());
    QPointer<CapacityTableWindow> table = t.Table;
    t.Window->close();
    QVERIFY(!table || !table->isVisible());
  }
};

std::unique_ptr<QObject> MakeCapacityTableTest() { return std::make_unique<CapacityTableTest>(); }

}  // namespace tilewise

#include "capacity_table_test.moc"
