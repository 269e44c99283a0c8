// SPDX-License-Identifier: MIT
// tilewise-cli export-gis end to end: a herringbone imported over a plane, sized, written as GIS
// layers and read back by GDAL's own ogrinfo; the export imported again; Shapefile names; the
// refusals and a failed write that leaves the old files whole.
#include "gis/export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "gis/layout_fixture.h"
#include "gis/text.h"
#include "system/system.h"
#include "system/system_file.h"

namespace {

using namespace gis_fixture;
using cli_run::CliRun;
using cli_run::ReadFile;
using cli_run::RunCli;
using cli_run::RunProgram;
using cli_run::ScratchDir;
namespace fs = std::filesystem;
namespace sys = tilewise::system;

// Every feature of a layer (of every layer when none is named) as ogrinfo prints it: field name
// to its text.
std::vector<std::map<std::string, std::string>> Features(const std::string& file,
                                                         const std::string& layer) {
  const CliRun r = layer.empty() ? RunProgram("/usr/bin/ogrinfo", {"-q", "-nomd", "-al", file})
                                 : RunProgram("/usr/bin/ogrinfo", {"-q", "-nomd", file, layer});
  EXPECT_EQ(r.Code, 0) << r.Err;
  std::vector<std::map<std::string, std::string>> out;
  std::istringstream in(r.Out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("OGRFeature(", 0) == 0) {
      out.emplace_back();
      continue;
    }
    const auto open = line.find(" (");
    const auto eq = line.find(") = ");
    if (out.empty() || line.rfind("  ", 0) != 0 || open == std::string::npos ||
        eq == std::string::npos)
      continue;
    out.back()[line.substr(2, open - 2)] = line.substr(eq + 4);
  }
  return out;
}

struct Fixture {
  ScratchDir Dir;
  std::string Dem, System;
  sys::System Parsed;
  sys::SystemResults Results;

  Fixture() {
    Dem = (Dir.Path() / "plane.tif").string();
    WritePlane(Dem, Plane{});
    const std::string layout = (Dir.Path() / "h.gpkg").string();
    WriteLayout(layout, Format("GPKG"), Herringbone());
    System = (Dir.Path() / "h.tilewise-system.json").string();
    const CliRun r = RunCli({"import-layout", layout, "--dem", Dem, "--out", System});
    EXPECT_EQ(r.Code, 0) << r.Err;
    auto parsed = sys::ParseSystemFile(ReadFile(System));
    EXPECT_TRUE(std::holds_alternative<sys::System>(parsed));
    Parsed = std::get<sys::System>(parsed);
    Results = sys::ComputeSystem(Parsed);
  }

  CliRun Export(const std::string& out) const {
    return RunCli({"export-gis", System, "--out", out});
  }
};

double Number(const std::string& text) { return std::stod(text); }

