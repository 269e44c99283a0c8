// SPDX-License-Identifier: MIT
// Tools -> Capacity Table: a window of its own with what each standard tile size carries at
// each slope flowing full, for the main window's material, n and sediment, following them as
// they change. A picker chooses what the cells show: the area drained at each coefficient of
// the list (3/8 in/day: 54.7 acres for 12 in at 0.1 % in plastic), the capacity in cfs, US gpm
// or L/s, or the full-flow velocity. Cells whose full flow runs below 0.5 ft/s, below 1.4 ft/s
// or above 3.5 ft/s are shaded, with a legend. Copy puts the grid on the clipboard as
// tab-separated text; Export CSV writes every quantity of every cell.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QWidget>
#include <memory>

#include "batch/capacity_table.h"
#include "hydraulics/design.h"
#include "window/document_dialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tilewise {

// What the cells of the grid show.
enum class CapacityQuantity { Area, Cfs, Gpm, LPerS, Fps };

// Sizes down, slopes across; a cell shows one quantity of the table's full flow.
class CapacityTableModel final : public QAbstractTableModel {
 public:
  explicit CapacityTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetTable(CapacityTable table);
  // The quantity shown; for Area, the coefficient of the table's list (0 the first).
  void SetShown(CapacityQuantity quantity, int coefficient = 0);
  const CapacityTable& Table() const { return table_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // Display: '54.7' (acre, as the result box writes it), '0.862' (cfs, three significant
  // digits), '' where the arithmetic faulted; background: the shade of the full flow's velocity;
  // tool tip: every quantity of the cell.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // '12 in' down the side, '0.1 %' across the top.
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  CapacityTable table_;
  CapacityQuantity shown_ = CapacityQuantity::Area;
  int coefficient_ = 0;
};

// The shades of a cell by its velocity check: below 0.5 ft/s, below 1.4 ft/s, above 3.5 ft/s;
// none (an invalid colour) within the limits.
QColor VelocityShade(const CapacityCell& cell);

class CapacityTableWindow final : public QWidget {
 public:
  // Follows settings (the main window) from the first Refresh on; talks through dialogs (the
  // Qt ones when null; a given one must outlive the window). The coefficient list starts with
  // the main window's coefficient.
  CapacityTableWindow(const DesignSettings& settings, DocumentDialogs* dialogs,
                      QWidget* parent = nullptr);
  ~CapacityTableWindow() override;

  // Builds the table again from the settings now and the coefficient list.
  void Refresh();
  CapacityTableModel& Model() const { return *model_; }
  // The grid as shown, with its headers, tab-separated for the clipboard: "Tile\t0.05 %\t...",
  // then "12 in\t38.7\t54.7\t..." for each size.
  QString GridText() const;

  void CopyClick();
  void ExportCsvClick();

  QComboBox* cboQuantity = nullptr;
  QLineEdit* txtCoefficients = nullptr;
  QLabel* lblStatus = nullptr;
  QLabel* lblLegend = nullptr;
  QTableView* grdTable = nullptr;
  QPushButton* cmdCopy = nullptr;
  QPushButton* cmdExportCsv = nullptr;

 private:
  void FillQuantities();
  void QuantityChosen();

  const DesignSettings& settings_;
  std::unique_ptr<QtDocumentDialogs> ownDialogs_;
  DocumentDialogs& dialogs_;
  CapacityTableModel* model_ = nullptr;
};

}  // namespace tilewise
