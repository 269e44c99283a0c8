// SPDX-License-Identifier: MIT
#include "app/cli/cli_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <utility>
#include <vector>

#include "app/cli/batch_command.h"
#include "app/cli/cli_values.h"

namespace tilewise::cli {

namespace {

// "sand, sandy-loam, ... or gravel": the soils as an argument names them.
std::string SoilList() { return SoilNameList("", '-'); }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<int> ParseScale(std::string_view s) {
  if (s.empty() || s.size() > 2) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 8) return std::nullopt;
  return v;
}

constexpr std::string_view kValued[] = {"material",      "n",    "dc",  "dc-value", "sediment",
                                        "sediment-inch", "soil", "out", "scale",    "page"};
constexpr std::string_view kFlags[] = {"json", "review", "strict"};

}  // namespace

bool IsOption(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

std::variant<OptionArg, UsageError> ReadOption(std::span<const std::string> args, std::size_t& i,
                                               std::span<const std::string_view> valued,
                                               std::span<const std::string_view> flags) {
  const std::string& a = args[i];
  if (a.size() < 3 || a[1] != '-') return UsageError{"unknown option " + QuotedArgument(a)};
  OptionArg o;
  o.Name = a.substr(2);
  if (auto eq = o.Name.find('='); eq != std::string::npos) {
    o.Value = o.Name.substr(eq + 1);
    o.Name.resize(eq);
  }
  const auto named = [&](std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), o.Name) != names.end();
  };
  if (named(flags)) {
    if (o.Value) return UsageError{"option --" + o.Name + " takes no value"};
    return o;
  }
  if (!named(valued)) return UsageError{"unknown option " + QuotedArgument("--" + o.Name)};
  if (!o.Value) {
    if (i + 1 >= args.size()) return UsageError{"option --" + o.Name + " needs a value"};
    o.Value = args[++i];
  }
  return o;
}

std::variant<Soil, UsageError> ReadSoil(const std::string& value) {
  const auto soil = SoilFromName(value);
  if (!soil) return UsageError{"unknown soil " + QuotedArgument(value) + " (" + SoilList() + ")"};
  return *soil;
}

