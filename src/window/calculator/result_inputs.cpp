// SPDX-License-Identifier: MIT
#include "window/calculator/result_inputs.h"

#include "calculation/calculation.h"

namespace tilewise {

std::vector<InputChange> ChangesSince(const ResultInputs& then, const ResultInputs& now) {
  std::vector<InputChange> changes;
  if (now.Tab != then.Tab) changes.push_back(InputChange::Tab);
  if (now.Combination != then.Combination) {
    changes.push_back(InputChange::Combination);
  } else {
    const InputCombination* combination = FindCombination(then.Combination);
    if (now.Rows[0] != then.Rows[0]) changes.push_back(InputChange::FirstRow);
    if (combination && combination->HasSecond && now.Rows[1] != then.Rows[1])
      changes.push_back(InputChange::SecondRow);
  }
  if (now.Mat != then.Mat) {
    changes.push_back(InputChange::Material);
  } else if (now.Mat == Material::Other && now.OtherN != then.OtherN) {
    changes.push_back(InputChange::RoughnessN);
  }
  if (now.Choice != then.Choice ||
      (now.Choice == DrainageChoice::Other && now.OtherCoefficient != then.OtherCoefficient))
    changes.push_back(InputChange::Coefficient);
  if (now.Sediment != then.Sediment) changes.push_back(InputChange::Sediment);
  return changes;
}

}  // namespace tilewise
