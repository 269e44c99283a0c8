// SPDX-License-Identifier: MIT
// Capacity tables against capacities worked by hand (Manning's formula on a full circle, or on
// a half circle for 50 % sediment), and the three formats parsed back.
#include "batch/capacity_table.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "batch/batch_rows.h"
#include "hydraulics/numbers.h"

namespace tilewise {
namespace {

CapacityTable Build(CapacityTableRequest request) {
  auto built = BuildCapacityTable(request);
  if (auto* complaint = std::get_if<std::string>(&built)) {
    ADD_FAILURE() << *complaint;
    return {};
  }
  return std::get<CapacityTable>(built);
}

struct HandCase {
  const char* Name;
  Material Mat;
  const char* N;
  const char* Sediment;
  const char* Tile;
  const char* Slope;
  double Cfs, Fps, Acres;  // Q = A · 1.486 / n · R^(2/3) · S^0.5; acres at 3/8 in/day
};

TEST(CapacityTable, MatchesCapacitiesWorkedByHand) {
  const HandCase cases[] = {
      // A = π/4 ft², R = 1/4 ft, n 0.017.
      {"12 in plastic at 0.1 %", Material::Plastic, "", "0", "12", "0.1", 0.86156181, 1.09697457,
       54.684254},
      // A = π/36 ft², R = 1/12 ft, n 0.013.
      {"4 in clay at 1 %", Material::ClayConcrete, "", "0", "4", "1", 0.19031309, 2.18082739,
       12.079376},
      {"6 in smooth wall at 0.5 %", Material::SmoothWall, "", "0", "6", "0.5", 0.46890086,
       2.38809245, 29.761641},
      {"15 in other n 0.025 at 0.3 %", Material::Other, "0.025", "0", "15", "0.3", 1.83985113,
       1.49924558, 116.77733},
      // Half full of sediment: A = π/8 ft², R = 0.1527539 ft.
      {"12 in plastic half silted", Material::Plastic, "", "50", "12", "0.1", 0.31018775,
       0.78988662, 19.687950},
  };
  for (const HandCase& c : cases) {
    CapacityTableRequest request;
    request.Sizes = {c.Tile};
    request.Slopes = {c.Slope};
    request.Coefficients = {"3/8"};
    request.Settings.Mat = c.Mat;
    if (*c.N) request.Settings.OtherN = c.N;
    request.Settings.SedimentPercent = c.Sediment;
    const CapacityTable t = Build(request);
    ASSERT_EQ(t.Cells.size(), 1u) << c.Name;
    const CapacityCell& cell = t.Cells[0];
    EXPECT_NEAR(*cell.Cfs, c.Cfs, c.Cfs * 2e-6) << c.Name;
    EXPECT_NEAR(*cell.Fps, c.Fps, c.Fps * 2e-6) << c.Name;
    EXPECT_NEAR(*cell.Gpm, c.Cfs * 448.8311688, c.Cfs * 448.83 * 2e-6) << c.Name;
    EXPECT_NEAR(*cell.LPerS, c.Cfs * 28.316846592, c.Cfs * 28.32 * 2e-6) << c.Name;
    ASSERT_TRUE(cell.AreaAcre[0]) << c.Name;
    EXPECT_NEAR(*cell.AreaAcre[0], c.Acres, c.Acres * 2e-6) << c.Name;
  }
}

TEST(CapacityTable, TheTwelveInchRowDrainsTheCalculatorsAcres) {
  CapacityTableRequest request;
  request.Sizes = DefaultTableSizes();
  request.Slopes = DefaultTableSlopes();
  request.Coefficients = {"3/8", "1/2", "0.25"};
  const CapacityTable t = Build(request);
  ASSERT_EQ(t.Cells.size(), 14u * 7u);
  const CapacityCell& c = t.At(6, 1);  // 12 in, 0.1 %
  EXPECT_EQ(c.TileInch, 12);
  EXPECT_EQ(c.SlopePercent, 0.1);
  EXPECT_EQ(c.N, 0.017f);
  EXPECT_EQ(Format0_0(*c.AreaAcre[0]), "54.7");
  // The area is the Drainage Area result itself, bit for bit.
  BatchRunner runner;
  BatchRequest row;
  row.Request.InValue[0] = "12";
  row.Request.InValue[1] = "0.1";
  EXPECT_EQ(runner.Run(row, false).Outcome->Value, c.AreaAcre[0]);
  // At 1/2 in/day the same flow drains three quarters of the area, at 1/4 half again as much.
  EXPECT_NEAR(*c.AreaAcre[1], *c.AreaAcre[0] * 0.75, 1e-4);
  EXPECT_NEAR(*c.AreaAcre[2], *c.AreaAcre[0] * 1.5, 1e-4);
  EXPECT_EQ(t.CoefficientsInPerDay, (std::vector<double>{0.375, 0.5, 0.25}));
}

TEST(CapacityTable, RefusesItemsThatAreNotPositiveNumbersOrCoefficients) {
  CapacityTableRequest request;
  request.Sizes = {"12", "big"};
  request.Slopes = {"0.1"};
  request.Coefficients = {"3/8"};
  EXPECT_EQ(std::get<std::string>(BuildCapacityTable(request)),
            "--sizes: 'big' is not a number above 0");
  request.Sizes = {"12"};
  request.Slopes = {"-1"};
  EXPECT_EQ(std::get<std::string>(BuildCapacityTable(request)),
            "--slopes: '-1' is not a number above 0");
  request.Slopes = {"0.1"};
  request.Coefficients = {"3/8", "0"};
  EXPECT_EQ(std::get<std::string>(BuildCapacityTable(request)),
            "--dc: '0' is not 3/8, 1/2, 3/4, 1 or a number above 0");
  EXPECT_EQ(std::get<std::string>(SplitList("3,,4", "--sizes")), "--sizes has an empty item");
  EXPECT_EQ(std::get<std::vector<std::string>>(SplitList(" 3, 4 ", "--sizes")),
            (std::vector<std::string>{"3", "4"}));
}

TEST(CapacityTable, AFullySiltedTileLeavesItsCellsEmpty) {
  CapacityTableRequest request;
  request.Sizes = {"12"};
  request.Slopes = {"0.1"};
  request.Coefficients = {"3/8"};
  request.Settings.SedimentPercent = "100";
  const CapacityTable t = Build(request);
  EXPECT_FALSE(t.Cells[0].Cfs);
  EXPECT_FALSE(t.Cells[0].AreaAcre[0]);
  EXPECT_NE(CapacityTableCsv(t).find("\r\n12,0.1,,,,,,\r\n"), std::string::npos);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(CapacityTable, CsvMarkdownAndJsonParse) {
  CapacityTableRequest request;
  request.Sizes = DefaultTableSizes();
  request.Slopes = DefaultTableSlopes();
  request.Coefficients = {"3/8", "1"};
  const CapacityTable t = Build(request);

  const auto csv = Lines(CapacityTableCsv(t));
  ASSERT_EQ(csv.size(), 1u + 98u);
  EXPECT_EQ(csv[0],
            "tile_in,slope_percent,n,capacity_cfs,capacity_gpm,capacity_l_per_s,"
            "velocity_ft_per_s,area_acre_at_0.375,area_acre_at_1\r");
  EXPECT_EQ(csv[1 + 6 * 7 + 1].rfind("12,0.1,0.017,0.86156183,", 0), 0u) << csv[1 + 6 * 7 + 1];

  // The grid: a title, a header of the slopes, the alignment row, one row per size.
  const auto md = Lines(CapacityTableMarkdown(t));
  std::vector<std::string> rows;
  for (const auto& l : md)
    if (!l.empty() && l[0] == '|') rows.push_back(l);
  ASSERT_EQ(rows.size(), 2u + 14u);
  EXPECT_EQ(rows[0], "| tile in \\ slope % | 0.05 | 0.1 | 0.2 | 0.3 | 0.5 | 1 | 2 |");
  EXPECT_EQ(rows[1], "|---:|---:|---:|---:|---:|---:|---:|---:|");
  for (const auto& r : rows) EXPECT_EQ(std::count(r.begin(), r.end(), '|'), 9) << r;
  EXPECT_EQ(rows[2 + 6].substr(0, 19), "| 12 | 38.7 | 54.7 ");
  // 3 inch at 0.05 % runs below 0.5 ft/s; 42 inch at 2 % above 3.5 ft/s.
  EXPECT_NE(rows[2].find("| 1.1 * |"), std::string::npos) << rows[2];
  EXPECT_NE(rows[2 + 13].find(" ! |"), std::string::npos) << rows[2 + 13];

  const auto j = nlohmann::json::parse(CapacityTableJson(t));
  EXPECT_EQ(j["material"], "plastic");
  EXPECT_TRUE(j["n"].is_null());  // 0.015 to 0.02 down the sizes
  EXPECT_EQ(j["sediment_percent"], 0);
  EXPECT_TRUE(j["sediment_percent"].is_number());
  EXPECT_EQ(j["coefficients_in_per_day"], (std::vector<double>{0.375, 1}));
  ASSERT_EQ(j["rows"].size(), 98u);
  const auto& r = j["rows"][6 * 7 + 1];
  EXPECT_EQ(r["tile_in"], 12);
  EXPECT_EQ(r["n"], 0.017);
  EXPECT_NEAR(r["capacity_cfs"].get<double>(), 0.8615618, 1e-7);
  EXPECT_NEAR(r["area_acre"][0].get<double>(), 54.68425, 1e-5);
  EXPECT_EQ(r["checks"], std::vector<std::string>{"velocity-silt"});
}

TEST(CapacityTable, AFaultingCellCarriesTheCalculatorsMessage) {
  const struct {
    const char* Name;
    Material Mat;
    const char* N;
    const char* Sediment;
    bool Faults;
  } cases[] = {
      {"plastic", Material::Plastic, "", "0", false},
      {"fully silted", Material::Plastic, "", "100", true},
      {"other n 0", Material::Other, "0", "0", true},
      {"other n 0.025", Material::Other, "0.025", "0", false},
  };
  for (const auto& c : cases) {
    CapacityTableRequest request;
    request.Sizes = {"4", "12"};
    request.Slopes = {"0.1", "1"};
    request.Coefficients = {"3/8", "1"};
    request.Settings.Mat = c.Mat;
    request.Settings.OtherN = c.N;
    request.Settings.SedimentPercent = c.Sediment;
    const CapacityTable t = Build(request);
    EXPECT_EQ(t.Fault, c.Faults ? "Warning: Please check your input data." : "") << c.Name;
    for (const CapacityCell& cell : t.Cells) {
      EXPECT_EQ(cell.Cfs.has_value(), !c.Faults) << c.Name;
      for (const auto& a : cell.AreaAcre) EXPECT_EQ(a.has_value(), !c.Faults) << c.Name;
    }
  }
}

TEST(CapacityTable, JsonHasTheTablesNAndSedimentAsNumbers) {
  const struct {
    const char* Name;
    Material Mat;
    const char* N;
    const char* Sizes;
    const char* Sediment;
    std::optional<double> TableN;
    double SedimentPercent;
  } cases[] = {
      {"clay", Material::ClayConcrete, "", "4,12,42", "0", 0.013, 0},
      {"smooth wall, silted", Material::SmoothWall, "", "6,8", "12.5", 0.011, 12.5},
      {"other, read leniently", Material::Other, "0.025 n", "15", "25 %", 0.025, 25},
      {"plastic up to 8 in", Material::Plastic, "", "4,6,8", "0", 0.015, 0},
      {"plastic across its steps", Material::Plastic, "", "8,10", "0", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    CapacityTableRequest request;
    request.Sizes = std::get<std::vector<std::string>>(SplitList(c.Sizes, "--sizes"));
    request.Slopes = {"0.1"};
    request.Coefficients = {"3/8"};
    request.Settings.Mat = c.Mat;
    request.Settings.OtherN = c.N;
    request.Settings.SedimentPercent = c.Sediment;
    const auto j = nlohmann::json::parse(CapacityTableJson(Build(request)));
    if (c.TableN) {
      EXPECT_EQ(j["n"], *c.TableN) << c.Name;
      for (const auto& row : j["rows"]) EXPECT_EQ(row["n"], j["n"]) << c.Name;
    } else {
      EXPECT_TRUE(j["n"].is_null()) << c.Name;
    }
    EXPECT_TRUE(j["sediment_percent"].is_number()) << c.Name;
    EXPECT_EQ(j["sediment_percent"], c.SedimentPercent) << c.Name;
  }
}

}  // namespace
}  // namespace tilewise
