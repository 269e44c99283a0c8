// SPDX-License-Identifier: MIT
#include "app/cli/system_command.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>
#include <vector>

#include "app/cli/cli_print.h"
#include "app/cli/command_table.h"
#include "app/cli/text_columns.h"
#include "batch/csv.h"
#include "catalog/catalog_file.h"
#include "hydraulics/numbers.h"
#include "mainline/main_system.h"
#include "review/review_json.h"
#include "storage/atomic_file.h"
#include "storage/json_text.h"
#include "text/terminal_text.h"
#include "units/units_json.h"
#include "units/units_text.h"

namespace tilewise::cli {

namespace {

using namespace tilewise::system;
using Json = nlohmann::ordered_json;

enum class Output { Text, Json, Csv };

struct Options {
  std::string Path;
  bool PathGiven = false;
  Output Out = Output::Text;
  bool OutputGiven = false;
  std::optional<std::string> OutFile;
  std::optional<std::string> Catalog;  // --catalog NAME|FILE, over the file's own
  std::optional<units::System> Units;  // --units us|si, over the file's own
  SystemReportRequest Report;
  bool ReportGiven = false;
};

constexpr const char* kHelp =
    "Usage: tilewise-cli system FILE [--json | --csv] [--out FILE] [--catalog NAME|FILE]\n"
    "                           [--units us|si]\n"
    "                           [--report FILE.pdf [--page letter|a4] [--laterals]]\n"
    "\n"
    "Sizes and buries a drainage system (NAME.tilewise-system.json, or a main design file\n"
    "NAME.tilewise.json as a system of one line) and prints a summary, the segments line by\n"
    "line from the outlet up, the takeoff and the checks; --json prints one object, --csv one\n"
    "row per segment, --out FILE writes the output into FILE instead (replaced whole or not\n"
    "at all). Exit status: 0 every segment sized and no warning, 1 otherwise, 2 a refused file\n"
    "or bad usage, 3 the output could not be written. --catalog sizes every segment from a\n"
    "pipe catalog (a built-in name or a tilewise-catalog file). A file with \"units\": \"si\"\n"
    "is read and answered in m, ha, mm, L/s, m/s and mm/day; --units us|si gives the text,\n"
    "JSON and CSV and their check sentences in the units named instead. --report FILE.pdf also\n"
    "writes the system's report (the project, settings, checks, the plan, a profile of every\n"
    "main and submain, with --laterals of every lateral too, the segment table and the\n"
    "takeoff) on Letter or A4 paper (--page; by default as the locale uses).\n"
    "\n"
    "Example: tilewise-cli system examples/herringbone.tilewise-system.json --csv\n";

using Complaint = std::optional<std::string>;

Complaint TakeFile(Options& o, std::string_view, const std::string& a) {
  if (o.PathGiven) return "system takes one FILE, not also " + QuotedArgument(a);
  o.Path = a;
  o.PathGiven = true;
  return std::nullopt;
}

Complaint TakeOut(Options& o, std::string_view, const std::string& v) {
  if (v.empty()) return std::string("option --out needs a file name");
  o.OutFile = v;
  return std::nullopt;
}

Complaint TakeReport(Options& o, std::string_view, const std::string& v) {
  if (v.empty()) return std::string("option --report needs a file name");
  o.Report.Path = v;
  o.ReportGiven = true;
  return std::nullopt;
}

Complaint TakePage(Options& o, std::string_view, const std::string& page) {
  std::string lower;
  for (char c : page) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower != "letter" && lower != "a4")
    return "option --page takes letter or a4, not " + QuotedArgument(page);
  o.Report.Page = lower;
  return std::nullopt;
}

Complaint TakeLaterals(Options& o, std::string_view, const std::string&) {
  o.Report.Laterals = true;
  return std::nullopt;
}

// --json, --csv.
Complaint TakeOutput(Options& o, std::string_view name, const std::string&) {
  if (o.OutputGiven) return std::string("system takes one of --json and --csv");
  o.Out = name == "json" ? Output::Json : Output::Csv;
  o.OutputGiven = true;
  return std::nullopt;
}

// system's options; its help (kHelp) describes them.
constexpr OptionRow<Options> kSystemRows[] = {
    {"out", Takes::File, "", "", TakeOut, "system takes one --out"},
    {"report", Takes::File, "", "", TakeReport, "system takes one --report"},
    {"page", Takes::Value, "", "", TakePage},
    {"laterals", Takes::Nothing, "", "", TakeLaterals},
    {"catalog", Takes::Value, "", "", SetText<Options, &Options::Catalog>},
    {"units", Takes::Value, "", "", SetUnits<Options, &Options::Units>},
    {"json", Takes::Nothing, "", "", TakeOutput},
    {"csv", Takes::Nothing, "", "", TakeOutput},
};

constexpr CommandSyntax kSystemSyntax{"system", OptionWords::Named, true};

// The options, or the usage sentence; nothing for --help.
std::variant<std::optional<Options>, std::string> ParseSystemArguments(
    std::span<const std::string> args) {
  Options o;
  const auto parsed = ParseCommand<Options>(args, kSystemSyntax, kSystemRows, TakeFile, o);
  if (const auto* refused = std::get_if<std::string>(&parsed)) return *refused;
  if (std::get<Parsed>(parsed) == Parsed::Help) return std::nullopt;
  if (!o.PathGiven) return std::string("system needs a FILE (NAME.tilewise-system.json)");
  if (!o.ReportGiven && (!o.Report.Page.empty() || o.Report.Laterals))
    return std::string("--page and --laterals go with --report");
  return o;
}

// A double to so many decimals, as the shortest number that reads back: elevations to 0.01 ft.
double Rounded(double v, int decimals) { return FixedDouble(v, decimals); }

Json Num(const std::optional<float>& v) {
  return NumberOrNull(v ? std::optional<double>(ShortestDouble(*v)) : std::nullopt);
}
Json Num(const std::optional<double>& v, int decimals = 6) {
  return NumberOrNull(v ? std::optional<double>(Rounded(*v, decimals)) : std::nullopt);
}

std::string CsvNum(const std::optional<float>& v) { return v ? ShortestText(*v) : std::string(); }
std::string CsvNum(const std::optional<double>& v, int decimals = 6) {
  return v ? ShortestText(Rounded(*v, decimals)) : std::string();
}

template <typename T>
std::string Fixed(const std::optional<T>& v, int decimals) {
  return v ? FormatFixed(*v, decimals) : std::string("-");
}

std::string Money(double v) { return FormatFixed(v, 2); }

std::string SettingsLine(const System& s) {
  std::string t = std::string(MaterialName(s.Mat));
  if (s.N) t += ", n " + PlainText(*s.N);
  t += s.Units == units::System::Si
           ? ", " +
                 PlainText(units::Tidy(
                     units::ToSi(units::Quantity::Coefficient, s.CoefficientInPerDay))) +
                 " mm/day"
           : ", " + PlainText(s.CoefficientInPerDay) + " in/day";
  t += s.SedimentPercent > 0 ? ", sediment " + PlainText(s.SedimentPercent) + " %"
                             : std::string(", no sediment");
  if (s.Soil != Soil::NotGiven) t += ", " + std::string(SoilName(s.Soil));
  t += ", buried: " + std::string(BuryingMethodKey(s.Bury.Method));
  return t;
}

}  // namespace

