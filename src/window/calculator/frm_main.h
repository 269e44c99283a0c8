// SPDX-License-Identifier: MIT
// The main window. Its form (frmClient, an 833 x 547 client area) holds the design chart on the
// left, and on the right the material and drainage-coefficient panels, the tabs with the inputs
// of each result kind, the pipe view with the sediment controls, the buttons and the result.
// The window adds a menu bar above the form and a lower area below it (LowerArea), and keeps
// its size fixed to the sum of its parts. The window wires controls to the core:
// it answers the design settings from its controls, owns the design state, and runs Calculate
// with the chart and its dialogs as host. Controls carry their names as objectName
// ("txtInValue_3", "optDInput_22", "lblDia_13").
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "calculation/calculation.h"
#include "chart/chart.h"
#include "chart/picture.h"
#include "chart/qt/qt_surface.h"
#include "hydraulics/design.h"
#include "render/report.h"
#include "window/calculator/presenter.h"
#include "window/common/dialogs.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;

namespace tilewise {

class ChartView;
class DecorStrip;
class DocumentDialogs;
class ButtonsPanel;
class CapacityTableWindow;
class DrainagePanel;
class InputsPanel;
class MaterialsPanel;
class ResultPanel;
class SedimentPanel;
class MainLineWindow;
class SpacingWindow;
class SystemWindow;
class NotesStrip;
class SedimentSlider;
class SurfaceView;

// The size of the form, the window's client area: 12495 x 8205 twips.
inline constexpr int kFormWidth = 833;
inline constexpr int kFormHeight = 547;

class frmMain final : public QMainWindow, public DesignSettings {
 public:
  // Runs the start-up: Pi, the chart, the result caption, the empty pipe, ArrangeInputs.
  // Talks to the user through dialogs (the Qt dialogs when null); a given one must outlive
  // the window.
  explicit frmMain(Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
  ~frmMain() override;

  // The design settings, read from the controls at each call.
  Material CurrentMaterial() const override;
  std::string OtherNText() const override;
  DrainageChoice CurrentDrainageChoice() const override;
  std::string OtherCoefficientText() const override;
  std::string SedimentPercentText() const override;

  // The form with every control, placed in twips within it.
  QWidget* Form() const { return form_; }
  // The area below the form, empty at start; widgets added to it widen nothing (the form sets
  // the width) and the window grows by their height.
  QVBoxLayout* LowerArea() const { return lowerArea_; }

  // The Tools menu, made (before Help) on the first call, so it never shows empty.
  QMenu* ToolsMenu();
  // The About box's text: the version, the constants and n values, the settings in use, the
  // licence.
  QString AboutText() const;

  // Tools -> Main Line...: raises the main line window, made with the settings in use now when
  // there is none. With a path, a new main line window opens that design file; nullptr (and
  // the reason reported) when the file is refused.
  MainLineWindow* OpenMainLine(const QString& path = QString());
  // Tools -> Drainage System...: a new drainage system window, or the file at path in one;
  // nothing when the file is refused (and reported).
  SystemWindow* OpenSystem(const QString& path = QString());
  // Tools -> Capacity Table...: shows the capacity table window, made on first use.
  CapacityTableWindow* OpenCapacityTable();
  // The dialogs the tool windows opened from now on talk through (the Qt ones when null).
  void SetDocumentDialogs(DocumentDialogs* dialogs) { documentDialogs_ = dialogs; }

  const DesignState& State() const { return state_; }
  const CalculatorPresenter& Presenter() const { return presenter_; }
  // Whether the start took the chart kept by an earlier one instead of drawing it.
  bool StartedFromKeptChart() const { return startedFromKeptChart_; }
  const QtImageSurface& ChartSurface() const { return *chartSurface_; }
  // What the chart on screen was drawn from, as export and print draw it again.
  const ChartPicture& DrawnPicture() const { return recorder_->Picture(); }
  const QtImageSurface& PipeSurface() const { return *pipeSurface_; }
  const QtImageSurface& GaugeSurface() const { return *gaugeSurface_; }

  // The request Calculate reads: the selected tab, the selected button of its group and the
  // ten input texts.
  CalculationRequest ReadRequest() const;
  // What the Calculate button does: runs Calculate and writes a returned text into txtResult;
  // the notes then review the new result, or name the input a fault came from and focus it.
  void RunCalculate();

  // The design notes as plain text, one line each ("Warning: ..." for a check): what Copy
  // Review puts on the clipboard. Empty before the first calculation.
  QString ReviewText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Closes the tool windows first; one that keeps unsaved changes open keeps this one open.
  void closeEvent(QCloseEvent* event) override;

 private:
  // frm_main.cpp
  void StartUp();
  // The default chart from the one kept at the last start, when it was kept for this program,
  // Qt, pixel ratio, settings and fonts; false (nothing changed) when it must be drawn.
  bool StartFromKeptChart();
  // Keeps the chart just drawn for the next start.
  void KeepChart();
  // DrawChart after a settings change; a fault is reported with the calculation's warning and
  // the program goes on with the choice made.
  void RedrawChartReporting();
  void ReportInputProblem();
  void SyncChartLabels();

  // inputs_panel.cpp: the tabs, their option groups and input rows, the result panel.
  void BuildInputsPanel();
  void BuildResultPanel();
  void SetResultCaption();
  void InputCombinationClick(int index);
  void ArrangeInputs();
  int SelectedCombination(int tab) const;
  // The controls of a tab's page, once: at start for the first tab, else when it is shown.
  void BuildTabPage(int tab);

  // materials_panel.cpp: the materials and drainage-coefficient frames.
  void BuildMaterialsPanel();
  void BuildDrainagePanel();
  void FixedMaterialClick(const char* caption);
  void OtherMaterialClick();
  void FixedCoefficientClick();
  void OtherCoefficientClick();
  void OthersChange();
  // The window title: the material's caption and the program's name, "Plastic Tubing — Tilewise".
  void SetMaterialTitle(const QString& caption);

  // sediment_panel.cpp: the sediment frame, the slider, the pipe view and the gauge.
  void BuildSedimentPanel();
  void DrawEmptyPipe();
  void DrawSediment(int& dd);
  void DrawSedimentGauge(int d);
  void ApplySedimentPercent(int& key);
  void SedimentUnitClick(int index);
  void DperKeyPress(int& key);
  // From Calculate (fromCalculate), a depth that cannot be applied for want of a tile size is
  // named in the notes instead of a dialog.
  void DInKeyPress(int& key, bool fromCalculate = false);
  // The Calculate button (and Enter in an input box): a pending typed depth is applied first.
  void CalculateClick();
  void SliderMouseUp();
  // Runs an apply that started in txtDper or on the slider; a redraw fault leaves the depth
  // applied as far as it got, empties the result and is reported.
  template <typename F>
  void ApplyReporting(F&& apply);

  // menu_bar.cpp: the menus and the Edit and Help commands.
  void BuildMenuBar();
  void CopyResultClick();
  void CopyReviewClick();
  void AboutClick();

  // output_commands.cpp: the File menu's chart and report commands.
  void ExportChartClick();
  void PrintChartClick();
  void SaveReportClick();
  // What the design report says now: the shown result while it still fits its inputs, the
  // failure after a failed calculation, else no result.
  DesignReport CurrentReport() const;
  // design_notes.cpp: the notes strip below the form and the state of the shown result.
  void BuildNotesStrip();
  // The sediment boxes as they are now.
  SedimentBoxes SedimentBoxesNow() const;
  // After Calculate: the presenter takes the outcome, the notes follow, and after a fault the
  // cursor goes to the input at fault.
  void ShowCalculated(const CalculationRequest& request, CalculationOutcome outcome);
  // Calculate found a depth typed in inch and no tile size to measure it against.
  void SedimentInchFailed();
  void FocusFault();
  // Whether the result in txtResult still fits every input, and no depth is typed unapplied.
  bool ResultCurrent() const;
  // Empties txtResult: the notes then have no result to speak of.
  void ClearResult();
  // Redraws the notes and the result's colour from the shown result and what changed since.
  void UpdateNotes();
  QWidget* FaultyControl(const InputFault& fault) const;

  // save_panel.cpp: Save Plot and the strip beside it.
  void BuildSavePanel();
  // The folder a Save As dialog starts in.
  QString SaveFolder() const;
  void SaveGraphClick();
  QString PrepareSaveDialog(const QString& kind);
  void PictureClick();

 public:
  // The controls tests and the program's own start read; the rest are found by their names.
  NotesStrip* Notes() const { return fraNotes; }
  // The chart view, whose captions tests read.
  const ChartView& Chart() const { return *picPlottingArea; }
  // An input box; its tab's controls are built first if they were not yet.
  QLineEdit* InputBox(int k);
  // Builds the controls of every tab not yet shown, for whoever looks them up by name.
  void BuildEveryTab();

 private:
  // The panels, each owning its controls.
  std::unique_ptr<MaterialsPanel> materials_;
  std::unique_ptr<DrainagePanel> drainage_;
  std::unique_ptr<InputsPanel> inputs_;
  std::unique_ptr<ButtonsPanel> buttons_;
  std::unique_ptr<SedimentPanel> sediment_;
  std::unique_ptr<ResultPanel> result_;
  // The controls the window holds itself, by the names they carry.
  ChartView* picPlottingArea = nullptr;
  // The menus and their actions.
  QMenu* mnuFile = nullptr;
  QMenu* mnuEdit = nullptr;
  QMenu* mnuTools = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* actExportChart = nullptr;
  QAction* actPrintChart = nullptr;
  QAction* actSaveReport = nullptr;
  QAction* actQuit = nullptr;
  QAction* actCopyResult = nullptr;
  QAction* actCopyReview = nullptr;
  QAction* actAbout = nullptr;
  QAction* actAboutQt = nullptr;
  NotesStrip* fraNotes = nullptr;

  QWidget* form_ = nullptr;
  QVBoxLayout* lowerArea_ = nullptr;
  std::unique_ptr<QtDialogs> ownDialogs_;
  Dialogs& dialogs_;
  DesignState state_;
  // Decides what the window shows; holds every tab's inputs as data.
  CalculatorPresenter presenter_;
  QString keptChartKey_;
  bool startedFromKeptChart_ = false;
  std::unique_ptr<QtImageSurface> chartSurface_;
  std::unique_ptr<QtImageSurface> pipeSurface_;
  std::unique_ptr<QtImageSurface> gaugeSurface_;
  std::unique_ptr<DesignChart> chart_;
  std::unique_ptr<ChartHost> host_;
  // Every redraw and calculation goes through it, so it holds the picture the chart on screen
  // was drawn from: the settings, the printed coefficient line and the marks.
  std::unique_ptr<PictureRecorder> recorder_;
  // txtResult's tool tip while its result matches its inputs.
  QString resultTip_;
  // The name the Save As dialog proposes: the one chosen last, empty before the first save.
  QString lastSaveName_;
  // The same for Export Chart and Save Report.
  QString lastExportName_;
  QString lastReportName_;
  // tools_menu.cpp: the Tools menu's windows.
  void AddTools();
  QAction* actMainLine = nullptr;
  QAction* actSystem = nullptr;
  DocumentDialogs* documentDialogs_ = nullptr;
  QPointer<MainLineWindow> mainLine_;
  QAction* actCapacityTable = nullptr;
  QPointer<CapacityTableWindow> capacityTable_;
  // The open system windows, the most recently active last: the spacing window sets the
  // laterals of the last.
  std::vector<SystemWindow*> systems_;
  // The one spacing window while it is open (the tool windows have no meta-object of their own,
  // so it is kept rather than found by its type).
  QPointer<SpacingWindow> spacing_;
  void UpdateLateralTarget();
};

}  // namespace tilewise
