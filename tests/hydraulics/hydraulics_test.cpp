// SPDX-License-Identifier: MIT
// The silted section, Manning's slope form, roughness and the drainage coefficient.
#include "hydraulics/hydraulics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise {
namespace {

class SectionTest : public ::testing::Test {
 protected:
  SectionTest() { state.Pi = SinglePi(); }
  FixedSettings settings;
  DesignState state;
  Design design{settings, state};
};

FaultKind KindOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const ArithmeticFault& f) {
    return f.Kind();
  }
  ADD_FAILURE() << "no fault";
  return FaultKind::ConversionFailed;
}

TEST(Arccos, KnownAngles) {
  EXPECT_EQ(Arccos(1), 0.0);  // exactly, not atan of 1/0
  EXPECT_NEAR(Arccos(0), std::numbers::pi / 2, 1e-15);
  EXPECT_NEAR(Arccos(0.5), std::numbers::pi / 3, 1e-15);
  EXPECT_NEAR(Arccos(-0.8), 2.4980915447965089, 1e-15);
  EXPECT_NEAR(Arccos(-0.999999), std::numbers::pi, 2e-3);
}

TEST(Arccos, OutsideTheCosineRangeFaults) {
  EXPECT_EQ(KindOf([] { Arccos(-1); }), FaultKind::DivisionByZero);
  EXPECT_EQ(KindOf([] { Arccos(1.5); }), FaultKind::NegativeRoot);
  EXPECT_EQ(KindOf([] { Arccos(-1.0000001); }), FaultKind::NegativeRoot);
}

struct SectionCase {
  const char* Name;
  const char* Sediment;
  float S, Theta, A;
  double P;
  float R;
  double Tolerance;  // relative, for the values given to 7 or 8 digits
};

class SiltedSections : public SectionTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SiltedSections, OneFootTile) {
  const SectionCase& c = GetParam();
  settings.SedimentPercent = c.Sediment;
  const Section s = SiltedSection(1, design);
  EXPECT_NEAR(s.S, c.S, c.S * c.Tolerance);
  EXPECT_NEAR(s.Theta, c.Theta, c.Theta * c.Tolerance);
  EXPECT_NEAR(s.A, c.A, c.A * c.Tolerance);
  EXPECT_NEAR(s.P, c.P, c.P * c.Tolerance);
  EXPECT_NEAR(s.R, c.R, c.R * c.Tolerance);
  // Steps 1 to 4 alone give the same sediment, angle and area.
  const Section area = SiltedArea(1, design);
  EXPECT_EQ(area.S, s.S);
  EXPECT_EQ(area.Theta, s.Theta);
  EXPECT_EQ(area.A, s.A);
}