namespace {

// The text output's parts, every figure in the system's units through units::Shown.
class TextWriter {
 public:
  TextWriter(const System& s, const SystemResults& r)
      : s_(s),
        r_(r),
        u_(s.Units),
        pipes_(s.Pipes && !s.Pipes->CalculatorRule ? &*s.Pipes : nullptr) {}

  std::string Summary() const;
  std::string Segments() const;
  std::string Lines() const;
  std::string Bill() const;
  std::string Checks() const;

 private:
  // A figure in the system's units, to the decimals a US figure has (units::Shown keeps about
  // the same in SI), "-" when unknown.
  template <typename T>
  std::string Figure(units::Quantity q, const std::optional<T>& v, int usDecimals) const {
    return v ? u_.Number(q, static_cast<double>(*v), usDecimals) : std::string("-");
  }
  // A size as ordered: a metric catalog's pipe by its own mm, any other in inch or mm.
  std::string Size(float inch) const {
    if (pipes_ && pipes_->SizeUnit == units::System::Si && u_.Si())
      if (const auto pipe = catalog::PipeOfInch(*pipes_, inch))
        return PlainText(pipes_->Pipes[*pipe].Nominal);
    return u_.SizeNumber(inch);
  }
  std::string Heading(const char* what, units::Quantity q) const { return u_.Heading(what, q); }
  // What a line of the bill orders beside its size: a catalog's series, perforated or not, else
  // the material.
  std::string Ordered(const BillLine& b) const {
    if (pipes_)
      if (const auto pipe = catalog::PipeOfInch(*pipes_, b.SizeIn))
        return pipes_->Series +
               (pipes_->Pipes[*pipe].Perforated ? ", perforated" : ", not perforated");
    return MaterialName(b.Mat);
  }

