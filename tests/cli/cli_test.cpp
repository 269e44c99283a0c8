// SPDX-License-Identifier: MIT
// Runs the tilewise-cli binary as a user would and checks what it prints, its exit status and
// the files it writes. Plastic tubing, 3/8 in/day and no sediment unless a row says otherwise.
#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;
using cli_run::CliRun;
using cli_run::Joined;
using cli_run::ReadFile;
using cli_run::RunCli;
using cli_run::ScratchDir;
using cli_run::Spawn;

constexpr const char* kWarning = "Warning: Please check your input data.";
constexpr const char* kSecant =
    "Secant result: No Tile in range between 42 inch and 120 inch is found. Please check your "
    "input data.";

// ---- Results printed as the result box shows them ------------------------------------------

struct ResultRow {
  const char* Name;
  std::vector<std::string> Args;
  const char* Text;
};
void PrintTo(const ResultRow& row, std::ostream* os) { *os << row.Name; }

class CliResultText : public testing::TestWithParam<ResultRow> {};

TEST_P(CliResultText, PrintsTheResultBoxTextAndNothingElse) {
  const ResultRow& row = GetParam();
  const CliRun r = RunCli(row.Args);
  EXPECT_EQ(r.Code, 0) << Joined(row.Args) << "\n" << r.Err;
  EXPECT_EQ(r.Out, std::string(row.Text) + "\n") << Joined(row.Args);
  EXPECT_EQ(r.Err, "") << Joined(row.Args);
}

