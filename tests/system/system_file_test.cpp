// SPDX-License-Identifier: MIT
// The system file: the examples read and write back the same bytes, unknown members survive,
// and every bad file is refused whole with one sentence naming what is wrong.
#include "system/system_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "mainline/design_file.h"
#include "mainline/main_system.h"

namespace tilewise::system {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

System Parsed(std::string_view bytes) {
  auto r = ParseSystemFile(bytes);
  if (auto* e = std::get_if<std::string>(&r)) throw std::runtime_error(*e);
  return std::get<System>(r);
}

const char* const kExamples[] = {"herringbone", "two-submains", "rolling-ground"};

TEST(SystemFile, TheExamplesReadAndWriteBackUnchanged) {
  for (const char* name : kExamples) {
    SCOPED_TRACE(name);
    const std::string bytes =
        Read(std::string(TILEWISE_EXAMPLES) + "/" + name + ".tilewise-system.json");
    const System s = Parsed(bytes);
    const std::string text = SystemFileText(s);
    EXPECT_EQ(Parsed(text), s);
    EXPECT_EQ(SystemFileText(Parsed(text)), text);
  }
}

constexpr const char* kMinimal = R"({
  "format": "tilewise-system", "version": 1, "material": "plastic",
  "coefficient_in_per_day": 0.375,
  "nodes": [{"id": "A"}, {"id": "O", "invert_ft": 90}],
  "segments": [{"id": "S", "line": "S", "kind": "lateral", "from": "A", "to": "O",
                "length_ft": 500, "slope_percent": 0.2, "spacing_ft": 60}]
})";

TEST(SystemFile, DefaultsAndLengthsFromCoordinates) {
  const System s = Parsed(kMinimal);
  EXPECT_EQ(s.Bury.Method, BuryingMethod::Given);
  EXPECT_EQ(s.Bury.Junction, JunctionRule::Crowns);
  EXPECT_DOUBLE_EQ(s.Bury.TargetDepthFt, 4);
  EXPECT_DOUBLE_EQ(s.Bury.MinCoverFt, 2.5);
  EXPECT_DOUBLE_EQ(s.Out.PipeLengthFt, 20);
  // A 3-4-5 triangle in metres through one bend: 3 m + 4 m = 7 m = 22.9659 ft.
  const System m = Parsed(R"({
    "format": "tilewise-system", "version": 1, "material": "plastic",
    "coefficient_in_per_day": 0.375, "coordinates": {"crs": "EPSG:26915", "unit": "m"},
    "nodes": [{"id": "A", "x": 0, "y": 0}, {"id": "O", "x": 3, "y": 4, "invert_ft": 90}],
    "segments": [{"id": "S", "line": "S", "kind": "lateral", "from": "A", "to": "O",
                  "path": [[3, 0]], "slope_percent": 0.2}]
  })");
  EXPECT_NEAR(*SegmentLengthFt(m, m.Segments[0]), 7 / 0.3048, 1e-9);
  EXPECT_EQ(m.Coords->Crs, "EPSG:26915");
  const SystemResults r = ComputeSystem(m);
  EXPECT_NEAR(r.Segments[0].LengthFt, 22.9659, 1e-4);
}

TEST(SystemFile, UnknownMembersAreKeptAtEveryLevel) {
  std::string text = R"({
    "format": "tilewise-system", "version": 1, "material": "plastic",
    "coefficient_in_per_day": 0.375, "surveyor": {"name": "K"},
    "burying": {"method": "given", "trencher": "wheel"},
    "outlet": {"pipe_length_ft": 16, "guard": true},
    "project": {"farm": "F", "section": 12},
    "prices": {"currency": "CAD", "per_ft": {"4": 0.6}, "fittings": {}, "quoted": "2026-01-05"},
    "nodes": [{"id": "A", "stake": 14}, {"id": "O", "invert_ft": 90}],
    "segments": [{"id": "S", "line": "S", "kind": "lateral", "from": "A", "to": "O",
                  "length_ft": 500, "slope_percent": 0.2, "colour": [1, 2]}]
  })";
  const System s = Parsed(text);
  const std::string written = SystemFileText(s);
  for (const char* kept : {"\"surveyor\"", "\"trencher\": \"wheel\"", "\"guard\": true",
                           "\"section\": 12", "\"quoted\"", "\"stake\": 14", "\"colour\""})
    EXPECT_NE(written.find(kept), std::string::npos) << kept;
  EXPECT_EQ(Parsed(written), s);
}

struct BadFile {
  const char* Name;
  std::string Bytes;
  const char* Sentence;
};

std::string With(const std::string& nodes, const std::string& segments,
                 const std::string& extra = "") {
  return R"({"format": "tilewise-system", "version": 1, "material": "plastic",
             "coefficient_in_per_day": 0.375, )" +
         extra + R"("nodes": )" + nodes + R"(, "segments": )" + segments + "}";
}

