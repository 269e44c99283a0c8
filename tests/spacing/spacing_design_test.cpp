// SPDX-License-Identifier: MIT
// A design as a designer states it: units, the checks of the intensity, and every refusal.
#include "spacing/spacing_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace tilewise::spacing;

// K 0.5 in/hr = 1 ft/day, drains at 4 ft, barrier at 10 ft, r 0.6 in, water table 1 ft down.
SpacingInputs UsField() {
  SpacingInputs in;
  in.UnitSystem = Units::Us;
  in.KAbove = 0.5;
  in.DrainDepth = 4;
  in.BarrierDepth = 10;
  in.Radius = 0.6;
  in.WaterTable = 1;
  in.Rate = 0.375;
  return in;
}

// The same field in SI: 0.3048 m/day, 1.2192 m, 3.048 m, 0.01524 m, 0.3048 m, 9.525 mm/day.
SpacingInputs SiField() {
  SpacingInputs in;
  in.UnitSystem = Units::Si;
  in.KAbove = 0.3048;
  in.DrainDepth = 4 * 0.3048;
  in.BarrierDepth = 10 * 0.3048;
  in.Radius = 0.6 * 0.0254;
  in.WaterTable = 0.3048;
  in.Rate = 9.525;
  return in;
}

SpacingResult Designed(const SpacingInputs& in) {
  auto r = DesignSpacing(in);
  if (const auto* refusal = std::get_if<Refusal>(&r))
    ADD_FAILURE() << "refused: " << refusal->Code << ": " << refusal->Sentence;
  return std::get_if<SpacingResult>(&r) ? std::get<SpacingResult>(r) : SpacingResult{};
}

TEST(SpacingDesign, SameFieldInBothUnitSystems) {
  const SpacingResult us = Designed(UsField());
  const SpacingResult si = Designed(SiField());
  EXPECT_NEAR(si.Spacing, us.Spacing * 0.3048, 1e-9 * si.Spacing);
  EXPECT_NEAR(si.EquivalentDepth, us.EquivalentDepth * 0.3048, 1e-9);
  EXPECT_NEAR(si.Intensity, us.Intensity * 25.4, 1e-9 * si.Intensity);
  EXPECT_NEAR(si.Rate, 9.525, 1e-12);
  EXPECT_NEAR(us.ShareBelow + us.ShareAbove, 1, 1e-15);
  EXPECT_NEAR(si.ShareBelow, us.ShareBelow, 1e-12);
}

// By hand in ft and ft/day: K = 1, h = 3, q = 0.03125, D = 6, r = 0.05; the spacing found
// satisfies q L^2 = 8 d h + 4 h^2 with its own d, the intensity is the rate with h = 4.
TEST(SpacingDesign, ResultIsHooghoudtsInTheInputsUnits) {
  const SpacingResult r = Designed(UsField());
  EXPECT_TRUE(r.SolvedForSpacing);
  EXPECT_NEAR(r.Head, 3, 1e-15);
  EXPECT_NEAR(r.BarrierGap, 6, 1e-15);
  const double L = r.Spacing, d = r.EquivalentDepth;
  EXPECT_NEAR(0.375 / 12 * L * L, 8 * 1 * d * 3 + 4 * 1 * 9, 1e-9 * L * L);
  EXPECT_NEAR(r.Intensity / 12 * L * L, 8 * 1 * d * 4 + 4 * 1 * 16, 1e-9 * L * L);
  EXPECT_NEAR(r.ShareBelow, 24 * d / (24 * d + 36), 1e-12);
  EXPECT_TRUE(r.Checks.empty());  // a rate given: the spacing is designed for it
}

TEST(SpacingDesign, RateForASpacingRoundTrips) {
  const SpacingResult forward = Designed(UsField());
  SpacingInputs back = UsField();
  back.Rate.reset();
  back.Spacing = forward.Spacing;
  const SpacingResult r = Designed(back);
  EXPECT_FALSE(r.SolvedForSpacing);
  EXPECT_NEAR(r.Rate, 0.375, 1e-9 * 0.375);
  EXPECT_NEAR(r.EquivalentDepth, forward.EquivalentDepth, 1e-12);
}

// The checks of a given spacing against the coefficient the tile is sized for.
struct CheckCase {
  const char* Name;
  double Spacing;  // ft
  std::optional<double> Coefficient;
  const char* Code;  // "" for none
  Severity Level;
};

