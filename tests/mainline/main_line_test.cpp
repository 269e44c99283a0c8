// SPDX-License-Identifier: MIT
// Mains worked by hand. Manning's full flow Q = (1.486 / n) · A · R^(2/3) · S^0.5 with plastic's
// n 0.015 up to 8 inch, 0.017 up to 12 and 0.02 above; at 0.2 % (S^0.5 = 0.044721):
//    6 in: A 0.19635 ft², R 0.125 ft  -> 0.2175 cfs      10 in: 0.5454, 0.2083 -> 0.7490 cfs
//    8 in: A 0.34907 ft², R 0.1667 ft -> 0.4684 cfs      12 in: 0.7854, 0.25   -> 1.2185 cfs
//   15 in: A 1.22718 ft², R 0.3125 ft -> 1.8777 cfs      42 in: 9.6211, 0.875  -> 29.25 cfs
// The flow of an area: acre × 43560 ft² × DC in/day × 9.64506173e-7 cfs per ft² per in/day;
// 20 acres at 3/8 in/day give 0.31510 cfs.
#include "mainline/main_line.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "calculation/calculation.h"
#include "calculation/chartless_host.h"
#include "hydraulics/numbers.h"
#include "hydraulics/tile_search.h"
#include "mainline/main_design.h"
#include "mainline/main_text.h"