// The GeoPackage holds every segment with the results the system gives it, a node layer and the
// outlet; importing it again gives the same system.
TEST(ExportGis, GeoPackageRoundTrip) {
  Fixture f;
  const std::string out = (f.Dir.Path() / "sized.gpkg").string();
  const CliRun r = f.Export(out);
  ASSERT_EQ(r.Code, 0) << r.Err;
  // Every field as tilewise-cli system --json gives it.
  const CliRun system = RunCli({"system", f.System, "--json"});
  ASSERT_LE(system.Code, 1) << system.Err;
  const auto report = nlohmann::json::parse(system.Out);
  const auto segments = Features(out, "segments");
  ASSERT_EQ(segments.size(), report["segments"].size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const auto& got = segments[i];
    const auto& want = report["segments"][i];
    SCOPED_TRACE(want["id"].get<std::string>());
    for (const std::string& name : tilewise::gis::SegmentFieldNames()) {
      SCOPED_TRACE(name);
      ASSERT_EQ(got.count(name), 1u);
      const auto& w = want[name];
      if (w.is_null()) {
        EXPECT_EQ(got.at(name), "(null)");
      } else if (w.is_number()) {
        EXPECT_NEAR(Number(got.at(name)), w.get<double>(),
                    1e-12 * std::max(1.0, std::abs(w.get<double>())));
      } else if (w.is_string()) {
        EXPECT_EQ(got.at(name), w.get<std::string>());
      } else {
        std::string codes;
        for (const auto& c : w) codes += (codes.empty() ? "" : ";") + c["code"].get<std::string>();
        EXPECT_EQ(got.count(name) ? got.at(name) : "", codes);
      }
    }
    EXPECT_FALSE(want["size_in"].is_null());
  }
  const auto nodes = Features(out, "nodes");
  ASSERT_EQ(nodes.size(), f.Results.Nodes.size());
  for (const auto& n : nodes) {
    EXPECT_NEAR(Number(n.at("depth_ft")), Number(n.at("ground_ft")) - Number(n.at("invert_ft")),
                1e-9);
  }
  EXPECT_EQ(Features(out, "outlet").size(), 1u);

  // Imported again, by the lines' names and own areas, over the same ground and settings.
  const std::string again = (f.Dir.Path() / "again.tilewise-system.json").string();
  const CliRun back =
      RunCli({"import-layout", out, "--layer", "segments", "--name-field", "line", "--area-field",
              "area_acre", "--dem", f.Dem, "--settings", f.System, "--out", again});
  ASSERT_EQ(back.Code, 0) << back.Err;
  EXPECT_NE(back.Out.find("the outlet is the node nearest the point of the outlet layer"),
            std::string::npos);
  auto reparsed = sys::ParseSystemFile(ReadFile(again));
  ASSERT_TRUE(std::holds_alternative<sys::System>(reparsed)) << std::get<std::string>(reparsed);
  const auto results = sys::ComputeSystem(std::get<sys::System>(reparsed));
  std::map<std::string, const sys::SegmentResult*> byId;
  for (const auto& s : results.Segments) byId[s.Id] = &s;
  ASSERT_EQ(byId.size(), f.Results.Segments.size());
  for (const auto& want : f.Results.Segments) {
    SCOPED_TRACE(want.Id);
    ASSERT_TRUE(byId.count(want.Id));
    const auto& got = *byId[want.Id];
    EXPECT_EQ(got.Line, want.Line);
    EXPECT_EQ(got.SizeIn, want.SizeIn);
    EXPECT_NEAR(got.LengthFt, want.LengthFt, 1e-6);
    EXPECT_NEAR(*got.FlowCfs, *want.FlowCfs, 1e-6);
    EXPECT_NEAR(*got.SlopePercent, *want.SlopePercent, 1e-6);
  }
}

// The Shapefile's field names are the README's table, at most ten characters each and all
// different; its nodes go to NAME-nodes.shp.
// A system in SI units is exported in them: every field under its SI name (length_m, flow_l_per_s,
// and length_m, flow_lps in a Shapefile) with the US export's value converted.
TEST(ExportGis, AnSiSystemKeepsItsUnits) {
  Fixture f;
  sys::System si = f.Parsed;
  si.Units = tilewise::units::System::Si;
  const std::string siSystem = (f.Dir.Path() / "si.tilewise-system.json").string();
  std::ofstream(siSystem) << sys::SystemFileText(si);
  const std::string us = (f.Dir.Path() / "us.geojson").string();
  const std::string metric = (f.Dir.Path() / "si.geojson").string();
  ASSERT_EQ(f.Export(us).Code, 0);
  const CliRun r = RunCli({"export-gis", siSystem, "--out", metric});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto a = Features(us, "");
  const auto b = Features(metric, "");
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  const std::pair<const char*, const char*> kConverted[] = {
      {"length_ft", "length_m"},
      {"flow_cfs", "flow_l_per_s"},
      {"size_in", "size_mm"},
      {"invert_upper_ft", "invert_upper_m"},
      {"velocity_ft_per_s", "velocity_m_per_s"},
      {"cumulative_area_acre", "cumulative_area_ha"}};
  const double factors[] = {0.3048, 28.316846592, 25.4, 0.3048, 0.3048, 0.40468564224};
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(b[i].count("length_ft"), 0u);
    EXPECT_EQ(a[i].at("id"), b[i].at("id"));
    for (std::size_t k = 0; k < std::size(kConverted); ++k) {
      const auto& [usName, siName] = kConverted[k];
      ASSERT_TRUE(b[i].count(siName)) << siName;
      const double want = Number(a[i].at(usName)) * factors[k];
      EXPECT_NEAR(Number(b[i].at(siName)), want, 1e-6 * std::fabs(want) + 1e-9) << siName;
    }
  }
  const std::string shp = (f.Dir.Path() / "si.shp").string();
  ASSERT_EQ(RunCli({"export-gis", siSystem, "--out", shp}).Code, 0);
  const auto short_ = Features(shp, "");
  ASSERT_FALSE(short_.empty());
  for (const char* name : {"length_m", "flow_lps", "size_mm", "cap_lps", "vel_mps", "req_mm"})
    EXPECT_TRUE(short_[0].count(name)) << name;
}

