// SPDX-License-Identifier: MIT
#include "hydraulics/fault.h"

#include <cmath>
#include <limits>

namespace tilewise {

namespace {

// The smallest double that no longer rounds to the largest single: FLT_MAX plus half its spacing
// (the tie goes up, FLT_MAX having an odd significand).
constexpr double kSingleOverflow = 0x1.ffffffp127;

}  // namespace

ArithmeticFault::ArithmeticFault(FaultKind kind, const std::string& what)
    : std::runtime_error(what), kind_(kind) {}

void RaiseFault(FaultKind kind, const char* what) { throw ArithmeticFault(kind, what); }

double Finite(double v) {
  if (std::isnan(v)) RaiseFault(FaultKind::InvalidOperation, "invalid operation");
  if (std::isinf(v)) RaiseFault(FaultKind::Overflow, "overflow");
  return v;
}

double Div(double a, double b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) RaiseFault(FaultKind::InvalidOperation, "0 / 0");
    RaiseFault(FaultKind::DivisionByZero, "division by zero");
  }
  return Finite(a / b);
}

double Mul(double a, double b) { return Finite(a * b); }
double Add(double a, double b) { return Finite(a + b); }
double Sub(double a, double b) { return Finite(a - b); }

double Sqrt(double v) {
  if (v < 0) RaiseFault(FaultKind::NegativeRoot, "square root of a negative number");
  return Finite(std::sqrt(Finite(v)));
}

double Pow(double base, double exponent) {
  Finite(base);
  Finite(exponent);
  if (base < 0 && std::trunc(exponent) != exponent) {
    RaiseFault(FaultKind::NegativePower, "negative number to a fractional power");
  }
  if (base == 0 && exponent < 0) RaiseFault(FaultKind::DivisionByZero, "zero to a negative power");
  return Finite(std::pow(base, exponent));
}

double Ln(double v) {
  Finite(v);
  if (v <= 0) RaiseFault(FaultKind::LogOfNonPositive, "logarithm of a number not above 0");
  return Finite(std::log(v));
}

double Sin(double v) { return Finite(std::sin(Finite(v))); }
double Atan(double v) { return Finite(std::atan(Finite(v))); }

float ToSingle(double v) {
  Finite(v);
  if (std::fabs(v) >= kSingleOverflow) RaiseFault(FaultKind::Overflow, "beyond single range");
  return static_cast<float>(v);
}

std::int16_t ToWhole(double v) {
  Finite(v);
  // nearbyint rounds in the current mode, which is always to nearest with halves to even here.
  const double r = std::nearbyint(v);
  if (r < std::numeric_limits<std::int16_t>::min() ||
      r > std::numeric_limits<std::int16_t>::max()) {
    RaiseFault(FaultKind::WholeOverflow, "whole number out of range");
  }
  return static_cast<std::int16_t>(r);
}

}  // namespace tilewise
