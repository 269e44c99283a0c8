// SPDX-License-Identifier: MIT
// The sediment depth: entered in percent (txtDper) or inches (txtDIn), or set with the slider;
// held as a whole percent in the hidden txtSediment; shown in the pipe cross-section and the
// gauge; applied by redrawing the chart and calculating again.
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"
#include "window/calculator/frm_main.h"
#include "window/calculator/panels.h"
#include "window/calculator/sediment_entry.h"
#include "window/common/controls.h"
#include "window/common/palette.h"
#include "window/common/qt_text.h"
#include "window/common/surface_view.h"
#include "window/common/twips.h"

namespace tilewise {

namespace {

constexpr int kEnterKey = 13;
constexpr int kMaxPercent = kMaxSedimentPercent;

}  // namespace

void frmMain::BuildSedimentPanel() {
  sediment_ = std::make_unique<SedimentPanel>(form_, *pipeSurface_, *gaugeSurface_);
  sediment_->txtDper()->installEventFilter(this);
  sediment_->txtDIn()->installEventFilter(this);
  connect(sediment_->optPerGroup(), &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked) SedimentUnitClick(id);
  });
  // A depth typed by the user is in force only once applied; until then the notes say so.
  connect(sediment_->txtDper(), &QLineEdit::textEdited, this,
          [this] { presenter_.SedimentEdited(false); });
  connect(sediment_->txtDIn(), &QLineEdit::textEdited, this,
          [this] { presenter_.SedimentEdited(true); });

  sediment_->Slider1()->OnRelease = [this] { SliderMouseUp(); };
}

void frmMain::DrawEmptyPipe() {
  // y runs from the invert (0) to the crown (100): a height is a depth in percent.
  QtImageSurface& pipe = *pipeSurface_;
  pipe.SetScale(-60, 110, 60, -10);
  pipe.SetFillStyle(FillStyle::Transparent);
  pipe.SetDrawWidth(2);
  pipe.Circle(0, 50, 53);
  pipe.SetFillStyle(FillStyle::Solid);
  pipe.SetFillColor(colors::Water);
  pipe.Circle(0, 50, 50);
}

void frmMain::DrawSediment(int& dd) {
  pipeSurface_->Cls();
  DrawEmptyPipe();
  dd = ToWhole(ReadNumber(Utf8Text(sediment_->txtSediment())));
  if (dd > kMaxPercent) dd = kMaxPercent;
  sediment_->txtSediment()->setText(FromUtf8(SignReservedText(dd)));
  // The chord of the inside circle at each whole height fills the segment under the surface.
  pipeSurface_->SetDrawWidth(1);
  for (int i = 0; i <= dd; ++i) {
    const int b = ToWhole(Sqrt(static_cast<double>((100 - i) * i)));
    pipeSurface_->Line(-b, i, b, i, colors::Brown);
  }
  DrawSedimentGauge(dd);
  // Whatever either box holds now, the depth in force is the one just applied.
  presenter_.SedimentApplied();
  try {
    recorder_->DrawChart();
  } catch (const ArithmeticFault&) {
    // The rest of the apply is abandoned; the caller decides what the result box shows.
    SyncChartLabels();
    throw;
  }
  ClearResult();
  RunCalculate();
}

void frmMain::DrawSedimentGauge(int d) {
  QtImageSurface& gauge = *gaugeSurface_;
  gauge.Cls();
  gauge.SetScaleHeight(100);
  gauge.Box(0, 100, gauge.ScaleWidth(), 100 - d, colors::Brown, true);
}

void frmMain::ApplySedimentPercent(int& key) {
  key = 0;
  const double percent = ReadNumber(Utf8Text(sediment_->txtSediment()));
  if (percent > kMaxPercent) {
    sediment_->txtSediment()->setText(QStringLiteral("90"));
  } else if (percent < 0) {
    sediment_->txtSediment()->setText(QStringLiteral("0"));
  }
  int a = ToWhole(ReadNumber(Utf8Text(sediment_->txtSediment())));
  sediment_->Slider1()->setValue(a);
  DrawSediment(a);
}

