// SPDX-License-Identifier: MIT
// A design file in SI units and one that names a pipe catalog: read into the US fields, written
// back in its own units, and a size set by hand that the catalog lacks.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "mainline/design_file.h"
#include "mainline/main_line.h"

namespace tilewise::mainline {
namespace {

constexpr const char* kSi = R"({"format": "tilewise-main", "version": 1, "name": "Metric",
  "units": "si", "catalog": "metric-corrugated", "material": "plastic",
  "coefficient_mm_per_day": 10, "outlet_invert_m": 30,
  "sections": [{"name": "A", "length_m": 200, "slope_percent": 0.2, "added_area_ha": 4,
                "inflow_l_per_s": 5, "size_mm": 160, "note_m": 12}]})";

MainDesign Parsed(const std::string& text) {
  auto r = ParseDesignFile(text);
  if (auto* e = std::get_if<DesignFileError>(&r)) ADD_FAILURE() << e->Message;
  return std::holds_alternative<MainDesign>(r) ? std::get<MainDesign>(r) : MainDesign{};
}

TEST(DesignUnits, AnSiFileIsReadInUsUnitsAndWrittenBackInSi) {
  const MainDesign d = Parsed(kSi);
  EXPECT_EQ(d.Units, units::System::Si);
  EXPECT_DOUBLE_EQ(d.CoefficientInPerDay, 10 / 25.4);
  EXPECT_DOUBLE_EQ(*d.OutletInvertFt, 30 / 0.3048);
  const MainSection& s = d.Sections[0];
  EXPECT_DOUBLE_EQ(s.LengthFt, 200 / 0.3048);
  EXPECT_DOUBLE_EQ(s.AddedAreaAcre, 4 / 0.40468564224);
  EXPECT_DOUBLE_EQ(s.InflowCfs, 5 / 28.316846592);
  EXPECT_DOUBLE_EQ(*s.SizeIn, 160 / 25.4);
  ASSERT_TRUE(d.Pipes);
  EXPECT_EQ(d.Pipes->Name, "metric-corrugated");

  // Written back: the SI keys and numbers as typed, the unknown member's too.
  const std::string text = DesignFileText(d);
  for (const char* member :
       {"\"units\": \"si\"", "\"catalog\": \"metric-corrugated\"", "\"coefficient_mm_per_day\": 10",
        "\"outlet_invert_m\": 30", "\"length_m\": 200", "\"added_area_ha\": 4",
        "\"inflow_l_per_s\": 5", "\"size_mm\": 160", "\"note_m\": 12"})
    EXPECT_NE(text.find(member), std::string::npos) << member << "\n" << text;
  EXPECT_EQ(text.find("_ft"), std::string::npos) << text;
  EXPECT_EQ(Parsed(text), d);
}

TEST(DesignUnits, RefusedUnitsAndCatalogs) {
  const struct {
    std::string Text, Sentence;
  } cases[] = {
      {R"({"format": "tilewise-main", "version": 1, "units": "imperial"})",
       "units must be \"us\" or \"si\", not \"imperial\""},
      {R"({"format": "tilewise-main", "version": 1, "material": "plastic",
          "coefficient_in_per_day": 0.375, "catalog": "nope",
          "sections": [{"length_ft": 100, "slope_percent": 0.2, "added_area_acre": 1}]})",
       "catalog: no catalog \"nope\": not a built-in (calculator, single-wall, dual-wall, "
       "clay-concrete, pvc, metric-corrugated) and no such file"},
      {R"({"format": "tilewise-main", "version": 1, "material": "plastic",
          "coefficient_in_per_day": 0.375, "outlet_invert_m": 3,
          "sections": [{"length_ft": 100, "slope_percent": 0.2, "added_area_acre": 1}]})",
       "outlet_invert_m is a metric key in a file in US units; write outlet_invert_ft, or set "
       "\"units\": \"si\""},
  };
  for (const auto& c : cases) {
    auto r = ParseDesignFile(c.Text);
    ASSERT_TRUE(std::holds_alternative<DesignFileError>(r)) << c.Sentence;
    EXPECT_EQ(std::get<DesignFileError>(r).Message, c.Sentence);
  }
}

TEST(DesignUnits, ASizeSetByHandMustBeAPipeOfTheCatalog) {
  MainDesign d = Parsed(kSi);
  MainResult r = ComputeMain(d);
  ASSERT_TRUE(r.Sections[0].Pipe);
  EXPECT_EQ(d.Pipes->Pipes[*r.Sections[0].Pipe].Nominal, 160);
  EXPECT_EQ(r.Sections[0].Source, SizeSource::Pinned);
  d.Sections[0].SizeIn = 6;  // 152.4 mm: no such metric pipe
  r = ComputeMain(d);
  EXPECT_FALSE(r.Sections[0].Sized());
  ASSERT_FALSE(r.Sections[0].Checks.empty());
  EXPECT_EQ(r.Sections[0].Checks[0].Code, kNotInCatalog);
}

}  // namespace
}  // namespace tilewise::mainline
