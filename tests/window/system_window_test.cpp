// SPDX-License-Identifier: MIT
// The drainage system window, driven through its menus offscreen: opened from Tools on an
// example, a click in the plan selects the segment in the table and the profile; a spacing
// typed changes the flows below it and nothing beside it, and undoes; a save reopens byte for
// byte; the GIS entries run the companion; Add opens the new segment's length for typing; the
// spacing window sets the spacing of the lateral selected in the last active system window.
#include "window/system/system_window.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "../render/system_fixture.h"
#include "render/system_report.h"
#include "scripted_document_dialogs.h"
#include "system/system_file.h"
#include "test_classes.h"
#include "units/units.h"
#include "window/calculator/frm_main.h"
#include "window/common/design_choices.h"
#include "window/common/table_text.h"
#include "window/spacing/spacing_window.h"
#include "window_fixture.h"

namespace tilewise {

namespace {

QString Example(const char* name) {
  return QStringLiteral(TILEWISE_EXAMPLES "/%1.tilewise-system.json").arg(QLatin1String(name));
}

std::size_t IndexOf(const SystemWindow& w, const std::string& id) {
  const auto& segments = w.Presenter().Design().Segments;
  for (std::size_t i = 0; i < segments.size(); ++i)
    if (segments[i].Id == id) return i;
  qFatal("no segment %s", id.c_str());
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main window with scripted document dialogs, and a drainage system window opened from its
// Tools menu on an example through File -> Open.
struct Opened {
  WindowUnderTest Main;
  ScriptedDocumentDialogs Docs;
  SystemWindow* Window = nullptr;

  // A new system opens in US units unless told to take the units chosen last.
  explicit Opened(const char* example, bool rememberedUnits = false) {
    if (!rememberedUnits) RememberUnits("system/units", units::System::Us);
    Main.Window->SetDocumentDialogs(&Docs);
    Main.Window->findChild<QAction*>(QStringLiteral("actSystem"))->trigger();
    Window = Main.Window->findChild<SystemWindow*>();
    if (!Window) qFatal("no system window");
    Window->resize(1200, 820);
    if (!QTest::qWaitForWindowExposed(Window)) qWarning("system window not exposed");
    Docs.OpenAnswers = {Example(example)};
    Window->actOpen->trigger();
    QApplication::processEvents();
  }
  ~Opened() {
    Docs.UnsavedAnswers = {UnsavedChoice::Discard};
    Window->close();
  }
  float Flow(std::size_t segment) const {
    return *Window->Presenter().Results().Segments[segment].FlowCfs;
  }
  QString Cell(const std::string& id, int column) const {
    return Window->model->index(static_cast<int>(IndexOf(*Window, id)), column).data().toString();
  }
  QString Heading(int column) const {
    return Window->model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  void Choose(QComboBox* box, const QString& data) const {
    const int at = box->findData(data);
    if (at < 0) qFatal("no entry %s", qPrintable(data));
    box->setCurrentIndex(at);
    emit box->activated(at);
  }
  // The caption beside a setting's box on the settings tab.
  QString SettingCaption(SystemSetting setting) const {
    for (const auto& [s, box] : Window->settingBoxes)
      if (s == setting)
        for (QLabel* l : Window->findChildren<QLabel*>())
          if (l->buddy() == box) return l->text();
    return QString();
  }
  QString SettingText(SystemSetting setting) const {
    for (const auto& [s, box] : Window->settingBoxes)
      if (s == setting) return box->text();
    return QString();
  }
};

}  // namespace

class SystemWindowTest final : public QObject {
  Q_OBJECT

 private slots:
  void AClickInThePlanSelectsTheSegmentInTheTableAndTheProfile() {
    Opened o("herringbone");
    SystemWindow& w = *o.Window;
    QCOMPARE(w.Presenter().Design().Segments.size(), std::size_t{30});
    QVERIFY(w.windowTitle().contains(QStringLiteral("herringbone.tilewise-system.json")));
    const std::size_t lateral = IndexOf(w, "L3 east");
    const auto& path = w.plan->Geometry().Paths[lateral];
    // A third of the way along the lateral from its upper end.
    const QPointF world = path[0] + (path[1] - path[0]) / 3;
    const QPoint at = w.plan->WorldToViewport().map(world).toPoint();
    QTest::mouseClick(w.plan->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(w.Presenter().Selected(), std::optional<std::size_t>(lateral));
    const QModelIndex current = w.sorted->mapToSource(w.tblSegments->currentIndex());
    QCOMPARE(current.row(), static_cast<int>(lateral));
    const ProfilePath profile = w.profile->Path();
    QVERIFY(!profile.Segments.empty());
    QCOMPARE(profile.Segments.front(), lateral);
    QCOMPARE(w.Presenter().Design().Segments[profile.Segments.back()].Id, std::string("main 1"));
    // A click on paper clears the selection; a check selects its segment.
    QTest::mouseClick(w.plan->viewport(), Qt::LeftButton, {},
                      QPoint(3, w.plan->viewport()->height() / 3));
    QCOMPARE(w.Presenter().Selected(), std::nullopt);
    QListWidgetItem* first = w.lstChecks->item(0);
    QVERIFY(first);
    emit w.lstChecks->itemClicked(first);
    QCOMPARE(w.Presenter().Selected(), std::optional<std::size_t>(IndexOf(w, "main 1")));
  }

  // The rows open in the file's order; a heading sorts a column of numbers as numbers (the
  // herringbone's areas run from under 1 acre to over 10, where text order would put "10.0"
  // before "9.1"), an unsized or unknown cell first.
  void TheTableOpensInFileOrderAndSortsNumbersAsNumbers() {
    Opened o("herringbone");
    SystemWindow& w = *o.Window;
    QCOMPARE(w.sorted->rowCount(), 30);
    for (int r = 0; r < w.sorted->rowCount(); ++r)
      QCOMPARE(w.sorted->mapToSource(w.sorted->index(r, 0)).row(), r);
    w.tblSegments->sortByColumn(ScTotalArea, Qt::AscendingOrder);
    QStringList shown;
    for (int r = 0; r < w.sorted->rowCount(); ++r)
      shown << w.sorted->index(r, ScTotalArea).data().toString();
    QVERIFY2(shown.front().toDouble() < 10 && shown.back().toDouble() >= 10,
             qPrintable(shown.join(QLatin1Char(' '))));
    for (int r = 1; r < shown.size(); ++r)
      QVERIFY2(shown[r - 1].toDouble() <= shown[r].toDouble(),
               qPrintable(shown.join(QLatin1Char(' '))));
  }

  void ASpacingTypedChangesTheFlowsBelowItAndUndoes() {
    Opened o("herringbone");
    SystemWindow& w = *o.Window;
    const std::size_t lateral = IndexOf(w, "L5 east");
    const std::vector<std::size_t> below = w.Presenter().Downstream(lateral);
    const std::size_t beside = IndexOf(w, "L6 east"), above = IndexOf(w, "main 7");
    std::vector<float> before;
    for (std::size_t s : below) before.push_back(o.Flow(s));
    const float besideBefore = o.Flow(beside), aboveBefore = o.Flow(above);

    QVERIFY(w.model->setData(w.model->index(static_cast<int>(lateral), ScSpacing),
                             QStringLiteral("90"), Qt::EditRole));
    for (std::size_t k = 0; k < below.size(); ++k)
      QVERIFY2(o.Flow(below[k]) > before[k], w.Presenter().Design().Segments[below[k]].Id.c_str());
    QCOMPARE(o.Flow(beside), besideBefore);
    QCOMPARE(o.Flow(above), aboveBefore);
    QVERIFY(w.windowTitle().contains(QLatin1Char('*')));
    // The table shows the new flow.
    QCOMPARE(w.model->index(static_cast<int>(below.back()), ScFlow).data().toString(),
             QString::number(o.Flow(below.back()), 'f', 3));
    // A refused value leaves the system alone and says why.
    QVERIFY(!w.model->setData(w.model->index(static_cast<int>(lateral), ScSpacing),
                              QStringLiteral("-5"), Qt::EditRole));
    QVERIFY(w.statusBar()->currentMessage().contains(QStringLiteral("spacing_ft")));

    w.actUndo->trigger();
    for (std::size_t k = 0; k < below.size(); ++k) QCOMPARE(o.Flow(below[k]), before[k]);
    QVERIFY(!w.windowTitle().contains(QLatin1Char('*')));
    w.actRedo->trigger();
    QVERIFY(o.Flow(below.back()) > before.back());
  }

  // A lateral that takes its spacing from a spacing design shows the spacing it gives; the
  // intensity column shows only where some lateral has a design; a spacing typed over a
  // designed one is kept as typed, and the intensity follows it.
  void ADesignedSpacingShowsAndTheIntensityOnlyWithDesigns() {
    Opened o("herringbone");
    SystemWindow& w = *o.Window;
    QVERIFY(w.tblSegments->isColumnHidden(ScIntensity));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spaced.tilewise-system.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(system::SystemFileText(systemtest::SpacedHerringbone())));
    file.close();
    o.Docs.OpenAnswers = {path};
    w.actOpen->trigger();
    QApplication::processEvents();
    QCOMPARE(w.Presenter().Design().Name, std::string("Spaced herringbone"));
    QVERIFY(!w.tblSegments->isColumnHidden(ScIntensity));

    const std::size_t designed = IndexOf(w, "L2w");
    const int row = static_cast<int>(designed);
    const auto& before = w.Presenter().Results().Segments[designed];
    QVERIFY(before.SpacingFt && before.IntensityInPerDay);
    const double intensity = *before.IntensityInPerDay;
    QCOMPARE(o.Cell("L2w", ScSpacing), QString::number(*before.SpacingFt, 'f', 1));
    QCOMPARE(o.Cell("L2w", ScIntensity), QString::number(intensity, 'f', 3));
    QVERIFY(o.Cell("main 1", ScIntensity).isEmpty());
    // The editor starts from what is typed: nothing.
    QVERIFY(w.model->index(row, ScSpacing).data(Qt::EditRole).toString().isEmpty());
    QVERIFY(w.model->setData(w.model->index(row, ScSpacing), QStringLiteral("200"), Qt::EditRole));
    QCOMPARE(o.Cell("L2w", ScSpacing), QStringLiteral("200"));
    // Drains further apart remove less water from this soil.
    QVERIFY(o.Cell("L2w", ScIntensity).toDouble() < intensity);
    w.actUndo->trigger();
    QCOMPARE(o.Cell("L2w", ScIntensity), QString::number(intensity, 'f', 3));
  }

  void TheSpacingWindowSetsTheSelectedLateralAsOneUndoStep() {
    Opened o("herringbone");
    SystemWindow& w = *o.Window;
    o.Main.Window->findChild<QAction*>(QStringLiteral("actDrainSpacing"))->trigger();
    // The tool windows have no meta-object of their own: told apart by their type.
    auto windows = [&o] {
      std::vector<QMainWindow*> all;
      for (auto* child : o.Main.Window->findChildren<QMainWindow*>(Qt::FindDirectChildrenOnly))
        all.push_back(child);
      return all;
    };
    SpacingWindow* spacing = nullptr;
    for (QMainWindow* child : windows())
      if (auto* found = dynamic_cast<SpacingWindow*>(child)) spacing = found;
    QVERIFY(spacing);
    // K 0.5 in/hr, drains 4 ft, barrier 10 ft, r 0.6 in, water table 1 ft, 1/4 in/day.
    const std::pair<const char*, const char*> field[] = {
        {"txtK", "0.5"},      {"txtDrainDepth", "4"}, {"txtBarrierDepth", "10"},
        {"txtRadius", "0.6"}, {"txtWaterTable", "1"}, {"txtRate", "0.25"}};
    for (const auto& [name, text] : field) {
      auto* box = spacing->findChild<QLineEdit*>(QLatin1String(name));
      QVERIFY2(box, name);
      box->clear();
      QTest::keyClicks(box, QLatin1String(text));
    }
    QVERIFY(spacing->Result());
    const double designedFt = spacing->Result()->Spacing;
    auto* set = spacing->findChild<QPushButton*>(QStringLiteral("cmdSetLaterals"));
    QVERIFY(set);
    // Nothing selected, then a main segment: no lateral to set.
    QVERIFY(!set->isEnabled());
    w.SelectSegment(IndexOf(w, "main 3"));
    QVERIFY(!set->isEnabled());

    const std::size_t lateral = IndexOf(w, "L5 east");
    const std::vector<std::size_t> below = w.Presenter().Downstream(lateral);
    std::vector<float> before;
    for (std::size_t s : below) before.push_back(o.Flow(s));
    const double areaBefore = w.Presenter().Results().Segments[lateral].AreaAcre;
    const int steps = w.UndoStack().count();
    // A row of the table selects it.
    const QModelIndex row = w.sorted->mapFromSource(w.model->index(static_cast<int>(lateral), 0));
    w.tblSegments->setCurrentIndex(row);
    QCOMPARE(w.Presenter().Selected(), std::optional<std::size_t>(lateral));
    QVERIFY(set->isEnabled());
    QVERIFY(set->toolTip().contains(QStringLiteral("herringbone.tilewise-system.json")));
    QTest::mouseClick(set, Qt::LeftButton);

    QCOMPARE(w.UndoStack().count(), steps + 1);
    QCOMPARE(*w.Presenter().Design().Segments[lateral].SpacingFt, designedFt);
    // 660 ft of lateral now drains a strip of the designed width instead of 60 ft; the flows
    // below it follow the area.
    const double areaAfter = w.Presenter().Results().Segments[lateral].AreaAcre;
    QVERIFY2(std::abs(designedFt - 60) > 1, qPrintable(QString::number(designedFt)));
    QVERIFY(std::abs(areaAfter - 660 * designedFt / 43560) < 1e-6);
    QCOMPARE(areaAfter > areaBefore, designedFt > 60);
    for (std::size_t k = 0; k < below.size(); ++k)
      QVERIFY2((o.Flow(below[k]) > before[k]) == (designedFt > 60),
               w.Presenter().Design().Segments[below[k]].Id.c_str());
    QVERIFY(w.windowTitle().contains(QLatin1Char('*')));

    w.actUndo->trigger();
    QCOMPARE(w.Presenter().Results().Segments[lateral].AreaAcre, areaBefore);
    for (std::size_t k = 0; k < below.size(); ++k) QCOMPARE(o.Flow(below[k]), before[k]);
    QVERIFY(!w.windowTitle().contains(QLatin1Char('*')));

    // A second system window takes over while it is open; once it closes, the first is back.
    o.Main.Window->findChild<QAction*>(QStringLiteral("actSystem"))->trigger();
    QVERIFY(!set->isEnabled());
    SystemWindow* second = nullptr;
    for (QMainWindow* child : windows())
      if (auto* found = dynamic_cast<SystemWindow*>(child); found && found != &w) second = found;
    QVERIFY(second);
    second->SelectSegment(0);  // the new system's one segment is a main
    QVERIFY(!set->isEnabled());
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(windows().size(), std::size_t{2});  // the first system and the spacing window
    QVERIFY(set->isEnabled());
    spacing->close();
  }

  void ASaveReopensByteForByte() {
    Opened o("two-submains");
    SystemWindow& w = *o.Window;
    QTemporaryDir dir;
    const QString first = dir.filePath("a.tilewise-system.json");
    const QString second = dir.filePath("b.tilewise-system.json");
    o.Docs.SaveAnswers = {first};
    QVERIFY(w.SaveAsClick());
    const QByteArray a = Bytes(first);
    QCOMPARE(a, QByteArray::fromStdString(system::SystemFileText(w.Presenter().Design())));
    QVERIFY(w.OpenFile(first));
    o.Docs.SaveAnswers = {second};
    QVERIFY(w.SaveAsClick());
    QCOMPARE(Bytes(second), a);
    QVERIFY(!w.windowTitle().contains(QLatin1Char('*')));

    // The exports and the report write their files.
    o.Docs.SaveAnswers = {dir.filePath("plan.svg")};
    w.actExportPlan->trigger();
    QVERIFY(Bytes(dir.filePath("plan.svg")).contains("<svg"));
    w.SelectSegment(0);
    o.Docs.SaveAnswers = {dir.filePath("profile.pdf")};
    w.actExportProfile->trigger();
    QVERIFY(Bytes(dir.filePath("profile.pdf")).startsWith("%PDF"));
    o.Docs.SaveAnswers = {dir.filePath("report.pdf")};
    w.actSaveReport->trigger();
    QVERIFY(Bytes(dir.filePath("report.pdf")).startsWith("%PDF"));
    QVERIFY(o.Docs.Warnings.empty());
    QVERIFY(!w.actImportLayout->isEnabled());
    QVERIFY(!w.actExportGis->isEnabled());
  }

  void TheGisEntriesRunTheCompanion() {
#ifdef TILEWISE_GIS
    Opened o("two-submains");
    SystemWindow& w = *o.Window;
    w.SetGisCompanion(QStringLiteral(TILEWISE_GIS));
    QVERIFY(w.actImportLayout->isEnabled());
    QVERIFY(w.actExportGis->isEnabled());
    QTemporaryDir dir;
    // The system as its file holds it goes out as GIS layers.
    const QString layers = dir.filePath("two.geojson");
    o.Docs.SaveAnswers = {layers};
    w.actExportGis->trigger();
    QVERIFY2(o.Docs.Warnings.empty(),
             o.Docs.Warnings.empty() ? "" : qPrintable(o.Docs.Warnings.back()));
    QVERIFY(Bytes(layers).contains("FeatureCollection"));
    // A file that is no layout is refused with the companion's sentence, and nothing opens.
    const QString bogus = dir.filePath("bogus.geojson");
    QFile f(bogus);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a layout");
    f.close();
    ImportLayoutOptions options;
    options.Layout = bogus;
    options.AllowMissingGround = true;
    o.Docs.ImportAnswers = {options};
    o.Docs.SaveAnswers = {dir.filePath("imported.tilewise-system.json")};
    const std::size_t before = w.Presenter().Design().Segments.size();
    w.actImportLayout->trigger();
    QCOMPARE(o.Docs.Warnings.size(), std::size_t{1});
    QVERIFY(!o.Docs.Warnings.back().isEmpty());
    QCOMPARE(w.Presenter().Design().Segments.size(), before);
#else
    QSKIP("tilewise-gis is not built here");
#endif
  }

  void ImportLayoutPassesOnlyTheOptionsGiven() {
    // A stand-in companion that writes down its arguments, one a line, and refuses.
    QTemporaryDir dir;
    const QString record = dir.filePath("args.txt");
    const QString companion = dir.filePath("fake-gis");
    {
      QFile f(companion);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n"
                             "echo 'the layout has no lines' >&2\nexit 2\n")
                  .arg(record)
                  .toUtf8());
    }
    QVERIFY(QFile::setPermissions(companion, QFile::permissions(companion) | QFile::ExeOwner));
    Opened o("two-submains");
    SystemWindow& w = *o.Window;
    w.SetGisCompanion(companion);
    const std::size_t before = w.Presenter().Design().Segments.size();
    const QString out = dir.filePath("field.tilewise-system.json");
    const auto run = [&](const ImportLayoutOptions& options) {
      QFile::remove(record);
      o.Docs.Warnings.clear();
      o.Docs.ImportAnswers = {options};
      o.Docs.SaveAnswers = {out};
      w.actImportLayout->trigger();
      QFile f(record);
      if (!f.open(QIODevice::ReadOnly)) return QStringList{QStringLiteral("<not run>")};
      return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };

    ImportLayoutOptions every;
    every.Layout = dir.filePath("field.dxf");
    every.Dem = dir.filePath("ground.tif");
    every.Layer = QStringLiteral("tile lines");
    every.Outlet = QStringLiteral("512.5,-30");
    every.Snap = QStringLiteral("0.25");
    every.AssumeCrs = QStringLiteral("EPSG:26915");
    every.ZUnit = QStringLiteral("us-ft");
    every.Settings = dir.filePath("north.tilewise-system.json");
    every.AllowMissingGround = true;
    QCOMPARE(
        run(every),
        (QStringList{QStringLiteral("import-layout"), every.Layout, QStringLiteral("--dem"),
                     every.Dem, QStringLiteral("--layer"), every.Layer, QStringLiteral("--outlet"),
                     every.Outlet, QStringLiteral("--snap"), every.Snap,
                     QStringLiteral("--assume-crs"), every.AssumeCrs, QStringLiteral("--z-unit"),
                     every.ZUnit, QStringLiteral("--settings"), every.Settings,
                     QStringLiteral("--allow-missing-ground"), QStringLiteral("--out"), out}));
    // The companion's refusal is shown as it said it, and the open system stays.
    QCOMPARE(o.Docs.Warnings.size(), std::size_t{1});
    QCOMPARE(o.Docs.Warnings.back(), QStringLiteral("the layout has no lines"));
    QCOMPARE(w.Presenter().Design().Segments.size(), before);

    // Options left empty are not passed at all, so the companion's defaults hold.
    ImportLayoutOptions some;
    some.Layout = every.Layout;
    some.Snap = QStringLiteral("2");
    some.AssumeCrs = QStringLiteral("EPSG:4326");
    QCOMPARE(run(some),
             (QStringList{QStringLiteral("import-layout"), some.Layout, QStringLiteral("--snap"),
                          some.Snap, QStringLiteral("--assume-crs"), some.AssumeCrs,
                          QStringLiteral("--out"), out}));

    // Cancelling the options asks for no file and runs nothing.
    QFile::remove(record);
    o.Docs.ImportAnswers.clear();
    o.Docs.SaveAnswers = {out};
    const std::size_t proposals = o.Docs.SaveProposals.size();
    w.actImportLayout->trigger();
    QVERIFY(!QFile::exists(record));
    QCOMPARE(o.Docs.SaveProposals.size(), proposals);

    // A FIFO chosen for the imported system: the companion would wait there for a reader and
    // the window could not open it after, so nothing runs and the window says why.
    const QString fifo = dir.filePath("pipe.tilewise-system.json");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    o.Docs.Warnings.clear();
    o.Docs.ImportAnswers = {some};
    o.Docs.SaveAnswers = {fifo};
    w.actImportLayout->trigger();
    QVERIFY(!QFile::exists(record));
    QCOMPARE(o.Docs.Warnings.size(), std::size_t{1});
    QCOMPARE(o.Docs.Warnings.back(),
             QStringLiteral("cannot write %1: not a regular file").arg(fifo));
    QCOMPARE(w.Presenter().Design().Segments.size(), before);
  }

