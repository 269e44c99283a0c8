// SPDX-License-Identifier: MIT
// Tools -> Drain Spacing...: the spacing of parallel laterals from the soil by Hooghoudt's
// equation, as you type. On the left the inputs with their units (US or SI; switching converts
// what is typed), on the right the result — the spacing or the rate, the equivalent depth, the
// drainage intensity, the shares of the flow and the checks — and two plots of the spacing,
// against the drainage rate and against the drain depth, with the design point marked. File ->
// Export Plot... writes the plot shown as PNG, SVG, PDF or BMP, as the chart exports. Set
// Spacing of Selected Laterals hands the spacing to an open drainage system
// (LateralSpacingTarget) for its selected laterals.
#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <vector>

#include "spacing/spacing_design.h"
#include "window/common/document_dialogs.h"
#include "window/spacing/lateral_target.h"
#include "window/spacing/spacing_plot.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tilewise {

class SpacingWindow final : public QMainWindow {
 public:
  // dialogs asks for the export's file name and tells of a failure; it must outlive this window.
  explicit SpacingWindow(DocumentDialogs& dialogs, QWidget* parent = nullptr);
  // The same with dialogs of its own (the program's Qt dialogs, modal to this window).
  explicit SpacingWindow(std::unique_ptr<DocumentDialogs> dialogs, QWidget* parent = nullptr);
  ~SpacingWindow() override;

  // The drainage system whose selected laterals Set Spacing... sets; nullptr when none is
  // open. It must outlive this window or be unset first. The system calls
  // LateralSelectionChanged when its selection changes.
  void SetLateralTarget(LateralSpacingTarget* target);
  void LateralSelectionChanged();

  // Reads the boxes and designs again (each box's edit does it).
  void Recompute();
  // The design of the boxes as they are, or the sentence of what is wrong.
  const std::optional<spacing::SpacingResult>& Result() const { return result_; }
  QString ResultText() const;

  void ExportPlotClick();
  void SetLateralsClick();

  QComboBox* cboUnits = nullptr;
  QLineEdit* txtK = nullptr;
  QLineEdit* txtKBelow = nullptr;
  QLineEdit* txtDrainDepth = nullptr;
  QRadioButton* optBarrier = nullptr;
  QRadioButton* optEquivalent = nullptr;
  QLineEdit* txtBarrierDepth = nullptr;
  QLineEdit* txtEquivalentDepth = nullptr;
  QLineEdit* txtRadius = nullptr;
  QRadioButton* optWaterTable = nullptr;
  QRadioButton* optHead = nullptr;
  QLineEdit* txtWaterTable = nullptr;
  QLineEdit* txtHead = nullptr;
  QRadioButton* optRate = nullptr;
  QRadioButton* optSpacing = nullptr;
  QLineEdit* txtRate = nullptr;
  QLineEdit* txtSpacing = nullptr;
  QLineEdit* txtCoefficient = nullptr;
  QLabel* lblResult = nullptr;
  QLabel* lblMessage = nullptr;
  QTabWidget* tabPlots = nullptr;
  SpacingPlotView* picAgainstRate = nullptr;
  SpacingPlotView* picAgainstDepth = nullptr;
  QPushButton* cmdSetLaterals = nullptr;
  QAction* actExportPlot = nullptr;
  QAction* actCopyResult = nullptr;
  QAction* actClose = nullptr;

 private:
  struct Box;
  struct FormRows;
  void BuildForm(QWidget* form);
  // The rows of the water table or head, the rate or spacing and the coefficient.
  void BuildTargetRows(FormRows& rows);
  void BuildMenus();
  void ConvertUnits(spacing::Units from, spacing::Units to);
  void ShowUnits();
  // The design just made, in words and in the two plots, in the units of the boxes.
  void ShowResult(const spacing::SpacingInputs& in);
  void UpdateLateralButton();
  spacing::Units CurrentUnits() const;

  std::vector<Box> boxes_;
  std::unique_ptr<DocumentDialogs> ownDialogs_;
  DocumentDialogs* dialogs_;
  LateralSpacingTarget* target_ = nullptr;
  std::optional<spacing::SpacingResult> result_;
  spacing::Units shownUnits_ = spacing::Units::Us;
  bool built_ = false;  // every control made: the edits of the set-up compute nothing
  QString lastExportName_;
};

}  // namespace tilewise
