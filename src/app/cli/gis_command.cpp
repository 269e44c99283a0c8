// SPDX-License-Identifier: MIT
#include "app/cli/gis_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "app/cli/command_table.h"
#include "calculation/command_words.h"
#include "gis/export.h"
#include "gis/import.h"
#include "gis/text.h"
#include "storage/atomic_file.h"
#include "system/system_file.h"
#include "text/terminal_text.h"

namespace tilewise::gis {

namespace {

constexpr const char* kSystemExtension = ".tilewise-system.json";

void Print(std::FILE* f, const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), f);
  std::fputc('\n', f);
}

int Refuse(const std::string& why) {
  Print(stderr, "tilewise-cli: " + why);
  return kGisExitRefused;
}

std::optional<double> StrictNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What the arguments of import-layout give.
struct ImportArguments {
  ImportOptions Options;
  std::string Out;
  bool LayoutGiven = false;
};

using Complaint = std::optional<std::string>;
using tilewise::cli::OptionRow;
using tilewise::cli::Takes;

Complaint TakeLayout(ImportArguments& a, std::string_view, const std::string& arg) {
  if (a.LayoutGiven) return "import-layout takes one LAYOUT, not also " + QuotedArgument(arg);
  a.Options.Read.Path = arg;
  a.LayoutGiven = true;
  return std::nullopt;
}

Complaint TakeOutlet(ImportArguments& a, std::string_view, const std::string& v) {
  const auto comma = v.find(',');
  const auto x = comma == std::string::npos ? std::nullopt : StrictNumber(v.substr(0, comma));
  const auto y = comma == std::string::npos ? std::nullopt : StrictNumber(v.substr(comma + 1));
  if (!x || !y) return "--outlet takes X,Y in the layout's coordinates, not " + QuotedArgument(v);
  a.Options.Outlet = Point{*x, *y};
  return std::nullopt;
}

Complaint TakeSnap(ImportArguments& a, std::string_view, const std::string& v) {
  const auto d = StrictNumber(v);
  if (!d || *d <= 0)
    return "--snap takes a distance greater than 0 in the layout's unit, not " + QuotedArgument(v);
  a.Options.Snap = *d;
  return std::nullopt;
}

Complaint TakeZUnit(ImportArguments& a, std::string_view, const std::string& v) {
  if (v != "ft" && v != "m" && v != "us-ft")
    return "--z-unit takes ft, m or us-ft, not " + QuotedArgument(v);
  a.Options.ZUnit = v;
  return std::nullopt;
}

Complaint TakeOut(ImportArguments& a, std::string_view, const std::string& v) {
  if (!EndsWith(v, kSystemExtension))
    return std::string("the output is a system file: name it NAME") + kSystemExtension + ", not " +
           QuotedArgument(v);
  a.Out = v;
  return std::nullopt;
}

// A text kept as given: the layer, the elevation model, the assumed CRS, the settings file.
template <auto Member>
Complaint TakeText(ImportArguments& a, std::string_view, const std::string& v) {
  a.Options.*Member = v;
  return std::nullopt;
}
template <auto Member>
Complaint TakeReadText(ImportArguments& a, std::string_view, const std::string& v) {
  a.Options.Read.*Member = v;
  return std::nullopt;
}

Complaint TakeAllowMissingGround(ImportArguments& a, std::string_view, const std::string&) {
  a.Options.AllowMissingGround = true;
  return std::nullopt;
}

// --name-field and the others: the attribute that holds a field under another name.
template <auto Member>
Complaint TakeField(ImportArguments& a, std::string_view name, const std::string& v) {
  if (v.empty()) return "--" + std::string(name) + " needs a field name";
  a.Options.Read.Fields.*Member = v;
  return std::nullopt;
}

