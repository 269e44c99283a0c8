// SPDX-License-Identifier: MIT
#include "batch/batch_rows.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "batch/csv.h"
#include "calculation/command_words.h"
#include "hydraulics/numbers.h"
#include "text/terminal_text.h"

namespace tilewise {

namespace {

constexpr std::array<const char*, kBatchColumnCount> kColumnNames{
    "kind", "tile", "slope", "area", "discharge", "velocity", "material", "n", "dc", "sediment"};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A cell quoted in a complaint as a single run quotes an argument: escaped and cut short, so
// the message column holds no control bytes whatever the cell does.
std::string Quoted(std::string_view s) { return QuotedArgument(s); }

constexpr BatchColumn kQuantityColumns[] = {BatchColumn::Tile, BatchColumn::Slope,
                                            BatchColumn::Area, BatchColumn::Discharge,
                                            BatchColumn::Velocity};
// The quantity of each quantity column, in the order of kQuantityColumns.
constexpr Quantity kColumnQuantities[] = {Quantity::TileSize, Quantity::Slope, Quantity::Area,
                                          Quantity::Discharge, Quantity::Velocity};

}  // namespace

std::variant<BatchHeader, std::string> BatchHeader::Read(const std::vector<std::string>& names) {
  BatchHeader h;
  h.width_ = names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = Lower(TrimBlanks(names[i]));
    bool known = false;
    for (std::size_t c = 0; c < kBatchColumnCount; ++c) {
      if (name != kColumnNames[c]) continue;
      if (h.index_[c]) return "the header names the column " + name + " twice";
      h.index_[c] = i;
      known = true;
    }
    if (!known) h.carried_.push_back(i);
  }
  if (!h.Index(BatchColumn::Kind)) return std::string("the header has no kind column");
  return h;
}

std::variant<BatchRequest, std::string> ReadBatchRow(const BatchHeader& header,
                                                     const std::vector<std::string>& fields,
                                                     const FixedSettings& defaults) {
  if (fields.size() != header.Width()) {
    return "the row has " + std::to_string(fields.size()) + " fields, the header " +
           std::to_string(header.Width());
  }
  const auto cell = [&](BatchColumn c) -> std::optional<std::string_view> {
    const auto i = header.Index(c);
    if (!i) return std::nullopt;
    const std::string_view text = fields[*i];
    if (TrimBlanks(text).empty()) return std::nullopt;
    return text;
  };

  BatchRequest row;
  row.Settings = defaults;
  bool known = false;
  if (const auto m = cell(BatchColumn::Material)) {
    if (auto complaint =
            ApplySetting("material", std::string(TrimBlanks(*m)), row.Settings, &known, Quoted))
      return *complaint;
  }
  if (const auto n = cell(BatchColumn::N)) row.Settings.OtherN = std::string(*n);
  if (const auto dc = cell(BatchColumn::Dc)) {
    // As the --dc option: a named choice, "other" (the --dc-value coefficient) or a number, the
    // Other coefficient with that text.
    if (auto complaint =
            ApplySetting("dc", std::string(TrimBlanks(*dc)), row.Settings, &known, Quoted))
      return *complaint;
  }
  if (const auto s = cell(BatchColumn::Sediment)) row.Settings.SedimentPercent = std::string(*s);

  const auto kindCell = cell(BatchColumn::Kind);
  if (!kindCell) return std::string("no kind (one of " + KindList() + ")");
  const auto kind = KindFromName(Lower(TrimBlanks(*kindCell)));
  if (!kind)
    return "unknown kind " + Quoted(TrimBlanks(*kindCell)) + " (one of " + KindList() + ")";

  std::vector<GivenQuantity> given;
  for (std::size_t k = 0; k < std::size(kQuantityColumns); ++k)
    if (const auto text = cell(kQuantityColumns[k]))
      given.push_back({kColumnQuantities[k], std::string(*text)});
  auto request = RequestFor(*kind, given);
  if (auto* complaint = std::get_if<std::string>(&request)) return std::move(*complaint);
  row.Request = std::get<CalculationRequest>(std::move(request));
  return row;
}

const char* RowStatusName(RowStatus s) {
  switch (s) {
    case RowStatus::Ok:
      return "ok";
    case RowStatus::Fault:
      return "fault";
    case RowStatus::Error:
      break;
  }
  return "error";
}

BatchRunner::BatchRunner() : host_(settings_, state_, recorder_) {}

RowRun BatchRunner::Refused(std::string complaint) {
  RowRun run;
  run.Status = RowStatus::Error;
  run.Message = std::move(complaint);
  return run;
}

RowRun BatchRunner::Run(const BatchRequest& row, CalculationHost& host, bool review, Soil soil) {
  RowRun run;
  // A fresh state as a single run starts from: only Pi is set before the first redraw.
  run.State.Pi = SinglePi();
  recorder_.Clear();
  host_.Use(row.Settings, run.State);
  run.Outcome = CalculateOutcome(row.Request, row.Settings, run.State, host);
  run.Messages = recorder_.Take();
  for (const RecordedMessage& m : run.Messages) {
    run.Message += (run.Message.empty() ? "" : " | ") + OneLineMessage(m.Prompt, m.Title);
  }
  const bool gotText = run.Outcome->Text && !run.Outcome->Text->empty();
  run.Status = gotText ? RowStatus::Ok : RowStatus::Fault;
  if (gotText && review) run.Review = ReviewOutcome(*run.Outcome, row.Settings, soil);
  host_.Use(settings_, state_);
  return run;
}

}  // namespace tilewise
