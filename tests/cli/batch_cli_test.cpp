// SPDX-License-Identifier: MIT
// tilewise-cli batch and table as a user runs them: every batch row against the same
// calculation run on its own (the same result text, messages and --json fields, bit for bit),
// the carried-through columns, the exit statuses and the capacity table's formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/csv.h"
#include "cli_run.h"

namespace {

using namespace tilewise_test;
using Records = std::vector<std::vector<std::string>>;

// A run whose standard input reads input.
Spawn Fed(const std::string& input) {
  Spawn how;
  how.Input = &input;
  return how;
}

Records ParseCsv(const std::string& text) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::tmpfile(), std::fclose);
  std::fwrite(text.data(), 1, text.size(), f.get());
  std::rewind(f.get());
  tilewise::CsvReader reader(f.get());
  Records records;
  std::vector<std::string> fields;
  while (reader.Next(fields)) records.push_back(fields);
  return records;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

// One input row; the note shows a quoted field with a comma, quotes and a line break.
struct Row {
  const char* Id;
  const char* Kind;
  const char* Tile = "";
  const char* Slope = "";
  const char* Area = "";
  const char* Discharge = "";
  const char* Velocity = "";
  const char* Material = "";
  const char* N = "";
  const char* Dc = "";
  const char* Sediment = "";
};

// The header in an order of its own, with two carried-through columns.
const std::vector<std::string> kHeader{"id",   "velocity", "kind",     "discharge",
                                       "tile", "area",     "slope",    "sediment",
                                       "dc",   "n",        "material", "note"};
const char* kNote = "said \"keep\", then\r\nleft";

std::vector<std::string> Fields(const Row& r) {
  return {r.Id,    r.Velocity, r.Kind, r.Discharge, r.Tile,     r.Area,
          r.Slope, r.Sediment, r.Dc,   r.N,         r.Material, kNote};
}

