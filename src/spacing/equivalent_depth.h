// SPDX-License-Identifier: MIT
// The equivalent depth of Hooghoudt's equation: the thickness of a layer below the drains through
// which the flow would be purely horizontal and meet the same resistance as the real flow, which
// converges radially on the drains. Any one length unit throughout.
//
//   d = (pi L / 8) / (ln(L / (pi r)) + F(x)),  x = 2 pi D / L,
//   F(x) = sum over odd n of 4 e^(-2nx) / (n (1 - e^(-2nx)))
//
// for drains of effective radius r at spacing L, a depth D below them to the impermeable layer.
// A drain of 0.1 m radius at 20 m spacing, 2 m above the barrier: x = 0.628, F = 1.62,
// d = 1.36 m.
#pragma once

namespace tilewise::spacing {

// F(x) for x > 0, summed until a term is below 1e-12 of the sum. Where the odd-n series would
// need more than a few hundred terms (x below 0.05), the same function is summed through its
// theta-function form, whose terms fall as e^(-pi^2 n(n+1) / (2x)); both agree to 1e-12.
double SeriesF(double x);
// The odd-n series itself, whatever its length (for tests that compare the two forms).
double SeriesFDirect(double x);
// The theta-function form: pi^2/(4x) + ln(x/(2 pi)) - 2 ln(1 + sum over n >= 1 of
// e^(-n(n+1) pi^2 / (2x))).
double SeriesFTheta(double x);

// The equivalent depth for spacing L > 0, depth D >= 0 from the drains to the impermeable layer
// and effective drain radius r > 0, never above D; 0 for drains on the impermeable layer (D = 0).
// Where the radial resistance term ln(L / (pi r)) + F(x) is not positive (drains closer than
// about pi r), the flow meets no more resistance than the layer itself: d = D.
double EquivalentDepth(double L, double D, double r);

}  // namespace tilewise::spacing
