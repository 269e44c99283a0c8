// SPDX-License-Identifier: MIT
// The header, rows into requests, and rows run on the host that draws nothing.
#include "batch/batch_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace tilewise {
namespace {

using Fields = std::vector<std::string>;

BatchHeader Header(const Fields& names) {
  auto h = BatchHeader::Read(names);
  if (auto* complaint = std::get_if<std::string>(&h)) {
    ADD_FAILURE() << *complaint;
    return {};
  }
  return std::get<BatchHeader>(h);
}

TEST(BatchHeader, FindsKnownColumnsInAnyOrderAndCarriesTheRest) {
  const BatchHeader h = Header({"field id", " Slope ", "KIND", "note", "tile"});
  EXPECT_EQ(h.Index(BatchColumn::Kind), 2u);
  EXPECT_EQ(h.Index(BatchColumn::Slope), 1u);
  EXPECT_EQ(h.Index(BatchColumn::Tile), 4u);
  EXPECT_EQ(h.Index(BatchColumn::Material), std::nullopt);
  EXPECT_EQ(h.Carried(), (std::vector<std::size_t>{0, 3}));
}

TEST(BatchHeader, RefusesAHeaderWithoutKindOrWithAColumnTwice) {
  EXPECT_EQ(std::get<std::string>(BatchHeader::Read({"tile", "slope"})),
            "the header has no kind column");
  EXPECT_EQ(std::get<std::string>(BatchHeader::Read({"kind", "tile", "Tile"})),
            "the header names the column tile twice");
}

struct RowCase {
  const char* Name;
  Fields Row;             // kind, tile, slope, area, discharge, velocity, material, n, dc, sediment
  const char* Complaint;  // nullptr: the row is read
};

const Fields kColumns{"kind",     "tile",     "slope", "area", "discharge",
                      "velocity", "material", "n",     "dc",   "sediment"};

TEST(BatchRows, RefusesRowsThatCannotBeRun) {
  const BatchHeader h = Header(kColumns);
  const RowCase cases[] = {
      {"no kind",
       {"", "12", "0.1", "", "", "", "", "", "", ""},
       "no kind (one of area, tile, slope, discharge, velocity)"},
      {"unknown kind",
       {"volume", "12", "0.1", "", "", "", "", "", "", ""},
       "unknown kind 'volume' (one of area, tile, slope, discharge, velocity)"},
      {"too few quantities",
       {"area", "12", "", "", "", "", "", "", "", ""},
       "area takes tile+slope, discharge or tile+velocity, not tile"},
      {"none given",
       {"velocity", "", "", "", "", "", "", "", "", ""},
       "velocity takes tile+slope, tile+discharge, tile+area, discharge+slope or slope+area, "
       "none given"},
      {"three quantities",
       {"discharge", "12", "0.1", "10", "", "", "", "", "", ""},
       "discharge takes tile+slope, area or tile+velocity, not tile+slope+area"},
      {"unknown material",
       {"area", "12", "0.1", "", "", "", "steel", "", "", ""},
       "unknown material 'steel' (plastic, clay, smooth or other)"},
      {"coefficient no number",
       {"area", "12", "0.1", "", "", "", "", "", "3/9", ""},
       "unknown drainage coefficient '3/9' (3/8, 1/2, 3/4, 1, other or a number in in/day)"},
      {"short row", {"area", "12"}, "the row has 2 fields, the header 10"},
  };
  for (const RowCase& c : cases) {
    const auto read = ReadBatchRow(h, c.Row, FixedSettings{});
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.Name;
    EXPECT_EQ(std::get<std::string>(read), c.Complaint) << c.Name;
  }
}

TEST(BatchRows, CellsGoIntoTheBoxesAsTypedAndSettingsCellsOverrideTheDefaults) {
  const BatchHeader h = Header(kColumns);
  FixedSettings defaults;
  defaults.Mat = Material::ClayConcrete;
  defaults.SedimentPercent = "10";

  // Slope from Tile Size and Velocity: box 5 the tile, box 4 the velocity.
  auto read = ReadBatchRow(h, {"slope", " 12", "", "", "", "abc", "", "", "", ""}, defaults);
  const auto& row = std::get<BatchRequest>(read);
  EXPECT_EQ(row.Request.Kind, ResultKind::Slope);
  EXPECT_EQ(row.Request.Combination, 15);
  EXPECT_EQ(row.Request.InValue[5], " 12");
  EXPECT_EQ(row.Request.InValue[4], "abc");
  EXPECT_EQ(row.Settings.Mat, Material::ClayConcrete);  // empty cell: the default
  EXPECT_EQ(row.Settings.SedimentPercent, "10");

  read =
      ReadBatchRow(h, {"area", "12", "0.1", "", "", "", "other", "0.02", "0.25", "90"}, defaults);
  const auto& own = std::get<BatchRequest>(read);
  EXPECT_EQ(own.Settings.Mat, Material::Other);
  EXPECT_EQ(own.Settings.OtherN, "0.02");
  EXPECT_EQ(own.Settings.Choice, DrainageChoice::Other);
  EXPECT_EQ(own.Settings.OtherCoefficient, "0.25");
  EXPECT_EQ(own.Settings.SedimentPercent, "90");

  read = ReadBatchRow(h, {"area", "12", "0.1", "", "", "", "", "", "1/2", ""}, defaults);
  EXPECT_EQ(std::get<BatchRequest>(read).Settings.Choice, DrainageChoice::OneHalf);
  // "other" is the default settings' Other coefficient.
  defaults.OtherCoefficient = "0.3";
  read = ReadBatchRow(h, {"area", "12", "0.1", "", "", "", "", "", "other", ""}, defaults);
  EXPECT_EQ(std::get<BatchRequest>(read).Settings.Choice, DrainageChoice::Other);
  EXPECT_EQ(std::get<BatchRequest>(read).Settings.OtherCoefficient, "0.3");
}

TEST(BatchRunner, StatusesAndTheRedrawComputedOncePerSettings) {
  const BatchHeader h = Header(kColumns);
  BatchRunner runner;
  const auto run = [&](const Fields& fields) {
    return runner.Run(std::get<BatchRequest>(ReadBatchRow(h, fields, FixedSettings{})), true);
  };
  const RowRun ok = run({"area", "12", "0.1", "", "", "", "", "", "", ""});
  EXPECT_EQ(ok.Status, RowStatus::Ok);
  EXPECT_EQ(ok.Outcome->Text, "54.7");
  EXPECT_EQ(ok.Message, "");
  ASSERT_TRUE(ok.Review);
  EXPECT_NEAR(*ok.Review->CapacityCfs, 0.8615618, 1e-6);

  const RowRun fault = run({"velocity", "12", "0", "", "", "", "", "", "", ""});
  EXPECT_EQ(fault.Status, RowStatus::Fault);
  EXPECT_FALSE(fault.Outcome->Text);
  EXPECT_EQ(fault.Message, "Warning: Please check your input data.");
  EXPECT_FALSE(fault.Review);

  // Faults only in the redraw's acreage scale: the calculation alone would not fault.
  const RowRun redraw = run({"discharge", "12", "0.1", "", "", "", "", "", "0", ""});
  EXPECT_EQ(redraw.Status, RowStatus::Fault);
  EXPECT_EQ(redraw.Message, "Warning: Please check your input data.");

  EXPECT_EQ(runner.Host().Refreshes(), 2u);  // the default settings, then a coefficient of 0
  EXPECT_EQ(runner.Host().Reuses(), 1u);

  EXPECT_EQ(BatchRunner::Refused("no kind").Status, RowStatus::Error);
}

}  // namespace
}  // namespace tilewise
