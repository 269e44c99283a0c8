// SPDX-License-Identifier: MIT
// A capacity table as a grid: the tile sizes down (the first column), the slopes across, and in
// each cell one quantity of that tile flowing full at that slope with the settings given: the
// area it drains at one of the coefficients, its capacity in cfs, US gpm or L/s, or its
// velocity. 12 in plastic at 0.1 % drains 54.7 acres at 3/8 in/day, carries 0.862 cfs =
// 386.7 gpm = 24.40 L/s at 1.10 ft/s. A cell whose full flow runs below 0.5 ft/s (sediment
// settles) or above 3.5 ft/s (too fast for most soils) is shaded and carries the check's
// sentence as its tooltip; a cell whose arithmetic faults is empty.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <string>
#include <vector>

#include "batch/capacity_table.h"

namespace tilewise {

class CapacityTableModel final : public QAbstractTableModel {
 public:
  // The quantity the cells show: the area at coefficient k (0-based) of the table, or one of
  // these below it.
  enum Quantity { CapacityCfs = -1, CapacityGpm = -2, CapacityLPerS = -3, VelocityFps = -4 };

  explicit CapacityTableModel(QObject* parent = nullptr);

  // Computes the table afresh; a list that cannot be read keeps the table as it was and
  // returns the complaint ("--slopes: 'steep' is not a number above 0").
  std::optional<std::string> Rebuild(const CapacityTableRequest& wanted);
  // Shows quantity (a coefficient's index, or a Quantity) in the cells; unit names it in the
  // first column's full heading, the Qt::UserRole one ("Tile in \ acre at 3/8 in/day").
  void ShowQuantity(int quantity, const QString& unit);
  int ShownQuantity() const { return quantity_; }
  // The units the cells and sizes show: in SI areas in ha, capacities in L/s, velocities in
  // m/s and the calculator's sizes in mm (a catalog's pipes keep their nominal size).
  void ShowUnits(units::System system);
  const CapacityTable& Table() const { return table_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The shades of the cells outside the velocity limits.
  static QColor SlowShade();
  static QColor FastShade();

 private:
  QString CellText(const CapacityCell& cell) const;
  // "Tile in", "Tile mm" or "Pipe".
  QString FirstHeading() const;

  CapacityTable table_;
  int quantity_ = 0;
  units::System units_ = units::System::Us;
  QString unit_;
};

}  // namespace tilewise
