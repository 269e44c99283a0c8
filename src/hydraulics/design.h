// SPDX-License-Identifier: MIT
// The design settings (the user's choices, read afresh at every use) and the design state
// (the quantities of the last calculation or chart drawing).
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "hydraulics/names.h"

namespace tilewise {

// The choices made in the window. The window answers from its controls at each call; nothing
// may keep a copy across uses, so a change takes effect at the next use.
class DesignSettings {
 public:
  virtual ~DesignSettings() = default;
  virtual Material CurrentMaterial() const = 0;
  // Manning's n of the Other material as typed (read leniently).
  virtual std::string OtherNText() const = 0;
  virtual DrainageChoice CurrentDrainageChoice() const = 0;
  // The Other drainage coefficient in in/day as typed (read strictly).
  virtual std::string OtherCoefficientText() const = 0;
  // Sediment depth in percent of the inside diameter, as text (read leniently).
  virtual std::string SedimentPercentText() const = 0;
};

// A plain value that implements the settings, for tests and the command line. The defaults are
// the window's start settings: plastic tubing, 3/8 in/day, no sediment.
struct FixedSettings final : DesignSettings {
  Material Mat = Material::Plastic;
  std::string OtherN = "0.012";
  DrainageChoice Choice = DrainageChoice::ThreeEighths;
  std::string OtherCoefficient = "0.125";
  std::string SedimentPercent = "0";

  Material CurrentMaterial() const override { return Mat; }
  std::string OtherNText() const override { return OtherN; }
  DrainageChoice CurrentDrainageChoice() const override { return Choice; }
  std::string OtherCoefficientText() const override { return OtherCoefficient; }
  std::string SedimentPercentText() const override { return SedimentPercent; }
};

inline constexpr std::size_t kStandardTileCount = 14;

// The design quantities, single precision, owned by whoever runs calculations.
struct DesignState {
  float Pi = 0;         // set once at start-up (SinglePi()) before anything else
  float TileDia = 0;    // ft in most kinds; inch in the Tile Size kind and after ArrangeInputs
  float DrainArea = 0;  // ft²; acres after a Drainage Area result
  float Discharge = 0;  // cfs
  float Slope = 0;      // fraction; percent after a Slope result
  float DrainCoef = 0;  // in/day
  float Velocity = 0;   // ft/s
  // Chart y of each standard tile line at 0.05 % and at 10 %, written at every chart drawing.
  std::array<float, kStandardTileCount> TileLineLow{};
  std::array<float, kStandardTileCount> TileLineHigh{};
  bool SolutionFound = false;
};

}  // namespace tilewise
