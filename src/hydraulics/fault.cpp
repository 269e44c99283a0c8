// SPDX-License-Identifier: MIT
#include "hydraulics/fault.h"

#include <cmath>
#include <limits>

namespace tilewise {

ArithmeticFault::ArithmeticFault(FaultKind kind, const std::string& what)
    : std::runtime_error(what), kind_(kind) {}

void RaiseFault(FaultKind kind, const char* what) { throw ArithmeticFault(kind, what); }

namespace detail {

void RaiseNotFinite(double v) {
  if (std::isnan(v)) RaiseFault(FaultKind::InvalidOperation, "invalid operation");
  RaiseFault(FaultKind::Overflow, "overflow");
}

void RaiseDivisionFault(double a) {
  if (a == 0 || std::isnan(a)) RaiseFault(FaultKind::InvalidOperation, "0 / 0");
  RaiseFault(FaultKind::DivisionByZero, "division by zero");
}

void RaiseNegativeRoot() {
  RaiseFault(FaultKind::NegativeRoot, "square root of a negative number");
}

void RaiseSingleOverflow() { RaiseFault(FaultKind::Overflow, "beyond single range"); }

void RaiseLogOfNonPositive() {
  RaiseFault(FaultKind::LogOfNonPositive, "logarithm of a number not above 0");
}

void CheckPowerOfNonPositive(double base, double exponent) {
  if (base < 0 && std::trunc(exponent) != exponent) {
    RaiseFault(FaultKind::NegativePower, "negative number to a fractional power");
  }
  if (base == 0 && exponent < 0) RaiseFault(FaultKind::DivisionByZero, "zero to a negative power");
}

}  // namespace detail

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