TEST(ExportGis, ShapefileShortNames) {
  Fixture f;
  const std::string out = (f.Dir.Path() / "sized.shp").string();
  const CliRun r = f.Export(out);
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto segments = Features(out, "sized");
  ASSERT_EQ(segments.size(), f.Results.Segments.size());
  std::set<std::string> shortNames;
  for (const std::string& name : tilewise::gis::SegmentFieldNames()) {
    const std::string s = tilewise::gis::ShortFieldName(name);
    EXPECT_LE(s.size(), 10u) << name;
    shortNames.insert(s);
    EXPECT_EQ(segments[0].count(s), 1u) << s;
  }
  EXPECT_EQ(shortNames.size(), tilewise::gis::SegmentFieldNames().size());
  EXPECT_EQ(Features((f.Dir.Path() / "sized-nodes.shp").string(), "sized-nodes").size(),
            f.Results.Nodes.size());
  // No temporary is left beside them.
  for (const auto& e : fs::directory_iterator(f.Dir.Path()))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

// A Shapefile that cannot be put in place (its node file's name is taken by a folder) writes
// nothing: the old files stay byte for byte and no temporary is left.
TEST(ExportGis, FailedShapefileLeavesTheOldFilesWhole) {
  Fixture f;
  const fs::path folder = f.Dir.Path() / "out";
  fs::create_directory(folder);
  const std::string out = (folder / "sized.shp").string();
  ASSERT_EQ(f.Export(out).Code, 0);
  std::map<std::string, std::string> before;
  for (const auto& e : fs::directory_iterator(folder))
    before[e.path().filename()] = ReadFile(e.path());
  // A folder, or a FIFO (written by nobody, never replaced), where one of the files goes.
  const struct {
    const char* Name;
    const char* Says;
  } blocked[] = {{"sized-nodes.shp", "sized-nodes.shp: Is a directory"},
                 {"sized.dbf", "sized.dbf: not a regular file"}};
  for (const auto& b : blocked) {
    SCOPED_TRACE(b.Name);
    const fs::path at = folder / b.Name;
    fs::remove(at);
    if (std::string(b.Name) == "sized-nodes.shp") {
      fs::create_directory(at);
    } else {
      ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
    }
    const CliRun r = f.Export(out);
    EXPECT_EQ(r.Code, 3);
    EXPECT_NE(r.Err.find(b.Says), std::string::npos) << r.Err;
    for (const auto& [name, bytes] : before) {
      if (name == "sized-nodes.shp" || name == "sized.dbf") continue;
      EXPECT_EQ(ReadFile(folder / name), bytes) << name;
    }
    EXPECT_TRUE(fs::is_directory(folder / "sized-nodes.shp"));
    for (const auto& e : fs::directory_iterator(folder))
      EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
  }
  EXPECT_TRUE(fs::is_fifo(folder / "sized.dbf"));
}

// The other formats: GeoJSON and CSV with their node files, KML in longitudes and latitudes,
// DXF on one layer a size with the size as a text.
TEST(ExportGis, EveryFormat) {
  Fixture f;
  for (const char* name : {"sized.geojson", "sized.csv"}) {
    SCOPED_TRACE(name);
    const fs::path out = f.Dir.Path() / name;
    ASSERT_EQ(f.Export(out.string()).Code, 0);
    EXPECT_EQ(Features(out.string(), "").size(), f.Results.Segments.size());
    const fs::path nodes = f.Dir.Path() / ("sized-nodes" + out.extension().string());
    EXPECT_EQ(Features(nodes.string(), "").size(), f.Results.Nodes.size());
  }
  {
    const std::string out = (f.Dir.Path() / "sized.kml").string();
    ASSERT_EQ(f.Export(out).Code, 0);
    const auto segments = Features(out, "segments");
    ASSERT_EQ(segments.size(), f.Results.Segments.size());
    EXPECT_EQ(segments[0].at("Name"), f.Results.Segments[0].Id);
    const CliRun info = RunProgram("/usr/bin/ogrinfo", {"-q", out, "outlet"});
    EXPECT_NE(info.Out.find("POINT (-93.5"), std::string::npos) << info.Out;
  }
  {
    const std::string out = (f.Dir.Path() / "sized.dxf").string();
    ASSERT_EQ(f.Export(out).Code, 0);
    std::map<std::string, int> lines, labels;
    for (const auto& e : Features(out, "entities")) {
      if (e.count("Text")) {
        ++labels[e.at("Layer")];
        EXPECT_EQ(e.at("Text").substr(0, e.at("Text").size() - 3) + "in", e.at("Layer"));
      } else {
        ++lines[e.at("Layer")];
      }
    }
    std::map<std::string, int> sizes;
    for (const auto& s : f.Results.Segments) ++sizes[tilewise::gis::FormatLength(*s.SizeIn) + "in"];
    EXPECT_EQ(lines, sizes);
    EXPECT_EQ(labels, sizes);
  }
}

// A lateral's spacing and drainage intensity go to the map with its other results: A gives its
// spacing and is checked against the soil's design, B takes the design's spacing, the main has
// neither. In ft and in/day, or m and mm/day for the same system in SI units; in a Shapefile
// under spacing_ft and intens_ipd.
TEST(ExportGis, LateralsCarryTheirSpacingAndIntensity) {
  ScratchDir dir;
  const std::string file = (dir.Path() / "spaced.tilewise-system.json").string();
  std::ofstream(file) << R"({"format": "tilewise-system", "version": 1,
    "material": "plastic", "coefficient_in_per_day": 0.375, "coordinates": {"unit": "ft"},
    "spacing_designs": [{"name": "clay loam", "k_in_per_hr": 0.5, "drain_depth_ft": 4,
                         "barrier_depth_ft": 10, "radius_in": 0.6, "water_table_ft": 1}],
    "nodes": [{"id": "out", "x": 0, "y": 0}, {"id": "J", "x": 300, "y": 0},
              {"id": "a", "x": 300, "y": 660}, {"id": "b", "x": 300, "y": -660}],
    "segments": [
      {"id": "M", "line": "main", "kind": "main", "from": "J", "to": "out",
       "slope_percent": 0.2},
      {"id": "A", "line": "A", "kind": "lateral", "from": "a", "to": "J", "slope_percent": 0.2,
       "spacing_ft": 60, "spacing_design": "clay loam"},
      {"id": "B", "line": "B", "kind": "lateral", "from": "b", "to": "J", "slope_percent": 0.2,
       "spacing_design": "clay loam"}]})";
  const CliRun system = RunCli({"system", file, "--json"});
  ASSERT_LE(system.Code, 1) << system.Err;
  const auto report = nlohmann::json::parse(system.Out);
  std::map<std::string, nlohmann::json> want;
  for (const auto& seg : report["segments"]) want[seg["id"].get<std::string>()] = seg;
  ASSERT_TRUE(want["A"]["intensity_in_per_day"].is_number());
  ASSERT_TRUE(want["B"]["spacing_ft"].is_number());

  const std::string us = (dir.Path() / "us.geojson").string();
  ASSERT_EQ(RunCli({"export-gis", file, "--out", us}).Code, 0);
  auto si = sys::ParseSystemFile(ReadFile(file));
  ASSERT_TRUE(std::holds_alternative<sys::System>(si));
  std::get<sys::System>(si).Units = tilewise::units::System::Si;
  const std::string siFile = (dir.Path() / "si.tilewise-system.json").string();
  std::ofstream(siFile) << sys::SystemFileText(std::get<sys::System>(si));
  const std::string metric = (dir.Path() / "si.geojson").string();
  ASSERT_EQ(RunCli({"export-gis", siFile, "--out", metric}).Code, 0);

  const auto a = Features(us, "");
  const auto b = Features(metric, "");
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string id = a[i].at("id");
    SCOPED_TRACE(id);
    const struct {
      const char *Us, *Si;
      double Factor;
    } kFields[] = {{"spacing_ft", "spacing_m", 0.3048},
                   {"intensity_in_per_day", "intensity_mm_per_day", 25.4}};
    for (const auto& f : kFields) {
      const auto& w = want[id][f.Us];
      if (w.is_null()) {
        EXPECT_EQ(a[i].at(f.Us), "(null)") << f.Us;
        EXPECT_EQ(b[i].at(f.Si), "(null)") << f.Si;
        continue;
      }
      EXPECT_NEAR(Number(a[i].at(f.Us)), w.get<double>(), 1e-9 * w.get<double>()) << f.Us;
      EXPECT_NEAR(Number(b[i].at(f.Si)), w.get<double>() * f.Factor,
                  1e-6 * w.get<double>() * f.Factor)
          << f.Si;
    }
  }
  EXPECT_EQ(want["M"]["spacing_ft"], nullptr);

  const std::string shp = (dir.Path() / "spaced.shp").string();
  ASSERT_EQ(RunCli({"export-gis", file, "--out", shp}).Code, 0);
  const auto short_ = Features(shp, "");
  ASSERT_EQ(short_.size(), 3u);
  EXPECT_TRUE(short_[0].count("spacing_ft"));
  EXPECT_TRUE(short_[0].count("intens_ipd"));
}

