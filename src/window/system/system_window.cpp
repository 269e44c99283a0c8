// SPDX-License-Identifier: MIT
#include "window/system/system_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <filesystem>
#include <limits>

#include "hydraulics/numbers.h"
#include "mainline/main_system.h"
#include "render/main_line_report.h"
#include "render/system_report.h"
#include "system/system_file.h"
#include "window/common/number_delegate.h"
#include "window/common/output_module.h"
#include "window/common/table_text.h"

namespace tilewise {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::optional<SegmentInput> InputOfColumn(int column) {
  switch (column) {
    case ScLength:
      return SegmentInput::LengthFt;
    case ScArea:
      return SegmentInput::AreaAcre;
    case ScSpacing:
      return SegmentInput::SpacingFt;
    case ScSlopeGiven:
      return SegmentInput::SlopePercent;
    case ScSizePinned:
      return SegmentInput::SizeIn;
    default:
      return std::nullopt;
  }
}

// Where the units a new system takes are kept.
constexpr const char* kUnitsKey = "system/units";

// The system's settings as the catalogs take them: its material and n.
FixedSettings SettingsOf(const system::System& s) {
  FixedSettings f;
  f.Mat = s.Mat;
  if (s.N) f.OtherN = PlainText(*s.N);
  return f;
}

// A setting's label in the units shown: "Drainage coefficient, mm/day".
QString SettingLabel(SystemSetting setting, units::System u) {
  const bool si = u == units::System::Si;
  switch (setting) {
    case SystemSetting::CoefficientInPerDay:
      return si ? QStringLiteral("Drainage coefficient, mm/day")
                : QStringLiteral("Drainage coefficient, in/day");
    case SystemSetting::MinCoverFt:
      return si ? QStringLiteral("Minimum cover, m") : QStringLiteral("Minimum cover, ft");
    case SystemSetting::TargetDepthFt:
      return si ? QStringLiteral("Target depth, m") : QStringLiteral("Target depth, ft");
    default:
      return QString();
  }
}

const QString kFilter = QStringLiteral(
    "Drainage systems (*.tilewise-system.json);;Main designs (*.tilewise.json);;All files (*)");

// One step of the undo stack: the whole system before and after. The keystrokes of one editing
// session in one cell merge into one step.
class SystemEdit final : public QUndoCommand {
 public:
  SystemEdit(SystemWindow& window, const QString& text, system::System before, system::System after,
             int key, int session, std::function<void(const system::System&)> apply)
      : QUndoCommand(text),
        before_(std::move(before)),
        after_(std::move(after)),
        key_(key),
        session_(session),
        apply_(std::move(apply)) {
    (void)window;
  }
  int id() const override { return key_ < 0 ? -1 : 7; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* o = dynamic_cast<const SystemEdit*>(other);
    if (!o || o->key_ != key_ || o->session_ != session_) return false;
    after_ = o->after_;
    return true;
  }
  void redo() override { apply_(after_); }
  void undo() override { apply_(before_); }

 private:
  system::System before_, after_;
  int key_, session_;
  std::function<void(const system::System&)> apply_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The table

SystemTableModel::SystemTableModel(SystemWindow& window)
    : QAbstractTableModel(&window), window_(window) {}

int SystemTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(window_.presenter_.Design().Segments.size());
}
int SystemTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : SystemColumnCount;
}

QVariant SystemTableModel::data(const QModelIndex& index, int role) const {
  const auto& p = window_.presenter_;
  const std::size_t row = static_cast<std::size_t>(index.row());
  if (!index.isValid() || row >= p.Design().Segments.size()) return {};
  if (role == Qt::DisplayRole) return SystemCell(p.Design(), p.Results(), row, index.column());
  if (role == Qt::EditRole) {
    if (const auto input = InputOfColumn(index.column())) return Q(p.InputText(row, *input));
    return SystemCell(p.Design(), p.Results(), row, index.column());
  }
  if (role == kSortRole) {
    const QString text = SystemCell(p.Design(), p.Results(), row, index.column());
    if (index.column() <= ScTo) return text;
    // "12 in" from a catalog sorts by its number.
    bool number = false;
    const double v = text.section(QLatin1Char(' '), 0, 0).toDouble(&number);
    return number ? v : std::numeric_limits<double>::lowest();
  }
  if (role == Qt::TextAlignmentRole)
    return index.column() <= ScTo ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                  : int(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::BackgroundRole && index.column() == ScId && !p.Results().Refused &&
      row < p.Results().Segments.size()) {
    const SegmentTone tone = ToneOf(p.Results().Segments[row]);
    if (tone == SegmentTone::Fault) return QColor(255, 205, 205);
    if (tone == SegmentTone::Warning) return QColor(255, 228, 190);
  }
  if (role == Qt::ToolTipRole) return Q(p.SegmentTip(row));
  return {};
}

