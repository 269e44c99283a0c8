// SPDX-License-Identifier: MIT
#include "app/cli/review_output.h"

#include "review/review_json.h"

namespace tilewise::cli {

Review ReviewOfRun(const CliOptions& options, const Outcome& outcome) {
  if (outcome.Calculation)
    return ReviewOutcome(*outcome.Calculation, options.Settings, options.SoilChoice);
  CalculationOutcome none;
  if (options.Request) {
    none.Kind = options.Request->Kind;
    none.Combination = options.Request->Combination;
  }
  return ReviewOutcome(none, options.Settings, options.SoilChoice);
}

std::string ReviewMembers(const Outcome& outcome, const Review& review) {
  const bool hasValue = outcome.Calculation && outcome.Calculation->Value;
  std::string m = ",\"value\":" + (hasValue ? JsonNumber(*outcome.Calculation->Value) : "null");
  m += ",\"unit\":" + JsonString(ResultUnit(review.Kind));
  m += ",\"settings\":" + SettingsJson(review);
  m += ",\"review\":" + ReviewJson(review);
  return m;
}

}  // namespace tilewise::cli
