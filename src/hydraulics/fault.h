// SPDX-License-Identifier: MIT
// Arithmetic faults and the small checked helpers that raise them.
//
// Every arithmetic step of the hydraulics, the calculation and the chart goes through these
// helpers, so no infinite or not-a-number value is ever stored, drawn or shown: the step raises
// ArithmeticFault instead, and the work is abandoned up to the nearest handler (the Calculate
// command, the sediment inch entry, the rotated-text printing).
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tilewise {

enum class FaultKind {
  DivisionByZero,    // x / 0 with x != 0
  Overflow,          // a finite operation whose result is not finite, or beyond single range
  InvalidOperation,  // 0 / 0, and any operation giving not-a-number
  NegativeRoot,      // square root of a negative number
  LogOfNonPositive,  // logarithm of zero or of a negative number
  NegativePower,     // a negative number raised to a fractional power
  ConversionFailed,  // a strict reading of a text that is not a number
  WholeOverflow,     // a whole-number conversion outside -32768..32767
};

// The one exception type of every arithmetic fault; what() is a short reason.
class ArithmeticFault : public std::runtime_error {
 public:
  ArithmeticFault(FaultKind kind, const std::string& what);
  FaultKind Kind() const noexcept { return kind_; }

 private:
  FaultKind kind_;
};

[[noreturn]] void RaiseFault(FaultKind kind, const char* what);

namespace detail {
// The reports of the checked steps, out of line so that the steps themselves stay small.
[[noreturn]] void RaiseNotFinite(double v);
[[noreturn]] void RaiseDivisionFault(double a);
[[noreturn]] void RaiseNegativeRoot();
[[noreturn]] void RaiseSingleOverflow();
[[noreturn]] void RaiseLogOfNonPositive();
// Raises the fault of base ^ exponent for a base of 0 or less, if it has one.
void CheckPowerOfNonPositive(double base, double exponent);
// The smallest double that no longer rounds to the largest single: FLT_MAX plus half its
// spacing (the tie goes up, FLT_MAX having an odd significand).
inline constexpr double kSingleOverflow = 0x1.ffffffp127;
}  // namespace detail

// Returns v, or raises Overflow / InvalidOperation when v is infinite or not a number.
inline double Finite(double v) {
  if (!std::isfinite(v)) [[unlikely]]
    detail::RaiseNotFinite(v);
  return v;
}
// a / b; 0/0 is InvalidOperation, x/0 DivisionByZero, an infinite quotient Overflow.
inline double Div(double a, double b) {
  if (b == 0) [[unlikely]]
    detail::RaiseDivisionFault(a);
  return Finite(a / b);
}
// a * b and a + b, a - b, checked for a finite result.
inline double Mul(double a, double b) { return Finite(a * b); }
inline double Add(double a, double b) { return Finite(a + b); }
inline double Sub(double a, double b) { return Finite(a - b); }
// √v; v < 0 is NegativeRoot.
inline double Sqrt(double v) {
  if (v < 0) [[unlikely]]
    detail::RaiseNegativeRoot();
  return Finite(std::sqrt(Finite(v)));
}
// base ^ exponent with the general power function; a negative base with a fractional exponent
// is NegativePower; 0 ^ negative is DivisionByZero.
inline double Pow(double base, double exponent) {
  Finite(base);
  Finite(exponent);
  if (base <= 0) [[unlikely]]
    detail::CheckPowerOfNonPositive(base, exponent);
  return Finite(std::pow(base, exponent));
}
// Natural logarithm; v <= 0 is LogOfNonPositive.
inline double Ln(double v) {
  Finite(v);
  if (v <= 0) [[unlikely]]
    detail::RaiseLogOfNonPositive();
  return Finite(std::log(v));
}
// Checked sine and arc tangent (finite arguments give finite results; the check is for
// infinite or not-a-number arguments).
inline double Sin(double v) { return Finite(std::sin(Finite(v))); }
inline double Atan(double v) { return Finite(std::atan(Finite(v))); }
// Rounds to single precision; a value beyond the single range is Overflow.
inline float ToSingle(double v) {
  Finite(v);
  if (v >= detail::kSingleOverflow || v <= -detail::kSingleOverflow) [[unlikely]]
    detail::RaiseSingleOverflow();
  return static_cast<float>(v);
}
// The whole-number conversion: nearest whole number, halves to the even neighbour
// (12.5 -> 12, 13.5 -> 14); outside -32768..32767 is WholeOverflow.
std::int16_t ToWhole(double v);

}  // namespace tilewise