std::string Seg(const std::string& id, const std::string& from, const std::string& to,
                const std::string& more = "") {
  return R"({"id": ")" + id + R"(", "line": "L", "kind": "lateral", "from": ")" + from +
         R"(", "to": ")" + to + R"(", "length_ft": 100, "slope_percent": 0.2)" + more + "}";
}

const std::string kABO = R"([{"id": "A"}, {"id": "B"}, {"id": "O"}])";

class SystemBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(SystemBadFile, IsRefusedWithItsSentence) {
  const auto r = ParseSystemFile(GetParam().Bytes);
  ASSERT_TRUE(std::holds_alternative<std::string>(r));
  EXPECT_EQ(std::get<std::string>(r), GetParam().Sentence);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SystemBadFile,
    testing::Values(
        BadFile{"Cycle",
                With(R"([{"id": "A"}, {"id": "B"}, {"id": "C"}, {"id": "O"}, {"id": "D"}])",
                     "[" + Seg("1", "A", "B") + "," + Seg("2", "B", "C") + "," +
                         Seg("3", "C", "A") + "," + Seg("4", "D", "O") + "]"),
                "cycle through \"A\", \"B\", \"C\""},
        BadFile{"TwoOutlets",
                With(R"([{"id": "A"}, {"id": "O"}, {"id": "B"}, {"id": "P"}])",
                     "[" + Seg("1", "A", "O") + "," + Seg("2", "B", "P") + "]"),
                "nodes \"O\" and \"P\" are both left by no segment: a system has one outlet"},
        BadFile{"TwoLeaveOneNode",
                With(kABO, "[" + Seg("L7", "A", "O") + "," + Seg("L9", "A", "B") + "," +
                               Seg("x", "B", "O") + "]"),
                "segments \"L7\" and \"L9\" both leave node \"A\""},
        BadFile{"SegmentLeavingNothing",
                With(kABO, R"([{"id": "1", "line": "L", "kind": "lateral", "to": "O",
                              "length_ft": 100, "slope_percent": 0.2}])"),
                "segment \"1\": from is missing"},
        BadFile{"MissingNode", With(kABO, "[" + Seg("1", "A", "Q") + "]"),
                "segment \"1\" flows into node \"Q\", which is not among the nodes"},
        BadFile{"ZeroLength",
                With(R"([{"id": "A", "x": 5, "y": 5}, {"id": "O", "x": 5, "y": 5}])",
                     R"([{"id": "1", "line": "L", "kind": "main", "from": "A", "to": "O",
                          "slope_percent": 0.2}])"),
                "segment \"1\" has zero length: its nodes lie at the same point"},
        BadFile{
            "ZeroLengthGiven",
            With(R"([{"id": "A"}, {"id": "O"}])",
                 "[" + Seg("1", "A", "O").replace(Seg("1", "A", "O").find("100"), 3, "0") + "]"),
            "segment \"1\": length_ft must be greater than 0, not 0"},
        BadFile{"UnknownKind",
                With(R"([{"id": "A"}, {"id": "O"}])",
                     R"([{"id": "1", "line": "L", "kind": "ditch", "from": "A", "to": "O"}])"),
                "segment \"1\": kind must be \"lateral\", \"submain\" or \"main\", not \"ditch\""},
        BadFile{"NegativeSpacing",
                With(R"([{"id": "A"}, {"id": "O"}])",
                     "[" + Seg("1", "A", "O", R"(, "spacing_ft": -60)") + "]"),
                "segment \"1\": spacing_ft must be greater than 0, not -60"},
        BadFile{
            "AreaOnTheOutlet",
            With(R"([{"id": "A"}, {"id": "O", "area_acre": 3}])", "[" + Seg("1", "A", "O") + "]"),
            "node \"O\" is the outlet: it takes no area_acre"},
        BadFile{"InflowOnTheOutlet",
                With(R"([{"id": "A"}, {"id": "O", "inflow_cfs": 0.1}])",
                     "[" + Seg("1", "A", "O") + "]"),
                "node \"O\" is the outlet: it takes no inflow_cfs"},
        BadFile{"NodeJoinedToNothing",
                With(R"([{"id": "A"}, {"id": "O"}, {"id": "Z"}])", "[" + Seg("1", "A", "O") + "]"),
                "node \"Z\" is joined to no segment"},
        BadFile{"RepeatedNode",
                With(R"([{"id": "A"}, {"id": "A"}])", "[" + Seg("1", "A", "O") + "]"),
                "two nodes are called \"A\""},
        BadFile{"FollowGroundWithoutGround",
                With(R"([{"id": "A", "ground_ft": 100}, {"id": "O"}])",
                     "[" + Seg("1", "A", "O", R"(, "burying": "follow-ground")") + "]"),
                "segment \"1\" follows the ground, but node \"O\" has no ground_ft"},
        BadFile{"GivenWithoutSlope",
                With(R"([{"id": "A"}, {"id": "O"}])",
                     R"([{"id": "1", "line": "L", "kind": "main", "from": "A", "to": "O",
                          "length_ft": 100}])"),
                "segment \"1\": slope_percent is missing (a given grade needs it, or fixed "
                "inverts at both its nodes)"},
        BadFile{"ProfileBeyondTheEnd",
                With(R"([{"id": "A"}, {"id": "O"}])",
                     "[" + Seg("1", "A", "O", R"(, "ground_profile": [[150, 99]])") + "]"),
                "segment \"1\": ground_profile point 1: station 150 lies beyond the segment's "
                "length, 100 ft"},
        BadFile{"MinSlopeBothWays",
                With(R"([{"id": "A"}, {"id": "O"}])", "[" + Seg("1", "A", "O") + "]",
                     R"("burying": {"min_slope": {"percent": 0.1, "velocity_ft_per_s": 1.4}}, )"),
                "burying: min_slope must hold one of percent and velocity_ft_per_s, not "
                "{\"percent\":0.1,\"velocity_ft_per_s\":1.4}"},
        BadFile{"RepeatedKey", R"({"format": "tilewise-system", "format": "tilewise-system"})",
                "the key \"format\" appears twice in one object"},
        BadFile{"TooDeep", std::string(70, '[') + std::string(70, ']'),
                "the file is nested deeper than 64 levels (at "
                "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]...)"},
        BadFile{"NewerVersion", R"({"format": "tilewise-system", "version": 2})",
                "version 2 is newer than this program reads (1): open it with a newer Tilewise"},
        BadFile{"NotASystem", R"({"format": "tilewise-main", "version": 1})",
                "this is not a Tilewise drainage system (format \"tilewise-main\", not "
                "\"tilewise-system\")"}),
    [](const testing::TestParamInfo<BadFile>& info) { return info.param.Name; });