QVariant SystemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal)
    return QAbstractTableModel::headerData(section, orientation, role);
  const system::System& s = window_.presenter_.Design();
  if (role == Qt::DisplayRole) return SystemHeading(s, section);
  if (role == Qt::ToolTipRole) return SystemHeadingTip(s, section);
  return {};
}

Qt::ItemFlags SystemTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (InputOfColumn(index.column())) f |= Qt::ItemIsEditable;
  return f;
}

bool SystemTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole) return false;
  const auto input = InputOfColumn(index.column());
  if (!input) return false;
  const std::size_t row = static_cast<std::size_t>(index.row());
  const auto edit = window_.presenter_.WithInput(row, *input, value.toString().toStdString());
  if (!edit.Result) {
    window_.Refuse(edit.Refusal);
    return false;
  }
  if (*edit.Result == window_.presenter_.Design()) return true;
  window_.PushSystem(QStringLiteral("Edit %1").arg(SystemHeading(index.column())), *edit.Result,
                     index.row() * SystemColumnCount + index.column(), window_.EditSession());
  return true;
}

void SystemTableModel::Refresh() {
  emit headerDataChanged(Qt::Horizontal, 0, SystemColumnCount - 1);
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, SystemColumnCount - 1));
}
void SystemTableModel::Reset() {
  beginResetModel();
  endResetModel();
}

// ---------------------------------------------------------------------------------------------
// The plan

PlanView::PlanView(SystemWindow& window) : window_(window) {
  setScene(new QGraphicsScene(this));
  setDragMode(QGraphicsView::ScrollHandDrag);
  setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  setResizeAnchor(QGraphicsView::AnchorViewCenter);
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  setMinimumSize(300, 220);
}

void PlanView::SetGeometry(PlanGeometry g) {
  const bool sameWorld = g.Bounds == geometry_.Bounds;
  geometry_ = std::move(g);
  // The scene is the world with y to the south (the view's down), and room to pan past it.
  const QRectF b = geometry_.Bounds;
  const double pad = std::max({b.width(), b.height(), 1.0});
  scene()->setSceneRect(
      QRectF(b.left() - pad, -b.bottom() - pad, b.width() + 2 * pad, b.height() + 2 * pad));
  if (!sameWorld || fitted_) Fit();
  viewport()->update();
}

void PlanView::Fit() {
  const QRectF b = geometry_.Bounds;
  const double extent = std::max({b.width(), b.height(), 1.0});
  QRectF world(b.left(), -b.bottom(), std::max(b.width(), extent * 1e-3),
               std::max(b.height(), extent * 1e-3));
  const double margin = extent * 0.06;
  fitInView(world.adjusted(-margin, -margin, margin, margin), Qt::KeepAspectRatio);
  fitted_ = true;
  viewport()->update();
}

QRectF PlanView::VisibleWorld() const {
  const QRectF scene = mapToScene(viewport()->rect()).boundingRect();
  return QRectF(scene.left(), -scene.bottom(), scene.width(), scene.height());
}

QTransform PlanView::WorldToViewport() const {
  PlanStyle style;
  style.World = VisibleWorld();
  style.Margin = false;
  return PlanTransform(geometry_, QRectF(viewport()->rect()), style);
}

void PlanView::drawForeground(QPainter* painter, const QRectF&) {
  painter->save();
  painter->resetTransform();
  PlanStyle style;
  style.World = VisibleWorld();
  style.Margin = false;
  style.Selected = window_.Presenter().Selected();
  RenderPlan(*painter, QRectF(viewport()->rect()), window_.Presenter().Design(),
             window_.Presenter().Results(), geometry_, style);
  painter->restore();
}

void PlanView::wheelEvent(QWheelEvent* event) {
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  const double factor = std::pow(1.25, steps);
  scale(factor, factor);
  fitted_ = false;
  viewport()->update();
  event->accept();
}

void PlanView::mousePressEvent(QMouseEvent* event) {
  pressedAt_ = event->position().toPoint();
  QGraphicsView::mousePressEvent(event);
}

void PlanView::mouseReleaseEvent(QMouseEvent* event) {
  QGraphicsView::mouseReleaseEvent(event);
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton && (at - pressedAt_).manhattanLength() <= 4) {
    window_.SelectSegment(SegmentNear(geometry_, WorldToViewport(), at, 6));
  } else if ((at - pressedAt_).manhattanLength() > 4) {
    fitted_ = false;
  }
  viewport()->update();
}

bool PlanView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const auto seg = SegmentNear(geometry_, WorldToViewport(), help->pos(), 6);
    if (seg)
      QToolTip::showText(help->globalPos(), Q(window_.Presenter().SegmentTip(*seg)), viewport());
    else
      QToolTip::hideText();
    return true;
  }
  return QGraphicsView::viewportEvent(event);
}