  const System& s_;
  const SystemResults& r_;
  units::Shown u_;
  const catalog::Catalog* pipes_;
};

using units::Quantity;

std::string TextWriter::Summary() const {
  std::string out = "System";
  if (!s_.Name.empty()) out += " \"" + TerminalText(s_.Name) + "\"";
  out += ": " + SettingsLine(s_) + "\n";
  if (pipes_) out += "  Pipes: the " + pipes_->Name + " catalog, " + pipes_->Series + "\n";
  out += "  " + std::to_string(r_.Segments.size()) + " segments in " +
         std::to_string(r_.Lines.size()) + " lines, " + u_.Text(Quantity::Length, r_.LengthFt, 0) +
         "; " + u_.Text(Quantity::Area, r_.AreaAcre, 1) + "; outlet flow " +
         Figure(Quantity::Flow, r_.OutletFlowCfs, 3) + " " + u_.Unit(Quantity::Flow) + "; " +
         (r_.AllSized() ? "all sized" : "not all sized") + "; " + std::to_string(r_.Warnings) +
         " warnings, " + std::to_string(r_.Notes) + " notes\n";
  return out;
}

std::string TextWriter::Segments() const {
  std::vector<std::vector<std::string>> rows{
      {"Line", "Segment", "Kind", Heading("Length", Quantity::Length),
       Heading("Area", Quantity::Area), Heading("Flow", Quantity::Flow), "Slope (%)",
       Heading("Required", Quantity::Diameter), Heading("Size", Quantity::Diameter),
       Heading("Capacity", Quantity::Flow), "Used (%)", Heading("Velocity", Quantity::Velocity),
       Heading("Upper invert", Quantity::Length), Heading("Lower invert", Quantity::Length),
       Heading("Cover", Quantity::Length), Heading("Depth", Quantity::Length), "Checks"}};
  for (std::size_t g : r_.OutletUp) {
    const SegmentResult& x = r_.Segments[g];
    std::string codes;
    for (const Check& c : x.Checks) codes += (codes.empty() ? "" : ", ") + c.Code;
    rows.push_back(
        {TerminalText(x.Line), TerminalText(x.Id), SegmentKindKey(x.Kind),
         u_.Number(Quantity::Length, x.LengthFt, 0),
         u_.Number(Quantity::Area, x.CumulativeAreaAcre, 1), Figure(Quantity::Flow, x.FlowCfs, 3),
         Fixed(x.SlopePercent, 3), Figure(Quantity::Diameter, x.RequiredIn, 2),
         x.SizeIn ? Size(*x.SizeIn) : std::string("unsized"),
         Figure(Quantity::Flow, x.CapacityCfs, 3), Fixed(x.CapacityUsedPercent, 1),
         Figure(Quantity::Velocity, x.VelocityFtPerS, 2),
         Figure(Quantity::Length, x.InvertUpperFt, 2), Figure(Quantity::Length, x.InvertLowerFt, 2),
         Figure(Quantity::Length, x.CoverMinFt, 2), Figure(Quantity::Length, x.DepthMaxFt, 2),
         codes});
  }
  // Where laterals take their soil from spacing designs, each segment's spacing and drainage
  // intensity stand beside its area; other systems keep the table as it was.
  if (r_.UsesSpacingDesigns()) {
    rows[0].insert(rows[0].begin() + 5, {Heading("Spacing", Quantity::Length),
                                         Heading("Intensity", Quantity::Coefficient)});
    for (std::size_t i = 0; i < r_.OutletUp.size(); ++i) {
      const SegmentResult& x = r_.Segments[r_.OutletUp[i]];
      rows[i + 1].insert(rows[i + 1].begin() + 5,
                         {Figure(Quantity::Length, x.SpacingFt, 1),
                          Figure(Quantity::Coefficient, x.IntensityInPerDay, 3)});
    }
  }
  return "\nSegments from the outlet up:\n" + PaddedColumns(rows, 3, "  ");
}

std::string TextWriter::Lines() const {
  std::vector<std::vector<std::string>> lines{{"Line", "Kind", Heading("Length", Quantity::Length),
                                               Heading("Sizes", Quantity::Diameter),
                                               Heading("Lower-end flow", Quantity::Flow)}};
  for (const LineResult& l : r_.Lines) {
    std::string sizes = "-";
    if (l.SmallestIn)
      sizes = *l.SmallestIn == *l.LargestIn ? Size(*l.SmallestIn)
                                            : Size(*l.SmallestIn) + " to " + Size(*l.LargestIn);
    lines.push_back({TerminalText(l.Name), SegmentKindKey(l.Kind),
                     u_.Number(Quantity::Length, l.LengthFt, 0), sizes,
                     Figure(Quantity::Flow, l.LowerFlowCfs, 3), ""});
  }
  return "\nLines:\n" + PaddedColumns(lines, 2, "  ");
}

std::string TextWriter::Bill() const {
  const Takeoff& t = r_.Bill;
  const std::string currency = t.Currency.empty() ? std::string() : " " + TerminalText(t.Currency);
  const std::string sizeWord = u_.Si() ? " mm" : " inch";
  std::vector<std::vector<std::string>> bill;
  for (const BillLine& b : t.Bill)
    bill.push_back({Size(b.SizeIn) + sizeWord, Ordered(b), u_.Text(Quantity::Length, b.LengthFt, 0),
                    b.Cost ? Money(*b.Cost) + currency : "", ""});
  bill.push_back({"total", "", u_.Text(Quantity::Length, t.TotalLengthFt, 0), "", ""});
  for (const FittingLine& f : t.Fittings) {
    std::string what = FittingKindKey(f.Kind);
    if (f.Kind == FittingKind::OutletPipe)
      what += " (" + u_.Text(Quantity::Length, t.OutletPipeLengthFt, 0) + ")";
    std::string sizes;
    for (float v : f.SizesIn) sizes += (sizes.empty() ? "" : "×") + Size(v);
    bill.push_back({what, sizes + sizeWord, std::to_string(f.Count),
                    f.Cost ? Money(*f.Cost) + currency : "", ""});
  }
  std::string out = "\nTakeoff:\n" + PaddedColumns(bill, 2, "  ");
  if (t.TotalCost) {
    out += "  Cost: " + Money(*t.TotalCost) + currency;
    if (t.CostPerAcre)
      out += ", " + Money(u_.Value(Quantity::PricePerArea, *t.CostPerAcre)) + currency + " per " +
             (u_.Si() ? "ha" : "acre") + " drained";
    if (t.UnpricedLines > 0)
      out += " (" + std::to_string(t.UnpricedLines) + " lines have no price)";
    out += "\n";
  }
  return out;
}

std::string TextWriter::Checks() const {
  std::vector<std::string> checks;
  for (const Check& c : r_.Checks)
    checks.push_back(std::string("system: ") + SeverityName(c.Severity) + " " + c.Code + ": " +
                     c.Text);
  for (std::size_t g : r_.OutletUp)
    for (const Check& c : r_.Segments[g].Checks)
      checks.push_back(r_.Segments[g].Id + ": " + SeverityName(c.Severity) + " " + c.Code + ": " +
                       c.Text);
  std::string out;
  if (!checks.empty()) out += "\nChecks:\n";
  for (const std::string& line : checks) out += "  " + TerminalText(line) + "\n";
  return out;
}

}  // namespace