  void AddOpensTheNewSegmentsLengthForTyping() {
    Opened o("herringbone");
    SystemWindow& w = *o.Window;
    w.SelectSegment(IndexOf(w, "main 4"));
    const std::size_t count = w.Presenter().Design().Segments.size();
    w.actAdd->trigger();
    QCOMPARE(w.Presenter().Design().Segments.size(), count + 1);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("250"));
    QTest::keyClick(editor, Qt::Key_Return);
    const auto& added = w.Presenter().Design().Segments.back();
    QCOMPARE(*added.LengthFt, 250.0);
    QVERIFY(w.Presenter().Results().Segments.back().FlowCfs.has_value());
    // Typing then undoing takes the length back in one step, and the segment with a second.
    w.actUndo->trigger();
    QCOMPARE(*w.Presenter().Design().Segments.back().LengthFt, 100.0);
    w.actUndo->trigger();
    QCOMPARE(w.Presenter().Design().Segments.size(), count);
  }

  void UnitsConvertWhatIsShownExactlyAndUndo() {
    Opened o("herringbone");
    SystemWindow& w = *o.Window;
    const system::System before = w.Presenter().Design();
    const float flow = o.Flow(IndexOf(w, "main 1"));
    QCOMPARE(o.Cell("L1 east", ScLength), QStringLiteral("660"));
    o.Choose(w.cboUnits, QStringLiteral("si"));
    // 660 ft is 201.168 m and 60 ft 18.288 m exactly; flows at 28.316846592 L/s per cfs.
    QCOMPARE(o.Cell("L1 east", ScLength), QStringLiteral("201.168"));
    QCOMPARE(o.Cell("L1 east", ScSpacing), QStringLiteral("18.288"));
    QCOMPARE(o.Cell("main 1", ScFlow),
             QString::number(static_cast<double>(flow) * 28.316846592, 'f', 2));
    QCOMPARE(o.Cell("L1 east", ScSlopeGiven), QStringLiteral("0.3"));
    const std::pair<int, const char*> headings[] = {
        {ScLength, "Length m"}, {ScArea, "Area ha"},          {ScSizePinned, "Size set mm"},
        {ScFlow, "Flow L/s"},   {ScVelocity, "Velocity m/s"}, {ScCover, "Cover m"},
        {ScSlope, "Slope %"}};
    for (const auto& [column, text] : headings)
      QCOMPARE(o.Heading(column), QString::fromUtf8(text));
    QVERIFY2(w.lblSummary->text().contains(QStringLiteral(" m of tile")),
             qPrintable(w.lblSummary->text()));
    QVERIFY(w.lblSummary->text().contains(QStringLiteral(" L/s")));
    QCOMPARE(o.SettingCaption(SystemSetting::CoefficientInPerDay),
             QStringLiteral("Drainage coefficient, mm/day"));
    QCOMPARE(o.SettingText(SystemSetting::CoefficientInPerDay), QStringLiteral("9.525"));
    QVERIFY(TableText(*w.model, TableFormat::Csv).contains(QStringLiteral("Length m")));
    // The checks and the tips speak in the system's units too.
    QVERIFY(w.lstChecks->count() > 0);
    for (int i = 0; i < w.lstChecks->count(); ++i) {
      const QString check = w.lstChecks->item(i)->text();
      QVERIFY2(!check.contains(QStringLiteral("ft/s")) && !check.contains(QStringLiteral(" cfs")),
               qPrintable(check));
    }
    const QString tip = w.model->index(static_cast<int>(IndexOf(w, "main 1")), ScId)
                            .data(Qt::ToolTipRole)
                            .toString();
    QVERIFY2(tip.contains(QStringLiteral(" L/s")) && !tip.contains(QStringLiteral(" ft")),
             qPrintable(tip));
    const auto takeoff = w.Presenter().TakeoffRows();
    QVERIFY(QString::fromStdString(takeoff.front()[0]).contains(QStringLiteral(" mm ")));
    // Only the units changed: every number of the system is as it was, to the bit.
    QCOMPARE(w.Presenter().Design().Segments, before.Segments);
    QVERIFY(w.windowTitle().contains(QLatin1Char('*')));

    // Back, undone and redone: the cells as they were each time.
    o.Choose(w.cboUnits, QStringLiteral("us"));
    QCOMPARE(o.Cell("L1 east", ScLength), QStringLiteral("660"));
    QCOMPARE(o.Heading(ScLength), QStringLiteral("Length ft"));
    w.actUndo->trigger();
    QCOMPARE(o.Cell("L1 east", ScLength), QStringLiteral("201.168"));
    QCOMPARE(w.cboUnits->currentData().toString(), QStringLiteral("si"));
    w.actUndo->trigger();
    QCOMPARE(o.Cell("L1 east", ScLength), QStringLiteral("660"));
    QCOMPARE(o.SettingCaption(SystemSetting::CoefficientInPerDay),
             QStringLiteral("Drainage coefficient, in/day"));
    QVERIFY(!w.windowTitle().contains(QLatin1Char('*')));
    w.actRedo->trigger();
    QCOMPARE(w.Presenter().Units(), units::System::Si);

    // A length typed in SI goes in exactly; the choice is remembered for the next new system.
    const QModelIndex length = w.model->index(static_cast<int>(IndexOf(w, "L1 east")), ScLength);
    QVERIFY(w.model->setData(length, QStringLiteral("200"), Qt::EditRole));
    QCOMPARE(*w.Presenter().Design().Segments[IndexOf(w, "L1 east")].LengthFt, 200 / 0.3048);
    QCOMPARE(o.Cell("L1 east", ScLength), QStringLiteral("200"));
    QCOMPARE(RememberedUnits("system/units"), units::System::Us);
    o.Choose(w.cboUnits, QStringLiteral("us"));
    o.Choose(w.cboUnits, QStringLiteral("si"));
    QCOMPARE(RememberedUnits("system/units"), units::System::Si);
    o.Docs.UnsavedAnswers = {UnsavedChoice::Discard};
    w.actNew->trigger();
    QCOMPARE(w.Presenter().Units(), units::System::Si);
    QCOMPARE(o.Heading(ScLength), QStringLiteral("Length m"));
    QVERIFY(!w.windowTitle().contains(QLatin1Char('*')));
  }

