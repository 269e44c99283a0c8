// SPDX-License-Identifier: MIT
#include "window/capacity_table_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <variant>

#include "hydraulics/numbers.h"
#include "review/review.h"
#include "storage/atomic_file.h"
#include "window/frm_main.h"

namespace tilewise {

namespace {

const QColor kSettlesShade{244, 199, 195};  // below 0.5 ft/s
const QColor kSiltShade{255, 243, 196};     // 0.5 to below 1.4 ft/s
const QColor kHighShade{255, 214, 153};     // above 3.5 ft/s

QString Sig(double v) { return QString::fromStdString(Significant(v)); }

bool HasCheck(const CapacityCell& cell, const char* code) {
  for (const Check& c : cell.Checks)
    if (c.Code == code) return true;
  return false;
}

// The coefficient of the main window as the list takes it: '3/8' for 3/8 in/day, the Other
// coefficient as typed.
QString CoefficientText(const DesignSettings& settings) {
  switch (settings.CurrentDrainageChoice()) {
    case DrainageChoice::ThreeEighths:
      return QStringLiteral("3/8");
    case DrainageChoice::OneHalf:
      return QStringLiteral("1/2");
    case DrainageChoice::ThreeQuarters:
      return QStringLiteral("3/4");
    case DrainageChoice::One:
      return QStringLiteral("1");
    case DrainageChoice::Other:
      return QString::fromStdString(settings.OtherCoefficientText()).trimmed();
    case DrainageChoice::None:
      break;
  }
  return QStringLiteral("3/8");
}

QString Swatch(const QColor& c, const QString& text) {
  return QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span> %2")
      .arg(c.name(), text.toHtmlEscaped());
}

}  // namespace

QColor VelocityShade(const CapacityCell& cell) {
  if (HasCheck(cell, kVelocitySettles)) return kSettlesShade;
  if (HasCheck(cell, kVelocitySilt)) return kSiltShade;
  if (HasCheck(cell, kVelocityHigh)) return kHighShade;
  return QColor();
}

void CapacityTableModel::SetTable(CapacityTable table) {
  beginResetModel();
  table_ = std::move(table);
  if (coefficient_ >= static_cast<int>(table_.CoefficientsInPerDay.size())) coefficient_ = 0;
  endResetModel();
}

void CapacityTableModel::SetShown(CapacityQuantity quantity, int coefficient) {
  shown_ = quantity;
  coefficient_ = coefficient;
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int CapacityTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.Sizes.size());
}

int CapacityTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.Slopes.size());
}

QVariant CapacityTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
    return QVariant();
  const CapacityCell& cell =
      table_.At(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column()));
  switch (role) {
    case Qt::DisplayRole: {
      std::optional<double> v;
      switch (shown_) {
        case CapacityQuantity::Area:
          if (coefficient_ < static_cast<int>(cell.AreaAcre.size()) && cell.AreaAcre[coefficient_])
            return QString::fromStdString(Format0_0(*cell.AreaAcre[coefficient_]));
          return QString();
        case CapacityQuantity::Cfs:
          v = cell.Cfs;
          break;
        case CapacityQuantity::Gpm:
          v = cell.Gpm;
          break;
        case CapacityQuantity::LPerS:
          v = cell.LPerS;
          break;
        case CapacityQuantity::Fps:
          v = cell.Fps;
          break;
      }
      return v ? Sig(*v) : QString();
    }
    case Qt::TextAlignmentRole:
      return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
      const QColor shade = VelocityShade(cell);
      return shade.isValid() ? QVariant(shade) : QVariant();
    }
    case Qt::ToolTipRole: {
      if (!cell.Cfs || !cell.Fps) return QStringLiteral("Cannot be computed with these settings");
      QStringList tip;
      tip << QStringLiteral("%1 in at %2 %, n %3")
                 .arg(Sig(cell.TileInch), Sig(cell.SlopePercent), cell.N ? Sig(*cell.N) : "-");
      tip << QStringLiteral("Carries %1 cfs = %2 gpm = %3 L/s at %4 ft/s full")
                 .arg(Sig(*cell.Cfs), Sig(*cell.Gpm), Sig(*cell.LPerS), Sig(*cell.Fps));
      for (std::size_t k = 0; k < cell.AreaAcre.size(); ++k)
        if (cell.AreaAcre[k])
          tip << QStringLiteral("Drains %1 acre at %2 in/day")
                     .arg(QString::fromStdString(Format0_0(*cell.AreaAcre[k])),
                          Sig(table_.CoefficientsInPerDay[k]));
      for (const Check& c : cell.Checks) tip << QString::fromStdString(c.Text);
      return tip.join(QLatin1Char('\n'));
    }
    default:
      return QVariant();
  }
}