// The n ratios check the material options against the plastic 12 inch tile (n 0.017, 54.68
// acres at 0.1 %): clay 0.013 gives 54.68 × 17/13 = 71.5, and the drainage coefficient divides
// the same area: 1 in/day gives 54.68 × 0.375 = 20.5.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliResultText,
    testing::Values(
        ResultRow{"DrainageAreaFromTileAndSlope", {"area", "tile=12", "slope=0.1"}, "54.7"},
        ResultRow{"QuantitiesInAnyOrder", {"area", "slope=0.1", "tile=12"}, "54.7"},
        ResultRow{"ValueGoesIntoTheBoxAsTyped", {"area", "tile=12 in", "slope=0.1"}, "54.7"},
        ResultRow{"BlanksInsideAValueAreSkipped", {"area", "tile=1 2", "slope=.1"}, "54.7"},
        ResultRow{"DrainageAreaFromDischarge", {"area", "discharge=1"}, "63.5"},
        ResultRow{"ClayTile", {"area", "tile=12", "slope=0.1", "--material", "clay"}, "71.5"},
        ResultRow{"SmoothWallTile", {"area", "tile=12", "slope=0.1", "--material=smooth"}, "84.5"},
        ResultRow{"OtherMaterialWithTheSameN",
                  {"area", "tile=12", "slope=0.1", "--material", "other", "--n", "0.017"},
                  "54.7"},
        ResultRow{"OtherMaterialDefaultN",
                  {"area", "tile=12", "slope=0.1", "--material", "other"},
                  "77.5"},
        ResultRow{"OneInchPerDay", {"area", "tile=12", "slope=0.1", "--dc", "1"}, "20.5"},
        ResultRow{"OtherCoefficient",
                  {"area", "tile=12", "slope=0.1", "--dc", "other", "--dc-value", "0.375"},
                  "54.7"},
        ResultRow{"DischargeFromAreaAtHalfInch", {"discharge", "area=10", "--dc", "1/2"}, "0.21"},
        ResultRow{"DischargeFromTileAndSlope", {"discharge", "tile=12", "slope=0.1"}, "0.86"},
        ResultRow{"SlopeFromTileAndVelocity", {"slope", "tile=12", "velocity=1.0969745"}, "0.10"},
        ResultRow{"SlopeFromTileAndDischarge", {"slope", "discharge=0.8615618", "tile=12"}, "0.10"},
        ResultRow{"TileSizeFromDischargeAndSlope", {"tile", "discharge=0.5", "slope=0.1"}, "10"},
        ResultRow{"TileSizeFromAreaAndSlope", {"tile", "slope=0.1", "area=10"}, "8"},
        ResultRow{"VelocityFromTileAndSlope", {"velocity", "tile=12", "slope=0.1"}, "1.1"},
        ResultRow{
            "VelocityFromSearchedDiameter", {"velocity", "discharge=0.5", "slope=0.1"}, "1.0"},
        ResultRow{"VelocityFromSlopeAndArea", {"velocity", "slope=0.5", "area=10"}, "1.4"},
        ResultRow{"HalfFullOfSediment",
                  {"velocity", "tile=12", "discharge=1", "--sediment", "50"},
                  "2.5"},
        // Silted designs whose secant search from the fixed starts loses the root; the
        // bracketed search finds it (the hydraulics tests check the diameters by hand).
        ResultRow{"SiltedTileFromAreaFoundByBracketing",
                  {"tile", "area=15.42", "slope=0.05292", "--sediment", "90"},
                  "45"},
        ResultRow{"SiltedVelocityFoundByBracketing",
                  {"velocity", "discharge=0.0394", "slope=0.4903", "--sediment", "90"},
                  "0.6"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Faults and empty results --------------------------------------------------------------

struct FaultRow {
  const char* Name;
  std::vector<std::string> Args;
  std::vector<std::string> Messages;  // standard error, line by line
};
void PrintTo(const FaultRow& row, std::ostream* os) { *os << row.Name; }

class CliFault : public testing::TestWithParam<FaultRow> {};

TEST_P(CliFault, ShowsTheMessagesPrintsNothingAndExitsOne) {
  const FaultRow& row = GetParam();
  const CliRun r = RunCli(row.Args);
  EXPECT_EQ(r.Code, 1) << Joined(row.Args);
  EXPECT_EQ(r.Out, "") << Joined(row.Args);
  EXPECT_EQ(r.ErrLines(), row.Messages) << Joined(row.Args);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CliFault,
    testing::Values(
        FaultRow{"EmptyTileBox", {"area", "tile=", "slope=0.1"}, {kWarning}},
        FaultRow{"TileBoxThatIsNoNumber", {"discharge", "tile=abc", "slope=0.1"}, {kWarning}},
        FaultRow{"ZeroSlope", {"velocity", "tile=12", "slope=0"}, {kWarning}},
        FaultRow{"NegativeSlope", {"discharge", "tile=12", "slope=-1"}, {kWarning}},
        FaultRow{"EmptyDischarge", {"area", "discharge="}, {kWarning}},
        FaultRow{"OtherMaterialNOfZero",
                 {"area", "tile=12", "slope=0.1", "--material", "other", "--n", "0"},
                 {kWarning}},
        // The start-up drawing faults too, but only the calculation reports it.
        FaultRow{"OtherCoefficientOfZero",
                 {"discharge", "area=10", "--dc", "other", "--dc-value", "0"},
                 {kWarning}},
        FaultRow{"OtherCoefficientThatIsNoNumber",
                 {"discharge", "area=10", "--dc", "other", "--dc-value", "3/8"},
                 {kWarning}},
        FaultRow{"FullOfSediment",
                 {"velocity", "tile=12", "slope=0.1", "--sediment", "100"},
                 {kWarning}},
        // 46.73 cfs at 0.1261 % in a tile 75 % full of sediment needs 11.15 ft (133.8 inch):
        // no tile up to 120 inch carries it. It gives the Tile Size kind an empty result ...
        FaultRow{"TileSearchGivesUp",
                 {"tile", "discharge=46.73", "slope=0.1261", "--sediment", "75"},
                 {kSecant}},
        // ... and 37.62 cfs at 2.307 %, 90 % silted, needs 12.23 ft: the Velocity kind divides
        // 0 by 0 after the search, so both messages show.
        FaultRow{"DiameterSearchGivesUp",
                 {"velocity", "discharge=37.62", "slope=2.307", "--sediment", "90"},
                 {kSecant, kWarning}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Bad usage ------------------------------------------------------------------------------

struct UsageRow {
  const char* Name;
  std::vector<std::string> Args;
  const char* Says;  // part of the one-line error
};
void PrintTo(const UsageRow& row, std::ostream* os) { *os << row.Name; }

class CliUsage : public testing::TestWithParam<UsageRow> {};

TEST_P(CliUsage, OneLineErrorAndExitTwo) {
  const UsageRow& row = GetParam();
  const CliRun r = RunCli(row.Args);
  EXPECT_EQ(r.Code, 2) << Joined(row.Args);
  EXPECT_EQ(r.Out, "") << Joined(row.Args);
  ASSERT_EQ(r.ErrLines().size(), 1u) << r.Err;
  EXPECT_NE(r.Err.find(row.Says), std::string::npos) << r.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CliUsage,
    testing::Values(
        UsageRow{"NoArguments", {}, "missing KIND"},
        UsageRow{"UnknownKind", {"width", "tile=12"}, "unknown kind 'width'"},
        UsageRow{"QuantityBeforeKind", {"tile=12", "area"}, "missing KIND"},
        UsageRow{"UnknownQuantity", {"area", "tile=12", "depth=3"}, "unknown quantity 'depth'"},
        UsageRow{"MissingValue", {"area", "tile", "slope=0.1"}, "missing value for tile"},
        UsageRow{"DuplicateQuantity", {"area", "tile=12", "tile=10"}, "tile given twice"},
        UsageRow{"SetTheKindDoesNotOffer",
                 {"area", "slope=0.1"},
                 "area takes tile+slope, discharge or tile+velocity"},
        UsageRow{"ThreeQuantities",
                 {"velocity", "tile=12", "slope=0.1", "area=1"},
                 "velocity takes tile+slope, tile+discharge, tile+area, discharge+slope or "
                 "slope+area"},
        UsageRow{"KindWithoutQuantities", {"tile"}, "none given"},
        UsageRow{"UnknownOption", {"area", "tile=12", "slope=0.1", "--metric"}, "'--metric'"},
        UsageRow{"ShortOption", {"area", "-x", "tile=12", "slope=0.1"}, "'-x'"},
        UsageRow{"OptionWithoutValue", {"area", "tile=12", "slope=0.1", "--dc"}, "--dc needs"},
        UsageRow{"UnknownMaterial",
                 {"area", "tile=12", "slope=0.1", "--material", "steel"},
                 "unknown material 'steel'"},
        // A number is the Other coefficient; a fraction other than the four is no choice.
        UsageRow{"UnknownDrainageCoefficient",
                 {"area", "tile=12", "slope=0.1", "--dc", "3/5"},
                 "unknown drainage coefficient"},
        UsageRow{"JsonWithAValue", {"area", "tile=12", "slope=0.1", "--json=yes"}, "--json"},
        UsageRow{"OutWithoutChart",
                 {"area", "tile=12", "slope=0.1", "--out", "x.png"},
                 "--out goes with chart"},
        UsageRow{"ChartWithoutOut", {"chart", "area", "tile=12", "slope=0.1"}, "--out FILE"},
        UsageRow{"ChartOfUnknownType", {"chart", "--out", "chart.gif"}, "chart.gif"},
        UsageRow{
            "ChartWithoutExtension", {"chart", "--out", "dir.d/chart"}, ".bmp, .pdf, .png or .svg"},
        UsageRow{"ScaleTooLarge", {"chart", "--out", "c.png", "--scale", "9"}, "--scale"},
        UsageRow{"ScaleNotANumber", {"chart", "--out", "c.png", "--scale", "2x"}, "--scale"},
        UsageRow{"ReportWithoutOut",
                 {"report", "area", "tile=12", "slope=0.1"},
                 "report needs --out FILE.pdf"},
        UsageRow{"ReportNotAPdf", {"report", "--out", "r.png"}, "a report is a PDF"},
        UsageRow{"PageWithChart",
                 {"chart", "--out", "c.png", "--page", "a4"},
                 "--page goes with report only"},
        UsageRow{"UnknownPage",
                 {"report", "--out", "r.pdf", "--page", "a5"},
                 "--page must be letter or a4, not 'a5'"},
        UsageRow{"ScaleWithReport",
                 {"report", "--out", "r.pdf", "--scale", "2"},
                 "--scale goes with chart only"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Hostile arguments in usage errors ---------------------------------------------------

// Whatever an argument holds, its usage error is one short line that a terminal shows as text:
// control bytes escaped, the argument cut to 60 characters.
struct HostileRow {
  const char* Name;
  std::vector<std::string> Args;
  std::string Quoted;  // the argument as the error quotes it
};
void PrintTo(const HostileRow& row, std::ostream* os) { *os << row.Name; }

class CliHostileArgument : public testing::TestWithParam<HostileRow> {};

TEST_P(CliHostileArgument, OneShortLineWithoutControlBytes) {
  const HostileRow& row = GetParam();
  const CliRun r = RunCli(row.Args);
  EXPECT_EQ(r.Code, 2);
  EXPECT_EQ(r.Out, "");
  ASSERT_FALSE(r.Err.empty());
  EXPECT_EQ(r.Err.back(), '\n');
  EXPECT_LT(r.Err.size(), 200u) << r.Err;
  for (std::size_t i = 0; i + 1 < r.Err.size(); ++i) {
    const auto c = static_cast<unsigned char>(r.Err[i]);
    EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "byte " << int(c) << " at " << i;
  }
  EXPECT_NE(r.Err.find(row.Quoted), std::string::npos) << r.Err;
}

const std::string kLong(100000, 'a');          // a 100 kB argument
const std::string k59(59, 'a');                // what is left of it
const std::string kEllipsis = "\xE2\x80\xA6";  // …

INSTANTIATE_TEST_SUITE_P(
    Rows, CliHostileArgument,
    testing::Values(
        // Retitles the terminal and clears it when echoed raw.
        HostileRow{"TitleAndClearSequence", {"\x1b]0;owned\a\x1b[2J"}, "'\\e]0;owned\\x07\\e[2J'"},
        HostileRow{"NewlineInAKind", {"area\nrm", "tile=12"}, "unknown kind 'area\\nrm'"},
        HostileRow{"CarriageReturnAndTabInAMaterial",
                   {"area", "tile=12", "slope=0.1", "--material", "st\r\teel"},
                   "unknown material 'st\\r\\teel'"},
        HostileRow{"EscapeInAQuantity", {"area", "ti\x1ble=12"}, "unknown quantity 'ti\\ele'"},
        HostileRow{"DeleteInAnOption", {"area", "--x\x7f"}, "'--x\\x7f'"},
        HostileRow{"BellAsAScale", {"chart", "--out", "c.png", "--scale", "\a"}, "not '\\x07'"},
        HostileRow{"EscapeInAnOutputName", {"chart", "--out", "\x1b[2J.gif"}, "of '\\e[2J.gif':"},
        // U+009B is the one-character CSI of 8-bit terminals, in UTF-8 and as a raw byte.
        HostileRow{"ControlOfTheUpperHalf",
                   {"\xC2\x9B"
                    "2J"},
                   "'\\u009b2J'"},
        HostileRow{"ByteThatIsNotUtf8",
                   {"\x9B"
                    "2J"},
                   "'\\x9b2J'"},
        HostileRow{"LettersBeyondAscii",
                   {"gr\xC3\xB6\xC3\x9F"
                    "e"},
                   "'gr\xC3\xB6\xC3\x9F"
                   "e'"},
        HostileRow{"HundredKilobyteKind", {kLong}, "'" + k59 + kEllipsis + "'"},
        HostileRow{
            "HundredKilobyteMaterial", {"area", "--material", kLong}, "'" + k59 + kEllipsis + "'"},
        // 58 letters and an escape of two would make 60 with more to come: the escape goes
        // whole, never half.
        HostileRow{"CutNeverSplitsAnEscape",
                   {std::string(58, 'a') + "\x1b\x1b\x1b"},
                   "'" + std::string(58, 'a') + kEllipsis + "'"},
        HostileRow{
            "SixtyCharactersAreNotCut", {std::string(60, 'a')}, "'" + std::string(60, 'a') + "'"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A file name in a diagnostic is shown whole, its control bytes escaped: the message about a
// file that cannot be read or written is one line of text however the name was made.
struct HostileFileRow {
  const char* Name;
  std::vector<std::string> Args;
  int Code;
  std::string Shown;  // the name as the message shows it
};
void PrintTo(const HostileFileRow& row, std::ostream* os) { *os << row.Name; }

class CliHostileFileName : public testing::TestWithParam<HostileFileRow> {};

TEST_P(CliHostileFileName, ShownEscapedOnOneLine) {
  const HostileFileRow& row = GetParam();
  const CliRun r = RunCli(row.Args);
  EXPECT_EQ(r.Code, row.Code) << r.Err;
  ASSERT_FALSE(r.Err.empty());
  EXPECT_EQ(r.Err.back(), '\n');
  for (std::size_t i = 0; i + 1 < r.Err.size(); ++i) {
    const auto c = static_cast<unsigned char>(r.Err[i]);
    EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "byte " << int(c) << " at " << i << ": " << r.Err;
  }
  EXPECT_NE(r.Err.find(row.Shown + ": No such file or directory"), std::string::npos) << r.Err;
}

std::vector<HostileFileRow> HostileFileRows() {
  std::vector<HostileFileRow> rows{
      {"DesignFile",
       {"main", "\x1b]0;owned\a.tilewise.json"},
       2,
       "cannot read \\e]0;owned\\x07.tilewise.json"},
      {"BatchInput", {"batch", "\x1b[2J\r.csv"}, 2, "cannot read \\e[2J\\r.csv"},
  };
#ifdef TILEWISE_CLI_HAS_CHART
  rows.push_back({"ChartOutput",
                  {"chart", "--out", "missing/\x1b[2J\n.png", "area", "tile=12", "slope=0.1"},
                  1,
                  "cannot write missing/\\e[2J\\n.png"});
#endif
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, CliHostileFileName, testing::ValuesIn(HostileFileRows()),
                         [](const auto& info) { return std::string(info.param.Name); });

// A result that cannot be written (standard output on a full disk) is no success: the program
// says so and exits 1, whatever it was asked to print; main exits 3, its code for an output
// that could not be written (its 1 means a section is unsized).
TEST(CliFullOutput, SaysSoAndExitsOne) {
  ScratchDir dir;
  const fs::path design = dir.Path() / "one.tilewise.json";
  std::ofstream(design) << R"({"format": "tilewise-main", "version": 1, "material": "plastic",
    "coefficient_in_per_day": 0.375,
    "sections": [{"length_ft": 660, "slope_percent": 0.2, "added_area_acre": 20}]})";
  const std::vector<std::vector<std::string>> runs{
      {"area", "tile=12", "slope=0.1"},
      {"tile", "area=40", "slope=0.1", "--review"},
      {"area", "tile=12", "slope=0.1", "--json"},
      {"--version"},
      {"--help"},
      {"main", design.string()},
      {"main", design.string(), "--json"},
      {"main", design.string(), "--csv"},
  };
  Spawn how;
  how.Before = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
  for (const auto& args : runs) {
    const CliRun r = RunCli(args, how);
    EXPECT_EQ(r.Code, args[0] == "main" ? 3 : 1) << Joined(args);
    EXPECT_NE(r.Err.find("tilewise-cli: cannot write the standard output\n"), std::string::npos)
        << Joined(args) << ": " << r.Err;
  }
}

TEST(CliHelp, ListsKindsQuantitiesCombinationsAndOptions) {
  const CliRun r = RunCli({"--help"});
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Err, "");
  for (const char* s : {"area", "tile", "slope", "discharge", "velocity", "combination 0,",
                        "combination 11,", "combination 25,", "\"Slope and Area\"", "--material",
                        "--n", "--dc", "--dc-value", "--sediment", "--json", "--out", "--scale"})
    EXPECT_NE(r.Out.find(s), std::string::npos) << s;
}

TEST(CliHelp, WinsOverOtherArguments) {
  const CliRun r = RunCli({"area", "bogus", "--help"});
  EXPECT_EQ(r.Code, 0);
  EXPECT_NE(r.Out.find("Usage: tilewise-cli"), std::string::npos);
}

// ---- JSON -----------------------------------------------------------------------------------

QJsonObject ParseJson(const CliRun& r) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << r.Out;
  EXPECT_TRUE(doc.isObject()) << r.Out;
  return doc.object();
}

std::vector<std::string> Ops(const QJsonObject& o) {
  std::vector<std::string> ops;
  for (const auto& m : o["marks"].toArray())
    ops.push_back(m.toObject()["op"].toString().toStdString());
  return ops;
}

float Single(const QJsonValue& v) { return static_cast<float>(v.toDouble()); }

TEST(CliJson, DrainageAreaMarksInOrderAndState) {
  const CliRun r = RunCli({"area", "tile=12", "slope=0.1", "--json"});
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Err, "");
  const QJsonObject o = ParseJson(r);
  EXPECT_EQ(o["kind"].toString(), "area");
  EXPECT_EQ(o["combination"].toInt(-1), 0);
  EXPECT_EQ(o["result"].toString(), "54.7");
  EXPECT_EQ(Ops(o), (std::vector<std::string>{"DrawChart", "MarkTileLine", "MarkSlope"}));
  const QJsonArray marks = o["marks"].toArray();
  EXPECT_FALSE(marks[0].toObject().contains("value"));
  EXPECT_EQ(Single(marks[1].toObject()["value"]), 12.0f);
  EXPECT_EQ(Single(marks[2].toObject()["value"]), 0.1f);  // round-trips to the single 0.1
  EXPECT_TRUE(o["messages"].toArray().isEmpty());

  const QJsonObject s = o["state"].toObject();
  EXPECT_EQ(Single(s["Pi"]), 3.14159265f);
  EXPECT_EQ(Single(s["TileDia"]), 1.0f);  // feet
  EXPECT_EQ(Single(s["Slope"]), 0.001f);  // a fraction
  EXPECT_EQ(Single(s["DrainCoef"]), 0.375f);
  EXPECT_NEAR(s["DrainArea"].toDouble(), 54.68, 0.01);  // acres after the result
  EXPECT_TRUE(s["SolutionFound"].toBool());
  const QJsonArray low = s["TileLineLow"].toArray(), high = s["TileLineHigh"].toArray();
  ASSERT_EQ(low.size(), 14);
  ASSERT_EQ(high.size(), 14);
  // The 12 inch line (entry 6) carries 0.8615618 cfs at 0.1 %: y = log10(86.156) = 1.9353 there,
  // a third of the way from 0.05 % (x = 0.699) to 10 % (x = 3) on the log scale.
  const double y01 =
      low[6].toDouble() + (1 - 0.69897) * (high[6].toDouble() - low[6].toDouble()) / (3 - 0.69897);
  EXPECT_NEAR(y01, 1.9353, 1e-4);
  for (int k = 1; k < 14; ++k) EXPECT_GT(low[k].toDouble(), low[k - 1].toDouble()) << k;
}

TEST(CliJson, FaultGivesNullResultTheFaultingMarkAndTheMessage) {
  const CliRun r = RunCli({"area", "--json", "tile=", "slope=0.1"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.ErrLines(), std::vector<std::string>{kWarning});
  const QJsonObject o = ParseJson(r);
  EXPECT_TRUE(o["result"].isNull());
  // The tile line of 0 inch is the call that faulted, so the slope mark never came.
  EXPECT_EQ(Ops(o), (std::vector<std::string>{"DrawChart", "MarkTileLine"}));
  EXPECT_EQ(Single(o["marks"].toArray()[1].toObject()["value"]), 0.0f);
  const QJsonArray messages = o["messages"].toArray();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].toObject()["title"].toString(), "Warning");
  EXPECT_EQ(messages[0].toObject()["prompt"].toString(), "Please check your input data.");
  EXPECT_EQ(messages[0].toObject()["icon"].toString(), "critical");
  EXPECT_EQ(Single(o["state"].toObject()["TileDia"]), 0.0f);
}

TEST(CliJson, FailedSearchKeepsTheCarriageReturnsOfItsPrompt) {
  const CliRun r =
      RunCli({"velocity", "discharge=37.62", "slope=2.307", "--sediment", "90", "--json"});
  EXPECT_EQ(r.Code, 1);
  const QJsonObject o = ParseJson(r);
  EXPECT_EQ(o["combination"].toInt(), 26);
  EXPECT_TRUE(o["result"].isNull());
  EXPECT_EQ(Ops(o), (std::vector<std::string>{"DrawChart", "MarkDischarge", "MarkSlope"}));
  const QJsonArray messages = o["messages"].toArray();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0].toObject()["title"].toString(), "Secant result");
  EXPECT_EQ(messages[0].toObject()["prompt"].toString(),
            "No Tile in range between 42 inch and 120 inch is found.\r\rPlease check your input "
            "data.");
  EXPECT_EQ(messages[0].toObject()["icon"].toString(), "exclamation");
  EXPECT_EQ(messages[1].toObject()["title"].toString(), "Warning");
  const QJsonObject s = o["state"].toObject();
  EXPECT_FALSE(s["SolutionFound"].toBool());
  EXPECT_EQ(Single(s["TileDia"]), 0.0f);
}

TEST(CliJson, EmptyTileSizeResultIsAnEmptyTextNotNull) {
  const CliRun r = RunCli({"tile", "discharge=46.73", "slope=0.1261", "--sediment=75", "--json"});
  EXPECT_EQ(r.Code, 1);
  const QJsonObject o = ParseJson(r);
  EXPECT_TRUE(o["result"].isString());
  EXPECT_EQ(o["result"].toString(), "");
}

// ---- Chart export ---------------------------------------------------------------------------

#ifdef TILEWISE_CLI_HAS_CHART

struct ExportRow {
  const char* Name;
  const char* File;
  std::vector<std::string> Extra;
  int Width, Height;  // pixels
};
void PrintTo(const ExportRow& row, std::ostream* os) { *os << row.Name; }

class CliChartExport : public testing::TestWithParam<ExportRow> {};

TEST_P(CliChartExport, WritesAPictureOfTheChartBox) {
  const ExportRow& row = GetParam();
  ScratchDir dir;
  const fs::path file = dir.Path() / row.File;
  std::vector<std::string> args{"chart", "--out", file.string()};
  args.insert(args.end(), row.Extra.begin(), row.Extra.end());
  const CliRun r = RunCli(args);
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  const QImage image(QString::fromStdString(file.string()));
  ASSERT_FALSE(image.isNull()) << file;
  EXPECT_EQ(image.width(), row.Width);
  EXPECT_EQ(image.height(), row.Height);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{row.File});  // no temporary left behind
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CliChartExport,
    // The chart box, 489 x 529, and its caption line, 16 px.
    testing::Values(ExportRow{"Bitmap", "chart.bmp", {}, 489, 545},
                    ExportRow{"Png", "chart.png", {}, 489, 545},
                    ExportRow{"UpperCaseExtension", "CHART.PNG", {}, 489, 545},
                    ExportRow{"TwiceAsSharp", "chart.png", {"--scale", "2"}, 978, 1090},
                    ExportRow{"OtherSettings",
                              "chart.bmp",
                              {"--material", "clay", "--dc", "1", "--sediment", "30"},
                              489,
                              545}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CliChart, PrintsTheResultAndDrawsTheMarksInRed) {
  ScratchDir dir;
  const fs::path plain = dir.Path() / "plain.png", marked = dir.Path() / "marked.png";
  ASSERT_EQ(RunCli({"chart", "--out", plain.string()}).Code, 0);
  const CliRun r = RunCli({"chart", "--out", marked.string(), "discharge", "tile=12", "slope=1"});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, "2.72\n");
  const QImage a(QString::fromStdString(plain.string())),
      b(QString::fromStdString(marked.string()));
  ASSERT_EQ(a.size(), b.size());
  int redOnlyInMarked = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.pixel(x, y) == qRgb(255, 0, 0) && a.pixel(x, y) != qRgb(255, 0, 0)) ++redOnlyInMarked;
  EXPECT_GT(redOnlyInMarked, 100);
}

TEST(CliChart, WritesSvg) {
  ScratchDir dir;
  const fs::path file = dir.Path() / "chart.svg";
  const CliRun r = RunCli({"chart", "--out", file.string(), "tile", "area=10", "slope=0.1"});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, "8\n");
  EXPECT_NE(ReadFile(file).find("<svg"), std::string::npos);
}

