// SPDX-License-Identifier: MIT
// Hooghoudt's steady-state equation for parallel drains, in any one consistent set of units
// (lengths in one unit, conductivities and rates in that unit per the same time):
//
//   q L^2 = 8 Kb d h + 4 Ka h^2
//
// q the drainage rate, L the spacing, Ka and Kb the conductivity above and below drain level,
// h the height of the water table above drain level midway, d the equivalent depth. With
// Ka = Kb = 0.8 m/day, d = 2 m, h = 0.8 m and q = 0.007 m/day: L^2 = 1463 + 293, L = 41.9 m.
#pragma once

#include <optional>

namespace tilewise::spacing {

// The soil and drains of one design, in consistent units; every field as checked by the caller
// (Ka, Kb, r > 0, D >= 0, h > 0).
struct Profile {
  double KAbove = 0;      // Ka
  double KBelow = 0;      // Kb
  double Head = 0;        // h
  double BarrierGap = 0;  // D, from the drains down to the impermeable layer
  double Radius = 0;      // r, the drains' effective radius
  // An equivalent depth given outright: then d does not follow L, and D and r are not used.
  std::optional<double> GivenEquivalentDepth;
};

// d at spacing L: the given one, or the equivalent depth of L, D and r.
double ProfileEquivalentDepth(const Profile& p, double L);

// q for spacing L > 0 at head h.
double RateForSpacing(const Profile& p, double L);
// The same with the water table at height head above the drains (the intensity: head the
// drain depth).
double RateForSpacingAtHead(const Profile& p, double L, double head);

struct SpacingSolution {
  double Spacing = 0;
  double EquivalentDepth = 0;
  int Evaluations = 0;  // how many equivalent depths the search computed
};

// L for rate q > 0. With a given equivalent depth the equation solves directly. Otherwise d
// follows L, and L lies between sqrt(4 Ka h^2 / q) (d = 0) and sqrt((8 Kb D h + 4 Ka h^2) / q)
// (d = D), where q L^2 - 8 Kb d h - 4 Ka h^2 changes sign; the root is found by Brent's method
// inside that bracket, searched in ln L so that a bracket of many decades closes as fast as a
// narrow one, to about 1e-13 of L. Always converges.
SpacingSolution SpacingForRate(const Profile& p, double q);

}  // namespace tilewise::spacing
