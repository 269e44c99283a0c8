// SPDX-License-Identifier: MIT
#include "catalog/catalog_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tilewise::catalog {
namespace {

const char* kUsFile = R"({"format": "tilewise-catalog", "version": 1, "name": "Ridge tubing",
  "series": "dual-wall tubing", "pipes": [
  {"size_in": 4, "inside_in": 4.03, "n": 0.012, "price_per_ft": 0.95, "perforated": true},
  {"size_in": 6, "inside_in": 6.05, "n": 0.012, "price_per_ft": 1.6},
  {"size_in": 8, "inside_in": 7.9, "n": 0.012}]})";

// The same pipes with every number converted exactly: 25.4 mm per inch, 0.3048 m per ft.
const char* kSiFile = R"({"format": "tilewise-catalog", "version": 1, "name": "Ridge tubing",
  "series": "dual-wall tubing", "units": "si", "pipes": [
  {"size_mm": 101.6, "inside_mm": 102.362, "n": 0.012, "price_per_m": 3.116797900262467,
   "perforated": true},
  {"size_mm": 152.4, "inside_mm": 153.67, "n": 0.012, "price_per_m": 5.249343832020997},
  {"size_mm": 203.2, "inside_mm": 200.66, "n": 0.012}]})";

Catalog Parsed(const char* text) {
  auto r = ParseCatalogFile(text);
  if (auto* e = std::get_if<CatalogError>(&r)) ADD_FAILURE() << e->Message;
  return std::get_if<Catalog>(&r) ? std::get<Catalog>(r) : Catalog{};
}

TEST(CatalogFile, UsAndSiFilesOfTheSamePipesReadAlike) {
  const Catalog us = Parsed(kUsFile);
  const Catalog si = Parsed(kSiFile);
  ASSERT_EQ(us.Pipes.size(), 3u);
  ASSERT_EQ(si.Pipes.size(), 3u);
  EXPECT_EQ(us.Name, "Ridge tubing");
  EXPECT_EQ(us.Series, "dual-wall tubing");
  EXPECT_TRUE(us.Pipes[0].Perforated);
  EXPECT_FALSE(us.Pipes[1].Perforated);
  EXPECT_FALSE(us.Pipes[2].PricePerFt);
  EXPECT_EQ(si.SizeUnit, units::System::Si);
  EXPECT_EQ(NominalText(si, 0), "101.6 mm");
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(si.Pipes[i].InsideIn, us.Pipes[i].InsideIn, 1e-12);
    EXPECT_DOUBLE_EQ(NominalInch(si, i), NominalInch(us, i));
    EXPECT_EQ(si.Pipes[i].PricePerFt.has_value(), us.Pipes[i].PricePerFt.has_value());
    if (us.Pipes[i].PricePerFt) {
      EXPECT_NEAR(*si.Pipes[i].PricePerFt, *us.Pipes[i].PricePerFt, 1e-12);
    }
    EXPECT_EQ(FullFlow(si.Pipes[i], 0.002f, 10).Cfs, FullFlow(us.Pipes[i], 0.002f, 10).Cfs);
  }
}

