// SPDX-License-Identifier: MIT
#include "hydraulics/names.h"

#include <array>
#include <cctype>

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

struct MaterialWords {
  Material M;
  const char* Key;
  const char* Name;
  const char* Caption;
};
constexpr std::array<MaterialWords, 4> kMaterialWords{{
    {Material::Plastic, "plastic", "plastic", "Plastic Tubing"},
    {Material::ClayConcrete, "clay", "clay or concrete", "Clay or Concrete Pipe"},
    {Material::SmoothWall, "smooth", "smooth wall", "Smooth Wall Pipe"},
    {Material::Other, "other", "other", "Other"},
}};
constexpr std::array<Material, 4> kMaterialOrder{Material::Plastic, Material::ClayConcrete,
                                                 Material::SmoothWall, Material::Other};

struct ChoiceWord {
  DrainageChoice C;
  const char* Name;
};
constexpr std::array<ChoiceWord, 5> kChoices{{
    {DrainageChoice::ThreeEighths, "3/8"},
    {DrainageChoice::OneHalf, "1/2"},
    {DrainageChoice::ThreeQuarters, "3/4"},
    {DrainageChoice::One, "1"},
    {DrainageChoice::Other, "other"},
}};

struct SoilWord {
  Soil S;
  const char* Name;
};
constexpr std::array<SoilWord, kSoilCount> kSoilWords{{
    {Soil::NotGiven, "not given"},
    {Soil::Sand, "sand"},
    {Soil::SandyLoam, "sandy loam"},
    {Soil::SiltLoam, "silt loam"},
    {Soil::Silt, "silt"},
    {Soil::SiltyClayLoam, "silty clay loam"},
    {Soil::ClayLoam, "clay loam"},
    {Soil::Clay, "clay"},
    {Soil::Gravel, "gravel"},
}};
constexpr auto kSoilOrder = [] {
  std::array<Soil, kSoilCount> s{};
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = kSoilWords[i].S;
  return s;
}();

const MaterialWords& WordsOf(Material m) {
  for (const MaterialWords& e : kMaterialWords)
    if (e.M == m) return e;
  return kMaterialWords.back();
}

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

std::span<const Material> Materials() { return kMaterialOrder; }

const char* MaterialKey(Material m) { return WordsOf(m).Key; }
const char* MaterialName(Material m) { return WordsOf(m).Name; }
const char* MaterialCaption(Material m) { return WordsOf(m).Caption; }

std::optional<Material> MaterialFromKey(std::string_view key) {
  for (const MaterialWords& e : kMaterialWords)
    if (key == e.Key) return e.M;
  return std::nullopt;
}

std::string MaterialKeyList(std::string_view separator, std::string_view last) {
  std::string out;
  for (std::size_t i = 0; i < kMaterialOrder.size(); ++i) {
    if (i > 0) out += i + 1 == kMaterialOrder.size() ? last : separator;
    out += MaterialKey(kMaterialOrder[i]);
  }
  return out;
}

std::optional<DrainageChoice> ChoiceFromName(std::string_view name) {
  for (const auto& e : kChoices)
    if (name == e.Name) return e.C;
  return std::nullopt;
}

std::span<const Soil> Soils() { return kSoilOrder; }

const char* SoilName(Soil soil) {
  for (const SoilWord& e : kSoilWords)
    if (e.S == soil) return e.Name;
  return kSoilWords.front().Name;
}

std::optional<Soil> SoilFromName(std::string_view name) {
  std::string n;
  for (char c : name) {
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    n += (l == '-' || l == '_') ? ' ' : l;
  }
  for (const SoilWord& e : kSoilWords)
    if (n == e.Name) return e.S;
  return std::nullopt;
}

const char* SeverityName(Severity severity) {
  return severity == Severity::Warning ? "warning" : "note";
}

const char* SeverityWord(Severity severity) {
  return severity == Severity::Warning ? "Warning" : "Note";
}

const char* SizeSourceName(SizeSource source) {
  switch (source) {
    case SizeSource::Slope:
      return "slope";
    case SizeSource::Upstream:
      return "upstream";
    case SizeSource::Pinned:
      return "pinned";
    case SizeSource::None:
      break;
  }
  return "none";
}

}  // namespace tilewise