void PlanView::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  if (fitted_) Fit();
}

// ---------------------------------------------------------------------------------------------
// The profile

ProfileView::ProfileView(SystemWindow& window) : window_(window) { setMinimumSize(300, 180); }

ProfilePath ProfileView::Path() const {
  const auto& p = window_.Presenter();
  if (!p.Selected()) return {};
  return ProfileOf(p.Design(), p.Results(), *p.Selected());
}

void ProfileView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  ProfileStyle style;
  style.Selected = window_.Presenter().Selected();
  RenderProfile(painter, QRectF(rect()), window_.Presenter().Design(),
                window_.Presenter().Results(), Path(), style);
}

// ---------------------------------------------------------------------------------------------
// The window

SystemWindow::SystemWindow(DocumentDialogs* dialogs, QWidget* parent)
    : QMainWindow(parent),
      ownDialogs_(dialogs ? nullptr : std::make_unique<QtDocumentDialogs>(this)),
      dialogs_(dialogs ? *dialogs : *ownDialogs_) {
  setObjectName(QStringLiteral("SystemWindow"));
  resize(1280, 860);
  plan = new PlanView(*this);
  plan->setObjectName(QStringLiteral("plan"));
  profile = new ProfileView(*this);
  profile->setObjectName(QStringLiteral("profile"));

  model = new SystemTableModel(*this);
  sorted = new QSortFilterProxyModel(this);
  sorted->setSourceModel(model);
  // Rows stay where they are while a value is typed; a click on a heading sorts again, numbers
  // as numbers.
  sorted->setDynamicSortFilter(false);
  sorted->setSortRole(SystemTableModel::kSortRole);
  tblSegments = new QTableView;
  tblSegments->setObjectName(QStringLiteral("tblSegments"));
  tblSegments->setModel(sorted);
  // The rows open in the file's order, no column sorted.
  tblSegments->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  tblSegments->setSortingEnabled(true);
  tblSegments->horizontalHeader()->setSortIndicatorShown(true);
  tblSegments->setSelectionBehavior(QAbstractItemView::SelectRows);
  tblSegments->setSelectionMode(QAbstractItemView::SingleSelection);
  tblSegments->verticalHeader()->setDefaultSectionSize(20);
  tblSegments->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
  numbers_ = new NumberDelegate(this);
  numbers_->OnEditStarted = [this] { ++session_; };
  for (int c = ScLength; c <= ScSizePinned; ++c) tblSegments->setItemDelegateForColumn(c, numbers_);
  connect(tblSegments->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex&, const QModelIndex&) {
            if (!showing_) SelectSegment(TableSegment());
          });

  lstChecks = new QListWidget;
  lstChecks->setObjectName(QStringLiteral("lstChecks"));
  lstChecks->setIconSize(QSize(16, 16));
  connect(lstChecks, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const QVariant v = item->data(Qt::UserRole);
    if (v.isValid()) SelectSegment(static_cast<std::size_t>(v.toULongLong()));
  });
  tblTakeoff = new QTableWidget(0, 4);
  tblTakeoff->setObjectName(QStringLiteral("tblTakeoff"));
  tblTakeoff->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Sizes"),
                                         QStringLiteral("Amount"), QStringLiteral("Cost")});
  tblTakeoff->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblTakeoff->verticalHeader()->hide();

  auto* tabs = new QTabWidget;
  tabs->addTab(lstChecks, QStringLiteral("Checks"));
  tabs->addTab(tblTakeoff, QStringLiteral("Takeoff"));
  tabs->addTab(BuildSettings(), QStringLiteral("Project and settings"));

  auto* top = new QSplitter(Qt::Horizontal);
  top->addWidget(plan);
  top->addWidget(tabs);
  top->setStretchFactor(0, 3);
  top->setStretchFactor(1, 2);
  auto* column = new QSplitter(Qt::Vertical);
  column->addWidget(top);
  column->addWidget(profile);
  column->addWidget(tblSegments);
  column->setStretchFactor(0, 3);
  column->setStretchFactor(1, 2);
  column->setStretchFactor(2, 2);
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);
  lblSummary = new QLabel;
  lblSummary->setObjectName(QStringLiteral("lblSummary"));
  layout->addWidget(column, 1);
  layout->addWidget(lblSummary);
  setCentralWidget(central);

  BuildMenus();
  connect(&undo_, &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });
  ReplaceSystem(FreshSystem(), QString());
}

system::System SystemWindow::FreshSystem() {
  system::System s = SystemPresenter::NewSystem();
  s.Units = RememberedUnits(kUnitsKey);
  return s;
}

SystemWindow::~SystemWindow() {
  // The stack outlives the members its signals would read as it goes.
  disconnect(&undo_, nullptr, this, nullptr);
  selectionChanged_ = nullptr;
  activated_ = nullptr;
}