// The same calculation as a single run's arguments.
std::vector<std::string> SingleArgs(const Row& r) {
  std::vector<std::string> args{r.Kind};
  const std::pair<const char*, const char*> quantities[] = {{"tile", r.Tile},
                                                            {"slope", r.Slope},
                                                            {"area", r.Area},
                                                            {"discharge", r.Discharge},
                                                            {"velocity", r.Velocity}};
  for (const auto& [name, value] : quantities)
    if (*value) args.push_back(std::string(name) + "=" + value);
  if (*r.Material) args.insert(args.end(), {"--material", r.Material});
  if (*r.N) args.insert(args.end(), {"--n", r.N});
  if (*r.Dc) args.insert(args.end(), {"--dc", r.Dc});
  if (*r.Sediment) args.insert(args.end(), {"--sediment", r.Sediment});
  return args;
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows{
      // Every combination.
      {.Id = "c0", .Kind = "area", .Tile = "12", .Slope = "0.1"},
      {.Id = "c1", .Kind = "area", .Discharge = "1"},
      {.Id = "c2", .Kind = "area", .Tile = "12", .Velocity = "2"},
      {.Id = "c11", .Kind = "tile", .Slope = "0.2", .Area = "40"},
      {.Id = "c9", .Kind = "tile", .Slope = "0.1", .Discharge = "0.5"},
      {.Id = "c17", .Kind = "slope", .Tile = "8", .Area = "20"},
      {.Id = "c15", .Kind = "slope", .Tile = "12", .Velocity = "1.0969745"},
      {.Id = "c13", .Kind = "slope", .Tile = "12", .Discharge = "0.8615618"},
      {.Id = "c23", .Kind = "discharge", .Tile = "12", .Slope = "0.1"},
      {.Id = "c22", .Kind = "discharge", .Area = "10", .Dc = "1/2"},
      {.Id = "c21", .Kind = "discharge", .Tile = "6", .Velocity = "1.5"},
      {.Id = "c29", .Kind = "velocity", .Tile = "12", .Slope = "0.1"},
      {.Id = "c28", .Kind = "velocity", .Tile = "12", .Discharge = "1", .Sediment = "50"},
      {.Id = "c27", .Kind = "velocity", .Tile = "12", .Area = "10"},
      {.Id = "c26", .Kind = "velocity", .Slope = "0.1", .Discharge = "0.5"},
      {.Id = "c25", .Kind = "velocity", .Slope = "0.2", .Area = "40"},
      {.Id = "beyond 42", .Kind = "tile", .Slope = "0.05", .Discharge = "30"},
      {.Id = "no tile found", .Kind = "tile", .Slope = "0.3", .Discharge = "1.2668"},
      // Bad cells.
      {.Id = "tile text", .Kind = "area", .Tile = "abc", .Slope = "0.1"},
      {.Id = "tile negative", .Kind = "area", .Tile = "-12", .Slope = "0.1"},
      {.Id = "tile 1e40", .Kind = "discharge", .Tile = "1e40", .Slope = "0.1"},
      {.Id = "slope zero", .Kind = "velocity", .Tile = "12", .Slope = "0"},
      {.Id = "slope negative", .Kind = "area", .Tile = "12", .Slope = "-0.1"},
      {.Id = "area negative", .Kind = "discharge", .Area = "-5"},
      {.Id = "discharge 1e40", .Kind = "area", .Discharge = "1e40"},
      {.Id = "tile with a unit", .Kind = "area", .Tile = "12in", .Slope = "0.1"},
      // Settings cells.
      {.Id = "smooth", .Kind = "discharge", .Tile = "12", .Slope = "0.1", .Material = "smooth"},
      {.Id = "clay", .Kind = "discharge", .Tile = "12", .Slope = "0.1", .Material = "clay"},
      {.Id = "other n",
       .Kind = "discharge",
       .Tile = "12",
       .Slope = "0.1",
       .Material = "other",
       .N = "0.02"},
      {.Id = "other n text",
       .Kind = "discharge",
       .Tile = "12",
       .Slope = "0.1",
       .Material = "other",
       .N = "abc"},
      {.Id = "dc 3/4", .Kind = "area", .Tile = "12", .Slope = "0.1", .Dc = "3/4"},
      {.Id = "dc 1", .Kind = "area", .Tile = "12", .Slope = "0.1", .Dc = "1"},
      {.Id = "dc number", .Kind = "area", .Tile = "12", .Slope = "0.1", .Dc = "0.25"},
      {.Id = "dc 0 faults in the redraw",
       .Kind = "discharge",
       .Tile = "12",
       .Slope = "0.1",
       .Dc = "0"},
      {.Id = "dc negative", .Kind = "discharge", .Tile = "12", .Slope = "0.1", .Dc = "-1"},
      {.Id = "sediment 90", .Kind = "area", .Tile = "12", .Slope = "0.1", .Sediment = "90"},
      {.Id = "sediment 100", .Kind = "area", .Tile = "12", .Slope = "0.1", .Sediment = "100"},
      {.Id = "sediment text", .Kind = "area", .Tile = "12", .Slope = "0.1", .Sediment = "lots"},
      // Rows that cannot be read.
      {.Id = "unknown kind", .Kind = "volume", .Tile = "12", .Slope = "0.1"},
      {.Id = "quantities that do not go together", .Kind = "area", .Tile = "12"},
      {.Id = "three quantities", .Kind = "slope", .Tile = "12", .Area = "20", .Discharge = "1"},
      {.Id = "unknown material", .Kind = "area", .Tile = "12", .Slope = "0.1", .Material = "steel"},
      {.Id = "unknown coefficient", .Kind = "area", .Tile = "12", .Slope = "0.1", .Dc = "3/9"},
  };
  return rows;
}

// The file as a spreadsheet might save it: a byte-order mark and CRLF line ends.
std::string InputFile() {
  std::string text = "\xEF\xBB\xBF";
  tilewise::AppendCsvRecord(text, kHeader);
  for (const Row& r : Rows()) tilewise::AppendCsvRecord(text, Fields(r));
  return text;
}

