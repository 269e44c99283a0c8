// SPDX-License-Identifier: MIT
// Tools -> Drainage System...: a window of its own for one drainage system. The plan on top
// left, the checks, the takeoff and the project and settings in tabs beside it; the profile of
// the selected segment to the outlet and the segment table below. A click on a segment in the
// plan, a row of the table or a check selects it everywhere.
// File: New, Open..., Save, Save As... (.tilewise-system.json; a main design opens as a system
// of one line), Import Layout... and Export to GIS... (through the GIS companion, off where it
// is not installed), Export CSV..., Export Plan..., Export Profile... (PNG, SVG, PDF), Save
// Report..., Print..., Close. Edit: Undo, Redo, Copy Table, Add Segment, Remove Segment. Every edit
// is a step on the window's undo stack; the title shows the file and a "*" while it differs from
// the file, and closing, New or Open ask first about unsaved changes.
//
// The Units and Pipes choices (on the project and settings tab) are the system's: the table,
// the plan's and profile's labels, the checks, the takeoff, the report and the CSV are in its
// units, values are typed in them, and the system sizes from its catalog (the calculator's
// sizes, a built-in catalog or a catalog file). A new system takes the units chosen last
// (QSettings "system/units"); each change is a step on the undo stack.
#pragma once

#include <QAbstractTableModel>
#include <QGraphicsView>
#include <QMainWindow>
#include <QUndoStack>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "render/system_drawing.h"
#include "window/common/design_choices.h"
#include "window/common/document_dialogs.h"
#include "window/spacing/lateral_target.h"
#include "window/system/system_presenter.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;

namespace tilewise {

class NumberDelegate;
class SystemWindow;

// The segments as a table: the typed inputs editable, the computed columns beside them.
class SystemTableModel final : public QAbstractTableModel {
 public:
  // What the table sorts by: a number for the columns of numbers (an empty, unknown or unsized
  // cell before every number), the text for the others.
  static constexpr int kSortRole = Qt::UserRole;

  explicit SystemTableModel(SystemWindow& window);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // The results changed, rows the same.
  void Refresh();
  void Reset();

 private:
  SystemWindow& window_;
};

// The plan: the shared plan drawing over a QGraphicsView that zooms about the pointer with the
// wheel and pans by dragging; a click selects the segment under it, resting shows its results.
class PlanView final : public QGraphicsView {
 public:
  explicit PlanView(SystemWindow& window);
  // The world after the system changed: the scene spans it; Fit shows all of it.
  void SetGeometry(PlanGeometry g);
  void Fit();
  const PlanGeometry& Geometry() const { return geometry_; }
  // The map from world units to the viewport, as the drawing uses it.
  QTransform WorldToViewport() const;

 protected:
  void drawForeground(QPainter* painter, const QRectF& rect) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRectF VisibleWorld() const;
  SystemWindow& window_;
  PlanGeometry geometry_;
  QPoint pressedAt_;
  bool fitted_ = true;
};

// The profile of the selected segment to the outlet, the shared profile drawing.
class ProfileView final : public QWidget {
 public:
  explicit ProfileView(SystemWindow& window);
  ProfilePath Path() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SystemWindow& window_;
};

class SystemWindow final : public QMainWindow, public LateralSpacingTarget {
 public:
  // A new system; talks through dialogs (the Qt ones when null; a given one must outlive the
  // window).
  explicit SystemWindow(DocumentDialogs* dialogs = nullptr, QWidget* parent = nullptr);
  ~SystemWindow() override;

  // Opens the file at path in place of the current system, without asking about unsaved
  // changes; a refused file leaves the system as it is and is reported. True when opened.
  bool OpenFile(const QString& path);

  SystemPresenter& Presenter() { return presenter_; }
  const SystemPresenter& Presenter() const { return presenter_; }
  QUndoStack& UndoStack() { return undo_; }
  const QString& FilePath() const { return path_; }

  // Selects a segment in the plan, the table, the checks and the profile (none clears it).
  void SelectSegment(std::optional<std::size_t> segment);
  // Replaces the system as one undo step (merged with the steps of the same key and session:
  // the keystrokes typed into one cell).
  void PushSystem(const QString& text, system::System after, int key = -1, int session = 0);
  // Shows a refusal in the status bar.
  void Refuse(const std::string& sentence);
  int EditSession() const { return session_; }