std::string SystemText(const System& s, const SystemResults& r) {
  const TextWriter w(s, r);
  return w.Summary() + w.Segments() + w.Lines() + w.Bill() + w.Checks();
}

namespace {

// One segment's results as the JSON report writes them; pipes is the catalog sized from, if any.
Json SegmentJson(const SegmentResult& x, const catalog::Catalog* pipes) {
  Json j;
  j["id"] = x.Id;
  j["line"] = x.Line;
  j["kind"] = SegmentKindKey(x.Kind);
  j["from"] = x.From;
  j["to"] = x.To;
  j["length_ft"] = Rounded(x.LengthFt, 6);
  j["area_acre"] = Rounded(x.AreaAcre, 6);
  j["spacing_ft"] = Num(x.SpacingFt);
  j["intensity_in_per_day"] = Num(x.IntensityInPerDay);
  j["cumulative_area_acre"] = Rounded(x.CumulativeAreaAcre, 6);
  j["flow_cfs"] = Num(x.FlowCfs);
  j["slope_percent"] = Num(x.SlopePercent);
  j["required_in"] = Num(x.RequiredIn);
  j["size_in"] = Num(x.SizeIn);
  j["size_source"] = SizeSourceName(x.Source);
  if (pipes) {
    j["pipe"] = x.Pipe ? Json(catalog::PipeName(*pipes, *x.Pipe)) : Json(nullptr);
    if (x.ParallelCount) j["parallel_count"] = *x.ParallelCount;
  }
  j["capacity_cfs"] = Num(x.CapacityCfs);
  // As the main line writes it: the double itself.
  j["capacity_used_percent"] = x.CapacityUsedPercent ? Json(*x.CapacityUsedPercent) : Json(nullptr);
  j["velocity_ft_per_s"] = Num(x.VelocityFtPerS);
  j["ground_upper_ft"] = Num(x.GroundUpperFt, 2);
  j["ground_lower_ft"] = Num(x.GroundLowerFt, 2);
  j["invert_upper_ft"] = Num(x.InvertUpperFt, 2);
  j["invert_lower_ft"] = Num(x.InvertLowerFt, 2);
  j["cover_min_ft"] = Num(x.CoverMinFt, 2);
  j["depth_max_ft"] = Num(x.DepthMaxFt, 2);
  j["checks"] = ChecksJson(x.Checks);
  return j;
}

}  // namespace

