// SPDX-License-Identifier: MIT
// The materials frame (fraKind) and the drainage-coefficient frame (Frame1). Every choice, and
// Enter in either "Other" box, redraws the chart; the window title names the material and
// the hidden lblDC holds the drainage-coefficient line the chart prints.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "window/calculator/frm_main.h"
#include "window/calculator/panels.h"
#include "window/common/palette.h"
#include "window/common/qt_text.h"
#include "window/common/surface_view.h"
#include "window/common/twips.h"

namespace tilewise {

void frmMain::BuildMaterialsPanel() {
  materials_ = std::make_unique<MaterialsPanel>(form_);
  materials_->txtOthersN()->installEventFilter(this);

  connect(materials_->optPlastic(), &QRadioButton::toggled, this, [this](bool on) {
    if (on) FixedMaterialClick(MaterialCaption(Material::Plastic));
  });
  connect(materials_->optClayConcrete(), &QRadioButton::toggled, this, [this](bool on) {
    if (on) FixedMaterialClick(MaterialCaption(Material::ClayConcrete));
  });
  connect(materials_->optSmoothW(), &QRadioButton::toggled, this, [this](bool on) {
    if (on) FixedMaterialClick(MaterialCaption(Material::SmoothWall));
  });
  // Clicking "Other" asks for n every time, also when it is already selected.
  connect(materials_->optOtherM(), &QRadioButton::clicked, this, [this] { OtherMaterialClick(); });
}

void frmMain::BuildDrainagePanel() {
  drainage_ = std::make_unique<DrainagePanel>(form_);
  drainage_->txtOthers()->installEventFilter(this);

  for (QRadioButton* fixed : drainage_->FixedOptions()) {
    connect(fixed, &QRadioButton::toggled, this, [this](bool on) {
      if (on) FixedCoefficientClick();
    });
  }
  connect(drainage_->optOthers(), &QRadioButton::clicked, this,
          [this] { OtherCoefficientClick(); });
  connect(drainage_->txtOthers(), &QLineEdit::textChanged, this, [this] { OthersChange(); });
}

void frmMain::FixedMaterialClick(const char* caption) {
  materials_->txtOthersN()->hide();
  RedrawChartReporting();
  SetMaterialTitle(QString::fromLatin1(caption));
}

void frmMain::OtherMaterialClick() {
  // The proposal is always the default n, whatever the box held before.
  materials_->txtOthersN()->setText(
      dialogs_.InputBox(QStringLiteral("Please Input Manning's Roughness of the Pipe."),
                        QStringLiteral("Manning's Roughness"), QStringLiteral("0.012")));
  materials_->txtOthersN()->show();
  // Only the exactly empty answer (a cancel) falls back; a blank stays as typed.
  if (materials_->txtOthersN()->text().isEmpty())
    materials_->txtOthersN()->setText(QStringLiteral("0.012"));
  RedrawChartReporting();
  SetMaterialTitle(QStringLiteral("User Defined Tubing"));
}

void frmMain::FixedCoefficientClick() {
  drainage_->txtOthers()->hide();
  picPlottingArea->lblDC()->setText(FromUtf8(DrainageCoefficientLine(*this)));
  RedrawChartReporting();
}

void frmMain::OtherCoefficientClick() {
  drainage_->txtOthers()->setText(
      dialogs_.InputBox(QStringLiteral("Please Input the Required Drainage Coefficient"),
                        QStringLiteral("Drainage Coefficient"), QStringLiteral("0.125")));
  drainage_->txtOthers()->show();
  if (drainage_->txtOthers()->text().isEmpty())
    drainage_->txtOthers()->setText(QStringLiteral("0.125"));
  OthersChange();
  RedrawChartReporting();
}

void frmMain::SetMaterialTitle(const QString& caption) {
  // The title string itself names the program; the dialogs keep their own titles.
  setWindowTitle(caption + QStringLiteral(" \u2014 Tilewise"));
}

void frmMain::OthersChange() {
  // The chart shows the new line only at its next redraw.
  picPlottingArea->lblDC()->setText(QStringLiteral("Drainage Coefficient: ") +
                                    drainage_->txtOthers()->text() + QStringLiteral(" in/day"));
}

}  // namespace tilewise
