// SPDX-License-Identifier: MIT
// What the drain spacing window needs of an open drainage system to set the spacing of the
// laterals selected in it. The system window implements it; the spacing window only asks how
// many laterals are selected and hands over one spacing for all of them.
#pragma once

namespace tilewise {

class LateralSpacingTarget {
 public:
  virtual ~LateralSpacingTarget() = default;
  // The system's name as its title shows it ("North field.tilewise-system.json").
  virtual const char* TargetName() const = 0;
  // How many laterals are selected now.
  virtual int SelectedLateralCount() const = 0;
  // Sets spacing_ft of every selected lateral to spacingFt as one undoable edit.
  virtual void SetSelectedLateralSpacing(double spacingFt) = 0;
};

}  // namespace tilewise
