// SPDX-License-Identifier: MIT
// The calculator's panels, each a class that makes and owns its controls on the form (placed
// in twips, carrying their names as objectName) and answers what they show: the materials,
// the drainage coefficient, the sediment depth with the pipe view and gauge, the buttons with
// the decorative strip, and the result. frmMain builds them in visual order, so Tab runs down
// the right column, and wires their events to itself.
#pragma once

#include <array>

#include "chart/qt/qt_surface.h"
#include "hydraulics/design.h"
#include "window/calculator/presenter.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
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
