// SPDX-License-Identifier: MIT
#include "calculation/command_words.h"

#include <algorithm>
#include <array>
#include <vector>

#include "hydraulics/numbers.h"

namespace tilewise {

std::string OfferedSets(ResultKind kind) {
  std::vector<std::string> sets;
  for (const auto& c : InputCombinations()) {
    if (c.Kind != kind) continue;
    std::string s = QuantityName(c.First);
    if (c.HasSecond) s += std::string("+") + QuantityName(c.Second);
    sets.push_back(s);
  }
  std::string out;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (i > 0) out += (i + 1 == sets.size()) ? " or " : ", ";
    out += sets[i];
  }
  return out;
}

const InputCombination* MatchCombination(ResultKind kind,
                                         const std::array<bool, kQuantityCount>& given) {
  const auto has = [&](Quantity q) { return given[static_cast<std::size_t>(q)]; };
  const auto count = std::count(given.begin(), given.end(), true);
  for (const auto& c : InputCombinations()) {
    if (c.Kind != kind) continue;
    const long n = c.HasSecond ? 2 : 1;
    if (count == n && has(c.First) && (!c.HasSecond || has(c.Second))) return &c;
  }
  return nullptr;
}

CalculationRequest RequestFor(const InputCombination& c, std::string first, std::string second) {
  CalculationRequest r;
  r.Kind = c.Kind;
  r.Combination = c.Index;
  r.InValue[static_cast<std::size_t>(FirstRowBox(c.Kind))] = std::move(first);
  if (c.HasSecond) r.InValue[static_cast<std::size_t>(SecondRowBox(c.Kind))] = std::move(second);
  return r;
}

std::variant<CalculationRequest, std::string> RequestFor(ResultKind kind,
                                                         std::span<const GivenQuantity> given) {
  std::array<bool, kQuantityCount> has{};
  std::array<const std::string*, kQuantityCount> text{};
  std::string got;
  for (const GivenQuantity& g : given) {
    has[static_cast<std::size_t>(g.Q)] = true;
    text[static_cast<std::size_t>(g.Q)] = &g.Text;
    got += (got.empty() ? "" : "+") + std::string(QuantityName(g.Q));
  }
  const InputCombination* match = MatchCombination(kind, has);
  if (!match) {
    return std::string(KindName(kind)) + " takes " + OfferedSets(kind) +
           (got.empty() ? std::string(", none given") : ", not " + got);
  }
  const std::string* second =
      match->HasSecond ? text[static_cast<std::size_t>(match->Second)] : nullptr;
  return RequestFor(*match, *text[static_cast<std::size_t>(match->First)],
                    second ? *second : std::string());
}

std::optional<std::string> ApplySetting(std::string_view name, const std::string& value,
                                        FixedSettings& settings, bool* known,
                                        std::string (*quote)(std::string_view)) {
  *known = true;
  if (name == "material") {
    const auto m = MaterialFromKey(value);
    if (!m) return "unknown material " + quote(value) + " (" + MaterialKeyList(", ", " or ") + ")";
    settings.Mat = *m;
  } else if (name == "n") {
    settings.OtherN = value;
  } else if (name == "dc") {
    if (const auto c = ChoiceFromName(value)) {
      settings.Choice = *c;
    } else if (IsWhollyNumber(value)) {
      // A number is the Other coefficient with that text: "0.5" is "other" with "0.5".
      settings.Choice = DrainageChoice::Other;
      settings.OtherCoefficient = value;
    } else {
      return "unknown drainage coefficient " + quote(value) +
             " (3/8, 1/2, 3/4, 1, other or a number in in/day)";
    }
  } else if (name == "dc-value") {
    settings.OtherCoefficient = value;
  } else if (name == "sediment") {
    settings.SedimentPercent = value;
  } else {
    *known = false;
  }
  return std::nullopt;
}

}  // namespace tilewise