QWidget* SystemWindow::BuildSettings() {
  auto* panel = new QWidget;
  auto* form = new QFormLayout(panel);
  cboUnits = MakeUnitsBox(panel);
  cboCatalog = MakeCatalogBox(panel, FixedSettings(), true);
  cboCatalog->setToolTip(
      QStringLiteral("The pipes the segments are sized from: the calculator's sizes for the "
                     "material, a built-in catalog with each pipe's own n, or a catalog file"));
  form->addRow(QStringLiteral("Units"), cboUnits);
  form->addRow(QStringLiteral("Pipes"), cboCatalog);
  connect(cboUnits, &QComboBox::activated, this, [this] { UnitsChosen(); });
  connect(cboCatalog, &QComboBox::activated, this, [this] { CatalogChosen(); });
  const std::pair<SystemSetting, const char*> rows[] = {
      {SystemSetting::Name, "Name"},
      {SystemSetting::Owner, "Owner"},
      {SystemSetting::Farm, "Farm"},
      {SystemSetting::Field, "Field"},
      {SystemSetting::Designer, "Designer"},
      {SystemSetting::Date, "Date"},
      {SystemSetting::Notes, "Notes"},
      {SystemSetting::CoefficientInPerDay, "Drainage coefficient, in/day"},
      {SystemSetting::SedimentPercent, "Sediment, %"},
      {SystemSetting::MinCoverFt, "Minimum cover, ft"},
      {SystemSetting::TargetDepthFt, "Target depth, ft"},
  };
  for (const auto& [setting, label] : rows) {
    auto* box = new QLineEdit;
    box->setObjectName(QStringLiteral("txtSetting%1").arg(static_cast<int>(setting)));
    auto* caption = new QLabel(QString::fromUtf8(label), panel);
    caption->setBuddy(box);
    form->addRow(caption, box);
    settingBoxes.emplace_back(setting, box);
    if (!SettingLabel(setting, units::System::Us).isEmpty())
      settingLabels_.emplace_back(setting, caption);
    connect(box, &QLineEdit::editingFinished, this, [this, setting = setting, box] {
      if (showing_) return;
      const std::string text = box->text().toStdString();
      if (text == presenter_.SettingText(setting)) return;
      const auto edit = presenter_.WithSetting(setting, text);
      if (!edit.Result) {
        Refuse(edit.Refusal);
        return;
      }
      PushSystem(QStringLiteral("Edit setting"), *edit.Result);
    });
  }
  return panel;
}

void SystemWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  auto add = [this](QMenu* menu, QAction*& into, const char* name, const char* text,
                    const QKeySequence& key, auto slot) {
    into = menu->addAction(QString::fromUtf8(text));
    into->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) into->setShortcut(key);
    connect(into, &QAction::triggered, this, slot);
  };
  add(file, actNew, "actNew", "&New", QKeySequence::New, [this] { NewClick(); });
  add(file, actOpen, "actOpen", "&Open\u2026", QKeySequence::Open, [this] { OpenClick(); });
  add(file, actSave, "actSave", "&Save", QKeySequence::Save, [this] { SaveClick(); });
  add(file, actSaveAs, "actSaveAs", "Save &As\u2026", QKeySequence::SaveAs,
      [this] { SaveAsClick(); });
  file->addSeparator();
  add(file, actImportLayout, "actImportLayout", "&Import Layout\u2026", QKeySequence(),
      [this] { ImportLayoutClick(); });
  add(file, actExportGis, "actExportGis", "Export to &GIS\u2026", QKeySequence(),
      [this] { ExportGisClick(); });
  QString found;
  const QString here = QCoreApplication::applicationDirPath();
  for (const QString& place : {here + QStringLiteral("/tilewise-gis"),
                               here + QStringLiteral("/../libexec/tilewise/tilewise-gis"),
                               here + QStringLiteral("/../cli/tilewise-gis")}) {
    const QFileInfo info(place);
    if (info.isFile() && info.isExecutable()) {
      found = info.canonicalFilePath();
      break;
    }
  }
  SetGisCompanion(found);
  file->addSeparator();
  add(file, actExportCsv, "actExportCsv", "Export &CSV\u2026", QKeySequence(),
      [this] { ExportCsvClick(); });
  add(file, actExportPlan, "actExportPlan", "Export P&lan\u2026", QKeySequence(),
      [this] { ExportPlanClick(); });
  add(file, actExportProfile, "actExportProfile", "Export P&rofile\u2026", QKeySequence(),
      [this] { ExportProfileClick(); });
  add(file, actSaveReport, "actSaveReport", "Save &Report\u2026", QKeySequence(),
      [this] { SaveReportClick(); });
  add(file, actPrint, "actPrint", "&Print\u2026", QKeySequence::Print, [this] { PrintClick(); });
  file->addSeparator();
  add(file, actClose, "actClose", "&Close", QKeySequence::Close, [this] { close(); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  actUndo = undo_.createUndoAction(this, QStringLiteral("&Undo"));
  actUndo->setObjectName(QStringLiteral("actUndo"));
  actUndo->setShortcut(QKeySequence::Undo);
  actRedo = undo_.createRedoAction(this, QStringLiteral("&Redo"));
  actRedo->setObjectName(QStringLiteral("actRedo"));
  actRedo->setShortcut(QKeySequence::Redo);
  edit->addAction(actUndo);
  edit->addAction(actRedo);
  edit->addSeparator();
  add(edit, actCopy, "actCopy", "&Copy Table", QKeySequence(), [this] { CopyClick(); });
  add(edit, actAdd, "actAdd", "&Add Segment", QKeySequence(Qt::CTRL | Qt::Key_Insert),
      [this] { AddClick(); });
  add(edit, actRemove, "actRemove", "Re&move Segment", QKeySequence(), [this] { RemoveClick(); });
  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  add(view, actFit, "actFit", "&Fit Plan", QKeySequence(Qt::CTRL | Qt::Key_0),
      [this] { plan->Fit(); });
}

void SystemWindow::Refuse(const std::string& sentence) { statusBar()->showMessage(Q(sentence)); }

void SystemWindow::PushSystem(const QString& text, system::System after, int key, int session) {
  undo_.push(new SystemEdit(*this, text, presenter_.Design(), std::move(after), key, session,
                            [this](const system::System& s) { Apply(s); }));
}

void SystemWindow::Apply(const system::System& s) {
  const bool sameRows = s.Segments.size() == presenter_.Design().Segments.size();
  const bool samePlaces =
      sameRows && s.Nodes == presenter_.Design().Nodes && s.Coords == presenter_.Design().Coords;
  presenter_.Replace(s);
  if (sameRows) {
    model->Refresh();
  } else {
    model->Reset();
  }
  if (!samePlaces || !sameRows) plan->SetGeometry(PlanGeometryOf(presenter_.Design()));
  statusBar()->clearMessage();
  ShowAll();
}

void SystemWindow::ShowAll() {
  ShowSettings();
  ShowChecks();
  ShowTakeoff();
  const auto& r = presenter_.Results();
  const system::System& s = presenter_.Design();
  lblSummary->setText(r.Refused ? Q(*r.Refused)
                                : QStringLiteral("%1; outlet flow %2; %3 warnings, %4 notes")
                                      .arg(Q(SystemSummaryLine(s, r)), Q(SystemOutletFlow(s, r)))
                                      .arg(r.Warnings)
                                      .arg(r.Notes));
  // The intensity is shown where some lateral has a spacing design (the CSV always has it).
  tblSegments->setColumnHidden(ScIntensity, !r.UsesSpacingDesigns());
  plan->viewport()->update();
  profile->update();
  UpdateTitle();
  if (selectionChanged_) selectionChanged_();
}

void SystemWindow::ShowSettingUnits() {
  for (const auto& [setting, label] : settingLabels_)
    label->setText(SettingLabel(setting, presenter_.Units()));
}

void SystemWindow::UnitsChosen() {
  const units::System chosen = UnitsOf(cboUnits);
  RememberUnits(kUnitsKey, chosen);
  if (chosen == presenter_.Units()) return;
  system::System s = presenter_.Design();
  s.Units = chosen;
  PushSystem(QStringLiteral("Change Units"), std::move(s));
}

void SystemWindow::CatalogChosen() {
  std::string name = CatalogOf(cboCatalog);
  if (name == kOtherCatalogFile) {
    const auto path = AskCatalogFile(dialogs_);
    if (!path) {
      ShowSettings();
      return;
    }
    name = *path;
  }
  system::System s = presenter_.Design();
  if (const auto refused = catalogs_.Take(name, SettingsOf(s), s.Pipes)) {
    dialogs_.ShowWarning(
        QStringLiteral("Pipes"),
        QStringLiteral("The catalog was not taken.\n%1").arg(QString::fromStdString(*refused)));
    ShowSettings();
    return;
  }
  s.CatalogName = name;
  if (s == presenter_.Design()) {
    ShowSettings();
    return;
  }
  PushSystem(QStringLiteral("Change Pipes"), std::move(s));
}

void SystemWindow::ShowSettings() {
  showing_ = true;
  ShowUnits(cboUnits, presenter_.Units());
  ShowCatalog(cboCatalog, presenter_.Design().CatalogName);
  ShowSettingUnits();
  for (const auto& [setting, box] : settingBoxes) {
    const QString text = Q(presenter_.SettingText(setting));
    if (box->text() != text) box->setText(text);
  }
  showing_ = false;
}

void SystemWindow::ShowChecks() {
  lstChecks->clear();
  for (const auto& row : presenter_.CheckRows()) {
    auto* item = new QListWidgetItem(
        style()->standardIcon(row.Level == Severity::Warning ? QStyle::SP_MessageBoxWarning
                                                             : QStyle::SP_MessageBoxInformation),
        Q(row.Text));
    if (row.Segment) item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(*row.Segment));
    lstChecks->addItem(item);
  }
}