std::string SystemJsonText(const System& s, const SystemResults& r) {
  Json o;
  Json sys;
  sys["name"] = s.Name;
  sys["outlet_flow_cfs"] = Num(r.OutletFlowCfs);
  sys["area_acre"] = Rounded(r.AreaAcre, 6);
  sys["length_ft"] = Rounded(r.LengthFt, 6);
  sys["all_sized"] = r.AllSized();
  sys["cost"] = Num(r.Bill.TotalCost, 2);
  sys["cost_per_acre"] = Num(r.Bill.CostPerAcre, 2);
  sys["currency"] = s.Price ? Json(s.Price->Currency) : Json(nullptr);
  sys["warnings"] = r.Warnings;
  sys["notes"] = r.Notes;
  sys["passes"] = r.Passes;
  sys["checks"] = ChecksJson(r.Checks);
  const catalog::Catalog* pipes = s.Pipes && !s.Pipes->CalculatorRule ? &*s.Pipes : nullptr;
  if (pipes) sys["catalog"] = {{"name", pipes->Name}, {"series", pipes->Series}};
  o["system"] = std::move(sys);
  Json segments = Json::array();
  for (const SegmentResult& x : r.Segments) segments.push_back(SegmentJson(x, pipes));
  o["segments"] = std::move(segments);
  Json nodes = Json::array();
  for (const NodeResult& n : r.Nodes)
    nodes.push_back(
        {{"id", n.Id}, {"ground_ft", Num(n.GroundFt, 2)}, {"invert_ft", Num(n.InvertFt, 2)}});
  o["nodes"] = std::move(nodes);
  Json lines = Json::array();
  for (const LineResult& l : r.Lines)
    lines.push_back({{"name", l.Name},
                     {"kind", SegmentKindKey(l.Kind)},
                     {"length_ft", Rounded(l.LengthFt, 6)},
                     {"smallest_in", Num(l.SmallestIn)},
                     {"largest_in", Num(l.LargestIn)},
                     {"lower_flow_cfs", Num(l.LowerFlowCfs)}});
  o["lines"] = std::move(lines);
  Json bill = Json::array();
  for (const BillLine& b : r.Bill.Bill) {
    Json line = {{"size_in", ShortestDouble(b.SizeIn)},
                 {"material", MaterialKey(b.Mat)},
                 {"length_ft", Rounded(b.LengthFt, 6)},
                 {"cost", Num(b.Cost, 2)}};
    if (pipes) {  // the pipe as it is ordered
      const auto pipe = catalog::PipeOfInch(*pipes, b.SizeIn);
      line["pipe"] = pipe ? Json(catalog::PipeName(*pipes, *pipe)) : Json(nullptr);
    }
    bill.push_back(std::move(line));
  }
  o["bill"] = std::move(bill);
  Json fittings = Json::array();
  for (const FittingLine& f : r.Bill.Fittings) {
    Json sizes = Json::array();
    for (float v : f.SizesIn) sizes.push_back(ShortestDouble(v));
    fittings.push_back({{"kind", FittingKindKey(f.Kind)},
                        {"sizes_in", std::move(sizes)},
                        {"count", f.Count},
                        {"cost", Num(f.Cost, 2)}});
  }
  o["fittings"] = std::move(fittings);
  if (s.Units == units::System::Si) {
    units::JsonToSi(o);
    // A metric catalog's pipes by their own nominal mm rather than the mm of their inch.
    if (pipes && pipes->SizeUnit == units::System::Si)
      for (std::size_t i = 0; i < r.Segments.size(); ++i)
        if (r.Segments[i].Pipe)
          o["segments"][i]["size_mm"] = pipes->Pipes[*r.Segments[i].Pipe].Nominal;
  }
  return JsonText(o, 2) + "\n";
}

