// SPDX-License-Identifier: MIT
// Spacing designs in a drainage system: a lateral that names one drains a strip of the spacing
// its soil gives at the system's coefficient; a lateral that gives its spacing and names one is
// checked against the coefficient; the file reads and writes them and refuses what cannot be
// computed.
#include "system/spacing_designs.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "spacing/spacing_design.h"
#include "system/system.h"
#include "system/system_file.h"

namespace {

using namespace tilewise;
using namespace tilewise::system;

// Three laterals of 660 ft into a main of 300 ft at 0.2 %, 3/8 in/day. The soil: K 0.5 in/hr,
// drains at 4 ft, barrier at 10 ft, r 0.6 in, water table 1 ft below the surface midway.
std::string File(const std::string& lateralA, const std::string& lateralB,
                 const std::string& lateralC, const std::string& designs = "") {
  const std::string soil =
      R"({"name": "clay loam", "k_in_per_hr": 0.5, "drain_depth_ft": 4,
          "barrier_depth_ft": 10, "radius_in": 0.6, "water_table_ft": 1})";
  return R"({"format": "tilewise-system", "version": 1, "name": "North",
    "material": "plastic", "coefficient_in_per_day": 0.375,
    "spacing_designs": [)" +
         (designs.empty() ? soil : designs) + R"(],
    "nodes": [{"id": "out"}, {"id": "J"}, {"id": "a"}, {"id": "b"}, {"id": "c"}],
    "segments": [
      {"id": "M", "line": "main", "kind": "main", "from": "J", "to": "out", "length_ft": 300,
       "slope_percent": 0.2},
      {"id": "A", "line": "A", "kind": "lateral", "from": "a", "to": "J", "length_ft": 660,
       "slope_percent": 0.2)" +
         lateralA + R"(},
      {"id": "B", "line": "B", "kind": "lateral", "from": "b", "to": "J", "length_ft": 660,
       "slope_percent": 0.2)" +
         lateralB + R"(},
      {"id": "C", "line": "C", "kind": "lateral", "from": "c", "to": "J", "length_ft": 660,
       "slope_percent": 0.2)" +
         lateralC + R"(}]})";
}

System Parsed(const std::string& text) {
  auto r = ParseSystemFile(text);
  if (const auto* e = std::get_if<std::string>(&r)) ADD_FAILURE() << *e;
  return std::get_if<System>(&r) ? std::get<System>(r) : System{};
}

std::string Refusal(const std::string& text) {
  auto r = ParseSystemFile(text);
  return std::get_if<std::string>(&r) ? std::get<std::string>(r) : "(read)";
}

// The spacing the soil gives at 3/8 in/day, by the spacing layer alone.
double SoilSpacingFt() {
  spacing::SpacingInputs in;
  in.KAbove = 0.5;
  in.DrainDepth = 4;
  in.BarrierDepth = 10;
  in.Radius = 0.6;
  in.WaterTable = 1;
  in.Rate = 0.375;
  return std::get<spacing::SpacingResult>(spacing::DesignSpacing(in)).Spacing;
}

const Check* Find(const SegmentResult& r, const std::string& code) {
  for (const Check& c : r.Checks)
    if (c.Code == code) return &c;
  return nullptr;
}

TEST(SpacingDesigns, ALateralNamingADesignDrainsItsComputedStrip) {
  const System s = Parsed(File(R"(, "spacing_design": "clay loam")",
                               R"(, "spacing_design": "clay loam")", R"(, "area_acre": 2)"));
  const SystemResults r = ComputeSystem(s);
  ASSERT_FALSE(r.Refused) << *r.Refused;
  const double L = SoilSpacingFt();
  EXPECT_NEAR(L, 59.43, 0.01);
  const SegmentResult& a = r.Segments[1];
  ASSERT_TRUE(a.SpacingFt);
  EXPECT_NEAR(*a.SpacingFt, L, 1e-9);
  EXPECT_NEAR(a.AreaAcre, L * 660 / 43560, 1e-9);  // 0.9004 acre
  const Check* note = Find(a, kSpacingFromDesign);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Severity, Severity::Note);
  EXPECT_NE(note->Text.find("59.4 ft"), std::string::npos) << note->Text;
  EXPECT_FALSE(r.Segments[3].SpacingFt);  // an area given: no strip
  // The main carries the three: two computed strips and the 2 acres.
  EXPECT_NEAR(r.Segments[0].CumulativeAreaAcre, 2 * L * 660 / 43560 + 2, 1e-9);
  EXPECT_NEAR(r.AreaAcre, 2 * L * 660 / 43560 + 2, 1e-9);
}