namespace tilewise::mainline {
namespace {

MainSection Sec(const char* name, double acre, double slope = 0.2, double length = 660,
                double inflow = 0) {
  MainSection s;
  s.Name = name;
  s.LengthFt = length;
  s.SlopePercent = slope;
  s.AddedAreaAcre = acre;
  s.InflowCfs = inflow;
  return s;
}

MainDesign Plastic(std::vector<MainSection> sections) {
  MainDesign d;
  d.Sections = std::move(sections);
  return d;
}

std::vector<std::string> Codes(const SectionResult& r) {
  std::vector<std::string> codes;
  for (const Check& c : r.Checks) codes.push_back(c.Code);
  return codes;
}

bool Has(const SectionResult& r, const std::string& code) {
  for (const Check& c : r.Checks)
    if (c.Code == code) return true;
  return false;
}

struct Calculator {
  CalculationOutcome Outcome;
  DesignState State;
};

// The calculator as the window runs it (calculation/chartless_host.h).
Calculator RunCalculator(const FixedSettings& settings, ResultKind kind, int combination, int box0,
                         const std::string& v0, int box1, const std::string& v1) {
  CalculationRequest r;
  r.Kind = kind;
  r.Combination = combination;
  r.InValue[static_cast<std::size_t>(box0)] = v0;
  r.InValue[static_cast<std::size_t>(box1)] = v1;
  CalculationRun run = RunCalculation(r, settings);
  return Calculator{std::move(run.Outcome), run.State};
}

TEST(MainLine, ThreeSectionsTelescopeAsWorkedByHand) {
  // 20, 50 and 90 acres: 0.315104, 0.787760 and 1.417969 cfs. 8 inch carries 0.4684, 10 inch
  // only 0.7490 and 12 inch 1.2185, so the sizes are 8, 12 and 15 inch. The required diameters
  // by Q ∝ D^(8/3) within one roughness: 8 × (0.3151 / 0.4684)^(3/8) = 6.89 in; 10 × (0.7878 /
  // 0.7490)^(3/8) = 10.19 in; 15 × (1.4180 / 1.8777)^(3/8) = 13.50 in.
  const MainResult r = ComputeMain(Plastic({Sec("A", 20), Sec("B", 30), Sec("C", 40)}));
  ASSERT_EQ(r.Sections.size(), 3u);
  struct Row {
    double Acre, Flow, Required;
    float Size, Capacity;
  };
  const Row want[] = {{20, 0.315104, 6.89, 8, 0.4684},
                      {50, 0.787760, 10.19, 12, 1.2185},
                      {90, 1.417969, 13.50, 15, 1.8777}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(r.Sections[i].Name);
    const SectionResult& s = r.Sections[i];
    EXPECT_DOUBLE_EQ(s.CumulativeAreaAcre, want[i].Acre);
    EXPECT_NEAR(*s.FlowCfs, want[i].Flow, 1e-6);
    EXPECT_NEAR(*s.RequiredIn, want[i].Required, 0.01);
    EXPECT_EQ(s.SizeIn, want[i].Size);
    EXPECT_EQ(s.Source, SizeSource::Slope);
    EXPECT_NEAR(*s.CapacityCfs, want[i].Capacity, 2e-4);
    EXPECT_NEAR(*s.CapacityUsedPercent, 100.0 * *s.FlowCfs / *s.CapacityCfs, 1e-9);
    EXPECT_DOUBLE_EQ(*s.FallFt, 1.32);
    EXPECT_FALSE(s.InvertLowerFt);
    // Full velocity = capacity / area: 1.342, 1.551, 1.530 ft/s; all between 1.4 ft/s and the
    // 3.5 ft/s limit but the 8 inch, which lets silt settle.
    EXPECT_NEAR(*s.VelocityFtPerS,
                want[i].Capacity / (3.14159265 * want[i].Size * want[i].Size / 576), 2e-3);
  }
  EXPECT_EQ(Codes(r.Sections[0]), std::vector<std::string>{kVelocitySilt});
  EXPECT_TRUE(r.Sections[1].Checks.empty());
  EXPECT_TRUE(r.Sections[2].Checks.empty());
  EXPECT_EQ(r.OutletFlowCfs, r.Sections[2].FlowCfs);
  EXPECT_TRUE(r.AllSized());
}

TEST(MainLine, EachSectionSizesAsTheCalculatorDoesForItsCumulativeArea) {
  // Without inflows a section's flow is the calculator's flow for the cumulative area, so Tile
  // Size from Area and Slope gives the same size; Discharge Rate and Velocity from that Tile Size
  // and Slope give the same capacity and velocity, bit for bit.
  struct Case {
    const char* Name;
    Material Mat;
    double Sediment;
    std::vector<MainSection> Sections;
    double N = 0.012;            // for Other
    double Coefficient = 0.375;  // typed as the Other coefficient when it is not 3/8
  };
  const Case cases[] = {
      {"plastic telescoping", Material::Plastic, 0, {Sec("A", 20), Sec("B", 30), Sec("C", 40)}},
      {"one section on a line", Material::Plastic, 0, {Sec("A", 10, 0.1)}},
      {"silted clay", Material::ClayConcrete, 30, {Sec("A", 55, 0.15), Sec("B", 120, 0.4)}},
      {"smooth wall steep", Material::SmoothWall, 10, {Sec("A", 300, 1.5)}},
      {"beyond 42 inch", Material::Plastic, 0, {Sec("A", 2000, 0.2), Sec("B", 1500, 0.2)}},
      {"other n and coefficient",
       Material::Other,
       12.5,
       {Sec("A", 33.3, 0.07), Sec("B", 61, 0.33)},
       0.0135,
       0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MainDesign d = Plastic(c.Sections);
    d.Mat = c.Mat;
    d.SedimentPercent = c.Sediment;
    if (c.Mat == Material::Other) d.N = c.N;
    d.CoefficientInPerDay = c.Coefficient;
    const MainResult r = ComputeMain(d);
    FixedSettings settings;
    settings.Mat = c.Mat;
    settings.OtherN = PlainText(c.N);
    if (c.Coefficient != 0.375) {
      settings.Choice = DrainageChoice::Other;
      settings.OtherCoefficient = PlainText(c.Coefficient);
    }
    settings.SedimentPercent = PlainText(c.Sediment);
    for (std::size_t i = 0; i < r.Sections.size(); ++i) {
      const SectionResult& s = r.Sections[i];
      SCOPED_TRACE(s.Name);
      const Calculator size =
          RunCalculator(settings, ResultKind::TileSize, 11, 3, PlainText(s.CumulativeAreaAcre), 2,
                        PlainText(c.Sections[i].SlopePercent));
      ASSERT_TRUE(size.Outcome.Text);
      EXPECT_EQ(PlainText(*s.SlopeSizeIn), *size.Outcome.Text);
      EXPECT_EQ(*s.FlowCfs, size.State.Discharge);
      const std::string tile = PlainText(*s.SizeIn);
      const std::string slope = PlainText(c.Sections[i].SlopePercent);
      const Calculator capacity =
          RunCalculator(settings, ResultKind::DischargeRate, 23, 7, tile, 6, slope);
      EXPECT_EQ(*s.CapacityCfs, capacity.State.Discharge);
      const Calculator velocity =
          RunCalculator(settings, ResultKind::Velocity, 29, 9, tile, 8, slope);
      EXPECT_EQ(*s.VelocityFtPerS, velocity.State.Velocity);
    }
  }
}

TEST(MainLine, ASizeIsNeverSmallerThanTheOneAbove) {
  // B drains 25 acres (0.3939 cfs) at 2 %, where 5 inch carries 0.423 cfs; the 8 inch of A is
  // kept, and it carries 0.4684 × √10 = 1.481 cfs there, so nothing is over capacity (only
  // fast: 1.481 / 0.349 = 4.24 ft/s).
  const MainResult r = ComputeMain(Plastic({Sec("A", 20), Sec("B", 5, 2.0)}));
  const SectionResult& b = r.Sections[1];
  EXPECT_EQ(b.SlopeSizeIn, 5.0f);
  EXPECT_EQ(b.SizeIn, 8.0f);
  EXPECT_EQ(b.Source, SizeSource::Upstream);
  EXPECT_NEAR(*b.CapacityCfs, 1.481, 2e-3);
  EXPECT_EQ(Codes(b), (std::vector<std::string>{kVelocityHigh, kKeptFromUpstream}));
  EXPECT_EQ(b.Checks[1].Severity, Severity::Note);
  EXPECT_EQ(b.Checks[1].Text,
            "The slope alone allows 5 inch; 8 inch is kept from the section above.");
}

TEST(MainLine, InflowsAddToEverySectionBelowThem) {
  // A surface inlet of 0.5 cfs at A: A carries 0.315104 + 0.5 = 0.815104 cfs (12 inch, since
  // 10 inch carries 0.7490), B 0.787760 + 0.5 = 1.287760 cfs (15 inch, above 12 inch's 1.2185).
  const MainResult r = ComputeMain(Plastic({Sec("A", 20, 0.2, 660, 0.5), Sec("B", 30)}));
  EXPECT_NEAR(*r.Sections[0].FlowCfs, 0.815104, 1e-6);
  EXPECT_NEAR(*r.Sections[1].FlowCfs, 1.287760, 1e-6);
  EXPECT_EQ(r.Sections[0].SizeIn, 12.0f);
  EXPECT_EQ(r.Sections[1].SizeIn, 15.0f);
  EXPECT_EQ(r.Sections[1].Source, SizeSource::Slope);
}

TEST(MainLine, BeyondFortyTwoInchAndBeyondTheLargestTile) {
  // 2000 acres give 31.51 cfs, more than 42 inch's 29.25: 42 × (31.51 / 29.25)^(3/8) = 43.19 in,
  // rounded to the whole inch above: 44. 40000 acres give 630 cfs, more than a 120 inch tile's
  // 480.5 cfs (the search settles on a 133 inch tile): unsized, and so is C below it, which
  // carries the same.
  const MainResult r = ComputeMain(Plastic({Sec("A", 2000), Sec("B", 38000), Sec("C", 0)}));
  const SectionResult& a = r.Sections[0];
  EXPECT_NEAR(*a.RequiredIn, 43.19, 0.02);
  EXPECT_EQ(a.SizeIn, 44.0f);
  EXPECT_EQ(Codes(a), std::vector<std::string>{kLargerThan42});
  const SectionResult& b = r.Sections[1];
  EXPECT_FALSE(b.Sized());
  EXPECT_FALSE(b.RequiredIn);
  EXPECT_GT(*b.SlopeSizeIn, 120);
  EXPECT_EQ(Codes(b), std::vector<std::string>{kNoTile});
  EXPECT_EQ(b.Checks[0].Text, "No tile up to 120 inch carries 630.208 cfs at 0.2 %.");
  EXPECT_FALSE(r.Sections[2].Sized());
  EXPECT_FALSE(r.AllSized());
  ASSERT_EQ(r.Bill.size(), 1u);  // unsized sections are not in the bill
  EXPECT_EQ(r.Bill[0].SizeIn, 44.0f);
}

TEST(MainLine, TheBillMarksASizeAboveTheFortyTwoInchLine) {
  const MainResult r = ComputeMain(Plastic({Sec("A", 20), Sec("B", 2000)}));
  ASSERT_EQ(r.Bill.size(), 2u);
  EXPECT_FALSE(r.Bill[0].LargerThan42());  // 8 inch
  EXPECT_EQ(r.Bill[1].SizeIn, 44.0f);
  EXPECT_TRUE(r.Bill[1].LargerThan42());
  EXPECT_FALSE((BillLine{42, 100}.LargerThan42()));
}

SectionResult WithChecks(const char* name, std::vector<Check> checks) {
  SectionResult r;
  r.Name = name;
  r.Checks = std::move(checks);
  return r;
}

TEST(MainLineChecks, ConsecutiveSectionsWithTheSameCheckMakeOneLine) {
  const auto silt = [](const char* fps) {
    return Check{
        kVelocitySilt, Severity::Note,
        std::string("At ") + fps + " ft/s the water is too slow; 1.4 ft/s keeps them moving."};
  };
  const Check big{kLargerThan42, Severity::Warning, "44 inch is larger than 42 inch."};
  const Check siltWarning{kVelocitySilt, Severity::Warning, "At 1.1 ft/s the water is slow."};
  MainResult r;
  r.Sections = {WithChecks("A", {silt("1.34")}),     WithChecks("B", {silt("1.5")}),
                WithChecks("C", {silt("1.3"), big}), WithChecks("D", {big}),
                WithChecks("E", {siltWarning}),      WithChecks("F", {}),
                WithChecks("G", {silt("0.9")})};
  const auto groups = GroupedChecks(r);
  struct Want {
    const char* Sections;
    Severity S;
    std::string Text;
  };
  const std::vector<Want> want = {
      // The figure that varies gets its range; the one that stays (1.4 ft/s) does not.
      {"A\xE2\x80\x93"
       "C",
       Severity::Note,
       "At 1.34 ft/s the water is too slow; 1.4 ft/s keeps them moving. (1.3\xE2\x80\x93"
       "1.5 ft/s)"},
      // The same sentence throughout: no range.
      {"C\xE2\x80\x93"
       "D",
       Severity::Warning, "44 inch is larger than 42 inch."},
      // Another severity starts a line of its own; so does a section after a gap.
      {"E", Severity::Warning, "At 1.1 ft/s the water is slow."},
      {"G", Severity::Note, "At 0.9 ft/s the water is too slow; 1.4 ft/s keeps them moving."},
  };
  ASSERT_EQ(groups.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(groups[i].Sections, want[i].Sections);
    EXPECT_EQ(groups[i].Severity, want[i].S);
    EXPECT_EQ(groups[i].Text, want[i].Text);
  }
}

TEST(MainLine, APinnedSizeIsLaidAndCheckedAgainstItsFlow) {
  // A pinned at 6 inch (0.2175 cfs) for 0.3151 cfs is over capacity; B pinned at 21 inch is
  // laid although 12 inch would do; C, which alone needs 15 inch, keeps the 21 inch of B; D,
  // pinned at 18 inch, still carries C's 1.418 cfs (18 inch carries 3.05 cfs at 0.2 %).
  MainDesign d = Plastic({Sec("A", 20), Sec("B", 30), Sec("C", 40), Sec("D", 0)});
  d.Sections[0].SizeIn = 6;
  d.Sections[1].SizeIn = 21;
  d.Sections[3].SizeIn = 18;  // D narrows the main below C's 21 inch
  const MainResult r = ComputeMain(d);
  EXPECT_EQ(r.Sections[0].SizeIn, 6.0f);
  EXPECT_EQ(r.Sections[0].Source, SizeSource::Pinned);
  EXPECT_TRUE(Has(r.Sections[0], kOverCapacity));
  EXPECT_GT(*r.Sections[0].CapacityUsedPercent, 100);
  EXPECT_EQ(r.Sections[1].SizeIn, 21.0f);
  EXPECT_FALSE(Has(r.Sections[1], kOverCapacity));
  EXPECT_EQ(r.Sections[2].SizeIn, 21.0f);
  EXPECT_EQ(r.Sections[2].Source, SizeSource::Upstream);
  EXPECT_FALSE(Has(r.Sections[1], kSmallerThanUpstream));  // larger than A's 6 inch
  EXPECT_EQ(Codes(r.Sections[3]), std::vector<std::string>{kSmallerThanUpstream});
  EXPECT_EQ(r.Sections[3].Checks[0].Text,
            "The size set by hand, 18 inch, is smaller than the 21 inch of the section above.");
}

TEST(MainLine, TheBillTotalsEachSizeSmallestFirst) {
  // 8, 12, 12 (kept), 15 and a pinned 48 inch: 500 ft of 8, 600 + 700 ft of 12, ...
  MainDesign d = Plastic({Sec("A", 20, 0.2, 500), Sec("B", 30, 0.2, 600), Sec("C", 0, 0.5, 700),
                          Sec("D", 40, 0.2, 800), Sec("E", 0, 0.2, 900)});
  d.Sections[4].SizeIn = 48;
  const MainResult r = ComputeMain(d);
  ASSERT_EQ(r.Bill.size(), 4u);
  const BillLine want[] = {{8, 500}, {12, 1300}, {15, 800}, {48, 900}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.Bill[i].SizeIn, want[i].SizeIn);
    EXPECT_DOUBLE_EQ(r.Bill[i].LengthFt, want[i].LengthFt);
  }
}

TEST(MainLine, InvertsRiseFromTheOutlet) {
  // Falls of 660 × 0.2 % = 1.32 ft and 500 × 0.3 % = 1.5 ft above an outlet at 100 ft.
  MainDesign d = Plastic({Sec("A", 20), Sec("B", 30, 0.3, 500)});
  d.OutletInvertFt = 100;
  const MainResult r = ComputeMain(d);
  EXPECT_DOUBLE_EQ(*r.Sections[1].InvertLowerFt, 100);
  EXPECT_DOUBLE_EQ(*r.Sections[1].InvertUpperFt, 101.5);
  EXPECT_DOUBLE_EQ(*r.Sections[0].InvertLowerFt, 101.5);
  EXPECT_DOUBLE_EQ(*r.Sections[0].InvertUpperFt, 102.82);
}

TEST(MainLine, EdgeSections) {
  // An upper section with no area and no inflow carries nothing: the smallest tile. A section
  // whose area overflows the single range faults alone; the velocity check uses the soil.
  MainDesign d = Plastic({Sec("", 0), Sec("", 3e38), Sec("", 20)});
  d.Soil = Soil::Sand;
  const MainResult r = ComputeMain(d);
  EXPECT_EQ(r.Sections[0].Name, "1");
  EXPECT_EQ(r.Sections[0].SizeIn, 3.0f);
  EXPECT_EQ(r.Sections[0].RequiredIn, 0.0f);
  EXPECT_EQ(*r.Sections[0].CapacityUsedPercent, 0);
  // 3 inch at 0.2 % runs 0.70 ft/s full: slow enough for silt, a warning in sand.
  EXPECT_EQ(Codes(r.Sections[0]), std::vector<std::string>{kVelocitySilt});
  EXPECT_EQ(r.Sections[0].Checks[0].Severity, Severity::Warning);
  EXPECT_FALSE(r.Sections[1].Sized());
  EXPECT_EQ(Codes(r.Sections[1]), std::vector<std::string>{kNotComputed});
  EXPECT_FALSE(r.Sections[1].FlowCfs);
  EXPECT_FALSE(r.Sections[2].Sized());  // its cumulative area holds the overflowing one
  EXPECT_EQ(r.OutletFlowCfs, std::nullopt);
}

TEST(MainLine, ResultsDoNotDependOnWhatWasComputedBefore) {
  // The tile search keeps what diameters carry between searches; a main computed after others
  // with another sediment, material or n gives exactly what it gives in a fresh thread.
  MainDesign plastic = Plastic({Sec("A", 20), Sec("B", 30, 0.5), Sec("C", 400, 0.1)});
  MainDesign silted = plastic;
  silted.SedimentPercent = 25;
  MainDesign other = plastic;
  other.Mat = Material::Other;
  other.N = 0.02;
  MainDesign otherRougher = other;
  otherRougher.N = 0.024;
  const std::vector<const MainDesign*> designs{&plastic, &silted, &other, &otherRougher};
  std::vector<MainResult> fresh;
  for (const MainDesign* d : designs) {
    std::thread worker([&] { fresh.push_back(ComputeMain(*d)); });
    worker.join();
  }
  for (int round = 0; round < 2; ++round) {
    for (std::size_t k = 0; k < designs.size(); ++k) {
      SCOPED_TRACE(k);
      const MainResult r = ComputeMain(*designs[k]);
      for (std::size_t i = 0; i < r.Sections.size(); ++i) {
        EXPECT_EQ(r.Sections[i].RequiredIn, fresh[k].Sections[i].RequiredIn);
        EXPECT_EQ(r.Sections[i].SizeIn, fresh[k].Sections[i].SizeIn);
        EXPECT_EQ(r.Sections[i].CapacityCfs, fresh[k].Sections[i].CapacityCfs);
      }
    }
  }
  // And the settings do tell: the silted and the rougher mains need larger tiles.
  EXPECT_GT(*fresh[1].Sections[2].RequiredIn, *fresh[0].Sections[2].RequiredIn);
  EXPECT_GT(*fresh[3].Sections[2].RequiredIn, *fresh[2].Sections[2].RequiredIn);
}

TEST(MainDesignEdits, RefuseWhatTheFileRefusesAndChangeNothing) {
  MainDesign d = Plastic({Sec("A", 20)});
  const MainDesign before = d;
  struct Case {
    SectionField Field;
    std::optional<double> Value;
    const char* Message;
  };
  const Case refused[] = {
      {SectionField::LengthFt, 0, "length_ft must be greater than 0, not 0"},
      {SectionField::SlopePercent, -0.2, "slope_percent must be greater than 0, not -0.2"},
      {SectionField::AddedAreaAcre, -1, "added_area_acre must be 0 or more, not -1"},
      {SectionField::InflowCfs, std::nullopt, "inflow_cfs needs a value"},
      {SectionField::SizeIn, 121, "size_in must be at most 120, not 121"},
      {SectionField::LengthFt, 1e39, "length_ft is too large, 1E+39"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.Message);
    EXPECT_EQ(SetSectionValue(d, 0, c.Field, c.Value), c.Message);
    EXPECT_EQ(d, before);
  }
  EXPECT_EQ(SetSectionValue(d, 1, SectionField::LengthFt, 10), "there is no section 2");
  EXPECT_EQ(SetSectionValue(d, 0, SectionField::SizeIn, 10), std::nullopt);
  EXPECT_EQ(d.Sections[0].SizeIn, 10.0);
  EXPECT_EQ(SetSectionValue(d, 0, SectionField::SizeIn, std::nullopt), std::nullopt);
  EXPECT_EQ(d, before);
  EXPECT_EQ(SetDesignValue(d, DesignField::SedimentPercent, 91),
            "sediment_percent must be at most 90, not 91");
  d.Mat = Material::Other;
  d.N = 0.012;
  EXPECT_EQ(SetDesignValue(d, DesignField::N, std::nullopt),
            "n is required for the other material");
}

TEST(MainDesignEdits, InsertRemoveAndMoveRows) {
  MainDesign d = Plastic({Sec("A", 1), Sec("B", 2)});
  InsertSection(d, 1);
  ASSERT_EQ(d.Sections.size(), 3u);
  EXPECT_EQ(DisplayName(d, 1), "2");
  EXPECT_EQ(d.Sections[1].LengthFt, 660);
  EXPECT_TRUE(MoveSection(d, 0, true));
  EXPECT_EQ(d.Sections[1].Name, "A");
  EXPECT_FALSE(MoveSection(d, 0, false));
  EXPECT_FALSE(MoveSection(d, 2, true));
  RemoveSection(d, 1);
  EXPECT_EQ(d.Sections[0].Name, "");
  EXPECT_EQ(d.Sections[1].Name, "B");
  EXPECT_EQ(CheckDesign(d), std::nullopt);
}

}  // namespace
}  // namespace tilewise::mainline