INSTANTIATE_TEST_SUITE_P(
    All, SiltedSections,
    ::testing::Values(SectionCase{"NoSediment", "0", 0, 0, 0.78539819f, 3.14159274, 0.25f, 1e-8},
                      SectionCase{"HalfFull", "50", 0.5f, 1.5707963f, 0.3926991f, 2.5707963,
                                  0.1527539f, 2e-7},
                      SectionCase{"NinetyPercent", "90", 0.9f, 2.4980915f, 0.0408753f, 1.2435013,
                                  0.0328711f, 2e-6},
                      SectionCase{"SedimentReadLeniently", "50 %", 0.5f, 1.5707963f, 0.3926991f,
                                  2.5707963, 0.1527539f, 2e-7}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SectionTest, FullTileUsesTheSinglePi) {
  const Section s = SiltedSection(1, design);
  EXPECT_EQ(s.Theta, 0.0f);
  EXPECT_EQ(s.A, SinglePi() / 4);
  EXPECT_EQ(s.P, static_cast<double>(SinglePi()));  // not the double pi
  EXPECT_EQ(s.R, 0.25f);
  // A tile of another size scales with the square and the radius with the diameter.
  const Section big = SiltedSection(2, design);
  EXPECT_EQ(big.A, SinglePi());
  EXPECT_EQ(big.R, 0.5f);
}

TEST_F(SectionTest, ImpossibleSectionsFault) {
  EXPECT_EQ(KindOf([&] { SiltedSection(0, design); }), FaultKind::InvalidOperation);
  settings.SedimentPercent = "100";
  EXPECT_EQ(KindOf([&] { SiltedSection(1, design); }), FaultKind::DivisionByZero);
  settings.SedimentPercent = "101";
  EXPECT_EQ(KindOf([&] { SiltedSection(1, design); }), FaultKind::NegativeRoot);
  settings.SedimentPercent = "-1";
  EXPECT_EQ(KindOf([&] { SiltedSection(1, design); }), FaultKind::NegativeRoot);
  settings.SedimentPercent = "1e400";  // saturates, and the sediment depth overflows
  EXPECT_EQ(KindOf([&] { SiltedSection(1, design); }), FaultKind::Overflow);
}

TEST_F(SectionTest, NegativeDiameterGivesANegativeRadius) {
  // A search estimate that turned negative: the radius is negative, so its 2/3 power faults
  // later, in the caller.
  const Section s = SiltedSection(-0.5f, design);
  EXPECT_LT(s.R, 0);
}

TEST_F(SectionTest, SedimentIsReadAtEveryUse) {
  const Section none = SiltedSection(1, design);
  settings.SedimentPercent = "50";
  const Section half = SiltedSection(1, design);
  EXPECT_NE(none.A, half.A);
}

TEST(PipeGeometry, AreaAndPerimeterFormulas) {
  const float pi = SinglePi();
  // Half full: the chord term is zero and the sector is half the circle.
  EXPECT_FLOAT_EQ(PipeArea(1, 0.5f, pi / 2, pi), pi / 4 / 2);
  EXPECT_DOUBLE_EQ(WP(1, 0.5f, pi / 2, pi), pi / 2.0 + std::sin(static_cast<double>(pi / 2)));
  // The sediment depth does not enter the perimeter.
  EXPECT_EQ(WP(1, 0.1f, 0.3f, pi), WP(1, 0.9f, 0.3f, pi));
}

TEST(ManningSlope, VelocityToSlope) {
  EXPECT_NEAR(VToSlope(1.0969745f, 0.017f, 0.25f), 0.001f, 1e-9);
  EXPECT_EQ(VToSlope(1, 0, 0.25f), 0.0f);  // a roughness of 0 gives slope 0, no fault
  EXPECT_EQ(KindOf([] { VToSlope(1, 0.017f, 0); }), FaultKind::DivisionByZero);
  EXPECT_EQ(KindOf([] { VToSlope(1, 0.017f, -0.25f); }), FaultKind::NegativePower);
}

TEST(DrainageConversions, AreaAndDischarge) {
  EXPECT_NEAR(AreaToQ(43560, 0.375f), 0.0157552f, 5e-8);
  EXPECT_EQ(QToArea(1, 0.375f), 2764800.0f);
  EXPECT_NEAR(QToArea(1, 0.375f) / 43560, 63.47, 0.005);
  EXPECT_NEAR(AreaToQ(10 * 43560, 0.5f), 0.2100694f, 5e-8);
  EXPECT_EQ(QToArea(AreaToQ(43560, 0.375f), 0.375f), 43560.0f);
  EXPECT_EQ(KindOf([] { QToArea(1, 0); }), FaultKind::DivisionByZero);
  EXPECT_EQ(AreaToQ(43560, 0), 0.0f);
}

TEST(DrainageConversions, FactorIsOneInchPerDayOverOneSquareFoot) {
  EXPECT_EQ(DrainageFactor(), 1e-7 * 9.64506173);
  EXPECT_NEAR(DrainageFactor(), 1.0 / (12 * 86400), 1e-15);
}

struct RoughnessCase {
  const char* Name;
  Material Mat;
  const char* OtherN;
  float Inch;
  float N;
};

class RoughnessByMaterial : public ::testing::TestWithParam<RoughnessCase> {};

TEST_P(RoughnessByMaterial, GivesManningsN) {
  const RoughnessCase& c = GetParam();
  FixedSettings settings;
  settings.Mat = c.Mat;
  settings.OtherN = c.OtherN;
  EXPECT_EQ(Roughness(c.Inch, settings), c.N);
}

INSTANTIATE_TEST_SUITE_P(
    All, RoughnessByMaterial,
    ::testing::Values(RoughnessCase{"PlasticSmall", Material::Plastic, "", 3, 0.015f},
                      RoughnessCase{"PlasticAtEightInch", Material::Plastic, "", 8, 0.015f},
                      RoughnessCase{"PlasticJustAboveEight", Material::Plastic, "", 8.01f, 0.017f},
                      RoughnessCase{"PlasticAtTwelveInch", Material::Plastic, "", 12, 0.017f},
                      RoughnessCase{"PlasticJustAboveTwelve", Material::Plastic, "", 12.01f, 0.02f},
                      RoughnessCase{"PlasticLarge", Material::Plastic, "", 42, 0.02f},
                      RoughnessCase{"ClayOrConcrete", Material::ClayConcrete, "", 30, 0.013f},
                      RoughnessCase{"SmoothWall", Material::SmoothWall, "", 4, 0.011f},
                      RoughnessCase{"OtherTyped", Material::Other, "0.012", 12, 0.012f},
                      RoughnessCase{"OtherReadLeniently", Material::Other, " 0.0 2 x", 12, 0.02f},
                      RoughnessCase{"OtherNotANumber", Material::Other, "abc", 12, 0.0f},
                      RoughnessCase{"OtherOnlyForOther", Material::SmoothWall, "abc", 12, 0.011f}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RoughnessByMaterial, OtherBeyondSingleRangeFaults) {
  FixedSettings settings;
  settings.Mat = Material::Other;
  settings.OtherN = "1e39";
  EXPECT_EQ(KindOf([&] { Roughness(12, settings); }), FaultKind::Overflow);
}

TEST(DrainageCoefficient, ByChoice) {
  FixedSettings settings;
  const std::pair<DrainageChoice, float> rows[] = {{DrainageChoice::ThreeEighths, 0.375f},
                                                   {DrainageChoice::OneHalf, 0.5f},
                                                   {DrainageChoice::ThreeQuarters, 0.75f},
                                                   {DrainageChoice::One, 1.0f},
                                                   {DrainageChoice::None, 0.0f}};
  for (const auto& [choice, dc] : rows) {
    settings.Choice = choice;
    EXPECT_EQ(DrainageCoeff(settings), dc);
  }
  settings.Choice = DrainageChoice::Other;
  EXPECT_EQ(DrainageCoeff(settings), 0.125f);  // the start text
  settings.OtherCoefficient = "0.25";
  EXPECT_EQ(DrainageCoeff(settings), 0.25f);
}

TEST(DrainageCoefficient, OtherTextIsReadStrictly) {
  FixedSettings settings;
  settings.Choice = DrainageChoice::Other;
  for (const char* text : {"abc", "", "0.25 in"}) {
    settings.OtherCoefficient = text;
    EXPECT_EQ(KindOf([&] { DrainageCoeff(settings); }), FaultKind::ConversionFailed) << text;
  }
  settings.OtherCoefficient = "1e40";
  EXPECT_EQ(KindOf([&] { DrainageCoeff(settings); }), FaultKind::Overflow);
  // The Other text is not read for the fixed choices.
  settings.Choice = DrainageChoice::OneHalf;
  settings.OtherCoefficient = "abc";
  EXPECT_EQ(DrainageCoeff(settings), 0.5f);
}

}  // namespace
}  // namespace tilewise
