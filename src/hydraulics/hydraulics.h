// SPDX-License-Identifier: MIT
// Geometry and Manning flow of a circular tile whose bottom is filled by a level sediment layer,
// roughness by material, and the drainage coefficient with its area/discharge conversions.
// Lengths in ft, areas in ft², discharges in cfs, velocities in ft/s, slopes as fractions.
// Every routine raises ArithmeticFault on a fault and reports nothing itself.
#pragma once

#include "design.h"

namespace tilewise {

// The settings and state a routine reads; the state is written by some callers.
struct Design {
  const DesignSettings& Settings;
  DesignState& State;
};

// The section of a tile with the current sediment. Steps 1 to 4 fill S, Theta and A; the full
// section adds P and R.
struct Section {
  float S = 0;      // sediment depth, ft
  float Theta = 0;  // sediment half-angle, rad: 0 without sediment, π/2 half full
  float A = 0;      // flow area above the sediment, ft²
  double P = 0;     // wetted perimeter, ft
  float R = 0;      // hydraulic radius A / P, ft
};

inline constexpr double kManning = 1.486;
// 2 / 3 in double, the exponent of the hydraulic radius.
inline constexpr double kTwoThirds = 2.0 / 3.0;

// The angle whose cosine is x: atan(-x / √(1 - x²)) + 2·atan(1), or exactly 0 when x is 1.
// x = -1 divides by zero; |x| > 1 takes the root of a negative number.
double Arccos(double x);
// Flow area ((a - 2b) / 4)·a·sin θ + (pi - θ)·a² / 4, single. A 1 ft tile without sediment
// gives 0.78539819 (π/4 with the single pi).
float PipeArea(float a, float b, float theta, float pi);
// Wetted perimeter (pi - θ)·a + a·sin θ, double; b is not used.
double WP(float a, float b, float theta, float pi);

// Steps 1 to 4 of the section: S, Theta and A of a tile of diameter d ft with the current
// SedimentPercent. d = 0 is 0/0; 100 % sediment divides by zero in Arccos.
Section SiltedArea(float d, const Design& design);
// The whole section, with P and R. A 1 ft tile half full of sediment: A = 0.3926991,
// R = 0.1527539.
Section SiltedSection(float d, const Design& design);
// The same for a sediment depth already read (percent of the diameter) and the single pi.
Section SiltedSection(float d, double percent, float pi);

// Manning's formula for a section at a slope (fraction), in double. The discharge times n,
// S^0.5 · (R^(2/3) · (A · 1.486)): a 1 ft tile without sediment at 0.001 gives 0.0146465, and
// 0.8615618 cfs with n 0.017. The velocity S^0.5 · (R^(2/3) · (1.486 / n)): 1.0969745 ft/s there.
// A negative slope or radius faults in its power.
double ManningDischargeTimesN(const Section& s, float slope);
double ManningVelocity(const Section& s, float n, float slope);

// Slope (fraction) at which velocity vv flows with roughness nn and hydraulic radius rr:
// (vv·nn / (rr^(2/3)·1.486))².
float VToSlope(float vv, float nn, float rr);
// Drainage area in ft² that discharge qq (cfs) drains at drainCoef in/day; 1 cfs at 0.375 gives
// 2764800 ft². drainCoef = 0 divides by zero.
float QToArea(float qq, float drainCoef);
// Discharge in cfs from drainage area aa (ft²) at drainCoef in/day; one acre at 0.375 gives
// 0.0157552.
float AreaToQ(float aa, float drainCoef);
// The factor 10^-7 · 9.64506173: cfs of one in/day over one ft² (formed with the power function).
double DrainageFactor();

// The diameters in inch at which plastic's n steps up: up to and including 8 inch, up to and
// including 12 inch, and above.
inline constexpr float kPlasticSmoothUpTo = 8;
inline constexpr float kPlasticMiddleUpTo = 12;

// Manning's n for a tile of a inch with the current material: plastic 0.015 up to 8 inch,
// 0.017 up to 12, 0.02 above; clay or concrete 0.013; smooth wall 0.011; Other the leniently read
// n text, rounded to single.
float Roughness(float a, const DesignSettings& settings);
// The drainage coefficient in in/day of the current choice (0 when none is selected); the Other
// text is read strictly and may fault.
float DrainageCoeff(const DesignSettings& settings);

}  // namespace tilewise
