// SPDX-License-Identifier: MIT
#include "batch/capacity_table.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "batch/batch_rows.h"
#include "batch/csv.h"
#include "calculation/command_words.h"
#include "hydraulics/fault.h"
#include "hydraulics/messages.h"
#include "hydraulics/numbers.h"
#include "hydraulics/tile_search.h"
#include "review/review_json.h"

namespace tilewise {

namespace {

// The number of a list item, read strictly; nothing unless it is a number above 0.
std::optional<double> PositiveNumber(const std::string& text) {
  try {
    const float v = ReadStrictNumber(text);
    if (v > 0) return ReadNumber(text);  // as the calculation reads the box
  } catch (const ArithmeticFault&) {
  }
  return std::nullopt;
}

// The settings of a coefficient item, taken as --dc takes it (a named choice or a number, the
// Other coefficient), with a coefficient above 0; "other" alone names no value here.
std::optional<FixedSettings> WithCoefficient(FixedSettings settings, const std::string& item) {
  if (item == "other") return std::nullopt;
  bool known = false;
  if (ApplySetting("dc", item, settings, &known, [](std::string_view s) { return std::string(s); }))
    return std::nullopt;
  try {
    if (DrainageCoeff(settings) > 0) return settings;
  } catch (const ArithmeticFault&) {
  }
  return std::nullopt;
}

bool HasCheck(const CapacityCell& cell, const char* code) {
  for (const Check& c : cell.Checks)
    if (c.Code == code) return true;
  return false;
}

std::string Optional(const std::optional<float>& v) {
  return v ? ShortestText(*v) : std::string();
}
std::string Optional(const std::optional<double>& v) { return ShortestSingleText(v); }

// A number for the JSON as its shortest single-precision text reads: 0.017f is written 0.017,
// not 0.017000000923871994.
template <typename T>
nlohmann::ordered_json Number(const std::optional<T>& v) {
  if (!v) return nullptr;
  return ShortestDouble(static_cast<float>(*v));
}

}  // namespace

std::vector<std::string> DefaultTableSizes() {
  std::vector<std::string> sizes;
  for (float d : StandardTileSizes) sizes.push_back(ShortestText(d));
  return sizes;
}

std::vector<std::string> DefaultTableSlopes() {
  return {"0.05", "0.1", "0.2", "0.3", "0.5", "1", "2"};
}

std::variant<std::vector<std::string>, std::string> SplitList(std::string_view text,
                                                              std::string_view what) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item =
        TrimBlanks(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    if (item.empty()) return std::string(what) + " has an empty item";
    items.emplace_back(item);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return items;
}

std::variant<CapacityTable, std::string> BuildCapacityTable(const CapacityTableRequest& request) {
  CapacityTable table;
  table.Sizes = request.Sizes;
  table.Slopes = request.Slopes;
  table.Mat = request.Settings.Mat;
  table.OtherN = request.Settings.OtherN;
  table.SedimentPercent = request.Settings.SedimentPercent;

  std::vector<double>& sizes = table.SizesInch;
  std::vector<double>& slopes = table.SlopesPercent;
  for (const std::string& s : request.Sizes) {
    const auto v = PositiveNumber(s);
    if (!v) return "--sizes: " + QuotedArgument(s) + " is not a number above 0";
    sizes.push_back(*v);
  }
  for (const std::string& s : request.Slopes) {
    const auto v = PositiveNumber(s);
    if (!v) return "--slopes: " + QuotedArgument(s) + " is not a number above 0";
    slopes.push_back(*v);
  }
  std::vector<FixedSettings> withCoefficient;
  for (const std::string& c : request.Coefficients) {
    auto settings = WithCoefficient(request.Settings, c);
    if (!settings)
      return "--dc: " + QuotedArgument(c) + " is not 3/8, 1/2, 3/4, 1 or a number above 0";
    table.CoefficientsInPerDay.push_back(DrainageCoeff(*settings));
    withCoefficient.push_back(std::move(*settings));
  }

  BatchRunner runner;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    for (std::size_t j = 0; j < slopes.size(); ++j) {
      CapacityCell cell;
      cell.TileInch = sizes[i];
      cell.SlopePercent = slopes[j];
      try {
        const FullFlow full = FullFlowAt(sizes[i], slopes[j], request.Settings);
        cell.N = full.N;
        cell.Cfs = full.Cfs;
        cell.Gpm = CfsToGpm(full.Cfs);
        cell.LPerS = CfsToLitresPerSecond(full.Cfs);
        cell.Fps = full.Fps;
        cell.Checks = VelocityChecks(full.Fps, Soil::NotGiven);
      } catch (const ArithmeticFault&) {
        // Left empty: this tile cannot run at this slope with these settings.
        if (table.Fault.empty()) table.Fault = OneLineMessage(kCheckInputPrompt, kWarningTitle);
      }
      for (const FixedSettings& settings : withCoefficient) {
        BatchRequest row;
        row.Request.Kind = ResultKind::DrainageArea;
        row.Request.Combination = 0;
        row.Request.InValue[static_cast<std::size_t>(FirstRowBox(ResultKind::DrainageArea))] =
            request.Sizes[i];
        row.Request.InValue[static_cast<std::size_t>(SecondRowBox(ResultKind::DrainageArea))] =
            request.Slopes[j];
        row.Settings = settings;
        const RowRun run = runner.Run(row, false);
        if (run.Status != RowStatus::Ok && table.Fault.empty()) {
          table.Fault = run.Message.empty() ? OneLineMessage(kCheckInputPrompt, kWarningTitle)
                                            : run.Message;
        }
        cell.AreaAcre.push_back(run.Status == RowStatus::Ok ? run.Outcome->Value : std::nullopt);
      }
      table.Cells.push_back(std::move(cell));
    }
  }
  return table;
}

