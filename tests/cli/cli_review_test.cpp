// SPDX-License-Identifier: MIT
// The review options of tilewise-cli, run as a user would: --review, --soil, the JSON members
// they add, a number for --dc, --sediment-inch, --strict and --version. Plastic tubing,
// 3/8 in/day and no sediment unless a test says otherwise.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using cli_run::CliRun;
using cli_run::Joined;
using cli_run::RunCli;

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

const QJsonObject Json(const std::vector<std::string>& args) {
  const CliRun r = RunCli(args);
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << Joined(args) << "\n" << r.Out;
  return doc.object();
}

QStringList Codes(const QJsonObject& review) {
  QStringList codes;
  for (const QJsonValue& c : review["checks"].toArray()) codes << c["code"].toString();
  return codes;
}

TEST(CliReview, FollowsTheBareResultLine) {
  // 40 acres at 1/2 in/day and 0.1 % with n 0.012 need 10.4 inch; the chart gives 12.
  const CliRun r =
      RunCli({"tile", "area=40", "slope=0.1", "--dc", "1/2", "--material", "other", "--review"});
  EXPECT_EQ(r.Code, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_GE(lines.size(), 3u) << r.Out;
  EXPECT_EQ(lines[0], "12");
  EXPECT_EQ(lines[1].rfind("12 in other, n 0.012: carries 1.22 cfs", 0), 0u) << lines[1];
  EXPECT_NE(r.Out.find("Tile: 12 in (305 mm); required 10.4 in; standard 12 in; next size up"),
            std::string::npos)
      << r.Out;
  EXPECT_EQ(r.Err, "");
}

TEST(CliReview, AboveTheFortyTwoInchLineNoStandardSizeIsNamed) {
  // 2000 acres at 0.05 % take 31.5 cfs: the whole inch 57, which is no size one can order.
  const CliRun r = RunCli({"tile", "area=2000", "slope=0.05", "--review"});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Lines(r.Out)[0], "57");
  EXPECT_NE(r.Out.find("Tile: 57 in (whole inch above the 42-inch line; no standard size)"),
            std::string::npos)
      << r.Out;
  EXPECT_EQ(r.Out.find("standard 57"), std::string::npos) << r.Out;
  const QJsonObject tile =
      Json({"tile", "area=2000", "slope=0.05", "--json"})["review"]["tile"].toObject();
  EXPECT_EQ(tile["in"].toDouble(), 57);
  EXPECT_TRUE(tile["standard_in"].isNull());
  EXPECT_TRUE(tile["next_in"].isNull());
}

TEST(CliReview, AnOverflowingSlopeIsNotComputedAndNeverShownAsANonNumber) {
  const CliRun r = RunCli({"area", "tile=3", "velocity=1e20", "--review"});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out.find('?'), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("off-chart"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("note not-computed: The design slope could not be computed (overflow)."),
            std::string::npos)
      << r.Out;
  const QJsonObject review =
      Json({"area", "tile=3", "velocity=1e20", "--json"})["review"].toObject();
  EXPECT_TRUE(review["slope_percent"].isNull());
  EXPECT_EQ(Codes(review), QStringList{"not-computed"});
}

