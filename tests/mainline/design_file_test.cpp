// SPDX-License-Identifier: MIT
#include "mainline/design_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tilewise::mainline {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMinimalDesign = R"({"format": "tilewise-main", "version": 1,
  "material": "plastic", "coefficient_in_per_day": 0.375,
  "sections": [{"name": "A", "length_ft": 660, "slope_percent": 0.2, "added_area_acre": 20},
               {"length_ft": 500, "slope_percent": 0.3, "added_area_acre": 30}]})";

MainDesign Parsed(std::string_view bytes) {
  auto r = ParseDesignFile(bytes);
  if (auto* e = std::get_if<DesignFileError>(&r)) ADD_FAILURE() << e->Message;
  return std::holds_alternative<MainDesign>(r) ? std::get<MainDesign>(r) : MainDesign{};
}

// Every field set, unknown members at both levels, numbers that are not whole.
MainDesign Full() {
  MainDesign d;
  d.Name = "North field \xC3\xA9";  // é
  d.Mat = Material::Other;
  d.N = 0.0135;
  d.CoefficientInPerDay = 0.3;
  d.SedimentPercent = 12.5;
  d.Soil = Soil::SiltyClayLoam;
  d.OutletInvertFt = -3.25;
  MainSection a;
  a.Name = "A";
  a.LengthFt = 660;
  a.SlopePercent = 0.15;
  a.AddedAreaAcre = 20.1;
  a.InflowCfs = 0.05;
  a.SizeIn = 10;
  a.Unknown = {{"surveyed", "true"}, {"note", "{\"by\":\"JK\",\"stakes\":[1,2]}"}};
  MainSection b;
  b.LengthFt = 1e-3;
  b.SlopePercent = 7;
  b.AddedAreaAcre = 0;
  d.Sections = {a, b};
  d.Unknown = {{"x-county", "\"Story\""}};
  return d;
}