TEST(ExportGis, Refusals) {
  Fixture f;
  ScratchDir dir;
  const std::string bare = (dir.Path() / "bare.tilewise-system.json").string();
  std::ofstream(bare) << R"({"format": "tilewise-system", "version": 1, "material": "plastic",
    "coefficient_in_per_day": 0.375, "nodes": [{"id": "A"}, {"id": "B"}],
    "segments": [{"id": "S", "line": "S", "kind": "lateral", "from": "A", "to": "B",
                  "length_ft": 100, "slope_percent": 0.2, "spacing_ft": 60}]})";
  const struct {
    std::vector<std::string> Args;
    int Code;
    const char* Says;
  } cases[] = {
      {{"export-gis", bare, "--out", (dir.Path() / "x.gpkg").string()},
       2,
       "the system has no coordinates (node \"A\" has no x and y), so there is nothing to place on "
       "a map"},
      {{"export-gis", f.System, "--out", (dir.Path() / "x.tab").string()},
       2,
       "export-gis writes .gpkg, .geojson, .kml, .csv, .shp or .dxf, not '.tab'"},
      {{"export-gis", f.System}, 2, "export-gis needs --out FILE"},
      {{"export-gis", (dir.Path() / "none.tilewise-system.json").string(), "--out",
        (dir.Path() / "x.gpkg").string()},
       2,
       "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(cli_run::Joined(c.Args));
    const CliRun r = RunCli(c.Args);
    EXPECT_EQ(r.Code, c.Code);
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
  }
  for (const auto& e : fs::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().extension(), ".json") << e.path();
}

}  // namespace