TEST(SystemFile, AMainDesignFileOpensAsASystem) {
  mainline::MainDesign d;
  d.Name = "North";
  d.OutletInvertFt = 90;
  mainline::MainSection a = mainline::DefaultSection();
  a.Name = "A";
  a.AddedAreaAcre = 20;
  d.Sections = {a, a};
  const auto opened = mainline::ParseAnySystemFile(mainline::DesignFileText(d));
  ASSERT_TRUE(std::holds_alternative<System>(opened)) << std::get<std::string>(opened);
  const System& s = std::get<System>(opened);
  EXPECT_EQ(s.Segments.size(), 2u);
  EXPECT_EQ(s.Segments[1].Id, "section 2");
  // A system file goes to the system reader; a bad main file gives the main reader's sentence.
  EXPECT_TRUE(std::holds_alternative<System>(mainline::ParseAnySystemFile(kMinimal)));
  const auto bad = mainline::ParseAnySystemFile(R"({"format": "tilewise-main", "version": 1})");
  EXPECT_EQ(std::get<std::string>(bad), "material is missing");
}

TEST(SystemFile, AMainsUnknownMembersUnderASystemsNamesAreNotCarriedOver) {
  // "material" means nothing in a main's section but names a segment's own material: kept, it
  // would come back as one. The others are kept.
  const auto opened = mainline::ParseAnySystemFile(
      R"({"format": "tilewise-main", "version": 1, "material": "plastic",
          "coefficient_in_per_day": 1, "nodes": 3, "survey": "2026",
          "sections": [{"length_ft": 320, "slope_percent": 2.1, "added_area_acre": 30,
                        "material": "clay", "colour": "red"}]})");
  ASSERT_TRUE(std::holds_alternative<System>(opened)) << std::get<std::string>(opened);
  const System& s = std::get<System>(opened);
  EXPECT_EQ(s.Segments[0].Unknown, (UnknownMembers{{"colour", "\"red\""}}));
  EXPECT_EQ(s.Unknown, (UnknownMembers{{"survey", "\"2026\""}}));
  EXPECT_EQ(Parsed(SystemFileText(s)), s);
}

TEST(SystemFile, SavesThroughTheAtomicWriter) {
  const auto dir = std::filesystem::temp_directory_path() / "tilewise-system-file-test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "a.tilewise-system.json").string();
  const System s = Parsed(kMinimal);
  ASSERT_EQ(SaveSystemFile(path, s), std::nullopt);
  const auto loaded = LoadSystemFile(path);
  ASSERT_TRUE(std::holds_alternative<System>(loaded));
  EXPECT_EQ(std::get<System>(loaded), s);
  const auto missing = LoadSystemFile((dir / "none.json").string());
  EXPECT_NE(std::get<std::string>(missing).find("No such file or directory"), std::string::npos);
  const auto saved = SaveSystemFile((dir / "no" / "such" / "dir.json").string(), s);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->rfind("cannot write ", 0), 0u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tilewise::system