void frmMain::SedimentUnitClick(int index) {
  // Switching the unit applies nothing.
  const bool percent = index == 0;
  sediment_->txtDper()->setEnabled(percent);
  sediment_->txtDper()->setReadOnly(!percent);
  sediment_->txtDIn()->setEnabled(!percent);
  sediment_->txtDIn()->setReadOnly(percent);
  (percent ? sediment_->txtDIn() : sediment_->txtDper())->clear();
  presenter_.SedimentCleared(percent);
}

template <typename F>
void frmMain::ApplyReporting(F&& apply) {
  try {
    apply();
  } catch (const ArithmeticFault&) {
    // The result no longer belongs to the depth now shown, and none can be computed.
    ClearResult();
    ReportInputProblem();
  }
}

void frmMain::DperKeyPress(int& key) {
  // The clamps act on the text as it was before this key.
  if (ReadNumber(Utf8Text(sediment_->txtDper())) > kMaxPercent)
    sediment_->txtDper()->setText(QStringLiteral("90"));
  if (ReadNumber(Utf8Text(sediment_->txtDper())) < 0)
    sediment_->txtDper()->setText(QStringLiteral("0"));
  if (key != kEnterKey) return;
  sediment_->txtSediment()->setText(sediment_->txtDper()->text());
  ApplyReporting([&] { ApplySedimentPercent(key); });
}

void frmMain::DInKeyPress(int& key, bool fromCalculate) {
  std::string percent;
  try {
    ArrangeInputs();
    // At most 90 % of the tile: a 6-inch tile allows ' 5.4'.
    const std::string typed = Utf8Text(sediment_->txtDIn());
    const std::string clamped = ClampedInchText(typed, state_.TileDia);
    if (clamped != typed) sediment_->txtDIn()->setText(FromUtf8(clamped));
    if (key != kEnterKey) return;
    percent = InchPercentText(clamped, state_.TileDia);
  } catch (const ArithmeticFault&) {
    // Mostly no tile size typed yet: the division by a TileDia of 0. Nothing is applied, and
    // the Enter is taken by the box. Calculate says so in the notes instead of a dialog.
    if (key == kEnterKey) key = 0;
    if (fromCalculate) {
      SedimentInchFailed();
    } else {
      dialogs_.ShowMessage("Please input tile diameter in inch.", "", MessageIcon::Exclamation);
    }
    return;
  }
  sediment_->txtSediment()->setText(FromUtf8(percent));
  if (fromCalculate) {
    // The depth is good; a redraw fault now is one of the settings, reported as Calculate
    // reports it.
    ApplyReporting([&] { ApplySedimentPercent(key); });
    return;
  }
  try {
    ApplySedimentPercent(key);
  } catch (const ArithmeticFault&) {
    dialogs_.ShowMessage("Please input tile diameter in inch.", "", MessageIcon::Exclamation);
  }
}

void frmMain::CalculateClick() {
  // A depth typed and not applied is applied first, exactly as Enter in its box applies it;
  // the apply ends with the calculation, so it runs once.
  if (const std::optional<TypedSediment> typed = presenter_.PendingSediment(SedimentBoxesNow())) {
    int key = kEnterKey;
    if (typed->Inch) {
      DInKeyPress(key, true);
    } else {
      DperKeyPress(key);
    }
    return;
  }
  RunCalculate();
}

void frmMain::SliderMouseUp() {
  int s = sediment_->Slider1()->value();
  sediment_->txtSediment()->setText(FromUtf8(SignReservedText(s)));
  sediment_->txtDper()->setText(sediment_->txtSediment()->text());
  ApplyReporting([&] { DrawSediment(s); });
}

}  // namespace tilewise