TEST(DesignFile, SavedAndReadBackIsTheSameDesign) {
  const MainDesign d = Full();
  const std::string text = DesignFileText(d);
  EXPECT_EQ(Parsed(text), d);
  EXPECT_EQ(DesignFileText(Parsed(text)), text);  // and the same bytes again
  // Whole numbers without a point; unknown members after the known ones, in their order.
  EXPECT_NE(text.find("\"length_ft\": 660,"), std::string::npos);
  EXPECT_NE(text.find("\"size_in\": 10,\n      \"surveyed\": true,\n      \"note\": {"),
            std::string::npos);
  EXPECT_NE(text.find("\"soil\": \"silty clay loam\""), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

TEST(DesignFile, OptionalMembersTakeTheirDefaults) {
  const MainDesign d = Parsed(kMinimalDesign);
  EXPECT_EQ(d.Name, "");
  EXPECT_EQ(d.Mat, Material::Plastic);
  EXPECT_EQ(d.N, std::nullopt);
  EXPECT_EQ(d.SedimentPercent, 0);
  EXPECT_EQ(d.Soil, Soil::NotGiven);
  EXPECT_EQ(d.OutletInvertFt, std::nullopt);
  ASSERT_EQ(d.Sections.size(), 2u);
  EXPECT_EQ(DisplayName(d, 0), "A");
  EXPECT_EQ(DisplayName(d, 1), "2");
  EXPECT_EQ(d.Sections[1].InflowCfs, 0);
  EXPECT_EQ(d.Sections[1].SizeIn, std::nullopt);
  EXPECT_TRUE(d.Sections[1].Unknown.empty());
}

// A design up to its list of sections.
constexpr const char* kHead =
    R"({"format": "tilewise-main", "version": 1, "material": "clay",
        "coefficient_in_per_day": 0.5, "sections": )";

struct BadFile {
  const char* Name;
  std::string Bytes;
  const char* Message;
};

void PrintTo(const BadFile& b, std::ostream* os) { *os << b.Name; }

// A valid design with one member replaced (or removed, for an empty value).
std::string With(const std::string& member, const std::string& value) {
  std::string text = DesignFileText(Parsed(kMinimalDesign));
  const std::string key = "\"" + member + "\": ";
  const auto at = text.find(key);
  if (at == std::string::npos) {
    ADD_FAILURE() << member;
    return text;
  }
  const auto end = text.find_first_of(",\n", at + key.size());
  if (value.empty()) return text.erase(at, end + 1 - at);
  return text.replace(at + key.size(), end - at - key.size(), value);
}

// The second section's member.
std::string WithSecond(const std::string& member, const std::string& value) {
  std::string text = DesignFileText(Parsed(kMinimalDesign));
  const std::string key = "\"" + member + "\": ";
  const auto at = text.find(key, text.find("\"name\": \"\"", text.find("\"sections\"")));
  const auto end = text.find_first_of(",\n", at + key.size());
  if (value.empty()) return text.erase(at, end + 1 - at);
  return text.replace(at + key.size(), end - at - key.size(), value);
}

class DesignFileRefuses : public testing::TestWithParam<BadFile> {};

TEST_P(DesignFileRefuses, AsAWholeWithOneSentence) {
  const auto r = ParseDesignFile(GetParam().Bytes);
  ASSERT_TRUE(std::holds_alternative<DesignFileError>(r)) << GetParam().Bytes;
  EXPECT_EQ(std::get<DesignFileError>(r).Message, GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DesignFileRefuses,
    testing::Values(
        BadFile{"NotJson", "format = tilewise-main",
                "the file is not JSON: parse error at line 1, column 2: syntax error while "
                "parsing value - invalid literal; last read: 'fo'"},
        BadFile{"Empty", "",
                "the file is not JSON: parse error at line 1, column 1: syntax error while "
                "parsing value - unexpected end of input; expected '[', '{', or a literal"},
        BadFile{"NotAnObject", "[1, 2]", "the file must hold one JSON object, not [1,2]"},
        BadFile{"OtherFormat", With("format", "\"tilewise-batch\""),
                "this is not a Tilewise main design (format \"tilewise-batch\", not "
                "\"tilewise-main\")"},
        BadFile{"NewerVersion", With("version", "2"),
                "version 2 is newer than this program reads (1): open it with a newer Tilewise"},
        BadFile{"VersionZero", With("version", "0"), "version must be 1, not 0"},
        BadFile{"MissingMaterial", With("material", ""), "material is missing"},
        BadFile{"UnknownMaterial", With("material", "\"steel\""),
                "material must be \"plastic\", \"clay\", \"smooth\" or \"other\", not \"steel\""},
        BadFile{"OtherWithoutN", With("material", "\"other\""),
                "n is missing (the other material needs it)"},
        BadFile{"ZeroCoefficient", With("coefficient_in_per_day", "0"),
                "coefficient_in_per_day must be greater than 0, not 0"},
        BadFile{"TextCoefficient", With("coefficient_in_per_day", "\"3/8\""),
                "coefficient_in_per_day must be a number, not \"3/8\""},
        BadFile{"TooMuchSediment", With("sediment_percent", "90.5"),
                "sediment_percent must be at most 90, not 90.5"},
        BadFile{"UnknownSoil", With("sediment_percent", "0, \"soil\": \"peat\""),
                "soil must be one of \"sand\", \"sandy loam\", \"silt loam\", \"silt\", \"silty "
                "clay loam\", \"clay loam\", \"clay\" or \"gravel\", not \"peat\""},
        BadFile{"NoSections", kHead + std::string("[]}"),
                "sections must hold at least one section"},
        BadFile{"SectionsNotAList", kHead + std::string("{}}"),
                "sections must be a list of sections, not {}"},
        BadFile{"SectionNotAnObject", kHead + std::string("[3]}"),
                "section 1 must be an object, not 3"},
        BadFile{"MissingLength", WithSecond("length_ft", ""), "section 2: length_ft is missing"},
        BadFile{"NegativeSlope", With("slope_percent", "-0.2"),
                "section 1 (\"A\"): slope_percent must be greater than 0, not -0.2"},
        BadFile{"NegativeArea", WithSecond("added_area_acre", "-1"),
                "section 2: added_area_acre must be 0 or more, not -1"},
        BadFile{"BooleanInflow", WithSecond("inflow_cfs", "true"),
                "section 2: inflow_cfs must be a number, not true"},
        BadFile{"NullSize", WithSecond("inflow_cfs", "0, \"size_in\": null"),
                "section 2: size_in must be a number, not null"},
        BadFile{"OverflowingNumber", With("length_ft", "1e999"),
                "the file holds a number too large to read: 1e999"},
        BadFile{"BeyondSingle", WithSecond("length_ft", "1e39"),
                "section 2: length_ft is too large, 1E+39"},
        BadFile{"NumberName", With("name", "7"), "name must be a text, not 7"},
        BadFile{"RepeatedKey", With("version", "1, \"version\": 1"),
                "the key \"version\" appears twice in one object"},
        BadFile{"RepeatedKeyInASection",
                kHead + std::string(R"([{"length_ft": 1, "slope_percent": 1, "added_area_acre": 1},
                    {"length_ft": 1, "slope_percent": 1, "length_ft": 2}]})"),
                "the key \"length_ft\" appears twice in one object (at sections[1])"},
        // 140 kB of "[" never closed, in a member this program does not know.
        BadFile{"DeepNesting", kHead + std::string("[], \"x-survey\": ") + std::string(140000, '['),
                "the member \"x-survey\" is nested deeper than 64 levels (at "
                "x-survey[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]...)"},
        BadFile{"TrailingGarbage", DesignFileText(Parsed(kMinimalDesign)) + "{}",
                "the file is not JSON: parse error at line 25, column 1: syntax error while "
                "parsing value - unexpected '{'; expected end of input"}));