std::string SystemCsvText(const SystemResults& r) { return SystemCsvText(System{}, r); }

namespace {

// The CSV's columns in US units and one segment's cells under them, the pipe not included.
std::vector<std::string> CsvHead() {
  return {"id",
          "line",
          "kind",
          "from",
          "to",
          "length_ft",
          "area_acre",
          "spacing_ft",
          "intensity_in_per_day",
          "cumulative_area_acre",
          "flow_cfs",
          "slope_percent",
          "required_in",
          "size_in",
          "size_source",
          "capacity_cfs",
          "capacity_used_percent",
          "velocity_ft_per_s",
          "ground_upper_ft",
          "ground_lower_ft",
          "invert_upper_ft",
          "invert_lower_ft",
          "cover_min_ft",
          "depth_max_ft",
          "checks"};
}

std::vector<std::string> CsvCells(const SegmentResult& x) {
  std::string codes;
  for (const Check& c : x.Checks) codes += (codes.empty() ? "" : ";") + c.Code;
  return {x.Id,
          x.Line,
          SegmentKindKey(x.Kind),
          x.From,
          x.To,
          CsvNum(std::optional<double>(x.LengthFt)),
          CsvNum(std::optional<double>(x.AreaAcre)),
          CsvNum(x.SpacingFt),
          CsvNum(x.IntensityInPerDay),
          CsvNum(std::optional<double>(x.CumulativeAreaAcre)),
          CsvNum(x.FlowCfs),
          CsvNum(x.SlopePercent),
          CsvNum(x.RequiredIn),
          CsvNum(x.SizeIn),
          SizeSourceName(x.Source),
          CsvNum(x.CapacityCfs),
          CsvNum(x.CapacityUsedPercent, 12),
          CsvNum(x.VelocityFtPerS),
          CsvNum(x.GroundUpperFt, 2),
          CsvNum(x.GroundLowerFt, 2),
          CsvNum(x.InvertUpperFt, 2),
          CsvNum(x.InvertLowerFt, 2),
          CsvNum(x.CoverMinFt, 2),
          CsvNum(x.DepthMaxFt, 2),
          codes};
}

}  // namespace