  void AnSiSystemIsSavedInSiAndOpensInSi() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("si.tilewise-system.json"));
    {
      Opened o("herringbone");
      SystemWindow& w = *o.Window;
      o.Choose(w.cboUnits, QStringLiteral("si"));
      o.Docs.SaveAnswers = {path};
      QVERIFY(w.SaveAsClick());
      QVERIFY(!w.windowTitle().contains(QLatin1Char('*')));
    }
    const QByteArray bytes = Bytes(path);
    for (const char* key : {"\"units\": \"si\"", "\"length_m\": 201.168", "\"spacing_m\": 18.288",
                            "\"coefficient_mm_per_day\": 9.525"})
      QVERIFY2(bytes.contains(key), key);
    QVERIFY(!bytes.contains("length_ft"));
    // Opened again, in a window whose last choice was US: the file's own units.
    Opened o("herringbone");
    SystemWindow& w = *o.Window;
    QCOMPARE(w.Presenter().Units(), units::System::Us);
    QVERIFY(w.OpenFile(path));
    QCOMPARE(w.cboUnits->currentData().toString(), QStringLiteral("si"));
    QCOMPARE(o.Cell("L1 east", ScLength), QStringLiteral("201.168"));
    QCOMPARE(*w.Presenter().Design().Segments[IndexOf(w, "L1 east")].LengthFt, 660.0);
    QCOMPARE(o.Heading(ScFlow), QStringLiteral("Flow L/s"));
  }

  void TheCatalogChoiceSizesFromItsPipes() {
    // main 2 of two submains carries 0.348 cfs at 0.146 %: in dual-wall tubing at n 0.012 a
    // 6-inch pipe carries 0.232 cfs there and an 8-inch 0.500 (Manning, round pipe flowing
    // full), so it is 8 inch where the calculator's plastic lays 10.
    Opened o("two-submains");
    SystemWindow& w = *o.Window;
    QCOMPARE(o.Cell("main 2", ScSize), QStringLiteral("10"));
    QCOMPARE(o.Heading(ScSize), QStringLiteral("Size in"));
    o.Choose(w.cboCatalog, QStringLiteral("dual-wall"));
    QCOMPARE(w.Presenter().Design().CatalogName, std::string("dual-wall"));
    QCOMPARE(o.Cell("main 2", ScSize), QStringLiteral("8 in"));
    QCOMPARE(o.Heading(ScSize), QStringLiteral("Pipe size"));
    // The smallest dual-wall pipe is 4 inch: the calculator's 3-inch laterals become 4.
    QCOMPARE(o.Cell("lat A1", ScSize), QStringLiteral("4 in"));
    QVERIFY(QString::fromStdString(w.Presenter().TakeoffRows().front()[0])
                .contains(QStringLiteral("dual-wall")));
    w.actUndo->trigger();
    QCOMPARE(o.Cell("main 2", ScSize), QStringLiteral("10"));
    QCOMPARE(w.cboCatalog->currentData().toString(), QString());
    QVERIFY(!w.Presenter().Design().Pipes);

    // A catalog file that cannot be used is said and changes nothing.
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.json"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"format": "tilewise-catalog", "version": 1, "name": "x", "pipes": []})");
    f.close();
    o.Docs.OpenAnswers = {bad};
    o.Docs.Warnings.clear();
    o.Choose(w.cboCatalog, QString::fromLatin1(kOtherCatalogFile));
    QCOMPARE(o.Docs.Warnings.size(), std::size_t{1});
    QCOMPARE(w.cboCatalog->currentData().toString(), QString());
    QCOMPARE(w.UndoStack().index(), 0);
  }

  void AnSiDesignOpensInSi() {
    // A main design file in SI opened as a system of one line: shown in its own units.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("si.tilewise.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"format": "tilewise-main", "version": 1, "units": "si", "material": "plastic",
      "coefficient_mm_per_day": 9.525, "catalog": "metric-corrugated",
      "sections": [{"name": "A", "length_m": 200, "slope_percent": 0.2, "added_area_ha": 8}]})");
    f.close();
    Opened o("herringbone");
    SystemWindow& w = *o.Window;
    QVERIFY(w.OpenFile(path));
    QCOMPARE(w.cboUnits->currentData().toString(), QStringLiteral("si"));
    QCOMPARE(w.cboCatalog->currentData().toString(), QStringLiteral("metric-corrugated"));
    QCOMPARE(o.Cell("A", ScLength), QStringLiteral("200"));
    QCOMPARE(o.Cell("A", ScArea), QStringLiteral("8"));
    QVERIFY2(o.Cell("A", ScSize).endsWith(QStringLiteral(" mm")), qPrintable(o.Cell("A", ScSize)));
    QCOMPARE(o.SettingText(SystemSetting::CoefficientInPerDay), QStringLiteral("9.525"));
  }
};

std::unique_ptr<QObject> MakeSystemWindowTest() { return std::make_unique<SystemWindowTest>(); }

}  // namespace tilewise

#include "system_window_test.moc"