TEST(CliChart, FaultingCalculationWritesNothingAndExitsOne) {
  ScratchDir dir;
  const fs::path file = dir.Path() / "chart.png";
  const CliRun r = RunCli({"chart", "--out", file.string(), "area", "tile=", "slope=0.1"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.ErrLines(), std::vector<std::string>{kWarning});
  EXPECT_FALSE(fs::exists(file));
}

TEST(CliChart, UnusableSettingsWithoutACalculationAreReported) {
  ScratchDir dir;
  const fs::path file = dir.Path() / "chart.png";
  const CliRun r = RunCli({"chart", "--out", file.string(), "--material", "other", "--n", "0"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.ErrLines(), std::vector<std::string>{kWarning});
}

struct BadPathRow {
  const char* Name;
  const char* Target;  // inside the scratch directory
  bool TargetIsDirectory;
};
void PrintTo(const BadPathRow& row, std::ostream* os) { *os << row.Name; }

class CliChartBadPath : public testing::TestWithParam<BadPathRow> {};

TEST_P(CliChartBadPath, ExitsOneAndLeavesNoFile) {
  const BadPathRow& row = GetParam();
  ScratchDir dir;
  const fs::path target = dir.Path() / row.Target;
  if (row.TargetIsDirectory) fs::create_directory(target);
  const auto before = dir.Entries();
  const CliRun r = RunCli({"chart", "--out", target.string(), "area", "tile=12", "slope=0.1"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find(target.string()), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "54.7\n");  // the calculation itself went well
  EXPECT_EQ(dir.Entries(), before);
  EXPECT_EQ(fs::is_directory(target), row.TargetIsDirectory);
}

INSTANTIATE_TEST_SUITE_P(Rows, CliChartBadPath,
                         testing::Values(BadPathRow{"MissingFolder", "no/such/chart.png", false},
                                         BadPathRow{"NameOfAFolder", "taken.bmp", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Chart and report outputs, and the light command line ---------------------------------

// The standard output of a shell command, or nothing when it fails.
std::optional<std::string> Shell(const std::string& command) {
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

struct OutputFaultRow {
  const char* Name;
  const char* Command;  // chart or report
  const char* File;
  std::vector<std::string> Args;  // after the subcommand and --out FILE
  std::string Says;               // a line of standard error
};
void PrintTo(const OutputFaultRow& row, std::ostream* os) { *os << row.Name; }

class CliOutputFault : public testing::TestWithParam<OutputFaultRow> {};

TEST_P(CliOutputFault, WritesNothingKeepsTheOldFileAndExitsOne) {
  const OutputFaultRow& row = GetParam();
  ScratchDir dir;
  const fs::path file = dir.Path() / row.File;
  { std::ofstream(file) << "old"; }
  std::vector<std::string> args{row.Command, "--out", file.string()};
  args.insert(args.end(), row.Args.begin(), row.Args.end());
  const CliRun r = RunCli(args);
  EXPECT_EQ(r.Code, 1) << r.Err;
  const auto lines = r.ErrLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), row.Says), lines.end()) << r.Err;
  EXPECT_TRUE(ReadFile(file) == "old") << "the old file was replaced";
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{row.File});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CliOutputFault,
    testing::Values(
        OutputFaultRow{"ChartOfAnUnusableN",
                       "chart",
                       "keep.png",
                       {"--material", "other", "--n", "0", "area", "tile=12", "slope=0.1"},
                       kWarning},
        OutputFaultRow{"ChartOfAnUnusableNWithoutACalculation",
                       "chart",
                       "a.png",
                       {"--material", "other", "--n", "0"},
                       kWarning},
        OutputFaultRow{
            "ChartOfAnEmptyInput", "chart", "c.svg", {"area", "tile=", "slope=0.1"}, kWarning},
        OutputFaultRow{"ChartFaultingOnlyInTheAcreageScale",
                       "chart",
                       "c.pdf",
                       {"--dc", "other", "--dc-value", "0", "discharge", "tile=12", "slope=0.1"},
                       kWarning},
        OutputFaultRow{
            "ReportOfANegativeSlope", "report", "r.pdf", {"area", "tile=12", "slope=-1"}, kWarning},
        OutputFaultRow{"ReportOfAnUnusableNWithoutACalculation",
                       "report",
                       "r.pdf",
                       {"--material", "other", "--n", "0"},
                       kWarning}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CliReport, WritesOnePageOnThePaperTheLocaleOrPageAsks) {
  if (!Shell("command -v pdfinfo && command -v pdftotext"))
    GTEST_SKIP() << "poppler-utils is not installed; tools/bootstrap.sh installs it";
  struct Case {
    const char* Locale;
    std::vector<std::string> Page;
    const char* Paper;
  } cases[] = {
      {"C", {}, "(letter)"},
      {"de_DE.UTF-8", {}, "(A4)"},
      {"en_CA.UTF-8", {}, "(letter)"},
      {"en_US.UTF-8", {"--page", "a4"}, "(A4)"},
      {"de_DE.UTF-8", {"--page", "Letter"}, "(letter)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Locale);
    ScratchDir dir;
    const fs::path file = dir.Path() / "design.pdf";
    std::vector<std::string> args{"report", "--out", file.string()};
    args.insert(args.end(), c.Page.begin(), c.Page.end());
    for (const char* a : {"area", "tile=12", "slope=0.1"}) args.push_back(a);
    const CliRun r = RunCli(args, Spawn{TILEWISE_CLI, {}, {std::string("LC_ALL=") + c.Locale}});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "54.7\n");
    const std::string info = Shell("pdfinfo '" + file.string() + "'").value_or("");
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find(c.Paper), std::string::npos) << info;
    const std::string text = Shell("pdftotext '" + file.string() + "' -").value_or("");
    for (const char* s :
         {"Result Drainage Area (acre): 54.7", "Material: Plastic Tubing", "Slope, %"})
      EXPECT_NE(text.find(s), std::string::npos) << s;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"design.pdf"});
  }
}

TEST(CliReport, EveryOptionOfASingleRunReachesTheReportAndTheChartAsItReachesTheReview) {
  if (!Shell("command -v pdftotext"))
    GTEST_SKIP() << "poppler-utils is not installed; tools/bootstrap.sh installs it";
  const std::vector<std::vector<std::string>> optionSets = {
      {"--soil", "silt-loam"},
      {"--soil", "sand"},
      {"--material", "other", "--n", "0.0135"},
      {"--material", "clay"},
      {"--dc", "1/2"},
      {"--dc", "other", "--dc-value", "0.6"},
      {"--dc", "0.8"},
      {"--sediment", "25"},
      {"--sediment-inch", "3"},
      {"--strict", "--material", "smooth", "--soil", "clay"},
  };
  for (const auto& options : optionSets) {
    SCOPED_TRACE(Joined(options));
    std::vector<std::string> run{"area", "tile=12", "slope=0.1"};
    run.insert(run.end(), options.begin(), options.end());
    std::vector<std::string> reviewArgs = run;
    reviewArgs.push_back("--review");
    const CliRun review = RunCli(reviewArgs);
    ASSERT_EQ(review.Code, 0) << review.Err;

    ScratchDir dir;
    const fs::path pdf = dir.Path() / "r.pdf", svg = dir.Path() / "c.svg";
    std::vector<std::string> reportArgs{"report", "--out", pdf.string()};
    reportArgs.insert(reportArgs.end(), run.begin(), run.end());
    ASSERT_EQ(RunCli(reportArgs).Code, 0);
    std::vector<std::string> chartArgs{"chart", "--out", svg.string()};
    chartArgs.insert(chartArgs.end(), run.begin(), run.end());
    ASSERT_EQ(RunCli(chartArgs).Code, 0);
    // Without any blank: the narrow column wraps a line wherever it must ("L/" "s").
    const auto bare = [](std::string t) {
      std::erase_if(t, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
      return t;
    };
    const std::string report = bare(Shell("pdftotext '" + pdf.string() + "' -").value_or(""));
    const std::string chart = ReadFile(svg);

    // Every line of the review is in the report: the quantities as they are, the checks in
    // words ("note velocity-silt: S" as "Note: S").
    std::istringstream lines(review.Out);
    std::string line;
    std::getline(lines, line);  // the bare result
    while (std::getline(lines, line)) {
      std::string want = line;
      for (const char* severity : {"note", "warning"}) {
        const std::string head = std::string(severity) + " ";
        if (line.rfind(head, 0) == 0) {
          std::string word = severity;
          word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
          want = word + ": " + line.substr(line.find(": ") + 2);
        }
      }
      EXPECT_NE(report.find(bare(want)), std::string::npos) << want << "\n" << report;
    }
    // The chart's caption names the material, n, coefficient and sediment the review used.
    const auto value = [&](const std::string& name) {
      const auto at = review.Out.find("\n" + name + ": ");
      if (at == std::string::npos) return std::string();
      const auto begin = at + name.size() + 3;
      return review.Out.substr(begin, review.Out.find('\n', begin) - begin);
    };
    const std::string material = value("Material"), coefficient = value("Drainage coefficient"),
                      sediment = value("Sediment");
    const std::string caption =
        "Drawn for " + (material.rfind("plastic", 0) == 0 ? std::string("plastic, n 0.015 to 8 in")
                                                          : material + ";");
    EXPECT_NE(chart.find(caption), std::string::npos) << caption;
    EXPECT_NE(chart.find("; " + coefficient.substr(0, coefficient.find(" = ")) + "; sediment " +
                         sediment.substr(0, sediment.find(" %")) + " %"),
              std::string::npos)
        << coefficient << " / " << sediment;
  }
}

TEST(CliChart, WritesAVectorPdf) {
  ScratchDir dir;
  const fs::path file = dir.Path() / "chart.pdf";
  const CliRun r = RunCli({"chart", "--out", file.string(), "area", "tile=12", "slope=0.1"});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(ReadFile(file).substr(0, 5), "%PDF-");
}

TEST(CliProcess, TheCalculatingProgramLoadsNoQt) {
  const auto cli = Shell(std::string("ldd ") + TILEWISE_CLI);
  ASSERT_TRUE(cli.has_value());
  EXPECT_EQ(cli->find("libQt"), std::string::npos) << *cli;
  const auto renderer = Shell(std::string("ldd ") + TILEWISE_RENDER);
  ASSERT_TRUE(renderer.has_value());
  EXPECT_NE(renderer->find("libQt6Gui"), std::string::npos) << *renderer;
}

TEST(CliProcess, FindsTheRendererInLibexecOrSaysItIsMissing) {
  ScratchDir dir, elsewhere;
  const fs::path bin = dir.Path() / "bin", libexec = dir.Path() / "libexec" / "tilewise",
                 lone = elsewhere.Path() / "lone";
  for (const auto& d : {bin, libexec, lone}) fs::create_directories(d);
  fs::copy_file(TILEWISE_CLI, bin / "tilewise-cli");
  fs::copy_file(TILEWISE_RENDER, libexec / "tilewise-render");
  fs::copy_file(TILEWISE_CLI, lone / "tilewise-cli");

  const fs::path chart = dir.Path() / "chart.png";
  CliRun r = RunCli({"chart", "--out", chart.string(), "area", "tile=12", "slope=0.1"},
                    Spawn{(bin / "tilewise-cli").string(), {}, {}});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, "54.7\n");
  EXPECT_FALSE(QImage(QString::fromStdString(chart.string())).isNull());

  // Alone, it still calculates, and says why it cannot draw.
  const Spawn alone{(lone / "tilewise-cli").string(), {}, {}};
  r = RunCli({"area", "tile=12", "slope=0.1"}, alone);
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Out, "54.7\n");
  const fs::path missing = dir.Path() / "missing.png";
  r = RunCli({"chart", "--out", missing.string()}, alone);
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find("cannot find the chart and report renderer tilewise-render"),
            std::string::npos)
      << r.Err;
  EXPECT_FALSE(fs::exists(missing));
}

