// SPDX-License-Identifier: MIT
#include "window/calculator/sediment_entry.h"

#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise {

namespace {

std::string Trimmed(std::string_view text) {
  std::string out;
  bool started = false;
  std::size_t kept = 0;  // the length up to the last character that is not a blank
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!started && blank) continue;
    started = true;
    out += c;
    if (!blank) kept = out.size();
  }
  out.resize(kept);
  return out;
}

}  // namespace

std::string ClampedPercentText(std::string_view text) {
  const double v = ReadNumber(text);
  if (v > kMaxSedimentPercent) return "90";
  if (v < 0) return "0";
  return std::string(text);
}

int AppliedPercent(std::string_view sedimentText) {
  const double v = ReadNumber(ClampedPercentText(sedimentText));
  const int whole = ToWhole(v);
  return whole > kMaxSedimentPercent ? kMaxSedimentPercent : whole;
}

std::string ClampedInchText(std::string_view text, double tileDia) {
  const double limit = Mul(0.9, tileDia);
  if (ReadNumber(text) > limit) {
    // The limit as the box then shows it; below 0 only for a negative tile size.
    std::string shown = SignReservedText(ReadNumber(Format0_0(limit)));
    return ReadNumber(shown) < 0 ? std::string("0") : shown;
  }
  if (ReadNumber(text) < 0) return std::string("0");
  return std::string(text);
}

std::string InchPercentText(std::string_view text, double tileDia) {
  return PlainText(Mul(Div(ReadNumber(text), tileDia), 100));
}

std::optional<TypedSediment> PendingPercent(std::string_view typed, std::string_view appliedText) {
  const int percent = AppliedPercent(ClampedPercentText(typed));
  if (percent == AppliedPercent(appliedText)) return std::nullopt;
  return TypedSediment{false, Trimmed(typed), percent};
}

std::optional<TypedSediment> PendingInch(std::string_view typed, double tileDia,
                                         std::string_view appliedText) {
  std::string text = Trimmed(typed);
  if (text.empty()) return std::nullopt;
  try {
    const int percent = AppliedPercent(InchPercentText(ClampedInchText(typed, tileDia), tileDia));
    if (percent == AppliedPercent(appliedText)) return std::nullopt;
    return TypedSediment{true, std::move(text), percent};
  } catch (const ArithmeticFault&) {
    // No tile size to measure the depth against: Enter would be refused, nothing is in force.
    return TypedSediment{true, std::move(text), std::nullopt};
  }
}

}  // namespace tilewise
