// SPDX-License-Identifier: MIT
// The review's edges: three-digit numbers, the summary line, the plain text and the JSON keys.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "review/review_json.h"
#include "review_fixture.h"

namespace tilewise {
namespace {

using review_fixture::Reviewed;

TEST(ReviewText, ThreeSignificantDigits) {
  const struct {
    double V;
    const char* Want;
  } rows[] = {
      {1.2184324, "1.22"},
      {546.87, "547"},
      {34.502, "34.5"},
      {0.84, "0.84"},
      {0.2, "0.2"},
      {12, "12"},
      {1550.4, "1550"},
      {0.0033441, "0.00334"},
      {9.996, "10"},
      {0.017, "0.017"},
      {0, "0"},
      {-0.5, "-0.5"},
      {-0.0000001, "-0.0000001"},
  };
  for (const auto& r : rows) EXPECT_EQ(Significant(r.V), r.Want) << r.V;
}

TEST(ReviewText, SummaryLineOfEachShape) {
  // 0.84 cfs at 0.2 % takes the 12-inch tile, which carries 1.2184 cfs there: 69 %.
  EXPECT_EQ(SummaryLine(Reviewed(ResultKind::TileSize, 9, "0.84", "0.2")),
            "12 in plastic, n 0.017: carries 1.22 cfs = 547 gpm = 34.5 L/s at 0.2 %, 1.55 ft/s "
            "full; design flow 0.84 cfs, 69 %");
  // Where the flow is the capacity there is no share.
  EXPECT_EQ(SummaryLine(Reviewed(ResultKind::DischargeRate, 23, "12", "0.1")),
            "12 in plastic, n 0.017: carries 0.862 cfs = 387 gpm = 24.4 L/s at 0.1 %, 1.1 ft/s "
            "full");
  // A tile without a slope: the flow and the velocity (1 cfs / 0.785398 ft² = 1.27 ft/s).
  EXPECT_EQ(SummaryLine(Reviewed(ResultKind::Velocity, 28, "12", "1")),
            "12 in plastic, n 0.017: design flow 1 cfs = 449 gpm = 28.3 L/s at 1.27 ft/s");
  // No tile: the flow at the coefficient (10 acre at 3/8 in/day is 0.15755 cfs).
  EXPECT_EQ(SummaryLine(Reviewed(ResultKind::DischargeRate, 22, "10", "")),
            "plastic: design flow 0.158 cfs = 70.7 gpm = 4.46 L/s at 0.375 in/day");
}

TEST(ReviewText, PlainTextHasEveryQuantityAndCheck) {
  const std::string t = ReviewText(Reviewed(ResultKind::TileSize, 9, "0.8", "0.1"));
  for (const char* want :
       {"Tile: 12 in (305 mm); required 11.7 in; standard 12 in; next size up 15 in\n",
        "Design slope: 0.1 %\n", "Capacity: 0.862 cfs = 387 gpm = 24.4 L/s\n",
        "Design flow: 0.8 cfs = 359 gpm = 22.7 L/s, 93 % of capacity\n",
        "Greatest slope: 1.02 % within 3.5 ft/s (no soil given)\n", "Soil: not given\n",
        "note two-sizes-fit: ", "note velocity-silt: "}) {
    EXPECT_NE(t.find(want), std::string::npos) << want << "\nin\n" << t;
  }
  EXPECT_EQ(t.back(), '\n');
}

std::set<std::string> Keys(const nlohmann::json& j) {
  std::set<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.insert(k);
  return keys;
}

TEST(ReviewJson, KeysAndNulls) {
  // Velocity from Tile Size and Discharge has a tile and a flow but no slope.
  const Review r = Reviewed(ResultKind::Velocity, 28, "12", "1", FixedSettings{}, Soil::Silt);
  const auto j = nlohmann::json::parse(ReviewJson(r));
  EXPECT_EQ(Keys(j), (std::set<std::string>{"tile", "slope_percent", "capacity", "area_drained",
                                            "velocity_full", "design_flow", "capacity_used_percent",
                                            "min_slope_percent", "max_slope_percent", "sediment",
                                            "checks"}));
  EXPECT_EQ(Keys(j["tile"]),
            (std::set<std::string>{"in", "mm", "required_in", "standard_in", "next_in"}));
  EXPECT_EQ(Keys(j["capacity"]), (std::set<std::string>{"cfs", "gpm", "l_per_s"}));
  EXPECT_EQ(Keys(j["min_slope_percent"]), (std::set<std::string>{"for_0_5", "for_1_4"}));
  EXPECT_EQ(Keys(j["sediment"]), (std::set<std::string>{"percent", "in", "capacity_lost_percent"}));
  EXPECT_EQ(j["tile"]["in"], 12);
  EXPECT_TRUE(j["tile"]["required_in"].is_null());
  EXPECT_TRUE(j["slope_percent"].is_null());
  EXPECT_TRUE(j["capacity"]["cfs"].is_null());
  EXPECT_TRUE(j["velocity_full"]["ft_per_s"].is_null());
  EXPECT_EQ(j["design_flow"]["cfs"], 1);
  EXPECT_TRUE(j["min_slope_percent"]["for_0_5"].is_number());
  ASSERT_EQ(j["checks"].size(), 1u);  // 1.27 ft/s in silt
  EXPECT_EQ(j["checks"][0]["code"], "velocity-silt");
  EXPECT_EQ(j["checks"][0]["severity"], "warning");

  const auto s = nlohmann::json::parse(SettingsJson(r));
  EXPECT_EQ(Keys(s), (std::set<std::string>{"material", "n", "coefficient_in_per_day",
                                            "sediment_percent", "sediment_in", "soil"}));
  EXPECT_EQ(s["material"], "plastic");
  EXPECT_EQ(s["n"], 0.017);  // the single 0.017 written as its shortest decimal
  EXPECT_EQ(s["soil"], "silt");
  EXPECT_TRUE(
      nlohmann::json::parse(SettingsJson(Reviewed(ResultKind::Velocity, 28, "12", "1")))["soil"]
          .is_null());
}

}  // namespace
}  // namespace tilewise