TEST(SpacingDesign, ChecksCompareTheIntensityWithTheCoefficient) {
  const SpacingResult at = [] {
    SpacingInputs in = UsField();
    in.Rate.reset();
    in.Spacing = 60;
    return Designed(in);
  }();
  const CheckCase cases[] = {
      {"wide spacing: intensity below 3/8", 200, std::nullopt, "intensity-below-coefficient",
       Severity::Warning},
      {"close spacing: the tile limits", 30, std::nullopt, "coefficient-below-intensity",
       Severity::Note},
      {"coefficient set to the intensity exactly", 60, at.Intensity, "", Severity::Note},
      {"a larger coefficient than the soil gives", 60, at.Intensity * 1.5,
       "intensity-below-coefficient", Severity::Warning},
  };
  for (const auto& c : cases) {
    SpacingInputs in = UsField();
    in.Rate.reset();
    in.Spacing = c.Spacing;
    in.Coefficient = c.Coefficient;
    const SpacingResult r = Designed(in);
    if (std::string(c.Code).empty()) {
      EXPECT_TRUE(r.Checks.empty()) << c.Name;
      continue;
    }
    ASSERT_EQ(r.Checks.size(), 1u) << c.Name;
    EXPECT_EQ(r.Checks[0].Code, c.Code) << c.Name;
    EXPECT_EQ(r.Checks[0].Level, c.Level) << c.Name;
    EXPECT_NE(r.Checks[0].Sentence.find("in/day"), std::string::npos) << c.Name;
  }
}

TEST(SpacingDesign, DefaultCoefficientIsTheCalculatorsThreeEighths) {
  EXPECT_EQ(DefaultCoefficient(Units::Us), 0.375);
  EXPECT_NEAR(DefaultCoefficient(Units::Si), 9.525, 1e-12);
}

TEST(SpacingDesign, GivenEquivalentDepthNeedsNoRadius) {
  SpacingInputs in = UsField();
  in.BarrierDepth.reset();
  in.Radius.reset();
  in.EquivalentDepth = 3;
  const SpacingResult r = Designed(in);
  EXPECT_EQ(r.EquivalentDepth, 3);
  EXPECT_NEAR(r.Spacing, std::sqrt((8 * 3 * 3 + 4 * 9) / (0.375 / 12)), 1e-9);
}

TEST(SpacingDesign, DrainsOnTheBarrierDrainOnlyAbove) {
  SpacingInputs in = UsField();
  in.BarrierDepth = 4;
  const SpacingResult r = Designed(in);
  EXPECT_EQ(r.EquivalentDepth, 0);
  EXPECT_EQ(r.ShareBelow, 0);
  EXPECT_NEAR(r.Spacing, 2 * 3 * std::sqrt(1 / (0.375 / 12)), 1e-9);
}

struct RefusalCase {
  const char* Name;
  void (*Edit)(SpacingInputs&);
  Field About;
  const char* Code;
};

const RefusalCase kRefusals[] = {
    {"K of 0", [](SpacingInputs& in) { in.KAbove = 0; }, Field::KAbove, "not-positive"},
    {"K below negative", [](SpacingInputs& in) { in.KBelow = -1; }, Field::KBelow, "not-positive"},
    {"K not a number",
     [](SpacingInputs& in) { in.KAbove = std::numeric_limits<double>::quiet_NaN(); }, Field::KAbove,
     "not-finite"},
    {"rate infinite", [](SpacingInputs& in) { in.Rate = HUGE_VAL; }, Field::Rate, "not-finite"},
    {"drain at the surface", [](SpacingInputs& in) { in.DrainDepth = 0; }, Field::DrainDepth,
     "not-positive"},
    {"drain below the barrier", [](SpacingInputs& in) { in.BarrierDepth = 3.9; },
     Field::BarrierDepth, "drain-below-barrier"},
    {"both barrier and equivalent depth", [](SpacingInputs& in) { in.EquivalentDepth = 2; },
     Field::Method, "barrier-or-equivalent-depth"},
    {"neither barrier nor equivalent depth", [](SpacingInputs& in) { in.BarrierDepth.reset(); },
     Field::Method, "barrier-or-equivalent-depth"},
    {"negative equivalent depth",
     [](SpacingInputs& in) {
       in.BarrierDepth.reset();
       in.EquivalentDepth = -0.1;
     },
     Field::EquivalentDepth, "negative"},
    {"barrier without a radius", [](SpacingInputs& in) { in.Radius.reset(); }, Field::Radius,
     "missing"},
    {"radius of 0", [](SpacingInputs& in) { in.Radius = 0; }, Field::Radius, "not-positive"},
    {"radius as deep as the drains", [](SpacingInputs& in) { in.Radius = 48; }, Field::Radius,
     "radius-not-below-drain-depth"},
    {"radius reaching the barrier",
     [](SpacingInputs& in) {
       in.BarrierDepth = 4.5;
       in.Radius = 6;
     },
     Field::Radius, "radius-not-below-barrier-gap"},
    {"water table below the drains", [](SpacingInputs& in) { in.WaterTable = 4.5; },
     Field::WaterTable, "below-drains"},
    {"water table at the drains", [](SpacingInputs& in) { in.WaterTable = 4; }, Field::WaterTable,
     "at-drains"},
    {"water table above the ground", [](SpacingInputs& in) { in.WaterTable = -0.5; },
     Field::WaterTable, "above-surface"},
    {"both water table and head", [](SpacingInputs& in) { in.Head = 1; }, Field::Method,
     "water-table-or-head"},
    {"head of 0",
     [](SpacingInputs& in) {
       in.WaterTable.reset();
       in.Head = 0;
     },
     Field::Head, "not-positive"},
    {"head above the ground",
     [](SpacingInputs& in) {
       in.WaterTable.reset();
       in.Head = 5;
     },
     Field::Head, "above-surface"},
    {"neither rate nor spacing", [](SpacingInputs& in) { in.Rate.reset(); }, Field::Method,
     "rate-or-spacing"},
    {"both rate and spacing", [](SpacingInputs& in) { in.Spacing = 50; }, Field::Method,
     "rate-or-spacing"},
    {"rate of 0", [](SpacingInputs& in) { in.Rate = 0; }, Field::Rate, "not-positive"},
    {"spacing narrower than the drains",
     [](SpacingInputs& in) {
       in.Rate.reset();
       in.Spacing = 0.09;
     },
     Field::Spacing, "drains-touch"},
    {"coefficient of 0", [](SpacingInputs& in) { in.Coefficient = 0; }, Field::Coefficient,
     "not-positive"},
};

