// SPDX-License-Identifier: MIT
#include "app/cli/cli_values.h"

#include <cctype>

#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise::cli {

namespace {

constexpr double kMaxSedimentPercent = 90;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsWhollyNumber(std::string_view t) {
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) {
      ++digits;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exponent = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i) ++exponent;
    if (exponent == 0) return false;
  }
  return i == t.size();
}

std::optional<UsageError> ApplySedimentInch(CliOptions& o) {
  if (!o.SedimentInch) return std::nullopt;
  if (!o.Request) return UsageError{"--sediment-inch needs a calculation with a tile size"};
  const CalculationRequest& r = *o.Request;
  const InputCombination* c = FindCombination(r.Combination);
  int box = -1;
  if (c && c->First == Quantity::TileSize) box = FirstRowBox(r.Kind);
  if (c && c->HasSecond && c->Second == Quantity::TileSize) box = SecondRowBox(r.Kind);
  if (box < 0) {
    return UsageError{"--sediment-inch needs a typed tile size, and " +
                      std::string(ResultKindCaption(r.Kind)) + " from " +
                      (c ? c->Caption : "these quantities") +
                      " has none (give --sediment in percent)"};
  }
  const std::string& tileText = r.InValue[static_cast<std::size_t>(box)];
  try {
    const float tile = ToSingle(ReadNumber(tileText));
    // At most 90 % of the tile in one decimal (a 6-inch tile allows 5.4), at least 0.
    const double limit = Mul(0.9, tile);
    double depth = ReadNumber(*o.SedimentInch);
    if (depth > limit) depth = ReadNumber(Format0_0(limit));
    if (depth < 0) depth = 0;
    double percent = ReadNumber(PlainText(Mul(Div(depth, tile), 100)));
    if (percent > kMaxSedimentPercent) percent = kMaxSedimentPercent;
    if (percent < 0) percent = 0;
    o.Settings.SedimentPercent = SignReservedText(ToWhole(percent));
  } catch (const ArithmeticFault&) {
    return UsageError{"--sediment-inch: the tile size " + QuotedArgument(tileText) +
                      " cannot hold a depth; give a tile size in inch"};
  }
  return std::nullopt;
}

}  // namespace tilewise::cli