TEST(CliReview, NothingAfterAFault) {
  const CliRun r = RunCli({"area", "tile=", "slope=0.1", "--review"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Out, "");
}

TEST(CliReview, SoilChangesTheChecks) {
  // 1 cfs through 12 inch: 1 / 0.785398 = 1.27 ft/s, too slow for fine sand or silt.
  const std::vector<std::string> base{"velocity", "tile=12", "discharge=1", "--json"};
  auto with = base;
  with.insert(with.end(), {"--soil", "silt-loam"});
  const QJsonObject silt = Json(with)["review"].toObject();
  ASSERT_EQ(Codes(silt), QStringList{"velocity-silt"});
  EXPECT_EQ(silt["checks"][0]["severity"].toString(), "warning");
  EXPECT_EQ(Json(with)["settings"]["soil"].toString(), "silt loam");
  const QJsonObject none = Json(base)["review"].toObject();
  EXPECT_EQ(none["checks"][0]["severity"].toString(), "note");
  EXPECT_TRUE(Json(base)["settings"]["soil"].isNull());
  // A blank in the name is taken too; an unknown soil is bad usage.
  EXPECT_EQ(RunCli({"velocity", "tile=12", "discharge=1", "--soil", "silty clay loam"}).Code, 0);
  const CliRun bad = RunCli({"velocity", "tile=12", "discharge=1", "--soil", "loam"});
  EXPECT_EQ(bad.Code, 2);
  EXPECT_NE(bad.Err.find("unknown soil 'loam'"), std::string::npos) << bad.Err;
}

TEST(CliJson, ValueUnitSettingsAndReview) {
  // 12 inch at 0.2 % carries 1.2184 cfs at 1.5514 ft/s.
  const QJsonObject j = Json({"discharge", "tile=12", "slope=0.2", "--json"});
  // The fields it had stay.
  for (const char* key :
       {"kind", "kindIndex", "combination", "result", "marks", "messages", "state"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(j["result"].toString(), "1.22");
  EXPECT_NEAR(j["value"].toDouble(), 1.21843, 1e-5);
  EXPECT_EQ(j["unit"].toString(), "cfs");
  const QJsonObject s = j["settings"].toObject();
  EXPECT_EQ(s.keys(), (QStringList{"coefficient_in_per_day", "material", "n", "sediment_in",
                                   "sediment_percent", "soil"}));
  EXPECT_EQ(s["material"].toString(), "plastic");
  EXPECT_DOUBLE_EQ(s["n"].toDouble(), 0.017);
  EXPECT_DOUBLE_EQ(s["coefficient_in_per_day"].toDouble(), 0.375);
  const QJsonObject r = j["review"].toObject();
  EXPECT_EQ(r.keys(), (QStringList{"area_drained", "capacity", "capacity_used_percent", "checks",
                                   "design_flow", "max_slope_percent", "min_slope_percent",
                                   "sediment", "slope_percent", "tile", "velocity_full"}));
  EXPECT_DOUBLE_EQ(r["tile"]["in"].toDouble(), 12);
  EXPECT_NEAR(r["tile"]["mm"].toDouble(), 304.8, 1e-9);
  EXPECT_TRUE(r["tile"]["required_in"].isNull());
  EXPECT_NEAR(r["capacity"]["gpm"].toDouble(), 546.87, 0.01);
  EXPECT_NEAR(r["capacity"]["l_per_s"].toDouble(), 34.502, 0.001);
  EXPECT_NEAR(r["velocity_full"]["ft_per_s"].toDouble(), 1.5514, 1e-4);
  EXPECT_TRUE(r["capacity_used_percent"].isNull());  // the flow is the capacity itself
  EXPECT_EQ(r["checks"].toArray().size(), 0);
}

TEST(CliJson, UnitOfEachKindAndNullsWhereThereIsNone) {
  const struct {
    std::vector<std::string> Args;
    const char* Unit;
  } rows[] = {
      {{"area", "tile=12", "slope=0.1"}, "acre"},
      {{"tile", "discharge=0.5", "slope=0.1"}, "in"},
      {{"slope", "tile=12", "velocity=1"}, "%"},
      {{"discharge", "area=10"}, "cfs"},
      {{"velocity", "tile=12", "slope=0.1"}, "ft/s"},
  };
  for (const auto& row : rows) {
    auto args = row.Args;
    args.push_back("--json");
    EXPECT_EQ(Json(args)["unit"].toString(), row.Unit) << Joined(args);
  }
  // Discharge from Area has no tile and no slope.
  const QJsonObject r = Json({"discharge", "area=10", "--json"})["review"].toObject();
  EXPECT_TRUE(r["tile"]["in"].isNull());
  EXPECT_TRUE(r["slope_percent"].isNull());
  EXPECT_TRUE(r["capacity"]["cfs"].isNull());
  EXPECT_TRUE(r["min_slope_percent"]["for_0_5"].isNull());
  EXPECT_NEAR(r["design_flow"]["cfs"].toDouble(), 0.15755, 1e-5);
  // After a fault the value is null and the review has nothing but the settings.
  const QJsonObject fault = Json({"area", "tile=", "slope=0.1", "--json"});
  EXPECT_TRUE(fault["value"].isNull());
  EXPECT_TRUE(fault["review"]["design_flow"]["cfs"].isNull());
  EXPECT_DOUBLE_EQ(fault["settings"]["coefficient_in_per_day"].toDouble(), 0.375);
}

TEST(CliDc, ANumberIsTheOtherCoefficient) {
  // 54.68 acres at 3/8 in/day: 0.5 in/day gives 54.68 · 0.375 / 0.5 = 41.0, 0.25 gives 82.0.
  EXPECT_EQ(RunCli({"area", "tile=12", "slope=0.1", "--dc", "0.5"}).Out, "41.0\n");
  EXPECT_EQ(RunCli({"area", "tile=12", "slope=0.1", "--dc", "1/2"}).Out, "41.0\n");
  EXPECT_EQ(RunCli({"area", "tile=12", "slope=0.1", "--dc=0.25"}).Out, "82.0\n");
  const QJsonObject j = Json({"area", "tile=12", "slope=0.1", "--dc", "0.5", "--json"});
  EXPECT_DOUBLE_EQ(j["settings"]["coefficient_in_per_day"].toDouble(), 0.5);
  const CliRun bad = RunCli({"area", "tile=12", "slope=0.1", "--dc", "1/3"});
  EXPECT_EQ(bad.Code, 2);
  EXPECT_NE(bad.Err.find("'1/3'"), std::string::npos) << bad.Err;
}

TEST(CliSedimentInch, TakenAgainstTheTypedTile) {
  const struct {
    std::vector<std::string> Args;
    const char* Out;
    double Percent;
  } rows[] = {
      // 6 inch in a 12-inch tile is 50 %: 1 cfs through half the circle, 2.5 ft/s.
      {{"velocity", "tile=12", "discharge=1", "--sediment-inch", "6"}, "2.5\n", 50},
      // 1.5 inch in a 6-inch tile is 25 %.
      {{"velocity", "tile=6", "discharge=0.3", "--sediment-inch", "1.5"}, nullptr, 25},
      // More than 90 % of the tile is cut to 5.4 inch in a 6-inch tile: 90 %.
      {{"velocity", "tile=6", "discharge=0.3", "--sediment-inch", "6"}, nullptr, 90},
      // 1 inch in 8 inch is 12.5 %, applied as a whole percent with halves to even: 12.
      {{"area", "tile=8", "slope=0.1", "--sediment-inch", "1"}, nullptr, 12},
      {{"area", "tile=8", "slope=0.1", "--sediment-inch", "-1"}, nullptr, 0},
  };
  for (const auto& row : rows) {
    if (row.Out) {
      EXPECT_EQ(RunCli(row.Args).Out, row.Out) << Joined(row.Args);
    }
    auto args = row.Args;
    args.push_back("--json");
    EXPECT_DOUBLE_EQ(Json(args)["settings"]["sediment_percent"].toDouble(), row.Percent)
        << Joined(args);
  }
}

TEST(CliSedimentInch, RefusedWithoutATypedTile) {
  const std::vector<std::vector<std::string>> rows{
      {"tile", "area=10", "slope=0.1", "--sediment-inch", "1"},
      {"velocity", "discharge=0.5", "slope=0.1", "--sediment-inch", "1"},
      {"area", "discharge=1", "--sediment-inch", "1"},
      {"area", "tile=0", "slope=0.1", "--sediment-inch", "1"},
      {"area", "tile=12", "slope=0.1", "--sediment-inch", "1", "--sediment", "10"},
  };
  for (const auto& args : rows) {
    const CliRun r = RunCli(args);
    EXPECT_EQ(r.Code, 2) << Joined(args);
    EXPECT_EQ(r.Out, "") << Joined(args);
    EXPECT_NE(r.Err.find("--sediment"), std::string::npos) << r.Err;
  }
}

TEST(CliStrict, RefusesAValueThatIsNotWhollyANumber) {
  // Leniently '12abc' is 12.
  EXPECT_EQ(RunCli({"area", "tile=12abc", "slope=0.1"}).Out, "54.7\n");
  EXPECT_EQ(RunCli({"area", "tile=12", "slope=0.1", "--strict"}).Out, "54.7\n");
  EXPECT_EQ(RunCli({"area", "tile= 12 ", "slope=1e-1", "--strict"}).Out, "54.7\n");
  const struct {
    std::vector<std::string> Args;
    const char* Named;
  } rows[] = {
      {{"area", "tile=12abc", "slope=0.1", "--strict"}, "tile '12abc'"},
      {{"--strict", "area", "tile=12", "slope=1 2"}, "slope '1 2'"},
      {{"area", "tile=12", "slope=", "--strict"}, "slope ''"},
      {{"area", "tile=12", "slope=0.1", "--material", "other", "--n", "0.0l2", "--strict"},
       "--n '0.0l2'"},
      {{"area", "tile=12", "slope=0.1", "--sediment", "10%", "--strict"}, "--sediment '10%'"},
  };
  for (const auto& row : rows) {
    const CliRun r = RunCli(row.Args);
    EXPECT_EQ(r.Code, 2) << Joined(row.Args);
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find(row.Named), std::string::npos) << r.Err;
  }
}

TEST(CliVersion, PrintsTheVersion) {
  const CliRun r = RunCli({"--version"});
  EXPECT_EQ(r.Code, 0);
  EXPECT_TRUE(QRegularExpression("^tilewise-cli \\d+\\.\\d+\\.\\d+\\n$")
                  .match(QString::fromStdString(r.Out))
                  .hasMatch())
      << r.Out;
  EXPECT_NE(RunCli({"--help"}).Out.find("--version"), std::string::npos);
}

TEST(CliHelp, NamesTheReviewOptionsAndEverySoil) {
  const std::string help = RunCli({"--help"}).Out;
  for (const char* word :
       {"--review", "--soil", "--strict", "--sediment-inch", "--dc 3/8|1/2", "sand,", "sandy-loam",
        "silt-loam", "silt,", "silty-clay-loam", "clay-loam", "clay\n", "gravel"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  // Each soil the help names is one --soil takes.
  for (const char* soil : {"sand", "sandy-loam", "silt-loam", "silt", "silty-clay-loam",
                           "clay-loam", "clay", "gravel"})
    EXPECT_EQ(RunCli({"velocity", "tile=12", "discharge=1", "--soil", soil}).Code, 0) << soil;
}

#ifdef TILEWISE_GUI
TEST(GuiOptions, HelpAndVersionWithoutADisplay) {
  const cli_run::Spawn noDisplay{
      TILEWISE_GUI, {}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}};
  const CliRun version = RunCli({"--version"}, noDisplay);
  EXPECT_EQ(version.Code, 0) << version.Err;
  EXPECT_TRUE(QRegularExpression("^tilewise \\d+\\.\\d+\\.\\d+\\n$")
                  .match(QString::fromStdString(version.Out))
                  .hasMatch())
      << version.Out;
  const CliRun help = RunCli({"--help"}, noDisplay);
  EXPECT_EQ(help.Code, 0) << help.Err;
  for (const char* option : {"--help", "--version", "--quit-after-paint", "--screenshot"})
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
  EXPECT_EQ(RunCli({"--no-such-option"}, cli_run::Spawn{TILEWISE_GUI, {}, {}}).Code, 2);
}

// An unknown option or a second file name is quoted with its control bytes escaped, so it
// cannot retitle or clear the terminal.
TEST(GuiOptions, HostileArgumentsAreShownEscaped) {
  const cli_run::Spawn gui{TILEWISE_GUI, {}, {"QT_QPA_PLATFORM=offscreen"}};
  struct Row {
    std::vector<std::string> Args;
    const char* Shown;
  };
  const Row rows[] = {{{"--\x1b]0;owned\x07"}, "'\\e]0;owned\\x07'"},
                      {{"first.tilewise.json", "\x1b[2J"}, "'\\e[2J'"}};
  for (const Row& r : rows) {
    const CliRun run = RunCli(r.Args, gui);
    EXPECT_EQ(run.Code, 2) << run.Err;
    EXPECT_NE(run.Err.find(r.Shown), std::string::npos) << run.Err;
    for (char c : run.Err) EXPECT_FALSE(c == '\x1b' || c == '\x07') << run.Err;
  }
}
#endif

}  // namespace