std::string SystemCsvText(const System& s, const SystemResults& r) {
  const catalog::Catalog* pipes = s.Pipes && !s.Pipes->CalculatorRule ? &*s.Pipes : nullptr;
  const bool si = s.Units == units::System::Si;
  std::vector<std::string> head = CsvHead();
  // The pipe laid goes beside its size, before size_source.
  const auto pipeColumn = std::find(head.begin(), head.end(), "size_source") - head.begin();
  if (pipes) head.insert(head.begin() + pipeColumn, "pipe");
  std::vector<units::Quantity> quantity;
  for (std::string& key : head) {
    const units::KeyUnit u = units::UnitOfKey(key);
    quantity.push_back(u.What);
    if (si) key = units::KeyIn(key, units::System::Si);
  }
  std::string out;
  for (std::size_t i = 0; i < head.size(); ++i) out += (i ? "," : "") + head[i];
  out += "\r\n";
  for (const SegmentResult& x : r.Segments) {
    std::vector<std::string> cells = CsvCells(x);
    if (pipes)
      cells.insert(cells.begin() + pipeColumn,
                   x.Pipe ? catalog::PipeName(*pipes, *x.Pipe) : std::string());
    if (si) {
      // Each number in its SI unit, converted once from the US text written above.
      for (std::size_t c = 0; c < cells.size(); ++c) {
        if (quantity[c] == units::Quantity::None || cells[c].empty()) continue;
        double v = units::Tidy(units::ToSi(quantity[c], std::strtod(cells[c].c_str(), nullptr)));
        if (head[c] == "size_mm" && pipes && pipes->SizeUnit == units::System::Si && x.Pipe)
          v = pipes->Pipes[*x.Pipe].Nominal;
        cells[c] = ShortestText(v);
      }
    }
    AppendCsvRecord(out, cells);
  }
  return out;
}

namespace {

int Run(std::span<const std::string> args, const SystemReportWriter& writer) {
  const auto parsed = ParseSystemArguments(args);
  if (const auto* e = std::get_if<std::string>(&parsed)) {
    PrintLine(stderr, "tilewise-cli: " + *e + " (see tilewise-cli system --help)");
    return kSystemExitRefused;
  }
  const std::optional<Options>& given = std::get<std::optional<Options>>(parsed);
  if (!given) {
    std::fputs(kHelp, stdout);
    return kSystemExitClean;
  }
  const Options& o = *given;
  const auto loaded = mainline::LoadAnySystemFile(o.Path);
  if (const auto* e = std::get_if<std::string>(&loaded)) {
    PrintLine(stderr, "tilewise-cli: " + *e);
    return kSystemExitRefused;
  }
  System s = std::get<System>(loaded);
  if (o.Catalog)
    if (auto e = catalog::UseCatalog(s, *o.Catalog, "")) {
      PrintLine(stderr, "tilewise-cli: " + *e);
      return kSystemExitRefused;
    }
  if (o.Units) s.Units = *o.Units;
  const SystemResults r = ComputeSystem(s);
  if (r.Refused) {  // the reader checks the same; kept for a system from elsewhere
    PrintLine(stderr, "tilewise-cli: " + o.Path + ": " + *r.Refused);
    return kSystemExitRefused;
  }
  std::string text;
  switch (o.Out) {
    case Output::Text:
      text = SystemText(s, r);
      break;
    case Output::Json:
      text = SystemJsonText(s, r);
      break;
    case Output::Csv:
      text = SystemCsvText(s, r);
      break;
  }
  const int code = r.AllSized() && r.Warnings == 0 ? kSystemExitClean : kSystemExitFindings;
  if (o.ReportGiven) {
    const auto error = writer ? writer(o.Report, s, r)
                              : std::optional<std::string>("this program does not write reports");
    if (error) {
      PrintLine(stderr, "tilewise-cli: " + *error);
      return kSystemExitNotWritten;
    }
  }
  if (o.OutFile) {
    if (const auto error = WriteFileAtomically(*o.OutFile, text)) {
      PrintLine(stderr, "tilewise-cli: " + *error);
      return kSystemExitNotWritten;
    }
    return code;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return code;
}

}  // namespace

bool SystemWantsReport(std::span<const std::string> args) {
  const auto parsed = ParseSystemArguments(args);
  const auto* o = std::get_if<std::optional<Options>>(&parsed);
  return o && *o && (*o)->ReportGiven;
}

int RunSystemCommand(std::span<const std::string> args, const SystemReportWriter& writer) {
  try {
    return FlushedExit(Run(args, writer), kSystemExitNotWritten);
  } catch (const std::exception& e) {
    PrintLine(stderr, std::string("tilewise-cli: ") + e.what());
  }
  return kSystemExitFindings;
}

}  // namespace tilewise::cli
