// SPDX-License-Identifier: MIT
// The checked arithmetic helpers: every bad step raises the one fault type with its kind, and
// every good step gives the plain result.
#include "hydraulics/fault.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

namespace tilewise {
namespace {

struct FaultCase {
  const char* Name;
  std::function<double()> Step;
  FaultKind Kind;
};

class CheckedStepFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CheckedStepFaults, RaisesItsKind) {
  const FaultCase& c = GetParam();
  try {
    c.Step();
    FAIL() << "no fault";
  } catch (const ArithmeticFault& f) {
    EXPECT_EQ(f.Kind(), c.Kind);
    EXPECT_STRNE(f.what(), "");
  }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    All, CheckedStepFaults,
    ::testing::Values(
        FaultCase{"ZeroOverZero", [] { return Div(0, 0); }, FaultKind::InvalidOperation},
        FaultCase{"OneOverZero", [] { return Div(1, 0); }, FaultKind::DivisionByZero},
        FaultCase{"MinusOneOverNegativeZero", [] { return Div(-1, -0.0); },
                  FaultKind::DivisionByZero},
        FaultCase{"QuotientBeyondDouble", [] { return Div(1e308, 1e-308); }, FaultKind::Overflow},
        FaultCase{"ProductBeyondDouble", [] { return Mul(1e308, 10); }, FaultKind::Overflow},
        FaultCase{"SumBeyondDouble", [] { return Add(DBL_MAX, DBL_MAX); }, FaultKind::Overflow},
        FaultCase{"DifferenceBeyondDouble", [] { return Sub(-DBL_MAX, DBL_MAX); },
                  FaultKind::Overflow},
        FaultCase{"InfinityTimesZero", [] { return Mul(kInf, 0); }, FaultKind::InvalidOperation},
        FaultCase{"NotANumberPassedOn", [] { return Finite(kNaN); }, FaultKind::InvalidOperation},
        FaultCase{"InfinityPassedOn", [] { return Finite(-kInf); }, FaultKind::Overflow},
        FaultCase{"RootOfMinusOne", [] { return Sqrt(-1); }, FaultKind::NegativeRoot},
        FaultCase{"MinusEightToOneThird", [] { return Pow(-8, 1.0 / 3.0); },
                  FaultKind::NegativePower},
        FaultCase{"NegativeRadiusToTwoThirds", [] { return Pow(-0.25, 2.0 / 3.0); },
                  FaultKind::NegativePower},
        FaultCase{"NegativeSlopeToOneHalf", [] { return Pow(-0.001, 0.5); },
                  FaultKind::NegativePower},
        FaultCase{"ZeroToMinusOne", [] { return Pow(0, -1); }, FaultKind::DivisionByZero},
        FaultCase{"PowerBeyondDouble", [] { return Pow(10, 400); }, FaultKind::Overflow},
        FaultCase{"LogOfZero", [] { return Ln(0); }, FaultKind::LogOfNonPositive},
        FaultCase{"LogOfMinusOne", [] { return Ln(-1); }, FaultKind::LogOfNonPositive},
        FaultCase{"SineOfInfinity", [] { return Sin(kInf); }, FaultKind::Overflow},
        FaultCase{"SingleOf1e39", [] { return ToSingle(1e39); }, FaultKind::Overflow},
        FaultCase{"SingleJustRoundingToInfinity", [] { return ToSingle(0x1.ffffffp127); },
                  FaultKind::Overflow},
        FaultCase{"SingleOfMinus1e39", [] { return ToSingle(-1e39); }, FaultKind::Overflow},
        FaultCase{"WholeOf32767Point5", [] { return double(ToWhole(32767.5)); },
                  FaultKind::WholeOverflow},
        FaultCase{"WholeOfMinus32769", [] { return double(ToWhole(-32769)); },
                  FaultKind::WholeOverflow},
        FaultCase{"WholeOfNotANumber", [] { return double(ToWhole(kNaN)); },
                  FaultKind::InvalidOperation}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CheckedSteps, GoodStepsGiveThePlainResult) {
  EXPECT_EQ(Div(1, 4), 0.25);
  EXPECT_EQ(Mul(1.5, 2), 3);
  EXPECT_EQ(Add(0.5, 0.25), 0.75);
  EXPECT_EQ(Sub(1, 0.25), 0.75);
  EXPECT_EQ(Sqrt(0), 0);
  EXPECT_EQ(Sqrt(2.25), 1.5);
  EXPECT_EQ(Pow(-2, 2), 4);  // a whole exponent takes a negative base
  EXPECT_EQ(Pow(0, 2.0 / 3.0), 0);
  EXPECT_EQ(Pow(10, -7), 1e-7);
  EXPECT_EQ(Ln(1), 0);
  EXPECT_EQ(Atan(0), 0);
  EXPECT_EQ(Sin(0), 0);
}

TEST(CheckedSteps, SingleRoundingKeepsTheLargestSingle) {
  EXPECT_EQ(ToSingle(FLT_MAX), FLT_MAX);
  // Just below half a spacing beyond FLT_MAX the value still rounds down to it.
  EXPECT_EQ(ToSingle(0x1.fffffefffffffp127), FLT_MAX);
  EXPECT_EQ(ToSingle(0.1), 0.1f);
  EXPECT_EQ(ToSingle(1e-50), 0.0f);  // below the single range is 0, not a fault
}

TEST(CheckedSteps, WholeNumbersRoundHalvesToEven) {
  struct Row {
    double V;
    int Whole;
  };
  const Row rows[] = {{12.5, 12}, {13.5, 14},  {45.5, 46},       {46.5, 46},        {-2.5, -2},
                      {-3.5, -4}, {54.29, 54}, {32767.4, 32767}, {-32768.5, -32768}};
  for (const Row& r : rows) EXPECT_EQ(ToWhole(r.V), r.Whole) << r.V;
}

TEST(CheckedSteps, OneFaultTypeCarriesItsReason) {
  try {
    RaiseFault(FaultKind::ConversionFailed, "not a number");
    FAIL();
  } catch (const std::runtime_error& e) {
    const auto* fault = dynamic_cast<const ArithmeticFault*>(&e);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->Kind(), FaultKind::ConversionFailed);
    EXPECT_STREQ(e.what(), "not a number");
  }
}

}  // namespace
}  // namespace tilewise
