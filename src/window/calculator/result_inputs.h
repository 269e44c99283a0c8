// SPDX-License-Identifier: MIT
// What a result in the result box was calculated from, as the window's controls held it, and
// what has changed since: the result stays in the box after a tab, combination, input or
// setting change, and it is out of date exactly when one of these differs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "hydraulics/design.h"

namespace tilewise {

struct ResultInputs {
  int Tab = 0;          // the tab the result belongs to
  int Combination = 0;  // the combination selected on that tab
  // The texts of that tab's first-row and second-row boxes.
  std::array<std::string, 2> Rows;
  Material Mat = Material::Plastic;
  std::string OtherN;  // compared only while the Other material is chosen
  DrainageChoice Choice = DrainageChoice::ThreeEighths;
  std::string OtherCoefficient;  // compared only while the Other coefficient is chosen
  std::string Sediment;          // the sediment percent text
};

// The kinds of change, in the order the notes name them.
enum class InputChange {
  Tab,          // another tab is shown
  Combination,  // the result's tab has another combination selected
  FirstRow,     // a box the combination reads was edited: the first row's
  SecondRow,    // ... or the second row's
  Material,
  RoughnessN,   // the Other material's n
  Coefficient,  // the drainage choice, or the Other coefficient's text
  Sediment,
};

// What differs between then (captured at the calculation) and now (the same controls now; its
// Tab is the tab now shown, its Combination and Rows those of then's tab), in the order above;
// empty while the result still matches its inputs. The rows count only while the combination
// is unchanged (a change of combination empties them anyway), the second only for a
// combination that has one.
std::vector<InputChange> ChangesSince(const ResultInputs& then, const ResultInputs& now);

}  // namespace tilewise