// A member this program does not know is kept to the depth any file may hold and written back
// as it was; a deeper one given in memory is refused on writing rather than written by a
// recursion without end.
TEST(DesignFile, UnknownMembersAreWrittenBackWithinTheDepthLimit) {
  // The section is the third level (the design, its list of sections, the section).
  std::string deep(60, '[');
  deep += "{\"by\":\"JK\"}" + std::string(60, ']');
  MainDesign d = Parsed(kMinimalDesign);
  d.Sections[0].Unknown = {{"x-survey", deep}};
  const std::string text = DesignFileText(d);
  const MainDesign again = Parsed(text);
  EXPECT_EQ(again, d);
  EXPECT_EQ(DesignFileText(again), text);

  // One level more would make a file this program refuses to read.
  d.Sections[0].Unknown = {{"x-survey", "[" + deep + "]"}};
  EXPECT_THROW(DesignFileText(d), std::invalid_argument);
  d.Sections[0].Unknown = {{"x-survey", std::string(100000, '[') + std::string(100000, ']')}};
  EXPECT_THROW(DesignFileText(d), std::invalid_argument);
}

TEST(DesignFile, MissingFileIsRefusedWithTheSystemsReason) {
  const auto r = LoadDesignFile("/nonexistent/x.tilewise.json");
  ASSERT_TRUE(std::holds_alternative<DesignFileError>(r));
  EXPECT_EQ(std::get<DesignFileError>(r).Message,
            "cannot read /nonexistent/x.tilewise.json: No such file or directory");
  const auto dir = LoadDesignFile("/tmp");
  ASSERT_TRUE(std::holds_alternative<DesignFileError>(dir));
  EXPECT_EQ(std::get<DesignFileError>(dir).Message, "cannot read /tmp: Is a directory");
}

// A file that never ends is refused once it passes the limit, not read until memory runs out.
TEST(DesignFile, EndlessFileIsRefusedAtTheLimit) {
  const auto r = LoadDesignFile("/dev/zero");
  ASSERT_TRUE(std::holds_alternative<DesignFileError>(r));
  EXPECT_EQ(std::get<DesignFileError>(r).Message,
            "/dev/zero: the file is larger than 64 MiB, too large for a design file");
}

class DesignFileSave : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tilewise-design-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
};

TEST_F(DesignFileSave, SavesAndLoads) {
  const fs::path path = dir_ / "north.tilewise.json";
  ASSERT_EQ(SaveDesignFile(path.string(), Full()), std::nullopt);
  const auto loaded = LoadDesignFile(path.string());
  ASSERT_TRUE(std::holds_alternative<MainDesign>(loaded));
  EXPECT_EQ(std::get<MainDesign>(loaded), Full());
}

TEST_F(DesignFileSave, AFailedSaveKeepsTheOldFile) {
  const fs::path mountPoint = dir_ / "small";
  fs::create_directory(mountPoint);
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "); the full-disk case needs root";
  }
  const fs::path path = mountPoint / "north.tilewise.json";
  const MainDesign old = Parsed(kMinimalDesign);
  const auto first = SaveDesignFile(path.string(), old);
  MainDesign big = old;
  big.Sections.resize(2000, big.Sections[0]);  // about 250 kB, four times the disk
  const auto second = SaveDesignFile(path.string(), big);
  const std::string after = ReadAll(path);
  const auto entries = std::distance(fs::directory_iterator(mountPoint), fs::directory_iterator());
  ::umount2(mountPoint.c_str(), MNT_DETACH);
  EXPECT_EQ(first, std::nullopt);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*second, "cannot write " + path.string() + ": No space left on device");
  EXPECT_EQ(after, DesignFileText(old));
  EXPECT_EQ(entries, 1);  // no temporary file left behind
}

}  // namespace
}  // namespace tilewise::mainline
