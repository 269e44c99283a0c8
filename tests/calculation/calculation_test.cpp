// SPDX-License-Identifier: MIT
// The Calculate command: readings, marks in order, result texts and the fault path, on a host
// that does the chart's arithmetic without drawing.
#include "calculation/calculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "calculation/chartless_host.h"
#include "hydraulics/fault.h"
#include "hydraulics/hydraulics.h"
#include "hydraulics/numbers.h"
#include "hydraulics/tile_search.h"

namespace tilewise {
namespace {

enum class Mark { Slope, Discharge, Area, TileLine, VelocityLine };

struct DrawnMark {
  Mark What;
  float Arg;
};

struct Shown {
  std::string Prompt;
  std::string Title;
  MessageIcon Icon;
};

// A host whose redraw and marks compute what the chart computes (the chartless host: tile line
// heights, the acreage scale at the current coefficient, the marks' arithmetic), so they fault
// where the chart faults, and record what they would have drawn.
class FakeHost : public CalculationHost {
 public:
  FakeHost(const DesignSettings& settings, DesignState& state) : chart_(settings, state, *this) {}

  void DrawChart() override {
    ++Redraws;
    Marks.clear();
    chart_.DrawChart();
    ++CompletedRedraws;
  }
  void MarkSlope(float percent) override {
    chart_.MarkSlope(percent);
    Marks.push_back({Mark::Slope, percent});
  }
  void MarkDischarge(float cfs) override {
    chart_.MarkDischarge(cfs);
    Marks.push_back({Mark::Discharge, cfs});
  }
  void MarkArea(float squareFeet) override {
    chart_.MarkArea(squareFeet);
    Marks.push_back({Mark::Area, squareFeet});
  }
  void MarkTileLine(float inch) override {
    chart_.MarkTileLine(inch);
    Marks.push_back({Mark::TileLine, inch});
  }
  void MarkVelocityLine(float fps) override {
    chart_.MarkVelocityLine(fps);
    Marks.push_back({Mark::VelocityLine, fps});
  }
  void ShowMessage(const std::string& prompt, const std::string& title, MessageIcon icon) override {
    Messages.push_back({prompt, title, icon});
  }

  int Redraws = 0;
  int CompletedRedraws = 0;
  std::vector<DrawnMark> Marks;  // the marks of the last redraw that were drawn to the end
  std::vector<Shown> Messages;

 private:
  ChartlessHost chart_;
};

class CalculateTest : public ::testing::Test {
 protected:
  CalculateTest() { state.Pi = SinglePi(); }

  // A request with every box holding "7", so that a reading from a wrong box shows.
  static CalculationRequest Request(ResultKind kind, int combination,
                                    std::vector<std::pair<int, std::string>> boxes) {
    CalculationRequest r;
    r.Kind = kind;
    r.Combination = combination;
    for (auto& text : r.InValue) text = "7";
    for (auto& [box, text] : boxes) r.InValue[static_cast<std::size_t>(box)] = text;
    return r;
  }
  std::optional<std::string> Run(const CalculationRequest& r) {
    return Calculate(r, settings, state, host);
  }
  void ExpectWarningOnly() {
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0].Prompt, "Please check your input data.");
    EXPECT_EQ(host.Messages[0].Title, "Warning");
    EXPECT_EQ(host.Messages[0].Icon, MessageIcon::Critical);
  }

  FixedSettings settings;
  DesignState state;
  FakeHost host{settings, state};
};

void ExpectMarks(const std::vector<DrawnMark>& got, const std::vector<DrawnMark>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].What, want[i].What) << "mark " << i;
    EXPECT_FLOAT_EQ(got[i].Arg, want[i].Arg) << "mark " << i;
  }
}

TEST_F(CalculateTest, WorkedExampleTwelveInchAtOneTenthPercent) {
  const auto text = Run(Request(ResultKind::DrainageArea, 0, {{0, "12"}, {1, "0.1"}}));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "54.7");
  EXPECT_EQ(host.CompletedRedraws, 1);
  ExpectMarks(host.Marks, {{Mark::TileLine, 12}, {Mark::Slope, 0.1f}});
  EXPECT_TRUE(state.SolutionFound);
  EXPECT_EQ(state.DrainCoef, 0.375f);
  EXPECT_EQ(state.TileDia, 1.0f);
  EXPECT_EQ(state.Slope, 0.001f);
  EXPECT_NEAR(state.DrainArea, 54.68f, 0.005f);  // acres after the result
  EXPECT_TRUE(host.Messages.empty());
}

