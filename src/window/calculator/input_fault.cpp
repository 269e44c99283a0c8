// SPDX-License-Identifier: MIT
#include "window/calculator/input_fault.h"

#include <cctype>
#include <string>

#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The text without the blanks the lenient reading skips wherever they stand.
std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (!IsBlank(c)) out += c;
  return out;
}

// Whether the text starts with a number the lenient reading takes: a sign, then a digit, or a
// point and a digit.
bool HasLeadingNumber(const std::string& t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i < t.size() && IsDigit(t[i])) return true;
  return i + 1 < t.size() && t[i] == '.' && IsDigit(t[i + 1]);
}

std::optional<InputProblem> ValueProblem(double v) {
  if (v == 0) return InputProblem::Zero;
  if (v < 0) return InputProblem::Negative;
  try {
    ToSingle(v);
  } catch (const ArithmeticFault&) {
    return InputProblem::TooLarge;
  }
  return std::nullopt;
}

}  // namespace

std::optional<InputProblem> LenientProblem(std::string_view text) {
  const std::string t = WithoutBlanks(text);
  if (t.empty()) return InputProblem::Empty;
  if (!HasLeadingNumber(t)) return InputProblem::Unreadable;
  return ValueProblem(ReadNumber(t));
}

std::optional<InputProblem> StrictProblem(std::string_view text) {
  if (WithoutBlanks(text).empty()) return InputProblem::Empty;
  try {
    return ValueProblem(ReadStrictNumber(text));
  } catch (const ArithmeticFault& fault) {
    return fault.Kind() == FaultKind::Overflow ? InputProblem::TooLarge : InputProblem::Unreadable;
  }
}

std::optional<InputFault> FindInputFault(const CalculationRequest& request,
                                         const DesignSettings& settings) {
  if (settings.CurrentDrainageChoice() == DrainageChoice::Other) {
    if (auto p = StrictProblem(settings.OtherCoefficientText()))
      return InputFault{FaultyInput::OtherCoefficient, -1, Quantity::TileSize, *p};
  }
  if (settings.CurrentMaterial() == Material::Other) {
    if (auto p = LenientProblem(settings.OtherNText()))
      return InputFault{FaultyInput::OtherN, -1, Quantity::TileSize, *p};
  }
  const InputCombination* combination = FindCombination(request.Combination);
  if (!combination || combination->Kind != request.Kind) return std::nullopt;
  const int first = FirstRowBox(request.Kind);
  if (auto p = LenientProblem(request.InValue[first]))
    return InputFault{FaultyInput::Box, first, combination->First, *p};
  if (combination->HasSecond) {
    const int second = SecondRowBox(request.Kind);
    if (auto p = LenientProblem(request.InValue[second]))
      return InputFault{FaultyInput::Box, second, combination->Second, *p};
  }
  return std::nullopt;
}

}  // namespace tilewise
