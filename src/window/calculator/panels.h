// SPDX-License-Identifier: MIT
// The calculator's panels, each a class that makes and owns its controls on the form (placed
// in twips, carrying their names as objectName) and answers what they show: the materials,
// the drainage coefficient, the tabs with the inputs, the sediment depth with the pipe view and
// gauge, the buttons with the decorative strip, and the result. frmMain builds them in visual
// order, so Tab runs down the right column, and wires their events to itself.
#pragma once

#include <QRect>
#include <array>
#include <map>
#include <vector>

#include "chart/qt/qt_surface.h"
#include "hydraulics/design.h"
#include "window/calculator/presenter.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace tilewise {

class DecorStrip;
class SedimentSlider;
class SurfaceView;

// fraKind: plastic tubing (chosen at start), clay or concrete tile, smooth wall, and Other with
// its n box, hidden until Other is chosen.
class MaterialsPanel {
 public:
  explicit MaterialsPanel(QWidget* form);
  Material Chosen() const;

  QGroupBox* fraKind() const { return fraKind_; }
  QRadioButton* optPlastic() const { return optPlastic_; }
  QRadioButton* optClayConcrete() const { return optClayConcrete_; }
  QRadioButton* optSmoothW() const { return optSmoothW_; }
  QRadioButton* optOtherM() const { return optOtherM_; }
  QLineEdit* txtOthersN() const { return txtOthersN_; }

 private:
  QGroupBox* fraKind_;
  QRadioButton* optPlastic_;
  QRadioButton* optClayConcrete_;
  QRadioButton* optSmoothW_;
  QRadioButton* optOtherM_;
  QLineEdit* txtOthersN_;
};

// Frame1: 3/8 (chosen at start), 1/2, 3/4 and 1 in/day, and Other with its box.
class DrainagePanel {
 public:
  explicit DrainagePanel(QWidget* form);
  DrainageChoice Chosen() const;
  // The four fixed choices.
  std::array<QRadioButton*, 4> FixedOptions() const {
    return {optDC3_8_, optDC1_2_, optDC3_4_, optDC_1_};
  }

  QGroupBox* Frame1() const { return Frame1_; }
  QRadioButton* optDC3_8() const { return optDC3_8_; }
  QRadioButton* optDC1_2() const { return optDC1_2_; }
  QRadioButton* optDC3_4() const { return optDC3_4_; }
  QRadioButton* optDC_1() const { return optDC_1_; }
  QRadioButton* optOthers() const { return optOthers_; }
  QLineEdit* txtOthers() const { return txtOthers_; }

 private:
  QGroupBox* Frame1_;
  QRadioButton* optDC3_8_;
  QRadioButton* optDC1_2_;
  QRadioButton* optDC3_4_;
  QRadioButton* optDC_1_;
  QRadioButton* optOthers_;
  QLineEdit* txtOthers_;
};

// Save Plot, the decorative strip, Calculate and Exit.
class ButtonsPanel {
 public:
  explicit ButtonsPanel(QWidget* form);

  QPushButton* cmdSaveGraph() const { return cmdSaveGraph_; }
  DecorStrip* Picture1() const { return Picture1_; }
  QPushButton* cmdCalculate() const { return cmdCalculate_; }
  QPushButton* cmdExit() const { return cmdExit_; }

 private:
  QPushButton* cmdSaveGraph_;
  DecorStrip* Picture1_;
  QPushButton* cmdCalculate_;
  QPushButton* cmdExit_;
};

// The pipe view and the gauge over their surfaces, fraSed with the unit options and the percent
// and inch boxes, the hidden txtSediment with the depth in force, and the slider.
class SedimentPanel {
 public:
  SedimentPanel(QWidget* form, QtImageSurface& pipe, QtImageSurface& gauge);
  // The boxes as the presenter judges them.
  SedimentBoxes Boxes() const;

  SurfaceView* picPipe() const { return picPipe_; }
  SurfaceView* picDInch() const { return picDInch_; }
  QGroupBox* fraSed() const { return fraSed_; }
  QRadioButton* optPer(int k) const { return optPer_[static_cast<std::size_t>(k)]; }
  QButtonGroup* optPerGroup() const { return optPerGroup_; }
  QLineEdit* txtDper() const { return txtDper_; }
  QLineEdit* txtDIn() const { return txtDIn_; }
  QLineEdit* txtSediment() const { return txtSediment_; }
  SedimentSlider* Slider1() const { return Slider1_; }

 private:
  SurfaceView* picPipe_;
  SurfaceView* picDInch_;
  QGroupBox* fraSed_;
  std::array<QRadioButton*, 2> optPer_{};
  QButtonGroup* optPerGroup_;
  QLineEdit* txtDper_;
  QLineEdit* txtDIn_;
  QLineEdit* txtSediment_;
  SedimentSlider* Slider1_;
};

// sstResults, the five tabs of the result kinds, each with its option group of input
// combinations (fraInput) and its two input rows (fraInValue). A tab's controls are made by
// BuildPage, once: the window builds the first at start and the others when first shown.
class InputsPanel {
 public:
  explicit InputsPanel(QWidget* form);
  // Makes tab's controls with combination selected and its rows laid out (empty); true when
  // made now, false when they were made before.
  bool BuildPage(int tab, int combination);
  // Places the built pages' frames (the pages start below the tab bar).
  void LayOutPages() const;
  // Narrows the captions of tab's option buttons that do not fit, once, when first shown.
  void FitCaptions(int tab);
  // The rows of a combination's tab: emptied, captioned, the second shown or hidden.
  void LayOutRows(int index);

  QTabWidget* sstResults() const { return sstResults_; }
  // The controls of a tab not yet built are null.
  QGroupBox* fraInput(int tab) const { return fraInput_[static_cast<std::size_t>(tab)]; }
  QGroupBox* fraInValue(int tab) const { return fraInValue_[static_cast<std::size_t>(tab)]; }
  QButtonGroup* optDInputGroup(int tab) const {
    return optDInputGroup_[static_cast<std::size_t>(tab)];
  }
  QRadioButton* optDInput(int index) const;
  QLabel* lblInputName(int k) const { return lblInputName_[static_cast<std::size_t>(k)]; }
  QLineEdit* txtInValue(int k) const { return txtInValue_[static_cast<std::size_t>(k)]; }

 private:
  // A frame on a tab page, placed in twips within the tab control itself.
  struct Placement {
    QWidget* Control;
    QRect InTab;
  };
  void Place(const Placement& placement) const;

  QTabWidget* sstResults_;
  std::array<QGroupBox*, kResultKindCount> fraInput_{};
  std::array<QGroupBox*, kResultKindCount> fraInValue_{};
  std::array<QButtonGroup*, kResultKindCount> optDInputGroup_{};
  std::map<int, QRadioButton*> optDInput_;
  std::array<QLabel*, kInputBoxCount> lblInputName_{};
  std::array<QLineEdit*, kInputBoxCount> txtInValue_{};
  std::vector<Placement> placements_;
  std::array<bool, kResultKindCount> captionsFitted_{};
};

// Frame2: the result's caption and the locked result box.
class ResultPanel {
 public:
  explicit ResultPanel(QWidget* form);

  QGroupBox* Frame2() const { return Frame2_; }
  QLabel* lblResult() const { return lblResult_; }
  QLineEdit* txtResult() const { return txtResult_; }

 private:
  QGroupBox* Frame2_;
  QLabel* lblResult_;
  QLineEdit* txtResult_;
};

}  // namespace tilewise