TEST(CliBatch, EveryRowGivesWhatItsSingleRunGives) {
  const std::string input = InputFile();
  const CliRun batch = RunCli({"batch", "-"}, Fed(input));
  EXPECT_EQ(batch.Code, 1);  // some rows fault or are refused
  EXPECT_EQ(batch.Err, "");
  const Records out = ParseCsv(batch.Out);
  ASSERT_EQ(out.size(), 1 + Rows().size());
  std::vector<std::string> header = kHeader;
  for (const char* c : {"result", "value", "unit", "status", "message"}) header.push_back(c);
  EXPECT_EQ(out[0], header);

  int ok = 0, faults = 0, errors = 0;
  for (std::size_t i = 0; i < Rows().size(); ++i) {
    const Row& r = Rows()[i];
    const auto& got = out[i + 1];
    ASSERT_EQ(got.size(), header.size()) << r.Id;
    // Every input column as read, the quoted note included.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 12), Fields(r)) << r.Id;
    const std::string& result = got[12];
    const std::string& status = got[15];
    const std::string& message = got[16];

    const CliRun single = RunCli(SingleArgs(r));
    if (status == "error") {
      ++errors;
      EXPECT_EQ(single.Code, 2) << r.Id;
      EXPECT_NE(single.Err.find(message), std::string::npos) << r.Id << ": " << single.Err;
      EXPECT_EQ(result, "") << r.Id;
      continue;
    }
    EXPECT_EQ(status, single.Code == 0 ? "ok" : "fault") << r.Id;
    EXPECT_EQ(single.Code == 0 ? result + "\n" : std::string(), single.Out) << r.Id;
    std::string lines;
    for (const auto& l : Lines(single.Err)) lines += (lines.empty() ? "" : " | ") + l;
    EXPECT_EQ(message, lines) << r.Id;
    (status == "ok" ? ok : faults) += 1;
  }
  // The table reaches every status.
  EXPECT_GE(ok, 20);
  EXPECT_GE(faults, 8);
  EXPECT_EQ(errors, 5);
}

TEST(CliBatch, JsonLinesCarryTheSingleRunsJsonFields) {
  const std::string input = InputFile();
  const CliRun batch = RunCli({"batch", "--format", "jsonl"}, Fed(input));
  const auto lines = Lines(batch.Out);
  ASSERT_EQ(lines.size(), Rows().size());
  for (std::size_t i = 0; i < Rows().size(); ++i) {
    const Row& r = Rows()[i];
    auto row = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(row["row"], i + 1) << r.Id;
    EXPECT_EQ(row["input"], (nlohmann::json{{"id", r.Id}, {"note", kNote}})) << r.Id;
    if (row["status"] != "ok") {
      EXPECT_FALSE(row.contains("result")) << r.Id;
      continue;
    }
    std::vector<std::string> args = SingleArgs(r);
    args.push_back("--json");
    const CliRun single = RunCli(args);
    for (const char* own : {"row", "status", "message", "input"}) row.erase(own);
    EXPECT_EQ(row, nlohmann::json::parse(single.Out)) << r.Id;
  }
}

TEST(CliBatch, ReviewColumnsAndAFileForTheOutput) {
  ScratchDir dir;
  const std::string input = "kind,tile,slope\narea,12,0.2\nvelocity,3,0.05\n";
  const auto path = (dir.Path() / "out.csv").string();
  const CliRun r = RunCli({"batch", "--review", "--out", path}, Fed(input));
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
  const Records out = ParseCsv(ReadFile(path));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(out[0].begin() + 8, out[0].end()),
            (std::vector<std::string>{"required_in", "standard_in", "capacity_cfs", "capacity_gpm",
                                      "velocity_ft_per_s", "checks"}));
  // 12 in plastic at 0.2 %: 1.2184 cfs, 546.9 gpm, 1.5514 ft/s.
  EXPECT_NEAR(std::stod(out[1][10]), 1.2184, 5e-5);
  EXPECT_NEAR(std::stod(out[1][11]), 546.86, 0.05);
  EXPECT_NEAR(std::stod(out[1][12]), 1.5514, 5e-5);
  EXPECT_EQ(out[1][13], "");
  EXPECT_EQ(out[2][13], "velocity-settles");

  // 4.9 ft/s at 2 %: too fast without a soil, within what clay stands.
  const std::string steep = "kind,tile,slope\nvelocity,12,2\n";
  EXPECT_EQ(ParseCsv(RunCli({"batch", "--review"}, Fed(steep)).Out)[1].back(), "velocity-high");
  EXPECT_EQ(ParseCsv(RunCli({"batch", "--review", "--soil", "clay"}, Fed(steep)).Out)[1].back(),
            "");
  const CliRun line = RunCli({"batch", "--format", "jsonl", "--soil", "clay"}, Fed(steep));
  const CliRun single = RunCli({"velocity", "tile=12", "slope=2", "--soil", "clay", "--json"});
  auto row = nlohmann::json::parse(line.Out);
  for (const char* own : {"row", "status", "message", "input"}) row.erase(own);
  EXPECT_EQ(row, nlohmann::json::parse(single.Out));
}

