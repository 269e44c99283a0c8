// SPDX-License-Identifier: MIT
// Arithmetic faults and the small checked helpers that raise them.
//
// Every arithmetic step of the hydraulics, the calculation and the chart goes through these
// helpers, so no infinite or not-a-number value is ever stored, drawn or shown: the step raises
// ArithmeticFault instead, and the work is abandoned up to the nearest handler (the Calculate
// command, the sediment inch entry, the rotated-text printing).
#pragma once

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

// Returns v, or raises Overflow / InvalidOperation when v is infinite or not a number.
double Finite(double v);
// a / b; 0/0 is InvalidOperation, x/0 DivisionByZero, an infinite quotient Overflow.
double Div(double a, double b);
// a * b and a + b, a - b, checked for a finite result.
double Mul(double a, double b);
double Add(double a, double b);
double Sub(double a, double b);
// √v; v < 0 is NegativeRoot.
double Sqrt(double v);
// base ^ exponent with the general power function; a negative base with a fractional exponent
// is NegativePower; 0 ^ negative is DivisionByZero.
double Pow(double base, double exponent);
// Natural logarithm; v <= 0 is LogOfNonPositive.
double Ln(double v);
// Checked sine and arc tangent (finite arguments give finite results; the check is for
// infinite or not-a-number arguments).
double Sin(double v);
double Atan(double v);
// Rounds to single precision; a value beyond the single range is Overflow.
float ToSingle(double v);
// The whole-number conversion: nearest whole number, halves to the even neighbour
// (12.5 -> 12, 13.5 -> 14); outside -32768..32767 is WholeOverflow.
std::int16_t ToWhole(double v);

}  // namespace tilewise
