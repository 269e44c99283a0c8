// SPDX-License-Identifier: MIT
// The notes strip below the form, and what the window knows about the result in txtResult:
// what it was calculated from, whether it still matches (else it turns grey and the notes say
// what changed), and after a failed calculation which input could not be used.
#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include "window/calculator/frm_main.h"
#include "window/calculator/notes_strip.h"
#include "window/common/palette.h"
#include "window/common/qt_text.h"
#include "window/calculator/review_lines.h"

namespace tilewise {

namespace {

// The result's colour while it no longer matches its inputs.
const QColor kStaleGray{128, 128, 128};

QString ProblemText(InputProblem p) {
  switch (p) {
    case InputProblem::Empty:
      return QStringLiteral("is empty");
    case InputProblem::Unreadable:
      return QStringLiteral("is not a number");
    case InputProblem::Zero:
      return QStringLiteral("is zero");
    case InputProblem::Negative:
      return QStringLiteral("is negative");
    case InputProblem::TooLarge:
      return QStringLiteral("is too large");
  }
  return QString();
}

QString InputName(const InputFault& fault) {
  switch (fault.Where) {
    case FaultyInput::OtherN:
      return QStringLiteral("Manning's n of the Other material");
    case FaultyInput::OtherCoefficient:
      return QStringLiteral("The Other drainage coefficient");
    case FaultyInput::Box:
    case FaultyInput::SedimentInch:
      break;
  }
  return QString::fromLatin1(QuantityCaption(fault.What));
}

QString FaultLine(const std::optional<InputFault>& fault) {
  if (!fault) return QStringLiteral("Please check your input data: these values give no result.");
  if (fault->Where == FaultyInput::SedimentInch) {
    if (fault->Box < 0)
      return QStringLiteral(
          "Please check your input data: the sediment depth in inch needs a tile size, and "
          "this input combination has none; enter the depth in %.");
    return QStringLiteral(
               "Please check your input data: the sediment depth in inch needs the tile size, "
               "and %1 %2.")
        .arg(InputName(*fault), ProblemText(fault->Problem));
  }
  return QStringLiteral("Please check your input data: %1 %2.")
      .arg(InputName(*fault), ProblemText(fault->Problem));
}

// "Tile Size (inch) was edited", "the material changed", ...
QString ChangeText(InputChange change, const ResultInputs& then) {
  const InputCombination* combination = FindCombination(then.Combination);
  switch (change) {
    case InputChange::Tab:
      return QStringLiteral("it is the %1 of another tab")
          .arg(QString::fromStdString(ResultCaption(static_cast<ResultKind>(then.Tab))));
    case InputChange::Combination:
      return QStringLiteral("the input combination changed");
    case InputChange::FirstRow:
      return QStringLiteral("%1 was edited")
          .arg(QString::fromLatin1(QuantityCaption(combination->First)));
    case InputChange::SecondRow:
      return QStringLiteral("%1 was edited")
          .arg(QString::fromLatin1(QuantityCaption(combination->Second)));
    case InputChange::Material:
      return QStringLiteral("the material changed");
    case InputChange::RoughnessN:
      return QStringLiteral("Manning's n changed");
    case InputChange::Coefficient:
      return QStringLiteral("the drainage coefficient changed");
    case InputChange::Sediment:
      return QStringLiteral("the sediment depth changed");
  }
  return QString();
}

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
  resultTip_ = txtResult->toolTip();