void SystemWindow::ShowTakeoff() {
  const auto rows = presenter_.TakeoffRows();
  tblTakeoff->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size() && c < 4; ++c)
      tblTakeoff->setItem(static_cast<int>(r), static_cast<int>(c),
                          new QTableWidgetItem(Q(rows[r][c])));
  tblTakeoff->resizeColumnsToContents();
}

void SystemWindow::UpdateTitle() {
  title_ =
      presenter_.Title(path_.isEmpty() ? std::string() : QFileInfo(path_).fileName().toStdString());
  setWindowTitle(Q(title_));
}

int SystemWindow::SelectedLateralCount() const {
  return static_cast<int>(presenter_.SelectedLaterals().size());
}

void SystemWindow::SetSelectedLateralSpacing(double spacingFt) {
  const auto laterals = presenter_.SelectedLaterals();
  if (laterals.empty()) return;
  auto edit = presenter_.WithSpacing(laterals, spacingFt);
  if (!edit.Result) {
    Refuse(edit.Refusal);
    return;
  }
  PushSystem(QStringLiteral("Set Lateral Spacing"), std::move(*edit.Result));
}

void SystemWindow::SetLateralListeners(std::function<void()> selectionChanged,
                                       std::function<void()> activated) {
  selectionChanged_ = std::move(selectionChanged);
  activated_ = std::move(activated);
}

void SystemWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && activated_) activated_();
}

std::optional<std::size_t> SystemWindow::TableSegment() const {
  const QModelIndex current = tblSegments->currentIndex();
  if (!current.isValid()) return std::nullopt;
  return static_cast<std::size_t>(sorted->mapToSource(current).row());
}

void SystemWindow::SelectSegment(std::optional<std::size_t> segment) {
  presenter_.Select(segment);
  showing_ = true;
  const auto selected = presenter_.Selected();
  if (selected) {
    const QModelIndex at = sorted->mapFromSource(model->index(static_cast<int>(*selected), 0));
    if (TableSegment() != selected) {
      tblSegments->setCurrentIndex(at);
      tblSegments->scrollTo(at);
    }
    tblSegments->selectRow(at.row());
  } else {
    tblSegments->clearSelection();
  }
  for (int i = 0; i < lstChecks->count(); ++i) {
    const QVariant v = lstChecks->item(i)->data(Qt::UserRole);
    const bool mine = selected && v.isValid() && v.toULongLong() == *selected;
    if (mine) {
      lstChecks->setCurrentRow(i);
      break;
    }
  }
  showing_ = false;
  plan->viewport()->update();
  profile->update();
  if (selectionChanged_) selectionChanged_();
}

void SystemWindow::ReplaceSystem(system::System s, const QString& path) {
  undo_.clear();
  presenter_.Replace(std::move(s));
  presenter_.MarkSaved();
  presenter_.Select(std::nullopt);
  path_ = path;
  model->Reset();
  plan->SetGeometry(PlanGeometryOf(presenter_.Design()));
  plan->Fit();
  ShowAll();
}

bool SystemWindow::OpenFile(const QString& path) {
  const auto loaded = mainline::LoadAnySystemFile(QFile::encodeName(path).toStdString());
  if (const auto* e = std::get_if<std::string>(&loaded)) {
    dialogs_.ShowWarning(QStringLiteral("Open"), Q(*e));
    return false;
  }
  // A main design opens as a system; saving writes a system file beside it.
  const bool isSystem = path.endsWith(QString::fromLatin1(system::kSystemFileExtension));
  system::System s = std::get<system::System>(loaded);
  // A catalog file named relative to the file is held by its whole path.
  s.CatalogName = CatalogNameOpened(path, s.CatalogName);
  if (NamesCatalogFile(s.CatalogName) && s.Pipes) catalogs_.Keep(s.CatalogName, *s.Pipes);
  ReplaceSystem(std::move(s), isSystem ? path : QString());
  return true;
}

bool SystemWindow::MayDiscard() {
  return !presenter_.Modified() ||
         MayDiscardChanges(dialogs_, path_, [this] { return SaveClick(); });
}

void SystemWindow::NewClick() {
  if (MayDiscard()) ReplaceSystem(FreshSystem(), QString());
}

void SystemWindow::OpenClick() {
  if (!MayDiscard()) return;
  const QString path = dialogs_.OpenFileName(QStringLiteral("Open Drainage System"), kFilter);
  if (!path.isEmpty()) OpenFile(path);
}