TEST(CliBatch, FilesThatAreNotCsvExitTwoAndSayWhere) {
  ScratchDir dir;
  const auto path = (dir.Path() / "kept.csv").string();
  std::ofstream(path) << "old";
  struct Case {
    const char* Name;
    std::string Input;
    const char* Err;
  };
  const Case cases[] = {
      {"empty", "", "tilewise-cli: standard input has no header row\n"},
      {"no kind column", "tile,slope\n12,0.1\n",
       "tilewise-cli: standard input line 1: the header has no kind column\n"},
      {"unclosed quote", "kind,tile,slope\narea,12,0.1\narea,\"12,0.1\n",
       "tilewise-cli: standard input line 3: a quoted field is not closed\n"},
      {"a record with no end", "kind,tile,slope\narea,12,0.1\narea," + std::string(1 << 21, '7'),
       "tilewise-cli: standard input line 3: a record is longer than 1 MiB (1048576 bytes)\n"},
  };
  for (const Case& c : cases) {
    const CliRun r = RunCli({"batch", "--out", path}, Fed(c.Input));
    EXPECT_EQ(r.Code, 2) << c.Name;
    EXPECT_EQ(r.Err, c.Err) << c.Name;
    EXPECT_EQ(ReadFile(path), "old") << c.Name;  // the old output stays
  }
  const CliRun missing = RunCli({"batch", (dir.Path() / "none.csv").string()});
  EXPECT_EQ(missing.Code, 2);
  EXPECT_NE(missing.Err.find("No such file or directory"), std::string::npos);
  const CliRun usage = RunCli({"batch", "--format", "xml"});
  EXPECT_EQ(usage.Code, 2);
  EXPECT_EQ(usage.Err,
            "tilewise-cli: --format must be csv or jsonl, not 'xml' (see tilewise-cli --help)\n");
}

const std::string kEllipsis = "\xE2\x80\xA6";

TEST(CliSafeText, LongArgumentsAndFileNamesAreEscapedAndCutOnOneShortLine) {
  const std::string longValue(5000, '7');
  const std::string longName = "/no/such/" + std::string(5000, 'd') + "/\x1b[2Jthe-end";
  ScratchDir dir;
  const fs::path design = dir.Path() / "north.tilewise.json";
  std::ofstream(design, std::ios::binary)
      << R"({"format": "tilewise-main", "version": 1, "material": "plastic",
  "coefficient_in_per_day": 0.375,
  "sections": [{"name": "A", "length_ft": 660, "slope_percent": 0.2, "added_area_acre": 20}]})";
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    std::string Says;  // a piece of the one line
    int Exit = 2;
  };
  const Case cases[] = {
      {"table --dc",
       {"table", "--dc", longValue},
       "--dc: '" + std::string(59, '7') + kEllipsis + "'"},
      {"table --sizes",
       {"table", "--sizes", "x" + longValue},
       "--sizes: 'x" + std::string(58, '7') + kEllipsis + "'"},
      {"table --slopes",
       {"table", "--slopes", "\x1b" + longValue},
       "--slopes: '\\e" + std::string(57, '7') + kEllipsis + "'"},
      // A file name keeps its start and its end, the file's own name, escaped.
      {"batch FILE", {"batch", longName + ".csv"}, "ddd/\\e[2Jthe-end.csv: File name too long"},
      {"main FILE",
       {"main", longName + ".tilewise.json"},
       "ddd/\\e[2Jthe-end.tilewise.json: File name too long"},
      // The same for a file that cannot be written.
      {"batch --out",
       {"batch", "--out", longName + ".csv"},
       "ddd/\\e[2Jthe-end.csv: File name too long",
       1},
      {"chart --out",
       {"chart", "--out", longName + ".png", "area", "tile=12", "slope=0.1"},
       "ddd/\\e[2Jthe-end.png: File name too long",
       1},
      {"report --out",
       {"report", "--out", longName + ".pdf", "area", "tile=12", "slope=0.1"},
       "ddd/\\e[2Jthe-end.pdf: File name too long",
       1},
      {"main --report",
       {"main", design.string(), "--report", longName + ".pdf"},
       "ddd/\\e[2Jthe-end.pdf: File name too long",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const CliRun r = RunCli(c.Args);
    EXPECT_EQ(r.Code, c.Exit);
    EXPECT_LT(r.Err.size(), 1024u) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(r.Err.find('\x1b'), std::string::npos);
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find(kEllipsis), std::string::npos) << r.Err;
  }
  EXPECT_NE(RunCli({"batch", longName + ".csv"}).Err.find("cannot read /no/such/ddd"),
            std::string::npos);
}