TEST(CliProcess, AReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() != 0 || !Shell("command -v runuser"))
    GTEST_SKIP() << "needs root and runuser to write as the user nobody (root ignores "
                    "permissions)";
  ScratchDir dir;
  const fs::path folder = dir.Path() / "ro";
  fs::create_directory(folder);
  const fs::path chart = folder / "chart.svg", report = folder / "report.pdf";
  { std::ofstream(chart) << "old"; }
  { std::ofstream(report) << "old"; }
  fs::permissions(dir.Path(), fs::perms(0755));
  fs::permissions(folder, fs::perms(0555));
  const Spawn nobody{TILEWISE_CLI, {"/usr/sbin/runuser", "-u", "nobody", "--"}, {}};
  for (const fs::path& file : {chart, report}) {
    SCOPED_TRACE(file.filename());
    const CliRun r = RunCli({file.extension() == ".pdf" ? "report" : "chart", "--out",
                             file.string(), "area", "tile=12", "slope=0.1"},
                            nobody);
    if (r.Code != 1 && r.Err.find("Permission denied") == std::string::npos)
      GTEST_SKIP() << "the user nobody cannot run the build's programs here: " << r.Err;
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("tilewise-cli: cannot write " + file.string() + ": Permission denied"),
              std::string::npos)
        << r.Err;
    EXPECT_EQ(ReadFile(file), "old");
  }
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(folder)) entries.push_back(e.path().filename());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"chart.svg", "report.pdf"}));
  fs::permissions(folder, fs::perms(0755));
}

TEST(CliHelp, ShowsTheReportAndItsPaper) {
  const CliRun r = RunCli({"--help"});
  for (const char* s : {"tilewise-cli report --out FILE.pdf", "--page letter|a4", ".pdf"})
    EXPECT_NE(r.Out.find(s), std::string::npos) << s;
}

#endif

}  // namespace