bool SystemWindow::SaveTo(const QString& path) {
  if (presenter_.Results().Refused) {
    dialogs_.ShowWarning(QStringLiteral("Save"), Q(*presenter_.Results().Refused));
    return false;
  }
  system::System saved = presenter_.Design();
  saved.CatalogName = CatalogNameToSave(path, saved.CatalogName);
  if (const auto error = system::SaveSystemFile(QFile::encodeName(path).toStdString(), saved)) {
    dialogs_.ShowWarning(QStringLiteral("Save"), Q(*error));
    return false;
  }
  path_ = path;
  presenter_.MarkSaved();
  undo_.setClean();
  UpdateTitle();
  return true;
}

bool SystemWindow::SaveClick() { return path_.isEmpty() ? SaveAsClick() : SaveTo(path_); }

bool SystemWindow::SaveAsClick() {
  const QString proposed = path_.isEmpty()
                               ? (presenter_.Design().Name.empty() ? QStringLiteral("system")
                                                                   : Q(presenter_.Design().Name)) +
                                     QString::fromLatin1(system::kSystemFileExtension)
                               : path_;
  QString path = dialogs_.SaveFileName(QStringLiteral("Save Drainage System"), kFilter, proposed);
  if (path.isEmpty()) return false;
  if (!path.endsWith(QStringLiteral(".json")))
    path += QString::fromLatin1(system::kSystemFileExtension);
  return SaveTo(path);
}

void SystemWindow::ExportCsvClick() { ExportCsv(*model, QStringLiteral("segments.csv"), dialogs_); }

void SystemWindow::ExportPlanClick() {
  const QString path = dialogs_.SaveFileName(QStringLiteral("Export Plan"),
                                             QStringLiteral("Drawings (*.png *.svg *.pdf)"),
                                             QStringLiteral("plan.png"));
  if (path.isEmpty()) return;
  QString error;
  const OutputModule* output = Output(&error);
  if (!output) {
    dialogs_.ShowWarning(QStringLiteral("Export Plan"), OutputUnavailable(error));
    return;
  }
  const PlanGeometry geometry = PlanGeometryOf(presenter_.Design());
  if (!output->ExportDrawing(
          path, 1, PlanContent(presenter_.Design(), presenter_.Results(), geometry), &error))
    dialogs_.ShowWarning(QStringLiteral("Export Plan"), error);
}

void SystemWindow::ExportProfileClick() {
  if (!presenter_.Selected()) {
    dialogs_.ShowWarning(
        QStringLiteral("Export Profile"),
        QStringLiteral("Select a segment first: the profile runs from it to the outlet."));
    return;
  }
  const QString path = dialogs_.SaveFileName(QStringLiteral("Export Profile"),
                                             QStringLiteral("Drawings (*.png *.svg *.pdf)"),
                                             QStringLiteral("profile.png"));
  if (path.isEmpty()) return;
  QString error;
  const OutputModule* output = Output(&error);
  if (!output) {
    dialogs_.ShowWarning(QStringLiteral("Export Profile"), OutputUnavailable(error));
    return;
  }
  const ProfilePath profile =
      ProfileOf(presenter_.Design(), presenter_.Results(), *presenter_.Selected());
  if (!output->ExportDrawing(
          path, 1, ProfileContent(presenter_.Design(), presenter_.Results(), profile), &error))
    dialogs_.ShowWarning(QStringLiteral("Export Profile"), error);
}