TEST(SpacingDesign, RefusesEachBadInputByName) {
  for (const auto& c : kRefusals) {
    SpacingInputs in = UsField();
    c.Edit(in);
    const auto r = DesignSpacing(in);
    const auto* refusal = std::get_if<Refusal>(&r);
    ASSERT_NE(refusal, nullptr) << c.Name;
    EXPECT_EQ(refusal->About, c.About) << c.Name;
    EXPECT_EQ(refusal->Code, c.Code) << c.Name;
    EXPECT_FALSE(refusal->Sentence.empty()) << c.Name;
  }
}

// 10,000 designs drawn over and past every input's range, bad values included: each is a
// finite result or a named refusal, never a NaN or an infinity.
TEST(SpacingDesign, RandomInputsGiveAFiniteResultOrANamedRefusal) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> u(0, 1);
  const auto wild = [&](double lo, double hi) {
    const double pick = u(rng);
    if (pick < 0.02) return 0.0;
    if (pick < 0.04) return -lo;
    if (pick < 0.05) return std::numeric_limits<double>::infinity();
    if (pick < 0.06) return 1e300;
    return std::exp(std::log(lo) + u(rng) * (std::log(hi) - std::log(lo)));
  };
  int designed = 0;
  for (int i = 0; i < 10000; ++i) {
    SpacingInputs in;
    in.UnitSystem = u(rng) < 0.5 ? Units::Us : Units::Si;
    in.KAbove = wild(1e-4, 1e3);
    if (u(rng) < 0.5) in.KBelow = wild(1e-4, 1e3);
    in.DrainDepth = wild(0.1, 20);
    if (u(rng) < 0.8) {
      in.BarrierDepth = in.DrainDepth + wild(1e-3, 100);
      in.Radius = wild(1e-3, 2);
    } else {
      in.EquivalentDepth = wild(1e-3, 50);
    }
    if (u(rng) < 0.5)
      in.WaterTable = in.DrainDepth * u(rng);
    else
      in.Head = wild(1e-3, 20);
    if (u(rng) < 0.5)
      in.Rate = wild(1e-3, 100);
    else
      in.Spacing = wild(0.1, 5000);
    const auto r = DesignSpacing(in);
    if (const auto* refusal = std::get_if<Refusal>(&r)) {
      EXPECT_FALSE(refusal->Code.empty()) << i;
      continue;
    }
    const auto& s = std::get<SpacingResult>(r);
    ++designed;
    for (double v : {s.Spacing, s.Rate, s.EquivalentDepth, s.Intensity, s.ShareAbove, s.ShareBelow})
      ASSERT_TRUE(std::isfinite(v)) << i;
    EXPECT_GT(s.Spacing, 0) << i;
    EXPECT_GE(s.Intensity, s.Rate * (1 - 1e-12)) << i;  // the water table at the surface
  }
  EXPECT_GT(designed, 2000);
}

TEST(SpacingDesign, UnitNames) {
  EXPECT_EQ(NamesOf(Units::Us).Conductivity, "in/hr");
  EXPECT_EQ(NamesOf(Units::Si).Rate, "mm/day");
  EXPECT_EQ(UnitsFromName("si"), Units::Si);
  EXPECT_EQ(UnitsFromName("SI"), std::nullopt);
}

}  // namespace
