// SPDX-License-Identifier: MIT
#include "calculation/command_words.h"

#include "hydraulics/numbers.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tilewise {

namespace {

constexpr std::array<KindWord, kResultKindCount> kKinds{{
    {ResultKind::DrainageArea, "area"},
    {ResultKind::TileSize, "tile"},
    {ResultKind::Slope, "slope"},
    {ResultKind::DischargeRate, "discharge"},
    {ResultKind::Velocity, "velocity"},
}};

constexpr std::array<QuantityWord, kQuantityCount> kQuantities{{
    {Quantity::TileSize, "tile", "tile size, inch"},
    {Quantity::Slope, "slope", "slope, %"},
    {Quantity::Area, "area", "drainage area, acre"},
    {Quantity::Discharge, "discharge", "discharge rate, cfs"},
    {Quantity::Velocity, "velocity", "velocity, ft/s"},
}};

struct MaterialEntry {
  Material M;
  const char* Name;
};
constexpr std::array<MaterialEntry, 4> kMaterials{{
    {Material::Plastic, "plastic"},
    {Material::ClayConcrete, "clay"},
    {Material::SmoothWall, "smooth"},
    {Material::Other, "other"},
}};

struct ChoiceEntry {
  DrainageChoice C;
  const char* Name;
};
constexpr std::array<ChoiceEntry, 5> kChoices{{
    {DrainageChoice::ThreeEighths, "3/8"},
    {DrainageChoice::OneHalf, "1/2"},
    {DrainageChoice::ThreeQuarters, "3/4"},
    {DrainageChoice::One, "1"},
    {DrainageChoice::Other, "other"},
}};

}  // namespace

std::span<const KindWord> KindWords() { return kKinds; }
std::span<const QuantityWord> QuantityWords() { return kQuantities; }

const char* KindName(ResultKind kind) {
  for (const auto& k : kKinds)
    if (k.Kind == kind) return k.Name;
  return "?";
}

const char* QuantityName(Quantity q) {
  for (const auto& e : kQuantities)
    if (e.Q == q) return e.Name;
  return "?";
}

std::optional<ResultKind> KindFromName(std::string_view name) {
  for (const auto& k : kKinds)
    if (name == k.Name) return k.Kind;
  return std::nullopt;
}

std::optional<Quantity> QuantityFromName(std::string_view name) {
  for (const auto& e : kQuantities)
    if (name == e.Name) return e.Q;
  return std::nullopt;
}

std::string KindList() {
  std::string s;
  for (const auto& k : kKinds) s += (s.empty() ? "" : ", ") + std::string(k.Name);
  return s;
}

std::string QuantityList() {
  std::string s;
  for (const auto& q : kQuantities) s += (s.empty() ? "" : ", ") + std::string(q.Name);
  return s;
}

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

std::optional<Material> MaterialFromName(std::string_view name) {
  for (const auto& e : kMaterials)
    if (name == e.Name) return e.M;
  return std::nullopt;
}

std::optional<DrainageChoice> ChoiceFromName(std::string_view name) {
  for (const auto& e : kChoices)
    if (name == e.Name) return e.C;
  return std::nullopt;
}

std::optional<std::string> ApplySetting(std::string_view name, const std::string& value,
                                        FixedSettings& settings, bool* known,
                                        std::string (*quote)(std::string_view)) {
  *known = true;
  if (name == "material") {
    const auto m = MaterialFromName(value);
    if (!m) return "unknown material " + quote(value) + " (plastic, clay, smooth or other)";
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