// import-layout's options in the order its help lists them.
constexpr OptionRow<ImportArguments> kImportRows[] = {
    {"layer", Takes::Value, "NAME", "the lines of this layer only",
     TakeReadText<&ReadOptions::Layer>},
    {"dem", Takes::File, "RASTER", "the ground from this elevation model (any GDAL raster)",
     TakeText<&ImportOptions::Dem>},
    {"outlet", Takes::Value, "X,Y",
     "the outlet is the node nearest this point (layout coordinates);\n"
     "else a point of a layer named outlet, else the lowest line end",
     TakeOutlet},
    {"snap", Takes::Value, "DISTANCE",
     "in the coordinates' unit (metres for a geographic layout);\n0.5 m by default", TakeSnap},
    {"assume-crs", Takes::Value, "EPSG:N",
     "the layout's coordinate system, for files without one (DXF)",
     TakeReadText<&ReadOptions::AssumeCrs>},
    {"z-unit", Takes::Value, "ft|m|us-ft", "the unit of the heights of the raster or the lines",
     TakeZUnit},
    {"allow-missing-ground", Takes::Nothing, "",
     "import points without ground; those segments need slopes", TakeAllowMissingGround},
    {"settings", Takes::File, "FILE", "the settings of this system file (material, coefficient...)",
     TakeText<&ImportOptions::SettingsPath>},
    // The field options share the help's last two option lines.
    {"name-field", Takes::Value, "F", "", TakeField<&FieldNames::Name>},
    {"kind-field", Takes::Value, "F", "", TakeField<&FieldNames::Kind>},
    {"spacing-field", Takes::Value, "F", "", TakeField<&FieldNames::Spacing>},
    {"size-field", Takes::Value, "F", "", TakeField<&FieldNames::Size>},
    {"area-field", Takes::Value, "F", "", TakeField<&FieldNames::Area>},
    {"inflow-field", Takes::Value, "F", "", TakeField<&FieldNames::Inflow>},
    {"slope-field", Takes::Value, "F", "", TakeField<&FieldNames::Slope>},
    // In the usage line.
    {"out", Takes::File, "", "", TakeOut},
};

constexpr tilewise::cli::CommandSyntax kImportSyntax{
    "import-layout", tilewise::cli::OptionWords::Named, true, false, true};

// The arguments, or the usage sentence; nothing for --help.
std::variant<std::optional<ImportArguments>, std::string> ParseImport(
    std::span<const std::string> args) {
  ImportArguments a;
  const auto parsed =
      tilewise::cli::ParseCommand<ImportArguments>(args, kImportSyntax, kImportRows, TakeLayout, a);
  if (const auto* refused = std::get_if<std::string>(&parsed)) return *refused;
  if (std::get<tilewise::cli::Parsed>(parsed) == tilewise::cli::Parsed::Help) return std::nullopt;
  if (!a.LayoutGiven)
    return std::string("import-layout needs a LAYOUT (any vector file GDAL reads)");
  if (a.Out.empty()) return std::string("import-layout needs --out FILE") + kSystemExtension;
  a.Options.Name = std::filesystem::path(a.Options.Read.Path).stem().string();
  return a;
}

int RunImport(std::span<const std::string> args) {
  auto parsed = ParseImport(args);
  if (auto* e = std::get_if<std::string>(&parsed)) return Refuse(*e);
  const std::optional<ImportArguments>& given = std::get<std::optional<ImportArguments>>(parsed);
  if (!given) {
    std::fputs(ImportHelpText().c_str(), stdout);
    return kGisExitDone;
  }
  const ImportArguments& a = *given;
  auto imported = ImportLayout(a.Options);
  if (auto* e = std::get_if<std::string>(&imported)) return Refuse(*e + "; nothing was written");
  const ImportResult& r = std::get<ImportResult>(imported);
  if (auto failure = WriteFileAtomically(a.Out, r.Text)) {
    Print(stderr, "tilewise-cli: " + *failure);
    return kGisExitNotWritten;
  }
  Print(stdout, TerminalText(a.Options.Read.Path) + ": " + std::to_string(r.Lines) + " line" +
                    (r.Lines == 1 ? "" : "s") + ", " + std::to_string(r.Segments) + " segment" +
                    (r.Segments == 1 ? "" : "s") + " and " + std::to_string(r.Nodes) +
                    " nodes in " +
                    (r.Crs.rfind("EPSG:", 0) == 0 ? r.Crs : std::string("its coordinate system")) +
                    " (" + UnitForMessages(r.Unit) + ") written to " + TerminalText(a.Out));
  for (const std::string& n : r.Notes) Print(stdout, "note: " + n);
  for (const std::string& w : r.Warnings) Print(stderr, "warning: " + w);
  return r.Warnings.empty() ? kGisExitDone : kGisExitWarnings;
}

// What the arguments of export-gis give: the system file and the output.
struct ExportArguments {
  std::string In, Out;
};

Complaint TakeSystemFile(ExportArguments& a, std::string_view, const std::string& arg) {
  if (!a.In.empty()) return "export-gis takes one FILE, not also " + QuotedArgument(arg);
  a.In = arg;
  return std::nullopt;
}

// export-gis's one option, in its usage line.
constexpr OptionRow<ExportArguments> kExportRows[] = {
    {"out", Takes::File, "", "", tilewise::cli::SetText<ExportArguments, &ExportArguments::Out>},
};

constexpr tilewise::cli::CommandSyntax kExportSyntax{"export-gis",
                                                     tilewise::cli::OptionWords::Named, true};