namespace {

// What the arguments have given so far.
struct Parsing {
  CliOptions O;
  bool Writes = false;  // chart or report
  std::optional<ResultKind> Kind;
  std::map<Quantity, std::string> Given;
  std::vector<Quantity> Order;
  bool OutGiven = false;
  bool SedimentGiven = false;
  std::vector<NamedValue> Numeric;  // every value given that is read as a number
};

// One option, its name without the dashes and its value (none for a flag).
std::optional<UsageError> TakeOption(Parsing& p, const std::string& name,
                                     const std::optional<std::string>& value) {
  if (bool* flag = name == "json"     ? &p.O.Json
                   : name == "review" ? &p.O.Review
                   : name == "strict" ? &p.O.Strict
                                      : nullptr) {
    *flag = true;
    return std::nullopt;
  }
  const std::string& v = *value;
  bool setting = false;
  if (auto complaint = ApplySetting(name, v, p.O.Settings, &setting, QuotedArgument)) {
    return UsageError{*complaint};
  }
  if (setting) {
    if (name == "n" || name == "dc-value" || name == "sediment")
      p.Numeric.push_back({"--" + name, v});
    if (name == "sediment") p.SedimentGiven = true;
    return std::nullopt;
  }
  if (name == "sediment-inch") {
    p.O.SedimentInch = v;
    p.Numeric.push_back({"--sediment-inch", v});
  } else if (name == "soil") {
    const auto soil = ReadSoil(v);
    if (const auto* e = std::get_if<UsageError>(&soil)) return *e;
    p.O.SoilChoice = std::get<Soil>(soil);
  } else if (name == "out") {
    if (!p.Writes) return UsageError{"option --out goes with chart or report only"};
    if (v.empty()) return UsageError{"option --out needs a file name"};
    p.O.OutPath = v;
    p.OutGiven = true;
  } else if (name == "scale") {
    if (p.O.RunMode != Mode::Chart) return UsageError{"option --scale goes with chart only"};
    auto s = ParseScale(v);
    if (!s)
      return UsageError{"--scale must be a whole number from 1 to 8, not " + QuotedArgument(v)};
    p.O.Scale = *s;
  } else if (name == "page") {
    if (p.O.RunMode != Mode::Report) return UsageError{"option --page goes with report only"};
    const std::string page = Lower(v);
    if (page == "letter") {
      p.O.Page = PageChoice::Letter;
    } else if (page == "a4") {
      p.O.Page = PageChoice::A4;
    } else {
      return UsageError{"--page must be letter or a4, not " + QuotedArgument(v)};
    }
  }
  return std::nullopt;
}

// A KIND or a QTY=VALUE.
std::optional<UsageError> TakeWord(Parsing& p, const std::string& a) {
  const auto eq = a.find('=');
  if (!p.Kind) {
    if (eq != std::string::npos)
      return UsageError{"missing KIND before " + QuotedArgument(a) + " (one of " + KindList() +
                        ")"};
    p.Kind = KindFromName(a);
    if (!p.Kind)
      return UsageError{"unknown kind " + QuotedArgument(a) + " (one of " + KindList() + ")"};
    return std::nullopt;
  }
  const std::string qname = a.substr(0, eq);
  const auto q = QuantityFromName(qname);
  if (!q) {
    return UsageError{"unknown quantity " + QuotedArgument(qname) + " (one of " + QuantityList() +
                      ")"};
  }
  if (eq == std::string::npos)
    return UsageError{"missing value for " + qname + " (write " + qname + "=VALUE)"};
  if (p.Given.count(*q)) return UsageError{"quantity " + qname + " given twice"};
  p.Given[*q] = a.substr(eq + 1);
  p.Order.push_back(*q);
  p.Numeric.push_back({qname, p.Given[*q]});
  return std::nullopt;
}

// The options once every argument is read: the checks between them, the request.
std::variant<CliOptions, UsageError> Finish(Parsing& p) {
  if (p.SedimentGiven && p.O.SedimentInch)
    return UsageError{
        "give the sediment in percent (--sediment) or in inch (--sediment-inch), "
        "not both"};
  if (p.O.Strict) {
    for (const NamedValue& v : p.Numeric) {
      if (!IsWhollyNumber(v.Text))
        return UsageError{v.Name + " " + QuotedArgument(v.Text) +
                          " is not wholly a number (--strict)"};
    }
  }

  if (p.Writes) {
    const bool chart = p.O.RunMode == Mode::Chart;
    if (!p.OutGiven) {
      return UsageError{chart ? "chart needs --out FILE (.bmp, .pdf, .png or .svg)"
                              : "report needs --out FILE.pdf"};
    }
    const auto dot = p.O.OutPath.find_last_of('.');
    const auto slash = p.O.OutPath.find_last_of('/');
    const std::string ext =
        (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            ? std::string()
            : Lower(p.O.OutPath.substr(dot));
    if (chart && ext != ".bmp" && ext != ".pdf" && ext != ".png" && ext != ".svg")
      return UsageError{"cannot tell the file type of " + QuotedArgument(p.O.OutPath) +
                        ": name it .bmp, .pdf, .png or .svg"};
    if (!chart && ext != ".pdf")
      return UsageError{"a report is a PDF: name " + QuotedArgument(p.O.OutPath) + " .pdf"};
    if (!p.Kind) {
      if (p.O.SedimentInch)
        return UsageError{"--sediment-inch needs a calculation with a tile size"};
      return p.O;
    }
  } else if (!p.Kind) {
    return UsageError{"missing KIND (one of " + KindList() + ")"};
  }

  std::vector<GivenQuantity> quantities;
  for (Quantity q : p.Order) quantities.push_back({q, p.Given[q]});
  auto request = RequestFor(*p.Kind, quantities);
  if (auto* complaint = std::get_if<std::string>(&request)) return UsageError{*complaint};
  CalculationRequest r = std::get<CalculationRequest>(std::move(request));
  p.O.Request = std::move(r);
  if (p.O.SedimentInch) {
    if (auto e = ApplySedimentInch(p.O)) return *e;
  }
  return p.O;
}

}  // namespace

std::variant<CliOptions, UsageError> ParseArguments(std::span<const std::string> args) {
  Parsing p;
  CliOptions& o = p.O;
  for (const auto& a : args)
    if (a == "--help" || a == "-h") {
      o.RunMode = Mode::Help;
      return o;
    }
  for (const auto& a : args)
    if (a == "--version") {
      o.RunMode = Mode::Version;
      return o;
    }
  if (args.empty()) return UsageError{"missing KIND (one of " + KindList() + ")"};

  std::size_t i = 0;
  if (args[0] == "chart") {
    o.RunMode = Mode::Chart;
    i = 1;
  } else if (args[0] == "report") {
    o.RunMode = Mode::Report;
    i = 1;
  }
  p.Writes = o.RunMode == Mode::Chart || o.RunMode == Mode::Report;

  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::optional<UsageError> error;
    if (IsOption(a)) {
      const auto parsed = ReadOption(args, i, kValued, kFlags);
      if (const auto* e = std::get_if<UsageError>(&parsed)) return *e;
      const auto& [name, value] = std::get<OptionArg>(parsed);
      error = TakeOption(p, name, value);
    } else {
      error = TakeWord(p, a);
    }
    if (error) return *error;
  }
  return Finish(p);
}

