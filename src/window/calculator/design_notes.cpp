// SPDX-License-Identifier: MIT
// The notes strip below the form, and how the window shows what its presenter decides about
// the result in txtResult: its colour and tool tip, the notes' lines, and after a failed
// calculation the cursor in the input that could not be used.
#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "window/calculator/frm_main.h"
#include "window/calculator/notes_strip.h"
#include "window/calculator/panels.h"
#include "window/common/palette.h"
#include "window/common/qt_text.h"

namespace tilewise {

namespace {

// The result's colour while it no longer matches its inputs.
const QColor kStaleGray{128, 128, 128};

}  // namespace

void frmMain::BuildNotesStrip() {
  // Inset as the chart and the right column are inset in the form.
  auto* inset = new QWidget(centralWidget());
  inset->setObjectName(QStringLiteral("notesArea"));
  auto* margins = new QVBoxLayout(inset);
  margins->setContentsMargins(6, 0, 8, 6);
  fraNotes = new NotesStrip(inset);
  fraNotes->setFixedHeight(kNotesStripHeight);
  margins->addWidget(fraNotes);
  lowerArea_->addWidget(inset);
  fraNotes->OnSoilChanged = [this] { UpdateNotes(); };
  resultTip_ = result_->txtResult()->toolTip();

  // Every control a result depends on: a change may make the shown result out of date.
  auto update = [this] { UpdateNotes(); };
  connect(inputs_->sstResults(), &QTabWidget::currentChanged, this, update);
  // The tab pages connect their own controls as they are built.
  for (QRadioButton* option :
       {materials_->optPlastic(), materials_->optClayConcrete(), materials_->optSmoothW(),
        materials_->optOtherM(), drainage_->optDC3_8(), drainage_->optDC1_2(),
        drainage_->optDC3_4(), drainage_->optDC_1(), drainage_->optOthers()})
    connect(option, &QRadioButton::toggled, this, update);
  for (QLineEdit* box : {materials_->txtOthersN(), drainage_->txtOthers(), sediment_->txtSediment(),
                         sediment_->txtDper(), sediment_->txtDIn()})
    connect(box, &QLineEdit::textChanged, this, update);
}

SedimentBoxes frmMain::SedimentBoxesNow() const { return sediment_->Boxes(); }

void frmMain::ShowCalculated(const CalculationRequest& request, CalculationOutcome outcome) {
  const bool failed = outcome.Faulted();
  presenter_.Calculated(request, std::move(outcome));
  UpdateNotes();
  if (failed) FocusFault();
}

void frmMain::SedimentInchFailed() {
  presenter_.SedimentInchFailed();
  UpdateNotes();
  FocusFault();
}

void frmMain::FocusFault() {
  const std::optional<InputFault>& fault = presenter_.Fault();
  if (!fault) return;
  if (QWidget* box = FaultyControl(*fault)) {
    box->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->selectAll();
  }
}

QWidget* frmMain::FaultyControl(const InputFault& fault) const {
  switch (fault.Where) {
    case FaultyInput::Box:
      return inputs_->txtInValue(fault.Box);
    case FaultyInput::SedimentInch:
      return fault.Box >= 0 ? static_cast<QWidget*>(inputs_->txtInValue(fault.Box))
                            : sediment_->txtDIn();
    case FaultyInput::OtherN:
      return materials_->txtOthersN();
    case FaultyInput::OtherCoefficient:
      return drainage_->txtOthers();
  }
  return nullptr;
}

void frmMain::ClearResult() {
  result_->txtResult()->clear();
  presenter_.ResultCleared();
  UpdateNotes();
}

bool frmMain::ResultCurrent() const { return presenter_.ResultCurrent(SedimentBoxesNow()); }

void frmMain::UpdateNotes() {
  // Connected before the strip exists: the start-up builds the controls first.
  if (!fraNotes) return;
  const SedimentBoxes boxes = SedimentBoxesNow();
  std::vector<NoteLine> lines;
  for (const NoteText& line : presenter_.Notes(boxes, fraNotes->CurrentSoil()))
    lines.push_back({line.Kind, FromUtf8(line.Text), FromUtf8(line.ToolTip), line.Dimmed});
  const bool stale = presenter_.Stale(boxes);
  SetTextColor(result_->txtResult(), QPalette::Text, stale ? kStaleGray : kCaptionBlue);
  // Said in words too, for whoever cannot tell the grey.
  result_->txtResult()->setToolTip(stale ? QStringLiteral("Out of date: press Calculate")
                                         : resultTip_);
  fraNotes->ShowLines(std::move(lines));
}

QString frmMain::ReviewText() const { return fraNotes->PlainText(); }

}  // namespace tilewise