QVariant CapacityTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || section < 0) return QVariant();
  const auto k = static_cast<std::size_t>(section);
  if (orientation == Qt::Vertical)
    return k < table_.Sizes.size() ? QString::fromStdString(table_.Sizes[k]) + " in" : QVariant();
  return k < table_.Slopes.size() ? QString::fromStdString(table_.Slopes[k]) + " %" : QVariant();
}

CapacityTableWindow::CapacityTableWindow(const DesignSettings& settings, DocumentDialogs* dialogs,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window),
      settings_(settings),
      ownDialogs_(dialogs ? nullptr : std::make_unique<QtDocumentDialogs>(this)),
      dialogs_(dialogs ? *dialogs : *ownDialogs_) {
  setObjectName(QStringLiteral("frmCapacityTable"));
  setWindowTitle(QStringLiteral("Capacity Table"));
  model_ = new CapacityTableModel(this);

  auto* quantityLabel = new QLabel(QStringLiteral("&Show:"), this);
  cboQuantity = new QComboBox(this);
  cboQuantity->setObjectName(QStringLiteral("cboQuantity"));
  quantityLabel->setBuddy(cboQuantity);
  auto* coefficientLabel = new QLabel(QStringLiteral("&Drainage coefficients (in/day):"), this);
  txtCoefficients = new QLineEdit(CoefficientText(settings), this);
  txtCoefficients->setObjectName(QStringLiteral("txtCoefficients"));
  txtCoefficients->setToolTip(
      QStringLiteral("A comma list: 3/8, 1/2, 3/4, 1 or numbers; Enter applies it"));
  coefficientLabel->setBuddy(txtCoefficients);

  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblLegend = new QLabel(this);
  lblLegend->setObjectName(QStringLiteral("lblLegend"));
  lblLegend->setText(
      QStringLiteral("Full-flow velocity: ") +
      Swatch(kSettlesShade, QStringLiteral("below 0.5 ft/s, sediment settles")) +
      QStringLiteral("&nbsp;&nbsp;") +
      Swatch(kSiltShade, QStringLiteral("below 1.4 ft/s, fine sand and silt settle")) +
      QStringLiteral("&nbsp;&nbsp;") + Swatch(kHighShade, QStringLiteral("above 3.5 ft/s")));

  grdTable = new QTableView(this);
  grdTable->setObjectName(QStringLiteral("grdTable"));
  grdTable->setModel(model_);
  grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

  cmdCopy = new QPushButton(QStringLiteral("&Copy"), this);
  cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
  cmdExportCsv = new QPushButton(QStringLiteral("&Export CSV\u2026"), this);
  cmdExportCsv->setObjectName(QStringLiteral("cmdExportCsv"));
  auto* cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));

  auto* top = new QHBoxLayout;
  top->addWidget(quantityLabel);
  top->addWidget(cboQuantity, 1);
  top->addSpacing(12);
  top->addWidget(coefficientLabel);
  top->addWidget(txtCoefficients, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lblLegend, 1);
  buttons->addWidget(cmdCopy);
  buttons->addWidget(cmdExportCsv);
  buttons->addWidget(cmdClose);
  auto* column = new QVBoxLayout(this);
  column->addLayout(top);
  column->addWidget(lblStatus);
  column->addWidget(grdTable, 1);
  column->addLayout(buttons);
  // Room for all fourteen sizes.
  resize(780, 600);

  connect(cboQuantity, &QComboBox::currentIndexChanged, this, [this] { QuantityChosen(); });
  connect(txtCoefficients, &QLineEdit::editingFinished, this, [this] { Refresh(); });
  connect(cmdCopy, &QPushButton::clicked, this, [this] { CopyClick(); });
  connect(cmdExportCsv, &QPushButton::clicked, this, [this] { ExportCsvClick(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
  Refresh();
}

CapacityTableWindow::~CapacityTableWindow() = default;

void CapacityTableWindow::Refresh() {
  CapacityTableSpec spec;
  spec.Sizes = DefaultTableSizes();
  spec.Slopes = DefaultTableSlopes();
  spec.Settings.Mat = settings_.CurrentMaterial();
  spec.Settings.OtherN = settings_.OtherNText();
  spec.Settings.SedimentPercent = settings_.SedimentPercentText();
  // A list or a table that cannot be made leaves the grid with the last table it could build.
  const auto list = SplitList(txtCoefficients->text().toStdString(), "The coefficient list");
  if (const auto* complaint = std::get_if<std::string>(&list)) {
    lblStatus->setText(QString::fromStdString(*complaint));
    return;
  }
  spec.Coefficients = std::get<std::vector<std::string>>(list);
  auto table = BuildCapacityTable(spec);
  if (const auto* complaint = std::get_if<std::string>(&table)) {
    lblStatus->setText(QString::fromStdString(*complaint));
    return;
  }
  CapacityTable& built = std::get<CapacityTable>(table);
  QString material = QString::fromLatin1(MaterialName(built.Mat));
  material[0] = material[0].toUpper();
  if (built.Mat == Material::Other)
    material += QStringLiteral(", n ") + QString::fromStdString(built.OtherN);
  else
    material += QStringLiteral(", n by size");
  lblStatus->setText(QStringLiteral("%1; sediment %2 % of the diameter; flowing full")
                         .arg(material, QString::fromStdString(built.SedimentPercent).trimmed()));
  model_->SetTable(std::move(built));
  FillQuantities();
}

void CapacityTableWindow::FillQuantities() {
  // The picker lists an area for each coefficient of the list, then the flows and velocity.
  const int before = cboQuantity->currentIndex();
  const QSignalBlocker quiet(cboQuantity);
  cboQuantity->clear();
  for (double dc : model_->Table().CoefficientsInPerDay)
    cboQuantity->addItem(QStringLiteral("Area drained (acre) at %1 in/day").arg(Sig(dc)));
  cboQuantity->addItem(QStringLiteral("Capacity (cfs)"));
  cboQuantity->addItem(QStringLiteral("Capacity (US gpm)"));
  cboQuantity->addItem(QStringLiteral("Capacity (L/s)"));
  cboQuantity->addItem(QStringLiteral("Full-flow velocity (ft/s)"));
  cboQuantity->setCurrentIndex(before >= 0 && before < cboQuantity->count() ? before : 0);
  QuantityChosen();
}

void CapacityTableWindow::QuantityChosen() {
  const int areas = static_cast<int>(model_->Table().CoefficientsInPerDay.size());
  const int k = std::max(0, cboQuantity->currentIndex());
  if (k < areas) {
    model_->SetShown(CapacityQuantity::Area, k);
    return;
  }
  const CapacityQuantity others[] = {CapacityQuantity::Cfs, CapacityQuantity::Gpm,
                                     CapacityQuantity::LPerS, CapacityQuantity::Fps};
  model_->SetShown(others[std::min(k - areas, 3)]);
}

QString CapacityTableWindow::GridText() const {
  // The sizes down the side are headers, so each row starts with its own.
  const CapacityTableModel& m = *model_;
  QStringList lines;
  QStringList fields{QStringLiteral("Tile")};
  for (int c = 0; c < m.columnCount(); ++c) fields << m.headerData(c, Qt::Horizontal).toString();
  lines << fields.join(QLatin1Char('\t'));
  for (int r = 0; r < m.rowCount(); ++r) {
    fields = QStringList{m.headerData(r, Qt::Vertical).toString()};
    for (int c = 0; c < m.columnCount(); ++c) fields << m.index(r, c).data().toString();
    lines << fields.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CapacityTableWindow::CopyClick() { QApplication::clipboard()->setText(GridText()); }

void CapacityTableWindow::ExportCsvClick() {
  QString path = dialogs_.SaveFileName(QStringLiteral("Export CSV"),
                                       QStringLiteral("CSV files (*.csv);;All files (*)"),
                                       QStringLiteral("capacity-table.csv"));
  if (path.isEmpty()) return;
  if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) path += QStringLiteral(".csv");
  // Every quantity of every cell, as tilewise-cli table writes it.
  const std::string csv = CapacityTableCsv(model_->Table());
  if (const auto error = WriteFileAtomically(QFile::encodeName(path).toStdString(), csv))
    dialogs_.ShowWarning(
        QStringLiteral("Export CSV"),
        QStringLiteral("The table was not exported.\n%1").arg(QString::fromStdString(*error)));
}

void frmMain::AddCapacityTableTool() {
  actCapacityTable = ToolsMenu()->addAction(QStringLiteral("&Capacity Table\u2026"));
  actCapacityTable->setObjectName(QStringLiteral("actCapacityTable"));
  actCapacityTable->setStatusTip(
      QStringLiteral("What each tile size carries at each slope, for the settings in use"));
  connect(actCapacityTable, &QAction::triggered, this, [this] { OpenCapacityTable(); });
}

CapacityTableWindow* frmMain::OpenCapacityTable() {
  if (!capacityTable_) {
    // A window of its own, parented for its lifetime only, gone once closed.
    auto* window = new CapacityTableWindow(*this, documentDialogs_, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    OnSettingsChanged(window, [window] { window->Refresh(); });
    capacityTable_ = window;
  }
  capacityTable_->show();
  capacityTable_->raise();
  capacityTable_->activateWindow();
  return capacityTable_;
}

}  // namespace tilewise