std::string CapacityTableCsv(const CapacityTable& table) {
  std::vector<std::string> fields{"tile_in",          "slope_percent",    "n",
                                  "capacity_cfs",     "capacity_gpm",     "capacity_l_per_s",
                                  "velocity_ft_per_s"};
  for (double dc : table.CoefficientsInPerDay)
    fields.push_back("area_acre_at_" + ShortestText(static_cast<float>(dc)));
  std::string out;
  AppendCsvRecord(out, fields);
  for (const CapacityCell& c : table.Cells) {
    fields = {ShortestText(c.TileInch), ShortestText(c.SlopePercent), Optional(c.N),
              Optional(c.Cfs),          Optional(c.Gpm),              Optional(c.LPerS),
              Optional(c.Fps)};
    for (const auto& a : c.AreaAcre) fields.push_back(Optional(a));
    AppendCsvRecord(out, fields);
  }
  return out;
}

std::string CapacityTableMarkdown(const CapacityTable& table) {
  std::string out = "Acres drained by ";
  out += MaterialName(table.Mat);
  if (table.Mat == Material::Other) out += " (n " + table.OtherN + ")";
  out += " tile flowing full with " + table.SedimentPercent + " % sediment";
  if (!table.CoefficientsInPerDay.empty())
    out += " at " + ShortestText(static_cast<float>(table.CoefficientsInPerDay.front())) +
           " in/day";
  out += "\n\n| tile in \\ slope % |";
  for (const std::string& s : table.Slopes) out += " " + s + " |";
  out += "\n|---:|";
  for (std::size_t j = 0; j < table.Slopes.size(); ++j) out += "---:|";
  out += "\n";
  bool slow = false, fast = false;
  for (std::size_t i = 0; i < table.Sizes.size(); ++i) {
    out += "| " + table.Sizes[i] + " |";
    for (std::size_t j = 0; j < table.Slopes.size(); ++j) {
      const CapacityCell& c = table.At(i, j);
      std::string text;
      if (!c.AreaAcre.empty() && c.AreaAcre.front()) text = Format0_0(*c.AreaAcre.front());
      if (HasCheck(c, kVelocitySettles)) {
        text += " *";
        slow = true;
      } else if (HasCheck(c, kVelocityHigh)) {
        text += " !";
        fast = true;
      }
      out += " " + (text.empty() ? std::string("-") : text) + " |";
    }
    out += "\n";
  }
  if (slow || fast) out += "\n";
  if (slow) out += "\\* full-flow velocity below 0.5 ft/s: sediment settles\n";
  if (fast) out += "! full-flow velocity above 3.5 ft/s\n";
  return out;
}

std::string CapacityTableJson(const CapacityTable& table) {
  using nlohmann::ordered_json;
  const auto number = [](const auto& v) { return Number(v); };
  ordered_json j;
  j["material"] = MaterialKey(table.Mat);
  // The table's n where every row has the same one (clay 0.013, an Other n as read); null where
  // it steps with the size (plastic from 8 to 15 inch) or no row has one.
  std::optional<float> n;
  for (const CapacityCell& c : table.Cells) {
    if (!c.N) continue;
    if (n && *n != *c.N) {
      n.reset();
      break;
    }
    n = c.N;
  }
  j["n"] = number(n);
  j["sediment_percent"] = ReadNumber(table.SedimentPercent);  // as the calculation reads it
  ordered_json coefficients = ordered_json::array();
  for (double dc : table.CoefficientsInPerDay) coefficients.push_back(number(std::optional(dc)));
  j["coefficients_in_per_day"] = std::move(coefficients);
  ordered_json rows = ordered_json::array();
  for (const CapacityCell& c : table.Cells) {
    ordered_json row;
    row["tile_in"] = c.TileInch;
    row["slope_percent"] = c.SlopePercent;
    row["n"] = number(c.N);
    row["capacity_cfs"] = number(c.Cfs);
    row["capacity_gpm"] = number(c.Gpm);
    row["capacity_l_per_s"] = number(c.LPerS);
    row["velocity_ft_per_s"] = number(c.Fps);
    ordered_json areas = ordered_json::array();
    for (const auto& a : c.AreaAcre) areas.push_back(number(a));
    row["area_acre"] = std::move(areas);
    ordered_json checks = ordered_json::array();
    for (const Check& k : c.Checks) checks.push_back(k.Code);
    row["checks"] = std::move(checks);
    rows.push_back(std::move(row));
  }
  j["sizes_in"] = table.SizesInch;
  j["slopes_percent"] = table.SlopesPercent;
  j["rows"] = std::move(rows);
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tilewise