struct ResultCase {
  const char* Name;
  ResultKind Kind;
  int Combination;
  std::vector<std::pair<int, std::string>> Boxes;
  const char* Sediment;
  DrainageChoice Choice;
  const char* Text;
  std::vector<DrawnMark> Marks;
};

class CombinationResults : public CalculateTest,
                           public ::testing::WithParamInterface<ResultCase> {};

TEST_P(CombinationResults, TextAndMarks) {
  const ResultCase& c = GetParam();
  settings.SedimentPercent = c.Sediment;
  settings.Choice = c.Choice;
  const auto text = Run(Request(c.Kind, c.Combination, c.Boxes));
  EXPECT_TRUE(host.Messages.empty());
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, c.Text);
  ExpectMarks(host.Marks, c.Marks);
}

constexpr auto k38 = DrainageChoice::ThreeEighths;
constexpr float kTenAcres = 10 * 43560.0f;

INSTANTIATE_TEST_SUITE_P(
    All, CombinationResults,
    ::testing::Values(ResultCase{"AreaFromDischarge",
                                 ResultKind::DrainageArea,
                                 1,
                                 {{0, "1"}},
                                 "0",
                                 k38,
                                 "63.5",
                                 {{Mark::Discharge, 1}}},
                      ResultCase{"AreaFromTileAndVelocity",
                                 ResultKind::DrainageArea,
                                 2,
                                 {{0, "12"}, {1, "1.0969745"}},
                                 "0",
                                 k38,
                                 "54.7",
                                 {{Mark::TileLine, 12}, {Mark::VelocityLine, 1.0969745f}}},
                      ResultCase{"TileFromAreaAndSlope",
                                 ResultKind::TileSize,
                                 11,
                                 {{3, "10"}, {2, "0.1"}},
                                 "0",
                                 k38,
                                 "8",
                                 {{Mark::Area, kTenAcres}, {Mark::Slope, 0.1f}}},
                      ResultCase{"TileFromDischargeAndSlope",
                                 ResultKind::TileSize,
                                 9,
                                 {{3, "0.5"}, {2, "0.1"}},
                                 "0",
                                 k38,
                                 "10",
                                 {{Mark::Discharge, 0.5f}, {Mark::Slope, 0.1f}}},
                      ResultCase{"TileBeyondFortyTwoInchConverged",
                                 ResultKind::TileSize,
                                 9,
                                 {{3, "25"}, {2, "0.1"}},
                                 "0",
                                 k38,
                                 "46",  // 45.10 inch searched
                                 {{Mark::Discharge, 25}, {Mark::Slope, 0.1f}}},
                      ResultCase{"TileBeyondFortyTwoInchSettled",
                                 ResultKind::TileSize,
                                 9,
                                 {{3, "21"}, {2, "0.1"}},
                                 "0",
                                 k38,
                                 "43",  // 42.24 inch searched
                                 {{Mark::Discharge, 21}, {Mark::Slope, 0.1f}}},
                      ResultCase{"SlopeFromAreaAndTile",
                                 ResultKind::Slope,
                                 17,
                                 {{5, "54.68"}, {4, "12"}},
                                 "0",
                                 k38,
                                 "0.10",
                                 {{Mark::Area, 54.68f * 43560}, {Mark::TileLine, 12}}},
                      ResultCase{"SlopeFromTileAndVelocity",
                                 ResultKind::Slope,
                                 15,
                                 {{5, "12"}, {4, "1.0969745"}},
                                 "0",
                                 k38,
                                 "0.10",
                                 {{Mark::TileLine, 12}, {Mark::VelocityLine, 1.0969745f}}},
                      ResultCase{"SlopeFromTileAndDischarge",
                                 ResultKind::Slope,
                                 13,
                                 {{5, "12"}, {4, "0.8615618"}},
                                 "0",
                                 k38,
                                 "0.10",
                                 {{Mark::TileLine, 12}, {Mark::Discharge, 0.8615618f}}},
                      ResultCase{"DischargeFromTileAndSlope",
                                 ResultKind::DischargeRate,
                                 23,
                                 {{7, "12"}, {6, "0.1"}},
                                 "0",
                                 k38,
                                 "0.86",
                                 {{Mark::TileLine, 12}, {Mark::Slope, 0.1f}}},
                      ResultCase{"DischargeFromAreaAtOneHalf",
                                 ResultKind::DischargeRate,
                                 22,
                                 {{7, "10"}},
                                 "0",
                                 DrainageChoice::OneHalf,
                                 "0.21",
                                 {{Mark::Area, kTenAcres}}},
                      ResultCase{"DischargeFromTileAndVelocity",
                                 ResultKind::DischargeRate,
                                 21,
                                 {{7, "12"}, {6, "1"}},
                                 "0",
                                 k38,
                                 "0.79",
                                 {{Mark::TileLine, 12}, {Mark::VelocityLine, 1}}},
                      ResultCase{"VelocityFromTileAndSlope",
                                 ResultKind::Velocity,
                                 29,
                                 {{9, "12"}, {8, "0.1"}},
                                 "0",
                                 k38,
                                 "1.1",
                                 {{Mark::TileLine, 12}, {Mark::Slope, 0.1f}}},
                      ResultCase{"VelocityFromTileAndDischarge",
                                 ResultKind::Velocity,
                                 28,
                                 {{9, "12"}, {8, "1"}},
                                 "0",
                                 k38,
                                 "1.3",
                                 {{Mark::TileLine, 12}, {Mark::Discharge, 1}}},
                      ResultCase{"VelocityFromTileAndDischargeHalfSilted",
                                 ResultKind::Velocity,
                                 28,
                                 {{9, "12"}, {8, "1"}},
                                 "50",
                                 k38,
                                 "2.5",
                                 {{Mark::TileLine, 12}, {Mark::Discharge, 1}}},
                      ResultCase{"VelocityFromTileAndArea",
                                 ResultKind::Velocity,
                                 27,
                                 {{9, "12"}, {8, "10"}},
                                 "0",
                                 k38,
                                 "0.2",
                                 {{Mark::TileLine, 12}, {Mark::Area, kTenAcres}}},
                      ResultCase{"VelocityFromDischargeAndSlope",
                                 ResultKind::Velocity,
                                 26,
                                 {{9, "0.5"}, {8, "0.1"}},
                                 "0",
                                 k38,
                                 "1.0",
                                 {{Mark::Discharge, 0.5f}, {Mark::Slope, 0.1f}}},
                      ResultCase{"VelocityFromSlopeAndArea",
                                 ResultKind::Velocity,
                                 25,
                                 {{9, "0.5"}, {8, "10"}},
                                 "0",
                                 k38,
                                 "1.4",
                                 {{Mark::Slope, 0.5f}, {Mark::Area, kTenAcres}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CalculateTest, StateHoldsTheQuantitiesInTheirUnits) {
  Run(Request(ResultKind::DischargeRate, 22, {{7, "10"}}));
  EXPECT_NEAR(state.Discharge, 0.1575521f, 1e-7);
  EXPECT_EQ(state.DrainArea, kTenAcres);  // square feet outside the Drainage Area kind

  Run(Request(ResultKind::Slope, 13, {{5, "12"}, {4, "0.8615618"}}));
  EXPECT_NEAR(state.Slope, 0.1f, 1e-6);  // percent after a Slope result
  EXPECT_EQ(state.TileDia, 1.0f);

  Run(Request(ResultKind::TileSize, 9, {{3, "0.5"}, {2, "0.1"}}));
  EXPECT_EQ(state.TileDia, 10.0f);  // inch in the Tile Size kind
  EXPECT_EQ(state.Slope, 0.001f);

  Run(Request(ResultKind::Velocity, 26, {{9, "0.5"}, {8, "0.1"}}));
  EXPECT_NEAR(state.TileDia, 0.8154200f, 2e-7);  // the searched diameter in ft
  Run(Request(ResultKind::Velocity, 25, {{9, "0.5"}, {8, "10"}}));
  EXPECT_NEAR(state.TileDia, 0.3731304f, 2e-7);
  EXPECT_NEAR(state.Discharge, 0.1575521f, 1e-7);

  Run(Request(ResultKind::Velocity, 29, {{9, "12"}, {8, "0.1"}}));
  EXPECT_NEAR(state.Velocity, 1.0969745f, 2e-7);
  Run(Request(ResultKind::DischargeRate, 23, {{7, "12"}, {6, "0.1"}}));
  EXPECT_NEAR(state.Discharge, 0.8615618f, 2e-7);
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(CalculateTest, DrainageAreaOfOneAcreIsStoredInAcres) {
  const auto text = Run(Request(ResultKind::DrainageArea, 1, {{0, "0.0157552082"}}));
  EXPECT_EQ(state.DrainArea, 1.0f);  // 43560 ft² divided in place
  EXPECT_EQ(text, "1.0");
}

TEST_F(CalculateTest, RoughnessComesFromTheTypedTileSize) {
  // A 12 inch plastic tile takes n = 0.017 and a 12.01 inch one n = 0.02, so the bigger tile
  // carries less.
  const auto at12 = Run(Request(ResultKind::DischargeRate, 23, {{7, "12"}, {6, "1"}}));
  const float q12 = state.Discharge;
  Run(Request(ResultKind::DischargeRate, 23, {{7, "12.01"}, {6, "1"}}));
  EXPECT_LT(state.Discharge, q12);
  EXPECT_EQ(at12, "2.72");
  settings.Mat = Material::Other;
  settings.OtherN = "0.017";
  EXPECT_EQ(Run(Request(ResultKind::DischargeRate, 23, {{7, "12"}, {6, "1"}})), "2.72");
}

struct FaultCase {
  const char* Name;
  ResultKind Kind;
  int Combination;
  std::vector<std::pair<int, std::string>> Boxes;
  std::vector<DrawnMark> MarksBefore;
};

class FaultingInputs : public CalculateTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultingInputs, WarnAndKeepTheMarksDrawnBefore) {
  const FaultCase& c = GetParam();
  const auto text = Run(Request(c.Kind, c.Combination, c.Boxes));
  EXPECT_FALSE(text.has_value());
  ExpectWarningOnly();
  ExpectMarks(host.Marks, c.MarksBefore);
}

INSTANTIATE_TEST_SUITE_P(
    EmptyTileSize, FaultingInputs,
    ::testing::Values(
        FaultCase{"AreaFromTileAndSlope", ResultKind::DrainageArea, 0, {{0, ""}}, {}},
        FaultCase{"AreaFromTileAndVelocity", ResultKind::DrainageArea, 2, {{0, ""}}, {}},
        FaultCase{"SlopeFromAreaAndTile",
                  ResultKind::Slope,
                  17,
                  {{5, "10"}, {4, ""}},
                  {{Mark::Area, kTenAcres}}},
        FaultCase{"SlopeFromTileAndVelocity", ResultKind::Slope, 15, {{5, ""}}, {}},
        FaultCase{"SlopeFromTileAndDischarge", ResultKind::Slope, 13, {{5, ""}}, {}},
        FaultCase{"DischargeFromTileAndSlope", ResultKind::DischargeRate, 23, {{7, ""}}, {}},
        FaultCase{"DischargeFromTileAndVelocity", ResultKind::DischargeRate, 21, {{7, ""}}, {}},
        FaultCase{"VelocityFromTileAndSlope", ResultKind::Velocity, 29, {{9, ""}}, {}},
        FaultCase{"VelocityFromTileAndDischarge", ResultKind::Velocity, 28, {{9, " "}}, {}},
        FaultCase{"VelocityFromTileAndArea", ResultKind::Velocity, 27, {{9, "abc"}}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Other, FaultingInputs,
    ::testing::Values(
        FaultCase{"ZeroSlopeAfterTheTileLine",
                  ResultKind::Velocity,
                  29,
                  {{9, "12"}, {8, "0"}},
                  {{Mark::TileLine, 12}}},
        FaultCase{"NegativeSlope",
                  ResultKind::DischargeRate,
                  23,
                  {{7, "12"}, {6, "-0.1"}},
                  {{Mark::TileLine, 12}}},
        FaultCase{"EmptyDischarge", ResultKind::DrainageArea, 1, {{0, ""}}, {}},
        FaultCase{"EmptyArea", ResultKind::TileSize, 11, {{3, ""}}, {}},
        FaultCase{
            "ZeroVelocity", ResultKind::Slope, 15, {{5, "12"}, {4, "0"}}, {{Mark::TileLine, 12}}},
        FaultCase{"TileSizeBeyondSingleRange",
                  ResultKind::DischargeRate,
                  23,
                  {{7, "1e40"}, {6, "0.1"}},
                  {}},
        FaultCase{
            "ZeroDischargeBeforeTheSearch", ResultKind::Velocity, 26, {{9, "0"}, {8, "0.1"}}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CalculateTest, StateWrittenBeforeAFaultKeepsItsValues) {
  state.Velocity = 3;
  Run(Request(ResultKind::Velocity, 29, {{9, "12"}, {8, "0"}}));
  EXPECT_EQ(state.TileDia, 1.0f);
  EXPECT_EQ(state.Slope, 0.0f);
  EXPECT_EQ(state.Velocity, 3.0f);  // not reached
  EXPECT_TRUE(state.SolutionFound);

  Run(Request(ResultKind::DrainageArea, 1, {{0, ""}}));
  EXPECT_EQ(state.Discharge, 0.0f);
}

TEST_F(CalculateTest, SettingsThatBreakTheRedrawFaultBeforeAnyCombination) {
  struct Row {
    const char* Name;
    Material Mat;
    const char* OtherN;
    DrainageChoice Choice;
    const char* Coefficient;
    const char* Sediment;
  };
  const Row rows[] = {
      {"CoefficientNotANumber", Material::Plastic, "", DrainageChoice::Other, "abc", "0"},
      {"CoefficientZero", Material::Plastic, "", DrainageChoice::Other, "0", "0"},
      {"NoCoefficientSelected", Material::Plastic, "", DrainageChoice::None, "", "0"},
      {"RoughnessZero", Material::Other, "0", DrainageChoice::ThreeEighths, "", "0"},
      {"TileFullOfSediment", Material::Plastic, "", DrainageChoice::ThreeEighths, "", "100"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    settings.Mat = r.Mat;
    settings.OtherN = r.OtherN;
    settings.Choice = r.Choice;
    settings.OtherCoefficient = r.Coefficient;
    settings.SedimentPercent = r.Sediment;
    state.SolutionFound = false;
    state.DrainCoef = 9;
    host.Messages.clear();
    host.CompletedRedraws = 0;
    const auto text = Run(Request(ResultKind::DrainageArea, 0, {{0, "12"}, {1, "0.1"}}));
    EXPECT_FALSE(text.has_value());
    ExpectWarningOnly();
    EXPECT_EQ(host.CompletedRedraws, 0);
    EXPECT_TRUE(host.Marks.empty());
    EXPECT_FALSE(state.SolutionFound);  // set only after the redraw
    EXPECT_EQ(state.DrainCoef, 9.0f);
  }
}

// The outcome of every combination: its number formats to its text, and it holds exactly the
// quantities the combination reads, in their typed units.
TEST_P(CombinationResults, OutcomeAsData) {
  const ResultCase& c = GetParam();
  settings.SedimentPercent = c.Sediment;
  settings.Choice = c.Choice;
  const CalculationOutcome out =
      CalculateOutcome(Request(c.Kind, c.Combination, c.Boxes), settings, state, host);
  EXPECT_EQ(out.Kind, c.Kind);
  EXPECT_EQ(out.Combination, c.Combination);
  EXPECT_TRUE(out.CombinationRan);
  ASSERT_TRUE(out.Text.has_value());
  EXPECT_EQ(*out.Text, c.Text);
  ASSERT_TRUE(out.Value.has_value());
  const bool wholeInch = c.Kind == ResultKind::TileSize;
  const bool twoPlaces = c.Kind == ResultKind::Slope || c.Kind == ResultKind::DischargeRate;
  EXPECT_EQ(wholeInch   ? PlainText(*out.Value)
            : twoPlaces ? Format0_00(*out.Value)
                        : Format0_0(*out.Value),
            c.Text);
  const InputCombination* comb = FindCombination(c.Combination);
  ASSERT_NE(comb, nullptr);
  for (int q = 0; q < kQuantityCount; ++q) {
    const auto quantity = static_cast<Quantity>(q);
    const bool taken = comb->First == quantity || (comb->HasSecond && comb->Second == quantity);
    EXPECT_EQ(out.Input(quantity).has_value(), taken) << QuantityCaption(quantity);
  }
  const int box = FirstRowBox(c.Kind);
  for (const auto& [b, text] : c.Boxes)
    if (b == box) {
      EXPECT_EQ(*out.Input(comb->First), ReadNumber(text));
    }
  EXPECT_EQ(out.CoefficientInPerDay, state.DrainCoef);
}

TEST_F(CalculateTest, OutcomeOfTheWorkedExampleInFixedUnits) {
  const CalculationOutcome out = CalculateOutcome(
      Request(ResultKind::DrainageArea, 0, {{0, "12"}, {1, "0.1"}}), settings, state, host);
  EXPECT_EQ(out.Text, "54.7");
  EXPECT_EQ(out.Value, state.DrainArea);  // the stored single, in acres
  EXPECT_EQ(out.Input(Quantity::TileSize), 12.0);
  EXPECT_EQ(out.Input(Quantity::Slope), 0.1);
  EXPECT_FALSE(out.SearchedTileInch.has_value());
  EXPECT_FALSE(out.VelocitySlopePercent.has_value());
  EXPECT_FALSE(out.Faulted());
}

TEST_F(CalculateTest, OutcomeKeepsTheIntermediateTileAndSlope) {
  // Velocity from 0.5 cfs at 0.1 %: the searched diameter, in inch.
  CalculationOutcome out = CalculateOutcome(
      Request(ResultKind::Velocity, 26, {{9, "0.5"}, {8, "0.1"}}), settings, state, host);
  ASSERT_TRUE(out.SearchedTileInch.has_value());
  EXPECT_EQ(*out.SearchedTileInch, static_cast<float>(static_cast<double>(state.TileDia) * 12));
  EXPECT_GT(*out.SearchedTileInch, 8.0f);
  EXPECT_LT(*out.SearchedTileInch, 12.0f);
  // Area from a 12-inch tile at 1.55 ft/s: the slope that velocity needs, in percent.
  out = CalculateOutcome(Request(ResultKind::DrainageArea, 2, {{0, "12"}, {1, "1.55"}}), settings,
                         state, host);
  ASSERT_TRUE(out.VelocitySlopePercent.has_value());
  EXPECT_NEAR(*out.VelocitySlopePercent, 0.2f, 0.002f);
  // Slope from the same tile and velocity gives the same slope as its result.
  out = CalculateOutcome(Request(ResultKind::Slope, 15, {{5, "12"}, {4, "1.55"}}), settings, state,
                         host);
  EXPECT_EQ(out.VelocitySlopePercent, out.Value);
}

TEST_F(CalculateTest, OutcomeOfAFaultKeepsWhatWasRead) {
  // A zero slope faults at its mark, after both boxes were read.
  const CalculationOutcome out = CalculateOutcome(
      Request(ResultKind::DrainageArea, 0, {{0, "12"}, {1, "0"}}), settings, state, host);
  EXPECT_TRUE(out.Faulted());
  EXPECT_FALSE(out.Value.has_value());
  EXPECT_EQ(out.Input(Quantity::TileSize), 12.0);
  EXPECT_EQ(out.Input(Quantity::Slope), 0.0);
  // A combination of another kind reads nothing.
  const CalculationOutcome other =
      CalculateOutcome(Request(ResultKind::Slope, 0, {}), settings, state, host);
  EXPECT_FALSE(other.CombinationRan);
  for (const auto& input : other.Inputs) EXPECT_FALSE(input.has_value());
}

TEST_F(CalculateTest, FailedTileSearchGivesAnEmptyText) {
  // 75 % sediment, 46.73 cfs at 0.1261 %: the tile that carries it is 11.15 ft (133.8 inch),
  // beyond the largest one searched.
  settings.SedimentPercent = "75";
  const auto text = Run(Request(ResultKind::TileSize, 9, {{3, "46.73"}, {2, "0.1261"}}));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "");
  EXPECT_FALSE(state.SolutionFound);
  EXPECT_EQ(state.TileDia, 0.0f);
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0].Prompt,
            "No Tile in range between 42 inch and 120 inch is found.\r\r"
            "Please check your input data.");
  EXPECT_EQ(host.Messages[0].Title, "Secant result");
  EXPECT_EQ(host.Messages[0].Icon, MessageIcon::Exclamation);

  // The next command starts with the flag set again.
  settings.SedimentPercent = "0";
  EXPECT_EQ(Run(Request(ResultKind::TileSize, 9, {{3, "0.5"}, {2, "0.1"}})), "10");
  EXPECT_TRUE(state.SolutionFound);
}

TEST_F(CalculateTest, FailedVelocitySearchShowsBothMessages) {
  // 90 % sediment, 37.62 cfs at 2.307 %: it needs a 12.23 ft tile, so the search gives up, and
  // the section of its 0 ft result then faults.
  settings.SedimentPercent = "90";
  const auto text = Run(Request(ResultKind::Velocity, 26, {{9, "37.62"}, {8, "2.307"}}));
  EXPECT_FALSE(text.has_value());
  ASSERT_EQ(host.Messages.size(), 2u);
  EXPECT_EQ(host.Messages[0].Title, "Secant result");
  EXPECT_EQ(host.Messages[1].Title, "Warning");
  EXPECT_EQ(host.Messages[1].Icon, MessageIcon::Critical);
  EXPECT_EQ(state.TileDia, 0.0f);
  EXPECT_FALSE(state.SolutionFound);
}

TEST_F(CalculateTest, SearchesThatLoseTheRootGoOnWithTheBracketedOne) {
  // 90 % sediment: 1 cfs at 0.05 % needs 77.27 inch ('78'), 0.01 cfs at 0.05 % a 1.1450 ft
  // tile, whose flow area 0.040875·D² = 0.053593 ft² gives 0.1866 ft/s ('0.2').
  settings.SedimentPercent = "90";
  EXPECT_EQ(Run(Request(ResultKind::TileSize, 9, {{3, "1"}, {2, "0.05"}})), "78");
  EXPECT_NEAR(state.TileDia, 77.2684f, 1e-3);
  EXPECT_TRUE(state.SolutionFound);
  EXPECT_TRUE(host.Messages.empty());

  EXPECT_EQ(Run(Request(ResultKind::Velocity, 26, {{9, "0.01"}, {8, "0.05"}})), "0.2");
  EXPECT_NEAR(state.TileDia, 1.14504f, 1e-5);
  EXPECT_NEAR(state.Velocity, 0.186594f, 1e-5);
  EXPECT_TRUE(state.SolutionFound);
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(CalculateTest, CombinationOfAnotherKindRunsNothing) {
  state.Slope = 0.5f;
  EXPECT_EQ(Run(Request(ResultKind::Slope, 0, {{4, "12"}, {5, "12"}})), "0.50");
  EXPECT_EQ(host.CompletedRedraws, 1);
  EXPECT_TRUE(host.Marks.empty());
  EXPECT_EQ(state.Slope, 0.5f);
  EXPECT_EQ(state.DrainCoef, 0.375f);

  // The Drainage Area kind still turns its area into acres.
  state.DrainArea = 43560;
  EXPECT_EQ(Run(Request(ResultKind::DrainageArea, 29, {})), "1.0");
  EXPECT_EQ(state.DrainArea, 1.0f);
}

TEST_F(CalculateTest, SedimentInForceWhenTheCommandRuns) {
  const auto request = Request(ResultKind::Velocity, 28, {{9, "12"}, {8, "1"}});
  EXPECT_EQ(Run(request), "1.3");
  settings.SedimentPercent = "50";
  EXPECT_EQ(Run(request), "2.5");
  // Combinations without a tile section ignore the sediment.
  EXPECT_EQ(Run(Request(ResultKind::DischargeRate, 22, {{7, "10"}})), "0.16");
}

TEST(InputCombinations, SixteenInTheOrderTheyAreTested) {
  struct Row {
    ResultKind Kind;
    int Index;
    const char* Caption;
    const char* FirstCaption;
    const char* SecondCaption;  // nullptr: the second row is hidden
  };
  const Row rows[] = {
      {ResultKind::DrainageArea, 0, "Tile Size and Slope", "Tile Size (inch)", "Slope (%)"},
      {ResultKind::DrainageArea, 1, "Discharge", "Discharge (cfs)", nullptr},
      {ResultKind::DrainageArea, 2, "Tile Size and Velocity", "Tile Size (inch)", "Velocity (f/s)"},
      {ResultKind::TileSize, 11, "Area and Slope", "Area (acre)", "Slope (%)"},
      {ResultKind::TileSize, 9, "Discharge and Slope", "Discharge (cfs)", "Slope (%)"},
      {ResultKind::Slope, 17, "Area and Tile Size", "Area (acre)", "Tile Size (inch)"},
      {ResultKind::Slope, 15, "Tile Size and Velocity", "Tile Size (inch)", "Velocity (f/s)"},
      {ResultKind::Slope, 13, "Tile Size and Discharge", "Tile Size (inch)", "Discharge (cfs)"},
      {ResultKind::DischargeRate, 23, "Tile Size and Slope", "Tile Size (inch)", "Slope (%)"},
      {ResultKind::DischargeRate, 22, "Area", "Area (acre)", nullptr},
      {ResultKind::DischargeRate, 21, "Tile Size and Velocity", "Tile Size (inch)",
       "Velocity (f/s)"},
      {ResultKind::Velocity, 29, "Tile Size and Slope", "Tile Size (inch)", "Slope (%)"},
      {ResultKind::Velocity, 28, "Tile Size and Discharge", "Tile Size (inch)", "Discharge (cfs)"},
      {ResultKind::Velocity, 27, "Tile Size and Area", "Tile Size (inch)", "Area (acre)"},
      {ResultKind::Velocity, 26, "Discharge and Slope", "Discharge (cfs)", "Slope (%)"},
      {ResultKind::Velocity, 25, "Slope and Area", "Slope (%)", "Area (acre)"},
  };
  const auto all = InputCombinations();
  ASSERT_EQ(all.size(), std::size(rows));
  for (std::size_t i = 0; i < all.size(); ++i) {
    const InputCombination& c = all[i];
    const Row& r = rows[i];
    SCOPED_TRACE(r.Index);
    EXPECT_EQ(c.Kind, r.Kind);
    EXPECT_EQ(c.Index, r.Index);
    EXPECT_STREQ(c.Caption, r.Caption);
    EXPECT_STREQ(QuantityCaption(c.First), r.FirstCaption);
    EXPECT_EQ(c.HasSecond, r.SecondCaption != nullptr);
    if (r.SecondCaption != nullptr) {
      EXPECT_STREQ(QuantityCaption(c.Second), r.SecondCaption);
    }
    EXPECT_EQ(FindCombination(r.Index), &c);
  }
  for (int missing : {-1, 3, 10, 12, 14, 30}) EXPECT_EQ(FindCombination(missing), nullptr);
}

TEST(InputCombinations, RowBoxesOfEachTab) {
  const int first[] = {0, 3, 5, 7, 9};
  const int second[] = {1, 2, 4, 6, 8};
  for (int k = 0; k < kResultKindCount; ++k) {
    EXPECT_EQ(FirstRowBox(static_cast<ResultKind>(k)), first[k]);
    EXPECT_EQ(SecondRowBox(static_cast<ResultKind>(k)), second[k]);
  }
}

TEST(InputCombinations, ResultCaptions) {
  const std::pair<ResultKind, const char*> rows[] = {
      {ResultKind::DrainageArea, "Drainage Area (acre)"},
      {ResultKind::TileSize, "Tile Size (inch)"},
      {ResultKind::Slope, "Slope (%)"},
      {ResultKind::DischargeRate, "Discharge Rate (cfs)"},
      {ResultKind::Velocity, "Velocity (f/s)"}};
  for (const auto& [kind, caption] : rows) EXPECT_EQ(ResultCaption(kind), caption);
  EXPECT_STREQ(ResultKindCaption(ResultKind::DischargeRate), "Discharge Rate");
}

}  // namespace
}  // namespace tilewise
