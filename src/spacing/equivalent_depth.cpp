// SPDX-License-Identifier: MIT
#include "spacing/equivalent_depth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tilewise::spacing {

namespace {

constexpr double kRelative = 1e-12;
// Below this x the odd-n series needs hundreds of terms or more (its tail falls only as 1/n^2
// once 2nx is small); the theta form needs one or two.
constexpr double kThetaBelow = 0.5;

}  // namespace

double SeriesFDirect(double x) {
  // e^(-2nx) for odd n by recurrence: one multiplication a term instead of an exponential.
  // 1 - e^(-2nx) loses digits while 2nx is small, so there it comes from expm1.
  const double step = std::exp(-4 * x);
  double e = std::exp(-2 * x);
  double sum = 0;
  for (long n = 1;; n += 2) {
    const double nx2 = 2 * static_cast<double>(n) * x;
    const double oneMinus = nx2 < 1 ? -std::expm1(-nx2) : 1 - e;
    const double term = 4 * e / (static_cast<double>(n) * oneMinus);
    sum += term;
    if (term <= kRelative * sum || e == 0) break;
    e *= step;
  }
  return sum;
}

double SeriesFTheta(double x) {
  // F(x) = -2 ln theta4(e^(-2x)) (Gauss: the product of (1 - q^m)/(1 + q^m) over m), and
  // theta4 turns into theta2 of q' = e^(-pi^2 / (2x)) by Jacobi's imaginary transformation.
  const double pi = std::numbers::pi;
  const double a = pi * pi / (2 * x);
  double tail = 0;
  for (long n = 1;; ++n) {
    const double term = std::exp(-static_cast<double>(n * (n + 1)) * a);
    tail += term;
    if (term <= kRelative * (1 + tail)) break;
  }
  return pi * pi / (4 * x) + std::log(x / (2 * pi)) - 2 * std::log1p(tail);
}

double SeriesF(double x) { return x < kThetaBelow ? SeriesFTheta(x) : SeriesFDirect(x); }

double EquivalentDepth(double L, double D, double r) {
  if (D <= 0) return 0;
  const double pi = std::numbers::pi;
  const double resistance = std::log(L / (pi * r)) + SeriesF(2 * pi * D / L);
  if (!(resistance > 0)) return D;
  return std::min(D, pi * L / 8 / resistance);
}

}  // namespace tilewise::spacing