TEST(CliSafeText, TheCsvMessageIsEscapedAndEveryJsonLineIsValidUtf8) {
  // A kind cell that would clear a terminal, and a carried cell of bytes that are not UTF-8.
  const std::string input = "kind,tile,slope,field\nar\x1b[2Jea,12,0.1,x\narea,12,0.1,\xff\xfe\n";
  const CliRun csv = RunCli({"batch"}, Fed(input));
  EXPECT_EQ(csv.Code, 1);
  const auto lines = Lines(csv.Out);
  ASSERT_EQ(lines.size(), 3u) << csv.Out;
  EXPECT_NE(lines[1].find(",error,\"unknown kind 'ar\\e[2Jea' (one of "), std::string::npos)
      << lines[1];
  EXPECT_EQ(lines[1].find('\x1b', lines[1].find(",error,")), std::string::npos);
  const CliRun jsonl = RunCli({"batch", "--format", "jsonl"}, Fed(input));
  const auto json = Lines(jsonl.Out);
  ASSERT_EQ(json.size(), 2u) << jsonl.Out;
  const auto refused = nlohmann::json::parse(json[0]);
  EXPECT_EQ(refused["message"].get<std::string>().substr(0, 24), "unknown kind 'ar\\e[2Jea'");
  // Strict parsing refuses invalid UTF-8; the cell reads back as two U+FFFD.
  const auto ok = nlohmann::json::parse(json[1]);
  EXPECT_EQ(ok["status"], "ok");
  EXPECT_EQ(ok["input"]["field"], "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(CliTable, DefaultsFormatsAndTheCalculatorsAcres) {
  const CliRun csv = RunCli({"table"});
  EXPECT_EQ(csv.Code, 0) << csv.Err;
  const Records rows = ParseCsv(csv.Out);
  ASSERT_EQ(rows.size(), 1u + 14u * 7u);
  EXPECT_EQ(rows[0].back(), "area_acre_at_0.375");
  const auto& twelve = rows[1 + 6 * 7 + 1];
  EXPECT_EQ(twelve[0], "12");
  EXPECT_EQ(twelve[1], "0.1");
  const CliRun single = RunCli({"area", "tile=12", "slope=0.1"});
  char shown[16];
  std::snprintf(shown, sizeof shown, "%.1f\n", std::stod(twelve.back()));
  EXPECT_EQ(single.Out, shown);  // 54.7

  const CliRun md = RunCli({"table", "--format", "markdown", "--dc", "1/2,3/8"});
  EXPECT_EQ(md.Code, 0);
  int gridRows = 0;
  for (const auto& l : Lines(md.Out)) gridRows += !l.empty() && l[0] == '|';
  EXPECT_EQ(gridRows, 2 + 14);

  const CliRun json = RunCli({"table", "--format", "json", "--sizes", "4,12", "--slopes", "1",
                              "--material", "clay", "--dc", "3/8,1"});
  const auto j = nlohmann::json::parse(json.Out);
  EXPECT_EQ(j["material"], "clay");
  EXPECT_EQ(j["n"], 0.013);
  EXPECT_EQ(j["sediment_percent"], 0);
  EXPECT_TRUE(j["sediment_percent"].is_number());
  ASSERT_EQ(j["rows"].size(), 2u);
  EXPECT_NEAR(j["rows"][0]["capacity_cfs"].get<double>(), 0.190313, 1e-6);

  // A table whose cells fault says so and writes none of it, in every format.
  for (const char* format : {"csv", "markdown", "json"}) {
    for (const auto& setting : {std::vector<std::string>{"--material", "other", "--n", "0"},
                                std::vector<std::string>{"--sediment", "100"}}) {
      std::vector<std::string> args{"table", "--format", format};
      args.insert(args.end(), setting.begin(), setting.end());
      const CliRun faulted = RunCli(args);
      EXPECT_EQ(faulted.Code, 1) << format << " " << setting[0];
      EXPECT_EQ(faulted.Out, "") << format << " " << setting[0];
      EXPECT_EQ(faulted.Err, "Warning: Please check your input data.\n")
          << format << " " << setting[0];
    }
  }

  const CliRun bad = RunCli({"table", "--slopes", "0.1,steep"});
  EXPECT_EQ(bad.Code, 2);
  EXPECT_EQ(bad.Err,
            "tilewise-cli: --slopes: 'steep' is not a number above 0 (see tilewise-cli --help)\n");
}

}  // namespace