int RunExport(std::span<const std::string> args, const SystemJson& report) {
  ExportArguments a;
  const auto parsed = tilewise::cli::ParseCommand<ExportArguments>(args, kExportSyntax, kExportRows,
                                                                   TakeSystemFile, a);
  if (const auto* refused = std::get_if<std::string>(&parsed)) return Refuse(*refused);
  if (std::get<tilewise::cli::Parsed>(parsed) == tilewise::cli::Parsed::Help) {
    std::fputs(ExportHelpText().c_str(), stdout);
    return kGisExitDone;
  }
  const std::string& in = a.In;
  const std::string& out = a.Out;
  if (in.empty())
    return Refuse(std::string("export-gis needs a system FILE (NAME") + kSystemExtension + ")");
  if (out.empty()) return Refuse("export-gis needs --out FILE.gpkg|.geojson|.kml|.shp|.dxf|.csv");
  auto loaded = tilewise::system::LoadSystemFile(in);
  if (auto* e = std::get_if<std::string>(&loaded)) return Refuse(*e + "; nothing was written");
  const auto& s = std::get<tilewise::system::System>(loaded);
  const auto results = tilewise::system::ComputeSystem(s);
  auto exported = ExportSystem(s, results, nlohmann::ordered_json::parse(report(s, results)), out);
  if (auto* e = std::get_if<ExportFailure>(&exported)) {
    Print(stderr, "tilewise-cli: " + e->Message + (e->Refused ? "; nothing was written" : ""));
    return e->Refused ? kGisExitRefused : kGisExitNotWritten;
  }
  const auto& r = std::get<ExportResult>(exported);
  std::string files;
  // The files named by the output's ending; a Shapefile's .shx, .dbf and .prj go with them.
  const std::string ending = std::filesystem::path(out).extension().string();
  for (const auto& w : r.Written) {
    if (std::filesystem::path(w).extension().string() == ending)
      files += (files.empty() ? "" : ", ") + TerminalText(w);
  }
  Print(stdout, TerminalText(in) + ": " + std::to_string(results.Segments.size()) +
                    " segments and " + std::to_string(results.Nodes.size()) + " nodes written to " +
                    files);
  for (const std::string& n : r.Notes) Print(stdout, "note: " + n);
  return kGisExitDone;
}

}  // namespace

std::string ExportHelpText() {
  return "Usage: tilewise-cli export-gis FILE.tilewise-system.json --out "
         "OUT.gpkg|.geojson|.kml|.shp|.dxf|.csv\n"
         "\n"
         "Sizes the system and writes it as GIS layers in its own coordinate system (KML in WGS "
         "84):\n"
         "a line layer, one feature a segment with every result as a field, and a node layer with\n"
         "the ground, invert and depth. GeoPackage and KML hold both and an outlet point; "
         "GeoJSON,\n"
         "CSV and Shapefile write OUT and OUT-nodes; a Shapefile's field names are cut to 10\n"
         "characters; DXF holds the segments on one layer a size with the size as a text. A "
         "system\n"
         "without coordinates is refused. Files are made under temporary names and renamed into\n"
         "place once whole; what is not a regular file (a FIFO, a device) is never replaced.\n"
         "\n"
         "Exit status: 0 written, 2 a refused file or bad usage, 3 an output that cannot be "
         "written.\n";
}

std::string ImportHelpText() {
  return "Usage: tilewise-cli import-layout LAYOUT [options] --out FILE.tilewise-system.json\n"
         "\n"
         "Reads the lines of a drawn drain layout (any vector file GDAL reads: GeoPackage, "
         "GeoJSON,\n"
         "Shapefile, KML, DXF...) into a drainage-system file. Line ends within the snap distance\n"
         "are one node; an end near another line's interior ties into it there; lines that cross\n"
         "without a shared point are warned about. A layout that is not one tree is refused and\n"
         "nothing is written. Each feature is one line, named by its name attribute (else FID n),\n"
         "with optional attributes kind (lateral, submain, main), spacing (ft), size (in), area\n"
         "(acre), inflow (cfs) and slope (%).\n"
         "\n"
         "Options:\n" +
         tilewise::cli::OptionHelp<ImportArguments>(kImportRows, 27) +
         "  --name-field F, --kind-field F, --spacing-field F, --size-field F, --area-field F,\n"
         "  --inflow-field F, --slope-field F   attributes of other names\n"
         "\n"
         "Exit status: 0 written, 1 written with warnings, 2 refused or bad usage (nothing\n"
         "written), 3 the file could not be written.\n";
}

int RunGisCommand(std::span<const std::string> args, const SystemJson& report) {
  if (args.empty())
    return Refuse("tilewise-gis runs import-layout and export-gis for tilewise-cli");
  if (args[0] == "import-layout") return RunImport(args.subspan(1));
  if (args[0] == "export-gis") return RunExport(args.subspan(1), report);
  return Refuse("tilewise-gis runs import-layout and export-gis, not " + QuotedArgument(args[0]));
}

}  // namespace tilewise::gis