  // The commands, as their menu entries run them.
  void NewClick();
  void OpenClick();
  bool SaveClick();
  bool SaveAsClick();
  void ExportCsvClick();
  void ExportPlanClick();
  void ExportProfileClick();
  void SaveReportClick();
  void PrintClick();
  void CopyClick();
  void AddClick();
  void RemoveClick();
  void ImportLayoutClick();
  void ExportGisClick();

  // The GIS companion, tilewise-gis: found beside the program (or in ../libexec/tilewise, or in
  // the build tree's command-line folder) when the window opens; Import Layout... and Export to
  // GIS... are on only when there is one. A path set here replaces what was found.
  void SetGisCompanion(const QString& path);
  const QString& GisCompanion() const { return gis_; }

  // The laterals selected here, for the spacing window; the spacing set on them is one undo
  // step. The listeners hear of a change of selection and of this window becoming active.
  const char* TargetName() const override { return title_.c_str(); }
  int SelectedLateralCount() const override;
  void SetSelectedLateralSpacing(double spacingFt) override;
  void SetLateralListeners(std::function<void()> selectionChanged, std::function<void()> activated);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class SystemTableModel;
  void BuildMenus();
  QWidget* BuildSettings();
  void Apply(const system::System& s);
  void ShowAll();
  void ShowSettings();
  void ShowChecks();
  void ShowTakeoff();
  void UpdateTitle();
  bool SaveTo(const QString& path);
  bool MayDiscard();
  void ReplaceSystem(system::System s, const QString& path);
  // A new system in the units chosen last.
  static system::System FreshSystem();
  // The Units and Pipes choices made.
  void UnitsChosen();
  void CatalogChosen();
  // The labels of the settings that carry a unit, in the system's units.
  void ShowSettingUnits();
  std::optional<std::size_t> TableSegment() const;

 public:
  PlanView* plan = nullptr;
  ProfileView* profile = nullptr;
  QTableView* tblSegments = nullptr;
  QListWidget* lstChecks = nullptr;
  QTableWidget* tblTakeoff = nullptr;
  QLabel* lblSummary = nullptr;
  std::vector<std::pair<SystemSetting, QLineEdit*>> settingBoxes;
  QComboBox* cboUnits = nullptr;
  QComboBox* cboCatalog = nullptr;
  QAction* actNew = nullptr;
  QAction* actOpen = nullptr;
  QAction* actSave = nullptr;
  QAction* actSaveAs = nullptr;
  QAction* actImportLayout = nullptr;
  QAction* actExportGis = nullptr;
  QAction* actExportCsv = nullptr;
  QAction* actExportPlan = nullptr;
  QAction* actExportProfile = nullptr;
  QAction* actSaveReport = nullptr;
  QAction* actPrint = nullptr;
  QAction* actClose = nullptr;
  QAction* actUndo = nullptr;
  QAction* actRedo = nullptr;
  QAction* actCopy = nullptr;
  QAction* actAdd = nullptr;
  QAction* actRemove = nullptr;
  QAction* actFit = nullptr;
  SystemTableModel* model = nullptr;
  QSortFilterProxyModel* sorted = nullptr;

 private:
  std::unique_ptr<QtDocumentDialogs> ownDialogs_;
  DocumentDialogs& dialogs_;
  SystemPresenter presenter_;
  QUndoStack undo_;
  NumberDelegate* numbers_ = nullptr;
  QString path_;
  int session_ = 0;
  bool showing_ = false;
  QString gis_;
  // The catalogs taken so far, by the name the system gives (a file's absolute path).
  CatalogShelf catalogs_;
  // The labels of the settings that carry a unit.
  std::vector<std::pair<SystemSetting, QLabel*>> settingLabels_;
  std::string title_;
  std::function<void()> selectionChanged_;
  std::function<void()> activated_;
  // Runs the GIS companion with args; its standard error and exit status.
  std::pair<int, QString> RunGis(const QStringList& args);
};

}  // namespace tilewise