TEST(CatalogFile, RefusedWithOneSentence) {
  const std::string head = R"({"format": "tilewise-catalog", "version": 1, "name": "X", )";
  struct Case {
    const char* What;
    std::string Text;
    const char* Sentence;
  };
  const Case cases[] = {
      {"not JSON", "{\"format\": ", ""},
      {"repeated key",
       head + R"("pipes": [{"size_in": 4, "size_in": 5, "inside_in": 4, "n": 0.01}]})",
       "the key \"size_in\" appears twice in one object (at pipes[0])"},
      {"another format", R"({"format": "tilewise-main", "version": 1, "name": "X", "pipes": []})",
       "format must be \"tilewise-catalog\", not \"tilewise-main\""},
      {"newer version", R"({"format": "tilewise-catalog", "version": 2, "name": "X", "pipes": []})",
       "version 2 is newer than this program reads (1)"},
      {"no pipes", head + R"("pipes": []})", "the catalog has no pipes"},
      {"missing n", head + R"("pipes": [{"size_in": 4, "inside_in": 4}]})", "pipe 1: n is missing"},
      {"n as text", head + R"("pipes": [{"size_in": 4, "inside_in": 4, "n": "0.012"}]})",
       "pipe 1: n must be a number, not \"0.012\""},
      {"metric key in a US file",
       head + R"("pipes": [{"size_in": 4, "inside_mm": 100, "n": 0.012}]})",
       "pipe 1: inside_mm is a metric key in a file in US units; write inside_in, or set "
       "\"units\": \"si\""},
      {"US key in an SI file",
       head + R"("units": "si", "pipes": [{"size_in": 4, "inside_mm": 100, "n": 0.012}]})",
       "pipe 1: size_in is a US key in a file in SI units; write size_mm, or set \"units\": "
       "\"us\""},
      {"unknown member",
       head + R"("pipes": [{"size_in": 4, "inside_in": 4, "n": 0.01, "prize_per_ft": 2}]})",
       "pipe 1: \"prize_per_ft\" is not a member of a catalog pipe"},
      {"unknown member with a line break in its name",
       head + R"("pipes": [{"size_in": 4, "inside_in": 4, "n": 0.01, "a\nb": 2}]})",
       "pipe 1: \"a\\nb\" is not a member of a catalog pipe"},
      {"metric key with a line break in its name",
       head + R"("pipes": [{"size_in": 4, "inside_in": 4, "n": 0.01, "a\nb_mm": 2}]})",
       "pipe 1: a\\nb_mm is a metric key in a file in US units; write a\\nb_in, or set "
       "\"units\": \"si\""},
      {"bad units", head + R"("units": "metric", "pipes": []})",
       "units must be \"us\" or \"si\", not \"metric\""},
      {"zero diameter", head + R"("pipes": [{"size_in": 4, "inside_in": 0, "n": 0.01}]})",
       "pipe 1 (4 in): its inside diameter must be above 0, not 0"},
      {"perforated as text",
       head + R"("pipes": [{"size_in": 4, "inside_in": 4, "n": 0.01, "perforated": "yes"}]})",
       "pipe 1: perforated must be true or false, not \"yes\""},
      {"negative price",
       head + R"("pipes": [{"size_in": 4, "inside_in": 4, "n": 0.01, "price_per_ft": -1}]})",
       "pipe 1: price_per_ft must be 0 or more, not -1"},
      {"deep nesting",
       head + R"("pipes": [{"size_in": 4, "inside_in": 4, "n": 0.01, "x": )" +
           std::string(100, '[') + std::string(100, ']') + "}]}",
       "nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    auto r = ParseCatalogFile(c.Text);
    const auto* e = std::get_if<CatalogError>(&r);
    ASSERT_TRUE(e) << c.What;
    if (*c.Sentence) {
      // The reader's sentences end with where they are; ours are whole.
      if (std::string(c.What) == "deep nesting") {
        EXPECT_NE(e->Message.find(c.Sentence), std::string::npos) << e->Message;
      } else {
        EXPECT_EQ(e->Message, c.Sentence) << c.What;
      }
    } else {
      EXPECT_EQ(e->Message.rfind("the file is not JSON", 0), 0u) << e->Message;
    }
  }
}

TEST(CatalogFile, ResolvedByNameOrPath) {
  const FixedSettings settings;
  auto builtIn = ResolveCatalog("dual-wall", "", settings);
  ASSERT_TRUE(std::holds_alternative<Catalog>(builtIn));
  EXPECT_EQ(std::get<Catalog>(builtIn).Name, "dual-wall");

  const auto dir = std::filesystem::temp_directory_path() / "tilewise_catalog_test";
  std::filesystem::create_directories(dir);
  {
    std::ofstream(dir / "ridge.json") << kUsFile;
    std::ofstream(dir / "bad.json") << "[1, 2]";
  }
  auto fromFile = ResolveCatalog("ridge.json", dir.string(), settings);
  ASSERT_TRUE(std::holds_alternative<Catalog>(fromFile));
  EXPECT_EQ(std::get<Catalog>(fromFile).Name, "Ridge tubing");
  auto bad = ResolveCatalog("bad.json", dir.string(), settings);
  ASSERT_TRUE(std::holds_alternative<CatalogError>(bad));
  EXPECT_EQ(std::get<CatalogError>(bad).Message,
            (dir / "bad.json").string() + ": a catalog file holds one JSON object");
  auto missing = ResolveCatalog("dual_wall", dir.string(), settings);
  ASSERT_TRUE(std::holds_alternative<CatalogError>(missing));
  EXPECT_EQ(std::get<CatalogError>(missing).Message,
            "no catalog \"dual_wall\": not a built-in (calculator, single-wall, dual-wall, "
            "clay-concrete, pvc, metric-corrugated) and no such file");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tilewise::catalog