std::string VersionText() { return std::string("tilewise-cli ") + TILEWISE_VERSION; }

namespace {

// The kinds with the quantities each one takes, then the quantities with their units.
std::string KindsHelp() {
  std::string h;
  for (const auto& k : KindWords()) {
    h += "  " + std::string(k.Name) + std::string(12 - std::string_view(k.Name).size(), ' ') +
         ResultCaption(k.Kind) + "\n";
    for (const auto& c : InputCombinations()) {
      if (c.Kind != k.Kind) continue;
      std::string qs;
      qs += QuantityName(c.First) + std::string("=V");
      if (c.HasSecond) qs += std::string(" ") + QuantityName(c.Second) + "=V";
      h += "      " + qs + std::string(qs.size() < 24 ? 24 - qs.size() : 1, ' ') + "combination " +
           std::to_string(c.Index) + ", \"" + c.Caption + "\"\n";
    }
  }
  h += "\nQuantities (VALUE goes into the input box as typed):\n";
  for (const auto& q : QuantityWords())
    h += "  " + std::string(q.Name) + std::string(12 - std::string_view(q.Name).size(), ' ') +
         q.Unit + "\n";
  return h;
}

// The usage lines and what the program does, up to the list of kinds.
std::string UsageHelp() {
  return "Usage: tilewise-cli KIND QTY=VALUE [QTY=VALUE] [options]\n"
         "       tilewise-cli chart --out FILE [--scale N] [options] [KIND QTY=VALUE ...]\n"
         "       tilewise-cli report --out FILE.pdf [--page letter|a4] [options] [KIND QTY=VALUE "
         "...]\n"
         "       tilewise-cli main FILE [--json | --csv] [--report FILE.pdf [--page letter|a4]]\n"
         "                         [--catalog NAME|FILE] [--units us|si]\n"
         "       tilewise-cli system FILE [--json | --csv] [--out FILE]\n"
         "       tilewise-cli batch [FILE|-] [--out FILE] [--format csv|jsonl] [--review] "
         "[options]\n"
         "       tilewise-cli table [--sizes LIST] [--slopes LIST] [--dc LIST] [--format F] "
         "[options]\n"
         "       tilewise-cli import-layout LAYOUT [options] --out FILE.tilewise-system.json\n"
         "       tilewise-cli export-gis FILE.tilewise-system.json --out "
         "FILE.gpkg|.geojson|.kml|.shp|"
         ".dxf|.csv\n"
         "       tilewise-cli spacing --k V --drain-depth V ... (tilewise-cli spacing --help)\n"
         "\n"
         "Sizes agricultural drain tile with Manning's formula for a tile silted at the bottom.\n"
         "Computes KIND from the given quantities and prints the result as the result box shows\n"
         "it; messages go to standard error as 'TITLE: PROMPT'. The chart subcommand draws the\n"
         "complete design chart (with the calculation's marks when a KIND is given) and a\n"
         "caption line saying what it was drawn for into FILE; the report subcommand writes a\n"
         "one-page PDF design report: the settings, the inputs and the result with their units,\n"
         "the review (against --soil) and the chart. When the calculation faults, neither\n"
         "writes anything and any old FILE stays as it was. The main subcommand sizes the\n"
         "sections of a main design file (NAME.tilewise.json) and prints them with the bill of\n"
         "materials, and with --report also as a PDF of as many pages as they need; it exits 0\n"
         "when every section is sized, 1 when one is not, 2 for a bad file or bad usage, and 3\n"
         "when the report or the standard output cannot be written (whatever the sections; the\n"
         "file and the reason on standard error). --catalog sizes the main from a pipe catalog\n"
         "(a built-in name or a tilewise-catalog file) instead of the file's own, and --units si\n"
         "prints it in m, ha, mm, L/s and m/s. import-layout and export-gis read and write\n"
         "GIS layers through the companion tilewise-gis (tilewise-cli import-layout --help).\n"
         "\n"
         "Kinds, and the quantities each one takes (any order):\n";
}

// The options every calculation takes, with their defaults.
std::string OptionsHelp() {
  return "\nOptions (defaults are the window's start settings):\n"
         "  --material " +
         MaterialKeyList("|", "|") +
         "  tile material (default plastic)\n"
         "  --n TEXT            Manning's n of the other material (default 0.012)\n"
         "  --dc 3/8|1/2|3/4|1|other|NUMBER  drainage coefficient in in/day (default 3/8);\n"
         "                      a number is the other coefficient with that text (--dc 0.5)\n"
         "  --dc-value TEXT     the other drainage coefficient in in/day (default 0.125)\n"
         "  --sediment TEXT     sediment depth in percent of the inside diameter (default 0)\n"
         "  --json              print one JSON object: kind, combination, result, marks,\n"
         "                      messages, state, value, unit, settings and review\n"
         "  --review            print the design review after the result line (the first\n"
         "                      line stays the bare result)\n"
         "  --soil NAME         the soil the review checks velocities against: sand,\n"
         "                      sandy-loam, silt-loam, silt, silty-clay-loam, clay-loam, clay\n"
         "                      or gravel (without it the greatest velocity is 3.5 ft/s)\n"
         "  --strict            refuse a value that is not wholly a number (exit 2); without it\n"
         "                      a value is read as the window reads it ('12abc' is 12)\n"
         "  --sediment-inch V   sediment depth in inch against the calculation's tile size, as\n"
         "                      the window's inch box takes it (at most 90 %, applied as a\n"
         "                      whole percent)\n"
         "  --out FILE          chart: the file to write, by its ending BMP (.bmp), PDF (.pdf),\n"
         "                      PNG (.png) or SVG (.svg); report: the PDF to write\n"
         "  --scale N           chart: render a raster N times as sharp, 1 to 8 (default 1)\n"
         "  --page letter|a4    report: the paper (default Letter in the United States, Canada,\n"
         "                      Mexico, the Philippines and the C locale, A4 elsewhere)\n"
         "  --help              show this help\n"
         "  --version           show the program's version\n"
         "\n";
}

// How output files are written, the exit status and examples.
std::string ClosingHelp() {
  return "\n"
         "Output files (chart and report --out, batch --out, main --report): a regular file is\n"
         "replaced only once the whole output is in it, and one you may not write is kept\n"
         "(Permission denied). A FIFO, /dev/null, a terminal or standard output or error (also\n"
         "as /dev/stdout, /dev/fd/N) is written as the output is made, so a failure midway\n"
         "leaves it partial; a reader that goes away is reported as Broken pipe. Any other\n"
         "kind of file (a folder, a disk, another device, a socket) is refused: not a regular\n"
         "file.\n"
         "\n"
         "Exit status: 0 result printed; 1 the calculation faulted or gave no result, or the\n"
         "file could not be written; 2 bad usage.\n"
         "\n"
         "Examples: tilewise-cli area tile=12 slope=0.1   prints 54.7\n"
         "          tilewise-cli tile area=40 slope=0.1 --dc 1/2 --material other --review\n"
         "                      prints 12, then the review of the 12-inch tile\n"
         "          tilewise-cli chart --out chart.svg area tile=12 slope=0.1\n"
         "          tilewise-cli report --out design.pdf --page a4 area tile=12 slope=0.1\n";
}

}  // namespace

std::string HelpText() {
  std::string h = UsageHelp();
  h += KindsHelp();
  h += OptionsHelp();
  h += BatchHelpText();
  h += ClosingHelp();
  return h;
}

}  // namespace tilewise::cli
