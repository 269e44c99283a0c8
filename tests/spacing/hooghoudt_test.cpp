// SPDX-License-Identifier: MIT
// Hooghoudt's equation: rate for a spacing, spacing for a rate, and the solver over many inputs.
#include "spacing/hooghoudt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "spacing/equivalent_depth.h"

namespace {

using namespace tilewise::spacing;

// The three forms of Hooghoudt's equation as Ali (2011), Practices of Irrigation and On-farm
// Water Management, vol. 2, ch. 9, writes them: the full equation (9.15) S^2 = 8 kb de h / q +
// 4 ka h^2 / q; drains on the impervious layer (9.16), de = 0, S^2 = 4 ka h^2 / q; and the
// flow below the drains alone (9.17), S^2 = 8 kb de h / q. Each row's spacing is that
// arithmetic done by hand, in m and m/day, with the equivalent depth given.
struct GivenDepthCase {
  const char* Name;
  double Ka, Kb, H, De, Q;
  double Spacing;  // by hand
};

const GivenDepthCase kGivenDepth[] = {
    // 8*0.8*2*0.8/0.007 + 4*0.8*0.64/0.007 = 1462.857 + 292.571 = 1755.43
    {"full equation, Ka = Kb", 0.8, 0.8, 0.8, 2.0, 0.007, 41.8978},
    // 8*1.2*1.5*0.6/0.005 + 4*0.3*0.36/0.005 = 1728 + 86.4 = 1814.4
    {"full equation, layered soil", 0.3, 1.2, 0.6, 1.5, 0.005, 42.5958},
    // 4*0.5*0.7^2/0.004 = 245: drains on the impervious layer
    {"drains on the impermeable layer", 0.5, 0.5, 0.7, 0.0, 0.004, 15.6525},
    // Ka tiny: the below-drains form, 8*2*3*0.5/0.002 = 12000
    {"flow below the drains only", 1e-12, 2.0, 0.5, 3.0, 0.002, 109.5445},
};

TEST(Hooghoudt, GivenEquivalentDepthSolvesInClosedForm) {
  for (const auto& c : kGivenDepth) {
    Profile p;
    p.KAbove = c.Ka;
    p.KBelow = c.Kb;
    p.Head = c.H;
    p.GivenEquivalentDepth = c.De;
    const SpacingSolution s = SpacingForRate(p, c.Q);
    EXPECT_NEAR(s.Spacing, c.Spacing, 1e-4) << c.Name;
    EXPECT_EQ(s.EquivalentDepth, c.De) << c.Name;
    EXPECT_EQ(s.Evaluations, 0) << c.Name;
    EXPECT_NEAR(RateForSpacing(p, s.Spacing), c.Q, 1e-12 * c.Q) << c.Name;
  }
}

// Ali (2011), Example 9.7: recharge 3 mm/d, ka = 0.04 m/d above 2 m and kb = 0.042 m/d below,
// impervious layer 8 m down, drains of 0.1 m radius at 2.0 m, water table kept 1.2 m below the
// surface (h = 0.8 m, D = 6 m). At the spacing found, D/L is large enough that the example's
// own deep-layer form de = pi S / (8 ln(S / (pi r0))) holds within the first series term,
// and the spacing satisfies Hooghoudt's equation with it.
TEST(Hooghoudt, ExampleNinePointSeven) {
  Profile p;
  p.KAbove = 0.04;
  p.KBelow = 0.042;
  p.Head = 0.8;
  p.BarrierGap = 6.0;
  p.Radius = 0.1;
  const SpacingSolution s = SpacingForRate(p, 0.003);
  const double pi = 3.14159265358979;
  const double deep = pi * s.Spacing / (8 * std::log(s.Spacing / (pi * 0.1)));
  EXPECT_NEAR(s.EquivalentDepth, deep, 0.01 * deep);
  const double byDeepForm = std::sqrt((8 * 0.042 * deep * 0.8 + 4 * 0.04 * 0.64) / 0.003);
  EXPECT_NEAR(s.Spacing, byDeepForm, 0.005 * byDeepForm);
}

TEST(Hooghoudt, DrainsOnTheLayerNeedNoSearch) {
  Profile p;
  p.KAbove = p.KBelow = 0.5;
  p.Head = 0.7;
  p.BarrierGap = 0;
  p.Radius = 0.05;
  const SpacingSolution s = SpacingForRate(p, 0.004);
  EXPECT_NEAR(s.Spacing, 2 * 0.7 * std::sqrt(0.5 / 0.004), 1e-12);
  EXPECT_EQ(s.EquivalentDepth, 0);
}

// A profile drawn from the ranges a designer meets and well beyond them (K over seven decades,
// layers from a centimetre to 100 m, rates from 0.01 to 1000 mm/day in m/day).
struct RandomProfile {
  Profile P;
  double Q = 0;
};

RandomProfile Draw(std::mt19937_64& rng) {
  const auto logUniform = [&](double lo, double hi) {
    std::uniform_real_distribution<double> u(std::log(lo), std::log(hi));
    return std::exp(u(rng));
  };
  RandomProfile r;
  r.P.KAbove = logUniform(1e-4, 1e3);
  r.P.KBelow = logUniform(1e-4, 1e3);
  r.P.Radius = logUniform(1e-3, 0.5);
  r.P.BarrierGap =
      std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? 0 : r.P.Radius * logUniform(1.0001, 1e4);
  r.P.Head = logUniform(0.01, 3);
  r.Q = logUniform(1e-5, 1);
  return r;
}

TEST(Hooghoudt, RoundTripGivesBackTheRate) {
  std::mt19937_64 rng(20261225);
  for (int i = 0; i < 2000; ++i) {
    const RandomProfile r = Draw(rng);
    const SpacingSolution s = SpacingForRate(r.P, r.Q);
    ASSERT_TRUE(std::isfinite(s.Spacing)) << i;
    EXPECT_NEAR(RateForSpacing(r.P, s.Spacing), r.Q, 1e-9 * r.Q)
        << "case " << i << ": Ka " << r.P.KAbove << " Kb " << r.P.KBelow << " h " << r.P.Head
        << " D " << r.P.BarrierGap << " r " << r.P.Radius << " q " << r.Q;
  }
}

// Over 10,000 random profiles the solver always gives a finite, positive spacing within its
// bracket in a bounded number of steps, and a larger rate never a wider spacing.
TEST(Hooghoudt, SolverIsFiniteBoundedAndMonotone) {
  std::mt19937_64 rng(7);
  int mostEvaluations = 0;
  for (int i = 0; i < 10000; ++i) {
    const RandomProfile r = Draw(rng);
    const SpacingSolution s = SpacingForRate(r.P, r.Q);
    const SpacingSolution wetter = SpacingForRate(r.P, r.Q * 1.01);
    ASSERT_TRUE(std::isfinite(s.Spacing) && s.Spacing > 0) << i;
    const double lo = std::sqrt(4 * r.P.KAbove * r.P.Head * r.P.Head / r.Q);
    const double hi = std::sqrt(
        (8 * r.P.KBelow * r.P.BarrierGap * r.P.Head + 4 * r.P.KAbove * r.P.Head * r.P.Head) / r.Q);
    EXPECT_GE(s.Spacing, lo * (1 - 1e-12)) << i;
    EXPECT_LE(s.Spacing, hi * (1 + 1e-12)) << i;
    EXPECT_LE(wetter.Spacing, s.Spacing) << i;
    EXPECT_LE(s.EquivalentDepth, r.P.BarrierGap) << i;
    mostEvaluations = std::max(mostEvaluations, s.Evaluations);
  }
  EXPECT_LE(mostEvaluations, 60);
}

}  // namespace
