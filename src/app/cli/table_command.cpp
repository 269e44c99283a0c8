// SPDX-License-Identifier: MIT
#include "app/cli/table_command.h"

#include <cstdio>
#include <variant>

#include "app/cli/cli_options.h"
#include "app/cli/cli_session.h"
#include "batch/capacity_table.h"
#include "catalog/catalog_file.h"
#include "hydraulics/numbers.h"
#include "units/units_json.h"

namespace tilewise::cli {

namespace {

enum class TableFormat { Csv, Markdown, Json };

int Usage(const std::string& message) {
  PrintLine(stderr, "tilewise-cli: " + message + " (see tilewise-cli --help)");
  return kExitUsage;
}

// The table format a --format value names, or nothing for one not known.
std::optional<TableFormat> TableFormatNamed(const std::string& value) {
  if (value == "csv") return TableFormat::Csv;
  if (value == "markdown") return TableFormat::Markdown;
  if (value == "json") return TableFormat::Json;
  return std::nullopt;
}

// Turns the calculator's sizes in inch into their text in mm: 76.2, 101.6, ...
void MakeMetric(std::vector<std::string>& sizes) {
  for (std::string& size : sizes)
    size = PlainText(units::Tidy(units::ToSi(units::Quantity::Diameter, ReadNumber(size))));
}

// The table written in format.
std::string TableText(const CapacityTable& table, TableFormat format) {
  std::string text;
  switch (format) {
    case TableFormat::Csv:
      text = CapacityTableCsv(table);
      break;
    case TableFormat::Markdown:
      text = CapacityTableMarkdown(table);
      break;
    case TableFormat::Json:
      text = CapacityTableJson(table) + "\n";
      break;
  }
  return text;
}

}  // namespace

int RunTableCommand(std::span<const std::string> args) {
  static constexpr std::string_view kValued[] = {"sizes",    "slopes", "dc",      "material", "n",
                                                 "sediment", "format", "catalog", "units"};
  CapacityTableRequest request;
  request.Sizes = DefaultTableSizes();
  request.Slopes = DefaultTableSlopes();
  request.Coefficients = {"3/8"};
  TableFormat format = TableFormat::Csv;
  std::optional<std::string> catalogRef;
  bool sizesGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!IsOption(args[i])) return Usage("table takes no " + QuotedArgument(args[i]));
    const auto parsed = ReadOption(args, i, kValued, {});
    if (const auto* e = std::get_if<UsageError>(&parsed)) return Usage(e->Message);
    const auto& [name, value] = std::get<OptionArg>(parsed);
    if (name == "sizes" || name == "slopes" || name == "dc") {
      auto list = SplitList(*value, "--" + name);
      if (const auto* complaint = std::get_if<std::string>(&list)) return Usage(*complaint);
      auto& items = std::get<std::vector<std::string>>(list);
      sizesGiven = sizesGiven || name == "sizes";
      (name == "sizes"    ? request.Sizes
       : name == "slopes" ? request.Slopes
                          : request.Coefficients) = std::move(items);
      continue;
    }
    if (name == "catalog") {
      catalogRef = *value;
      continue;
    }
    if (name == "units") {
      const auto system = units::SystemFromKey(*value);
      if (!system) return Usage("--units must be us or si, not " + QuotedArgument(*value));
      request.Units = *system;
      continue;
    }
    if (name == "format") {
      const auto chosen = TableFormatNamed(*value);
      if (!chosen)
        return Usage("--format must be csv, markdown or json, not " + QuotedArgument(*value));
      format = *chosen;
      continue;
    }
    bool setting = false;
    if (auto complaint = ApplySetting(name, *value, request.Settings, &setting, QuotedArgument))
      return Usage(*complaint);
  }

  if (request.Units == units::System::Si && !sizesGiven) {
    MakeMetric(request.Sizes);
  }
  if (catalogRef) {
    // The catalog is resolved after every option, so --material and --n apply to the
    // calculator's catalog wherever they stand.
    auto resolved = catalog::ResolveCatalog(*catalogRef, "", request.Settings);
    if (const auto* e = std::get_if<catalog::CatalogError>(&resolved)) {
      PrintLine(stderr, "tilewise-cli: " + e->Message);
      return kExitUsage;
    }
    auto& c = std::get<catalog::Catalog>(resolved);
    if (!c.CalculatorRule) {
      if (sizesGiven)
        return Usage("--sizes goes with the calculator's sizes; the " + c.Name +
                     " catalog's table has its own pipes");
      request.Catalog = std::move(c);
    }
  }
  const auto built = BuildCapacityTable(request);
  if (const auto* complaint = std::get_if<std::string>(&built)) return Usage(*complaint);
  const CapacityTable& table = std::get<CapacityTable>(built);
  if (!table.Fault.empty()) {
    // A table with empty cells would read as a table of nothing carried.
    PrintLine(stderr, table.Fault);
    return kExitNoResult;
  }
  const std::string text = TableText(table, format);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    PrintLine(stderr, "tilewise-cli: cannot write the standard output");
    return kExitNoResult;
  }
  return kExitResult;
}

}  // namespace tilewise::cli
