// SPDX-License-Identifier: MIT
#include "spacing/hooghoudt.h"

#include <cmath>
#include <utility>

#include "spacing/equivalent_depth.h"

namespace tilewise::spacing {

double ProfileEquivalentDepth(const Profile& p, double L) {
  if (p.GivenEquivalentDepth) return *p.GivenEquivalentDepth;
  return EquivalentDepth(L, p.BarrierGap, p.Radius);
}

double RateForSpacingAtHead(const Profile& p, double L, double head) {
  const double d = ProfileEquivalentDepth(p, L);
  return (8 * p.KBelow * d * head + 4 * p.KAbove * head * head) / (L * L);
}

double RateForSpacing(const Profile& p, double L) { return RateForSpacingAtHead(p, L, p.Head); }

SpacingSolution SpacingForRate(const Profile& p, double q) {
  const double below = 8 * p.KBelow * p.Head;  // times d
  const double above = 4 * p.KAbove * p.Head * p.Head;
  SpacingSolution s;
  if (p.GivenEquivalentDepth) {
    s.EquivalentDepth = *p.GivenEquivalentDepth;
    s.Spacing = std::sqrt((below * s.EquivalentDepth + above) / q);
    return s;
  }
  const double lo0 = std::sqrt(above / q);
  const double hi0 = std::sqrt((below * p.BarrierGap + above) / q);
  if (!(hi0 > lo0)) {  // D = 0: the drains lie on the impermeable layer and d = 0
    s.Spacing = lo0;
    return s;
  }
  // Searched in u = ln L, where the bracket spans at most a few hundred units however many
  // decades lie between its ends, for the root of g(u) = 1 - (below d(L) + above) / (q L^2):
  // g(lo0) = -below d / above <= 0, g(hi0) = below (D - d) / (below D + above) >= 0, and g rises
  // through its one root (d grows more slowly than L).
  const auto g = [&](double u) {
    ++s.Evaluations;
    const double L = std::exp(u);
    return 1 - (below * EquivalentDepth(L, p.BarrierGap, p.Radius) + above) / (q * L * L);
  };
  // Ka so small that 4 Ka h^2 leaves the doubles: start the search far below the top instead.
  const double lo = lo0 > 0 && std::isfinite(std::log(lo0)) ? lo0 : hi0 * 1e-150;
  double a = std::log(lo), b = std::log(hi0);
  double fa = g(a), fb = g(b);
  if (fa >= 0) b = a, fb = 0;
  double c = a, fc = fa, d = b - a, e = d;
  for (int i = 0; i < 200 && fb != 0; ++i) {
    if ((fb > 0) == (fc > 0)) {
      c = a, fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b, b = c, c = a;
      fa = fb, fb = fc, fc = fa;
    }
    const double tol = 2e-14 * std::fmax(1.0, std::fabs(b));
    const double m = 0.5 * (c - b);
    if (std::fabs(m) <= tol) break;
    if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
      // Inverse quadratic interpolation, or the secant when two points coincide.
      const double sr = fb / fa;
      double pp, qq;
      if (a == c) {
        pp = 2 * m * sr;
        qq = 1 - sr;
      } else {
        const double qa = fa / fc, rb = fb / fc;
        pp = sr * (2 * m * qa * (qa - rb) - (b - a) * (rb - 1));
        qq = (qa - 1) * (rb - 1) * (sr - 1);
      }
      if (pp > 0)
        qq = -qq;
      else
        pp = -pp;
      if (2 * pp < std::fmin(3 * m * qq - std::fabs(tol * qq), std::fabs(e * qq))) {
        e = d;
        d = pp / qq;
      } else {
        d = m, e = m;
      }
    } else {
      d = m, e = m;
    }
    a = b, fa = fb;
    b += std::fabs(d) > tol ? d : (m > 0 ? tol : -tol);
    fb = g(b);
  }
  b = std::exp(b);
  s.Spacing = b;
  s.EquivalentDepth = EquivalentDepth(b, p.BarrierGap, p.Radius);
  return s;
}

}  // namespace tilewise::spacing