  // Every control a result depends on: a change may make the shown result out of date.
  auto update = [this] { UpdateNotes(); };
  connect(sstResults, &QTabWidget::currentChanged, this, update);
  for (QButtonGroup* group : optDInputGroup) connect(group, &QButtonGroup::idToggled, this, update);
  for (QLineEdit* box : txtInValue) connect(box, &QLineEdit::textChanged, this, update);
  for (QRadioButton* option : {optPlastic, optClayConcrete, optSmoothW, optOtherM, optDC3_8,
                               optDC1_2, optDC3_4, optDC_1, optOthers})
    connect(option, &QRadioButton::toggled, this, update);
  for (QLineEdit* box : {txtOthersN, txtOthers, txtSediment, txtDper, txtDIn})
    connect(box, &QLineEdit::textChanged, this, update);
}

ResultInputs frmMain::CaptureInputs(int tab) const {
  ResultInputs in;
  in.Tab = sstResults->currentIndex();
  in.Combination = SelectedCombination(tab);
  const auto kind = static_cast<ResultKind>(tab);
  in.Rows = {Utf8Text(txtInValue[FirstRowBox(kind)]), Utf8Text(txtInValue[SecondRowBox(kind)])};
  in.Mat = CurrentMaterial();
  in.OtherN = OtherNText();
  in.Choice = CurrentDrainageChoice();
  in.OtherCoefficient = OtherCoefficientText();
  in.Sediment = SedimentPercentText();
  return in;
}

void frmMain::ResultShown(const CalculationRequest& request, CalculationOutcome outcome) {
  failedSinceShown_ = false;
  lastFailed_ = false;
  lastFault_.reset();
  noTileFound_ = outcome.Text->empty();
  if (noTileFound_) {
    // The search gave up: the box is empty, there is no result to review.
    shown_.reset();
    UpdateNotes();
    return;
  }
  FixedSettings settings;
  settings.Mat = CurrentMaterial();
  settings.OtherN = OtherNText();
  settings.Choice = CurrentDrainageChoice();
  settings.OtherCoefficient = OtherCoefficientText();
  settings.SedimentPercent = SedimentPercentText();
  ResultInputs inputs = CaptureInputs(static_cast<int>(request.Kind));
  inputs.Tab = static_cast<int>(request.Kind);
  shown_ = ShownResult{std::move(inputs), std::move(settings), std::move(outcome)};
  UpdateNotes();
}

void frmMain::CalculationFailed(const CalculationRequest& request) {
  lastFailed_ = true;
  noTileFound_ = false;
  lastFault_ = FindInputFault(request, *this);
  if (shown_) failedSinceShown_ = true;
  UpdateNotes();
  if (lastFault_) {
    if (QWidget* box = FaultyControl(*lastFault_)) {
      box->setFocus(Qt::OtherFocusReason);
      if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->selectAll();
    }
  }
}

void frmMain::SedimentInchFailed() {
  // No calculation ran: the result shown stays, greyed by the depth typed and not applied.
  InputFault fault;
  fault.Where = FaultyInput::SedimentInch;
  fault.Box = TileSizeBox();
  if (fault.Box >= 0) {
    fault.What = Quantity::TileSize;
    fault.Problem =
        LenientProblem(Utf8Text(txtInValue[fault.Box])).value_or(InputProblem::TooLarge);
  }
  lastFailed_ = true;
  noTileFound_ = false;
  failedOutcome_.reset();
  lastFault_ = fault;
  UpdateNotes();
  if (QWidget* box = FaultyControl(fault)) {
    box->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->selectAll();
  }
}

QWidget* frmMain::FaultyControl(const InputFault& fault) const {
  switch (fault.Where) {
    case FaultyInput::Box:
      return txtInValue[fault.Box];
    case FaultyInput::SedimentInch:
      return fault.Box >= 0 ? static_cast<QWidget*>(txtInValue[fault.Box]) : txtDIn;
    case FaultyInput::OtherN:
      return txtOthersN;
    case FaultyInput::OtherCoefficient:
      return txtOthers;
  }
  return nullptr;
}

void frmMain::ClearResult() {
  txtResult->clear();
  shown_.reset();
  failedSinceShown_ = false;
  lastFailed_ = false;
  lastFault_.reset();
  noTileFound_ = false;
  UpdateNotes();
}

bool frmMain::ResultCurrent() const {
  return shown_ && !failedSinceShown_ && !PendingSediment() &&
         ChangesSince(shown_->Inputs, CaptureInputs(shown_->Inputs.Tab)).empty();
}

void frmMain::UpdateNotes() {
  // Connected before the strip exists: the start-up builds the controls first.
  if (!fraNotes) return;
  std::vector<NoteLine> lines;
  bool stale = false;
  if (const std::optional<TypedSediment> typed = PendingSediment()) {
    // What the box shows is not what the result, the chart and the pipe were drawn with.
    stale = shown_.has_value();
    lines.push_back(
        {NoteKind::Status,
         QStringLiteral("Sediment %1 %2 typed, not applied: press Enter")
             .arg(FromUtf8(typed->Text), typed->Inch ? QStringLiteral("in") : QStringLiteral("%")),
         QString(), false});
  }
  if (shown_) {
    const std::vector<InputChange> changes =
        ChangesSince(shown_->Inputs, CaptureInputs(shown_->Inputs.Tab));
    if (failedSinceShown_ || !changes.empty()) {
      stale = true;
      QStringList what;
      if (failedSinceShown_) what << QStringLiteral("a later calculation failed");
      for (InputChange change : changes) what << ChangeText(change, shown_->Inputs);
      lines.push_back(
          {NoteKind::Status,
           QStringLiteral("Out of date: %1. Press Calculate.").arg(what.join(QStringLiteral(", "))),
           QString(), false});
    }
  }
  if (lastFailed_) lines.push_back({NoteKind::Status, FaultLine(lastFault_), QString(), false});
  if (noTileFound_)
    lines.push_back({NoteKind::Status,
                     QStringLiteral("No tile size was found for these values: the search gave up."),
                     QString(), false});
  if (shown_) {
    // The review of the result, as it was calculated, with the soil chosen now.
    const Review review = ReviewOutcome(shown_->Outcome, shown_->Settings, fraNotes->CurrentSoil());
    std::vector<NoteLine> reviewed = ReviewLines(review);
    if (auto more = MoreDigitsLine(shown_->Outcome)) reviewed.insert(reviewed.begin() + 1, *more);
    for (NoteLine& line : reviewed) {
      line.Dimmed = stale;
      lines.push_back(std::move(line));
    }
  }
  SetTextColor(txtResult, QPalette::Text, stale ? kStaleGray : kCaptionBlue);
  // Said in words too, for whoever cannot tell the grey.
  txtResult->setToolTip(stale ? QStringLiteral("Out of date: press Calculate") : resultTip_);
  fraNotes->ShowLines(std::move(lines));
}

QString frmMain::ReviewText() const { return fraNotes->PlainText(); }

}  // namespace tilewise
