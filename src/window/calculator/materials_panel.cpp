// SPDX-License-Identifier: MIT
// The materials frame (fraKind) and the drainage-coefficient frame (Frame1). Every choice, and
// Enter in either "Other" box, redraws the chart; the window title names the material and
// the hidden lblDC holds the drainage-coefficient line the chart prints.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "window/calculator/frm_main.h"
#include "window/common/palette.h"
#include "window/common/qt_text.h"
#include "window/common/surface_view.h"
#include "window/common/twips.h"

namespace tilewise {

namespace {

const QString kEnterTip = QStringLiteral("Please press \"Enter Key\".");

QRadioButton* OptionButton(QGroupBox* frame, const char* name, const char* caption, int left,
                           int top, int width) {
  auto* button = new QRadioButton(QString::fromLatin1(caption), frame);
  button->setObjectName(QString::fromLatin1(name));
  PlaceTwips(button, left, top, width, 255);
  return button;
}

QLineEdit* OtherBox(QGroupBox* frame, const char* name, const char* text, int left, int top,
                    int width) {
  auto* box = new QLineEdit(QString::fromLatin1(text), frame);
  box->setObjectName(QString::fromLatin1(name));
  box->setAlignment(Qt::AlignCenter);
  box->setToolTip(kEnterTip);
  SetTextColor(box, QPalette::Text, kCaptionBlue);
  PlaceTwips(box, left, top, width, 285);
  box->hide();
  return box;
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption) {
  auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
  frame->setObjectName(QString::fromLatin1(name));
  SetTextColor(frame, QPalette::WindowText, kCaptionBlue);
  return frame;
}

}  // namespace

void frmMain::BuildMaterialsPanel() {
  fraKind = Frame(form_, "fraKind", "Materials");
  PlaceTwips(fraKind, 7560, 150, 4815, 975);
  optPlastic = OptionButton(fraKind, "optPlastic", "Plastic tubing", 120, 240, 2200);
  optClayConcrete =
      OptionButton(fraKind, "optClayConcrete", "Clay or concrete tile", 2400, 240, 2300);
  optSmoothW = OptionButton(fraKind, "optSmoothW", "Smooth Wall", 150, 600, 2170);
  optOtherM = OptionButton(fraKind, "optOtherM", "Other", 2400, 600, 840);
  txtOthersN = OtherBox(fraKind, "txtOthersN", "0.012", 3240, 600, 825);
  txtOthersN->setAccessibleName(QStringLiteral("Manning's n of the other material"));
  optPlastic->setChecked(true);
  txtOthersN->installEventFilter(this);

  connect(optPlastic, &QRadioButton::toggled, this, [this](bool on) {
    if (on) FixedMaterialClick(MaterialCaption(Material::Plastic));
  });
  connect(optClayConcrete, &QRadioButton::toggled, this, [this](bool on) {
    if (on) FixedMaterialClick(MaterialCaption(Material::ClayConcrete));
  });
  connect(optSmoothW, &QRadioButton::toggled, this, [this](bool on) {
    if (on) FixedMaterialClick(MaterialCaption(Material::SmoothWall));
  });
  // Clicking "Other" asks for n every time, also when it is already selected.
  connect(optOtherM, &QRadioButton::clicked, this, [this] { OtherMaterialClick(); });
}

void frmMain::BuildDrainagePanel() {
  Frame1 = Frame(form_, "Frame1", "Drainage Coefficient");
  PlaceTwips(Frame1, 7560, 1320, 4815, 1095);
  optDC3_8 = OptionButton(Frame1, "optDC3_8", "3/8 (in/day)", 120, 360, 1740);
  optDC1_2 = OptionButton(Frame1, "optDC1_2", "1/2 (in/day)", 1920, 360, 1380);
  optDC3_4 = OptionButton(Frame1, "optDC3_4", "3/4 (in/day)", 3360, 360, 1380);
  optDC_1 = OptionButton(Frame1, "optDC_1", "1 (in/day)", 120, 720, 1740);
  optOthers = OptionButton(Frame1, "optOthers", "Other (in/day)", 1920, 720, 1650);
  txtOthers = OtherBox(Frame1, "txtOthers", "0.125", 3600, 720, 1092);
  txtOthers->setAccessibleName(QStringLiteral("Other drainage coefficient (in/day)"));
  optDC3_8->setChecked(true);
  txtOthers->installEventFilter(this);

  for (QRadioButton* fixed : {optDC3_8, optDC1_2, optDC3_4, optDC_1}) {
    connect(fixed, &QRadioButton::toggled, this, [this](bool on) {
      if (on) FixedCoefficientClick();
    });
  }
  connect(optOthers, &QRadioButton::clicked, this, [this] { OtherCoefficientClick(); });
  connect(txtOthers, &QLineEdit::textChanged, this, [this] { OthersChange(); });
}

void frmMain::FixedMaterialClick(const char* caption) {
  txtOthersN->hide();
  RedrawChartReporting();
  SetMaterialTitle(QString::fromLatin1(caption));
}

void frmMain::OtherMaterialClick() {
  // The proposal is always the default n, whatever the box held before.
  txtOthersN->setText(
      dialogs_.InputBox(QStringLiteral("Please Input Manning's Roughness of the Pipe."),
                        QStringLiteral("Manning's Roughness"), QStringLiteral("0.012")));
  txtOthersN->show();
  // Only the exactly empty answer (a cancel) falls back; a blank stays as typed.
  if (txtOthersN->text().isEmpty()) txtOthersN->setText(QStringLiteral("0.012"));
  RedrawChartReporting();
  SetMaterialTitle(QStringLiteral("User Defined Tubing"));
}

void frmMain::FixedCoefficientClick() {
  txtOthers->hide();
  picPlottingArea->lblDC()->setText(FromUtf8(DrainageCoefficientLine(*this)));
  RedrawChartReporting();
}

void frmMain::OtherCoefficientClick() {
  txtOthers->setText(
      dialogs_.InputBox(QStringLiteral("Please Input the Required Drainage Coefficient"),
                        QStringLiteral("Drainage Coefficient"), QStringLiteral("0.125")));
  txtOthers->show();
  if (txtOthers->text().isEmpty()) txtOthers->setText(QStringLiteral("0.125"));
  OthersChange();
  RedrawChartReporting();
}

void frmMain::SetMaterialTitle(const QString& caption) {
  // The title string itself names the program; the dialogs keep their own titles.
  setWindowTitle(caption + QStringLiteral(" \u2014 Tilewise"));
}

void frmMain::OthersChange() {
  // The chart shows the new line only at its next redraw.
  picPlottingArea->lblDC()->setText(QStringLiteral("Drainage Coefficient: ") + txtOthers->text() +
                                    QStringLiteral(" in/day"));
}

}  // namespace tilewise