// A hand-made pair: the same soil under laterals given 200 ft and 30 ft apart. At 200 ft the
// intensity, 0.0643 in/day, is below the 3/8 in/day the tile is sized for; at 30 ft it is
// 1.75 in/day, well above it.
TEST(SpacingDesigns, GivenSpacingsAreCheckedAgainstTheCoefficient) {
  const System s =
      Parsed(File(R"(, "spacing_ft": 200, "spacing_design": "clay loam")",
                  R"(, "spacing_ft": 30, "spacing_design": "clay loam")", R"(, "spacing_ft": 60)"));
  const SystemResults r = ComputeSystem(s);
  ASSERT_FALSE(r.Refused) << *r.Refused;
  const SegmentResult& wide = r.Segments[1];
  const SegmentResult& close = r.Segments[2];
  EXPECT_NEAR(wide.AreaAcre, 200.0 * 660 / 43560, 1e-12);  // the given spacing's area
  const Check* warning = Find(wide, kIntensityBelowCoefficient);
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->Severity, Severity::Warning);
  EXPECT_NE(warning->Text.find("cannot deliver the flow the tile is sized for"), std::string::npos);
  EXPECT_NE(warning->Text.find("spacing design \"clay loam\" at 200 ft"), std::string::npos);
  EXPECT_EQ(Find(wide, kCoefficientBelowIntensity), nullptr);
  const Check* note = Find(close, kCoefficientBelowIntensity);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Severity, Severity::Note);
  EXPECT_EQ(Find(close, kIntensityBelowCoefficient), nullptr);
  EXPECT_TRUE(r.Segments[3].Checks.empty() || (!Find(r.Segments[3], kIntensityBelowCoefficient) &&
                                               !Find(r.Segments[3], kCoefficientBelowIntensity)));
  // The spacing the soil allows lies between the two.
  EXPECT_LT(30, SoilSpacingFt());
  EXPECT_LT(SoilSpacingFt(), 200);
  // The warning counts toward the system's warnings.
  int warnings = 0;
  for (const SegmentResult& x : r.Segments)
    for (const Check& c : x.Checks) warnings += c.Severity == Severity::Warning;
  EXPECT_EQ(r.Warnings, warnings);
  EXPECT_GE(r.Warnings, 1);
}

TEST(SpacingDesigns, FileKeepsThemThroughASave) {
  const System s = Parsed(File(R"(, "spacing_design": "clay loam")",
                               R"(, "spacing_ft": 30, "spacing_design": "clay loam")", ""));
  ASSERT_EQ(s.SpacingDesigns.size(), 1u);
  EXPECT_EQ(s.SpacingDesigns[0].Name, "clay loam");
  EXPECT_EQ(s.SpacingDesigns[0].Soil.KAbove, 0.5);
  EXPECT_EQ(s.SpacingDesigns[0].Soil.Radius, 0.6);
  EXPECT_EQ(s.Segments[1].SpacingDesign, "clay loam");
  const std::string text = SystemFileText(s);
  EXPECT_NE(text.find("\"spacing_designs\""), std::string::npos);
  EXPECT_EQ(Parsed(text), s);
}

struct Bad {
  const char* Name;
  std::string Text;
  const char* Sentence;
};

TEST(SpacingDesigns, FileRefusesWhatCannotBeComputed) {
  const Bad cases[] = {
      {"a design that is not there", File(R"(, "spacing_design": "sand")", "", ""),
       "segment \"A\": spacing_design \"sand\" is not one of the spacing_designs"},
      {"a design beside an area",
       File(R"(, "area_acre": 1, "spacing_design": "clay loam")", "", ""),
       "segment \"A\": spacing_design gives the strip the lateral drains, so area_acre cannot "
       "be given too"},
      {"a conductivity of 0",
       File(R"(, "spacing_design": "x")", "", "",
            R"({"name": "x", "k_in_per_hr": 0, "drain_depth_ft": 4, "equivalent_depth_ft": 2,
                "water_table_ft": 1})"),
       "spacing design \"x\": k_in_per_hr: the hydraulic conductivity must be above 0"},
      {"a barrier without a radius",
       File("", "", "",
            R"({"name": "x", "k_in_per_hr": 1, "drain_depth_ft": 4, "barrier_depth_ft": 8,
                "water_table_ft": 1})"),
       "spacing design \"x\": radius_in: the drains' effective radius is needed with the depth "
       "of the impermeable layer"},
      {"neither barrier nor equivalent depth",
       File("", "", "", R"({"name": "x", "k_in_per_hr": 1, "drain_depth_ft": 4, "head_ft": 1})"),
       "spacing design \"x\": give barrier_depth_ft (with radius_in) or equivalent_depth_ft"},
      {"a name twice",
       File("", "", "",
            R"({"name": "x", "k_in_per_hr": 1, "drain_depth_ft": 4, "equivalent_depth_ft": 2,
                "head_ft": 1}, {"name": "x", "k_in_per_hr": 2, "drain_depth_ft": 4,
                "equivalent_depth_ft": 2, "head_ft": 1})"),
       "spacing design \"x\" is named twice"},
      {"no conductivity",
       File("", "", "", R"({"name": "x", "drain_depth_ft": 4, "equivalent_depth_ft": 2})"),
       "spacing design \"x\": k_in_per_hr is missing"},
      {"a conductivity as text",
       File("", "", "",
            R"({"name": "x", "k_in_per_hr": "fast", "drain_depth_ft": 4,
                "equivalent_depth_ft": 2, "head_ft": 1})"),
       "spacing design \"x\": k_in_per_hr must be a number, not \"fast\""},
  };
  for (const Bad& c : cases) EXPECT_EQ(Refusal(c.Text), c.Sentence) << c.Name;

  // A main cannot name one.
  std::string onMain = File("", "", "");
  onMain.replace(onMain.find("\"slope_percent\": 0.2}"), 21,
                 "\"slope_percent\": 0.2, \"spacing_design\": \"clay loam\"}");
  EXPECT_EQ(Refusal(onMain), "segment \"M\": spacing_design goes with a lateral, not a main");
}

}  // namespace