void SystemWindow::SaveReportClick() {
  const QString path = dialogs_.SaveFileName(
      QStringLiteral("Save Report"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("system.pdf"));
  if (path.isEmpty()) return;
  SystemReport report;
  report.Design = presenter_.Design();
  report.Results = presenter_.Results();
  QString error;
  if (!SaveSystemReport(
          path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path : path + ".pdf", report,
          PaperForLocale(QLocale()), &error))
    dialogs_.ShowWarning(QStringLiteral("Save Report"), error);
}

void SystemWindow::PrintClick() {
  SystemReport report;
  report.Design = presenter_.Design();
  report.Results = presenter_.Results();
  QString error;
  const OutputModule* output = Output(&error);
  if (!output) {
    dialogs_.ShowWarning(QStringLiteral("Print"), OutputUnavailable(error));
    return;
  }
  const auto pages = SystemReportPages(report, PaperForLocale(QLocale()));
  dialogs_.Print([output, &pages](QPrinter& printer) { output->PrintPages(printer, pages); });
}

void SystemWindow::CopyClick() {
  QApplication::clipboard()->setText(TableText(*model, TableFormat::TabSeparated));
}

void SystemWindow::AddClick() {
  const auto into = presenter_.Selected();
  PushSystem(QStringLiteral("Add Segment"), presenter_.WithNewSegment(into));
  const std::size_t row = presenter_.Design().Segments.size() - 1;
  SelectSegment(row);
  const QModelIndex at = sorted->mapFromSource(model->index(static_cast<int>(row), ScLength));
  tblSegments->setCurrentIndex(at);
  tblSegments->scrollTo(at);
  tblSegments->setFocus(Qt::OtherFocusReason);
  tblSegments->edit(at);
}

void SystemWindow::RemoveClick() {
  const auto selected = presenter_.Selected();
  if (!selected) return;
  const auto edit = presenter_.WithoutSegment(*selected);
  if (!edit.Result) {
    Refuse(edit.Refusal);
    return;
  }
  presenter_.Select(std::nullopt);
  PushSystem(QStringLiteral("Remove Segment"), *edit.Result);
}

void SystemWindow::SetGisCompanion(const QString& path) {
  gis_ = path;
  for (QAction* a : {actImportLayout, actExportGis}) {
    a->setEnabled(!gis_.isEmpty());
    a->setStatusTip(
        gis_.isEmpty()
            ? QStringLiteral("Needs the GIS companion, tilewise-gis, which is not installed")
            : QString());
  }
}

std::pair<int, QString> SystemWindow::RunGis(const QStringList& args) {
  QProcess process;
  process.start(gis_, args);
  if (!process.waitForStarted(10000))
    return {-1, QStringLiteral("cannot start %1: %2").arg(gis_, process.errorString())};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  process.waitForFinished(-1);
  QApplication::restoreOverrideCursor();
  const QString err = QString::fromUtf8(process.readAllStandardError()).trimmed();
  if (process.exitStatus() != QProcess::NormalExit)
    return {-1, QStringLiteral("%1 stopped: %2").arg(gis_, err)};
  return {process.exitCode(), err};
}

void SystemWindow::ImportLayoutClick() {
  if (gis_.isEmpty() || !MayDiscard()) return;
  const std::optional<ImportLayoutOptions> options = dialogs_.AskImportLayout();
  if (!options || options->Layout.isEmpty()) return;
  QString out = dialogs_.SaveFileName(QStringLiteral("Save Imported System"), kFilter,
                                      QFileInfo(options->Layout).completeBaseName() +
                                          QString::fromLatin1(system::kSystemFileExtension));
  if (out.isEmpty()) return;
  if (!out.endsWith(QStringLiteral(".json")))
    out += QString::fromLatin1(system::kSystemFileExtension);
  // The companion writes the system there and the window opens it after: a FIFO or a device
  // can be neither (and on a FIFO the companion would wait for a reader).
  std::error_code ec;
  const auto there = std::filesystem::status(QFile::encodeName(out).toStdString(), ec);
  if (std::filesystem::exists(there) && !std::filesystem::is_regular_file(there)) {
    dialogs_.ShowWarning(QStringLiteral("Import Layout"),
                         QStringLiteral("cannot write %1: not a regular file").arg(out));
    return;
  }
  // Only the options given go to the companion; the others keep its defaults.
  QStringList args{QStringLiteral("import-layout"), options->Layout};
  const auto give = [&args](const char* name, const QString& value) {
    if (!value.isEmpty()) args << QString::fromLatin1(name) << value;
  };
  give("--dem", options->Dem);
  give("--layer", options->Layer);
  give("--outlet", options->Outlet);
  give("--snap", options->Snap);
  give("--assume-crs", options->AssumeCrs);
  give("--z-unit", options->ZUnit);
  give("--settings", options->Settings);
  if (options->AllowMissingGround) args << QStringLiteral("--allow-missing-ground");
  args << QStringLiteral("--out") << out;
  const auto [code, err] = RunGis(args);
  if (code != 0 && code != 1) {
    dialogs_.ShowWarning(QStringLiteral("Import Layout"), err);
    return;
  }
  if (OpenFile(out) && code == 1) dialogs_.ShowWarning(QStringLiteral("Import Layout"), err);
}

void SystemWindow::ExportGisClick() {
  if (gis_.isEmpty()) return;
  // The companion reads the file: what is exported is what is saved.
  if ((path_.isEmpty() || presenter_.Modified()) && !SaveClick()) return;
  const QString out = dialogs_.SaveFileName(
      QStringLiteral("Export to GIS"),
      QStringLiteral("GIS layers (*.gpkg *.geojson *.kml *.shp *.dxf *.csv)"),
      QFileInfo(path_).completeBaseName().remove(QStringLiteral(".tilewise-system")) +
          QStringLiteral(".gpkg"));
  if (out.isEmpty()) return;
  const auto [code, err] =
      RunGis({QStringLiteral("export-gis"), path_, QStringLiteral("--out"), out});
  if (code != 0) dialogs_.ShowWarning(QStringLiteral("Export to GIS"), err);
}

void SystemWindow::closeEvent(QCloseEvent* event) {
  if (MayDiscard()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace tilewise
