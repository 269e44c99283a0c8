// SPDX-License-Identifier: MIT
#include "hydraulics/hydraulics.h"

#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise {

namespace {

// 2·atan(1), the quarter turn that the arc tangent form of the arc cosine adds.
double QuarterTurn() {
  static const double quarter = Mul(2, Atan(1));
  return quarter;
}

// The area and perimeter formulas with sin θ given, so that a section takes the sine once.
float AreaOf(float a, float b, float theta, double sine, float pi) {
  // The chord part of the sediment triangle plus the sector above the sediment.
  const double chord = Mul(Mul(Div(Sub(a, Mul(2, b)), 4), a), sine);
  const double sector = Div(Mul(Mul(Sub(pi, theta), a), a), 4);
  return ToSingle(Add(chord, sector));
}

double PerimeterOf(float a, float theta, double sine, float pi) {
  // The arc above the sediment plus the sediment surface.
  return Add(Mul(Sub(pi, theta), a), Mul(a, sine));
}

// Steps 1 to 4, with the sine of the angle for step 5.
Section SedimentAndArea(float d, double percent, float pi, double* sine) {
  Section s;
  s.S = ToSingle(Div(Mul(percent, d), 100));
  // k is the cosine of the half-angle: the sediment surface lies k · d/2 below the centre.
  const float k = ToSingle(Div(Sub(d, Mul(2, s.S)), d));
  s.Theta = ToSingle(Arccos(k));
  *sine = Sin(s.Theta);
  s.A = AreaOf(d, s.S, s.Theta, *sine, pi);
  return s;
}

}  // namespace

double Arccos(double x) {
  if (x == 1) return 0;
  // The arc cosine from the arc tangent: x = -1 divides by zero, |x| > 1 takes the root of a
  // negative number, and both are reported as faults by the checked steps.
  const double root = Sqrt(Sub(1, Mul(x, x)));
  return Add(Atan(Div(-x, root)), QuarterTurn());
}

float PipeArea(float a, float b, float theta, float pi) {
  return AreaOf(a, b, theta, Sin(theta), pi);
}

double WP(float a, float /*b*/, float theta, float pi) {
  return PerimeterOf(a, theta, Sin(theta), pi);
}

Section SiltedArea(float d, const Design& design) {
  double sine = 0;
  const double percent = ReadNumber(design.Settings.SedimentPercentText());
  return SedimentAndArea(d, percent, design.State.Pi, &sine);
}

Section SiltedSection(float d, double percent, float pi) {
  double sine = 0;
  Section s = SedimentAndArea(d, percent, pi, &sine);
  s.P = PerimeterOf(d, s.Theta, sine, pi);
  s.R = ToSingle(Div(s.A, s.P));
  return s;
}

Section SiltedSection(float d, const Design& design) {
  return SiltedSection(d, ReadNumber(design.Settings.SedimentPercentText()), design.State.Pi);
}

double ManningDischargeTimesN(const Section& s, float slope) {
  return Mul(Pow(slope, 0.5), Mul(Pow(s.R, kTwoThirds), Mul(s.A, kManning)));
}

double ManningVelocity(const Section& s, float n, float slope) {
  return Mul(Pow(slope, 0.5), Mul(Pow(s.R, kTwoThirds), Div(kManning, n)));
}

float VToSlope(float vv, float nn, float rr) {
  const double t = Div(Mul(vv, nn), Mul(Pow(rr, kTwoThirds), kManning));
  return ToSingle(Mul(t, t));
}

double DrainageFactor() {
  static const double factor = Mul(Pow(10, -7), 9.64506173);
  return factor;
}

float QToArea(float qq, float drainCoef) {
  return ToSingle(Div(qq, Mul(DrainageFactor(), drainCoef)));
}

float AreaToQ(float aa, float drainCoef) {
  return ToSingle(Mul(Mul(DrainageFactor(), aa), drainCoef));
}

float Roughness(float a, const DesignSettings& settings) {
  switch (settings.CurrentMaterial()) {
    case Material::Plastic:
      if (a <= kPlasticSmoothUpTo) return 0.015f;
      if (a <= kPlasticMiddleUpTo) return 0.017f;
      return 0.02f;
    case Material::ClayConcrete:
      return 0.013f;
    case Material::SmoothWall:
      return 0.011f;
    case Material::Other:
      break;
  }
  return ToSingle(ReadNumber(settings.OtherNText()));
}

float DrainageCoeff(const DesignSettings& settings) {
  switch (settings.CurrentDrainageChoice()) {
    case DrainageChoice::ThreeEighths:
      return 0.375f;
    case DrainageChoice::OneHalf:
      return 0.5f;
    case DrainageChoice::ThreeQuarters:
      return 0.75f;
    case DrainageChoice::One:
      return 1.0f;
    case DrainageChoice::Other:
      return ReadStrictNumber(settings.OtherCoefficientText());
    case DrainageChoice::None:
      break;
  }
  return 0;
}

}  // namespace tilewise
