// SPDX-License-Identifier: MIT
// The words of every choice the program names outside its window, one spelling each: the result
// kinds and quantities, the materials, the drainage coefficients, the soils, the severities and
// codes of the checks, and where a main-line section's size comes from. The command line, batch
// files, the review, the main line, its files and the window all read them from here.
//
//   MaterialKey(Material::SmoothWall) -> "smooth"     MaterialName(...) -> "smooth wall"
//   SoilFromName("Sandy-Loam") -> Soil::SandyLoam     KindName(ResultKind::TileSize) -> "tile"
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tilewise {

// The result kinds, in the order of the window's tabs.
enum class ResultKind {
  DrainageArea = 0,
  TileSize = 1,
  Slope = 2,
  DischargeRate = 3,
  Velocity = 4
};
inline constexpr int kResultKindCount = 5;

// The quantities a user types.
enum class Quantity { TileSize, Slope, Area, Discharge, Velocity };
inline constexpr int kQuantityCount = 5;

enum class Material { Plastic, SmoothWall, ClayConcrete, Other };
enum class DrainageChoice { ThreeEighths, OneHalf, ThreeQuarters, One, Other, None };

// The soil texture the tile lies in; NotGiven when the designer has not said.
enum class Soil {
  NotGiven,
  Sand,
  SandyLoam,
  SiltLoam,
  Silt,
  SiltyClayLoam,
  ClayLoam,
  Clay,
  Gravel
};
inline constexpr int kSoilCount = 9;

enum class Severity { Note, Warning };

// Where a main-line section's size comes from.
enum class SizeSource {
  Slope,     // the size its own flow and slope call for
  Upstream,  // kept from the section above, which is larger
  Pinned,    // set by hand
  None,      // unsized
};

// The codes of the review's checks: stable, never changing with the wording.
inline constexpr const char* kVelocitySettles = "velocity-settles";
inline constexpr const char* kVelocitySilt = "velocity-silt";
inline constexpr const char* kVelocityHigh = "velocity-high";
inline constexpr const char* kLargerThan42 = "larger-than-42";
inline constexpr const char* kOffChart = "off-chart";
inline constexpr const char* kTwoSizesFit = "two-sizes-fit";
// A derived quantity that could not be computed (its arithmetic faulted); the rest still shows.
// The main line gives it, as a warning, to a section whose own arithmetic faulted (unsized).
inline constexpr const char* kNotComputed = "not-computed";

struct KindWord {
  ResultKind Kind;
  const char* Name;
};
struct QuantityWord {
  Quantity Q;
  const char* Name;
  const char* Unit;  // "tile size, inch"
};

// In the order of the window's tabs and rows.
std::span<const KindWord> KindWords();
std::span<const QuantityWord> QuantityWords();

// "area", "tile", "slope", "discharge", "velocity"; "?" for a value outside the enum.
const char* KindName(ResultKind kind);
// "tile", "slope", "area", "discharge", "velocity".
const char* QuantityName(Quantity q);
std::optional<ResultKind> KindFromName(std::string_view name);
std::optional<Quantity> QuantityFromName(std::string_view name);
// "area, tile, slope, discharge, velocity" and "tile, slope, area, discharge, velocity".
std::string KindList();
std::string QuantityList();

// The materials in the order the command line lists them: plastic, clay, smooth, other.
std::span<const Material> Materials();
// The material as the command line, batch files, design files and JSON name it: "plastic",
// "clay", "smooth", "other".
const char* MaterialKey(Material m);
std::optional<Material> MaterialFromKey(std::string_view key);
// The material in a sentence: "plastic", "clay or concrete", "smooth wall", "other".
const char* MaterialName(Material m);
// The name a material goes by in titles and reports: "Plastic Tubing", "Clay or Concrete
// Pipe", "Smooth Wall Pipe", "Other".
const char* MaterialCaption(Material m);
// The keys joined: MaterialKeyList("|", "|") -> "plastic|clay|smooth|other",
// MaterialKeyList(", ", " or ") -> "plastic, clay, smooth or other".
std::string MaterialKeyList(std::string_view separator, std::string_view last);

// The drainage-coefficient choices as the command line names them: "3/8", "1/2", "3/4", "1",
// "other"; None has no word.
std::optional<DrainageChoice> ChoiceFromName(std::string_view name);

// Every soil, NotGiven first, in the order a choice lists them.
std::span<const Soil> Soils();
// "not given", "sand", "sandy loam", "silt loam", "silt", "silty clay loam", "clay loam",
// "clay", "gravel".
const char* SoilName(Soil soil);
// The soil of a name as SoilName writes it; a blank may also be written '-' or '_', and case
// does not matter ("Sandy-Loam" is SandyLoam). Nothing for an unknown name.
std::optional<Soil> SoilFromName(std::string_view name);

// "note", "warning".
const char* SeverityName(Severity severity);
// The severity as a report words it: "Note", "Warning".
const char* SeverityWord(Severity severity);

// "slope", "upstream", "pinned", "none".
const char* SizeSourceName(SizeSource source);

}  // namespace tilewise
