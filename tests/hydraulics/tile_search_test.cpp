// SPDX-License-Identifier: MIT
// The chart forms of Manning's formula, the standard tile for a chart point, the secant search
// beyond 42 inch and the commercial size.
#include "hydraulics/tile_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise {
namespace {

struct Shown {
  std::string Prompt;
  std::string Title;
  MessageIcon Icon;
};

struct RecordingSink : MessageSink {
  std::vector<Shown> Messages;
  void ShowMessage(const std::string& prompt, const std::string& title, MessageIcon icon) override {
    Messages.push_back({prompt, title, icon});
  }
};

const std::string kSecantPrompt =
    "No Tile in range between 42 inch and 120 inch is found.\r\rPlease check your input data.";

class TileSearchTest : public ::testing::Test {
 protected:
  TileSearchTest() { state.Pi = SinglePi(); }

  // What a chart drawing does to the stored line heights.
  void DrawLines() {
    for (std::size_t k = 0; k < kStandardTileCount; ++k) StoreTileLineHeights(k, design);
  }
  void Point(float percent, float cfs) {
    state.Slope = percent / 100;
    state.Discharge = cfs;
    state.SolutionFound = true;
  }

  FixedSettings settings;
  DesignState state;
  Design design{settings, state};
  RecordingSink sink;
};

// The search as it stood before settled estimates were accepted, to show that every search it
// finished ends the same now and to tell which inputs it failed on.
enum class Ending { Converged, PassLimit, Fault };
struct Reference {
  Ending End;
  float Result;  // the converged diameter, or the last estimate
  int Passes;
};

Reference UnsettledSearch(float x0, float x1, const Design& design) {
  float a = x0;
  float b = x1;
  int passes = 0;
  try {
    for (;;) {
      const float fa = FindingDia(a, design);
      const float fb = FindingDia(b, design);
      const float delta = ToSingle(Div(Sub(b, a), Sub(1, Div(fa, fb))));
      a = b;
      b = ToSingle(Sub(b, delta));
      ++passes;
      if (passes > kSecantPassLimit) return {Ending::PassLimit, b, passes};
      if (std::fabs(delta) < kSecantTolerance) return {Ending::Converged, b, passes};
    }
  } catch (const ArithmeticFault&) {
    return {Ending::Fault, b, passes};
  }
}

std::uint32_t StepsApart(float a, float b) {
  std::uint32_t ia = 0;
  std::uint32_t ib = 0;
  std::memcpy(&ia, &a, sizeof ia);
  std::memcpy(&ib, &b, sizeof ib);
  return ia > ib ? ia - ib : ib - ia;
}

TEST_F(TileSearchTest, TileLineYIsTheChartHeightOfManningsDischarge) {
  // A 12 inch plastic tile at 0.1 % carries 0.8615618 cfs.
  EXPECT_NEAR(TileLineY(12, 0.1f, design), std::log10(86.15618), 2e-7);
  EXPECT_NEAR(TileLineY(12, 0.1f, design), 1.9353, 5e-5);
  // The 8 inch line takes the n of 8 inch (0.015) though 8 / 12 · 12 is not exactly 8.
  settings.Mat = Material::Other;
  settings.OtherN = "0.015";
  const double otherAt8 = TileLineY(8, 1, design);
  settings.Mat = Material::Plastic;
  EXPECT_EQ(TileLineY(8, 1, design), otherAt8);
}

TEST_F(TileSearchTest, TileLineXIsTheChartSlopeForADischarge) {
  EXPECT_NEAR(TileLineX(12, 0.8615618f, design), 1.0, 1e-6);
  // Slope and discharge lines agree: the x at the discharge of TileLineY is the slope's x.
  const double y = TileLineY(10, 2, design);
  EXPECT_NEAR(TileLineX(10, static_cast<float>(std::pow(10, y) / 100), design), Log10(200), 1e-6);
}

TEST_F(TileSearchTest, ChartFormsFollowTheSettingsOfTheMoment) {
  const double clean = TileLineY(12, 0.1f, design);
  const double cleanX = TileLineX(12, 0.5f, design);
  settings.SedimentPercent = "50";
  const double silted = TileLineY(12, 0.1f, design);
  EXPECT_LT(silted, clean);
  EXPECT_GT(TileLineX(12, 0.5f, design), cleanX);
  settings.SedimentPercent = "0";
  EXPECT_EQ(TileLineY(12, 0.1f, design), clean);
  settings.Mat = Material::SmoothWall;
  EXPECT_GT(TileLineY(12, 0.1f, design), clean);
  settings.Mat = Material::Other;
  settings.OtherN = "0";
  EXPECT_THROW(TileLineY(12, 0.1f, design), ArithmeticFault);
  settings.SedimentPercent = "100";  // a faulting section is not remembered as good
  EXPECT_THROW(TileLineX(12, 0.5f, design), ArithmeticFault);
  EXPECT_THROW(TileLineX(12, 0.5f, design), ArithmeticFault);
  settings.Mat = Material::Plastic;
  settings.SedimentPercent = "0";
  EXPECT_EQ(TileLineX(12, 0.5f, design), cleanX);
}

TEST_F(TileSearchTest, ChartFormsFault) {
  EXPECT_THROW(TileLineY(0, 0.1f, design), ArithmeticFault);  // 0/0 in the section
  EXPECT_THROW(TileLineY(12, 0, design), ArithmeticFault);    // log of 0
  EXPECT_THROW(TileLineY(12, -1, design), ArithmeticFault);   // root of a negative slope
  EXPECT_THROW(TileLineX(0, 1, design), ArithmeticFault);
  EXPECT_THROW(TileLineX(12, 0, design), ArithmeticFault);
}

TEST_F(TileSearchTest, StoredHeightsOfThePlasticLines) {
  DrawLines();
  // 3 inch from (xL, 0.23) to (3, 1.38); 42 inch above the box at 0.05 % yet stored.
  EXPECT_NEAR(state.TileLineLow[0], 0.2336358f, 1e-6);
  EXPECT_NEAR(state.TileLineHigh[0], 1.3841509f, 1e-6);
  EXPECT_NEAR(state.TileLineLow[13], 3.1650386f, 1e-6);
  EXPECT_NEAR(state.TileLineHigh[13], 4.3155537f, 1e-6);
  for (std::size_t k = 0; k < kStandardTileCount; ++k) {
    // Straight lines on the log-log chart: from 0.05 % to 10 % the discharge grows by √200.
    EXPECT_NEAR(state.TileLineHigh[k] - state.TileLineLow[k], 0.5 * std::log10(200.0), 1e-6) << k;
    if (k > 0) {
      EXPECT_GT(state.TileLineLow[k], state.TileLineLow[k - 1]) << k;
    }
  }
}

TEST_F(TileSearchTest, AFaultLeavesTheRemainingHeights) {
  DrawLines();
  const DesignState before = state;
  settings.SedimentPercent = "50";
  StoreTileLineHeights(0, design);
  settings.Mat = Material::Other;
  settings.OtherN = "0";  // n = 0 divides by zero
  EXPECT_THROW(StoreTileLineHeights(1, design), ArithmeticFault);
  EXPECT_NE(state.TileLineLow[0], before.TileLineLow[0]);
  for (std::size_t k = 1; k < kStandardTileCount; ++k) {
    EXPECT_EQ(state.TileLineLow[k], before.TileLineLow[k]) << k;
    EXPECT_EQ(state.TileLineHigh[k], before.TileLineHigh[k]) << k;
  }
}

TEST(InterpolateTileLine, StraightLineOnTheChart) {
  const float xl = static_cast<float>(Log10(5));
  EXPECT_EQ(InterpolateTileLine(xl, 1, 3, 2, 0.0005f), 1.0f);       // at 0.05 %
  EXPECT_NEAR(InterpolateTileLine(xl, 1, 3, 2, 0.1f), 2.0f, 1e-6);  // at 10 %
  EXPECT_NEAR(InterpolateTileLine(xl, 1, 3, 2, 0.01f), 1 + (2 - xl) / (3 - xl), 1e-6);
  // Beyond the box on either side.
  EXPECT_NEAR(InterpolateTileLine(xl, 1, 3, 2, 1.0f), 1 + (4 - xl) / (3 - xl), 1e-6);
  EXPECT_THROW(InterpolateTileLine(xl, 1, 3, 2, 0), ArithmeticFault);
}

struct ChartCase {
  const char* Name;
  float Percent;
  float Cfs;
  float Inch;
};

class StandardTileForAPoint : public TileSearchTest,
                              public ::testing::WithParamInterface<ChartCase> {};

TEST_P(StandardTileForAPoint, SmallestLineOnOrAbove) {
  const ChartCase& c = GetParam();
  DrawLines();
  Point(c.Percent, c.Cfs);
  EXPECT_EQ(ChartTileSize(c.Cfs, design, sink), c.Inch);
  EXPECT_TRUE(sink.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(All, StandardTileForAPoint,
                         ::testing::Values(ChartCase{"HalfCfsAtOneTenth", 0.1f, 0.5f, 10},
                                           ChartCase{"PointEightCfsAtOneTenth", 0.1f, 0.8f, 12},
                                           ChartCase{"TenAcresAtThreeEighths", 0.1f, 0.1575521f, 8},
                                           ChartCase{"JustAboveTwelveInch", 0.1f, 0.87f, 15},
                                           ChartCase{"TinyDischarge", 0.1f, 0.0001f, 3},
                                           ChartCase{"TwentyCfsAtOneTenth", 0.1f, 20, 42},
                                           ChartCase{"SteepSlope", 10, 0.5f, 4},
                                           ChartCase{"BeyondTheBoxSlope", 20, 20, 18}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TileSearchTest, PointExactlyOnALineTakesThatLine) {
  DrawLines();
  // At 0.05 % the 12 inch line's height is its stored low end; find the discharge whose chart
  // height rounds to exactly that value.
  state.Slope = 0.0005f;
  const float onLine = state.TileLineLow[6];
  float q = static_cast<float>(std::pow(10.0, onLine) / 100);
  for (int step = 0; step < 64 && static_cast<float>(Log10(q * 100.0)) != onLine; ++step) {
    q = std::nextafter(q, static_cast<float>(Log10(q * 100.0)) < onLine ? 1e9f : 0.0f);
  }
  ASSERT_EQ(static_cast<float>(Log10(q * 100.0)), onLine);
  state.Discharge = q;
  EXPECT_EQ(ChartTileSize(q, design, sink), 12);
  EXPECT_EQ(ChartTileSize(std::nextafter(q, 1e9f) * 1.000001f, design, sink), 15);
}

TEST_F(TileSearchTest, ChartPointOfNothingFaults) {
  DrawLines();
  Point(0.1f, 0);
  EXPECT_THROW(ChartTileSize(0, design, sink), ArithmeticFault);
  Point(0, 1);
  EXPECT_THROW(ChartTileSize(1, design, sink), ArithmeticFault);
}

TEST_F(TileSearchTest, BeyondFortyTwoInchTheSearchedDiameterIsReturned) {
  DrawLines();
  Point(0.1f, 25);
  const Reference ref = UnsettledSearch(3.5f, 10, design);
  ASSERT_EQ(ref.End, Ending::Converged);
  const float inch = ChartTileSize(25, design, sink);
  EXPECT_EQ(inch, static_cast<float>(ref.Result * 12.0));
  EXPECT_NEAR(inch, 45.09664f, 1e-4);  // not rounded to a standard size
  EXPECT_TRUE(state.SolutionFound);
  EXPECT_TRUE(sink.Messages.empty());
}

TEST_F(TileSearchTest, SettledSearchAt21CfsGivesATileSize) {
  // 21 cfs at 0.1 %, just above the 42 inch line: the estimate settles at 3.5202031 ft but its
  // last step stays above 1e-7 ft, a search that formerly failed.
  DrawLines();
  Point(0.1f, 21);
  ASSERT_NE(UnsettledSearch(3.5f, 10, design).End, Ending::Converged);
  const float inch = ChartTileSize(21, design, sink);
  EXPECT_NEAR(inch, 42.24244f, 1e-4);
  EXPECT_TRUE(state.SolutionFound);
  EXPECT_TRUE(sink.Messages.empty());
  EXPECT_EQ(PruductTile(inch), 43);
}

TEST_F(TileSearchTest, ConvergedSearchesKeepTheirResultAndSettledOnesFindTheRoot) {
  DrawLines();
  int converged = 0;
  int settled = 0;
  for (const char* sediment : {"0", "30"}) {
    settings.SedimentPercent = sediment;
    for (float q = 21; q < 400; q *= 1.013f) {
      Point(0.1f, q);
      const Reference ref = UnsettledSearch(3.5f, 10, design);
      Point(0.1f, q);
      const float b = SecantMethod(3.5f, 10, design, sink);
      if (ref.End == Ending::Converged) {
        ++converged;
        EXPECT_EQ(b, ref.Result) << q;  // bit for bit
      } else {
        ++settled;
        EXPECT_LE(StepsApart(b, ref.Result), 8u) << q;
        EXPECT_LT(std::fabs(FindingDia(b, design)), q * 1e-5f) << q;
      }
      EXPECT_TRUE(state.SolutionFound) << q;
    }
  }
  EXPECT_TRUE(sink.Messages.empty());
  EXPECT_GT(converged, 20);  // both kinds of ending were met
  EXPECT_GT(settled, 20);
}

TEST_F(TileSearchTest, SearchesFromTheSmallStartConvergeBelowOneFoot) {
  // The two Velocity combinations search from 0.01 ft and 10 ft.
  Point(0.1f, 0.5f);
  EXPECT_NEAR(SecantMethod(0.01f, 10, design, sink), 0.8154200f, 2e-7);
  Point(0.5f, AreaToQ(10 * 43560, 0.375f));  // 10 acres at 3/8 in/day
  EXPECT_NEAR(SecantMethod(0.01f, 10, design, sink), 0.3731304f, 2e-7);
  EXPECT_TRUE(sink.Messages.empty());
}

TEST_F(TileSearchTest, AlternationAtThePassLimitReturnsTheSettledEstimate) {
  // 30 % sediment, 0.3 %: the estimates end up alternating within three single steps.
  settings.SedimentPercent = "30";
  Point(0.3f, 2756.59302f);
  const Reference ref = UnsettledSearch(3.5f, 10, design);
  ASSERT_EQ(ref.End, Ending::PassLimit);
  const float b = SecantMethod(3.5f, 10, design, sink);
  EXPECT_EQ(b, ref.Result);
  EXPECT_NEAR(b, 20.97052f, 1e-4);
  EXPECT_TRUE(state.SolutionFound);
  EXPECT_TRUE(sink.Messages.empty());
}

TEST_F(TileSearchTest, ResidualOfExactlyZeroEndsTheSearch) {
  // With no slope and no discharge every estimate is an exact root: the first one is taken.
  Point(0, 0);
  EXPECT_EQ(SecantMethod(3.5f, 10, design, sink), 10.0f);
  EXPECT_TRUE(sink.Messages.empty());
}

TEST_F(TileSearchTest, UnsettledSearchFailsWithTheMessage) {
  // 1.2668 cfs at 0.3 % from 42 and 120 inch: the estimates are caught bouncing across the jump
  // of plastic roughness at 12 inch and never settle.
  Point(0.3f, 1.26676989f);
  ASSERT_EQ(UnsettledSearch(3.5f, 10, design).End, Ending::PassLimit);
  EXPECT_EQ(SecantMethod(3.5f, 10, design, sink), 0.0f);
  EXPECT_FALSE(state.SolutionFound);
  ASSERT_EQ(sink.Messages.size(), 1u);
  EXPECT_EQ(sink.Messages[0].Prompt, kSecantPrompt);
  EXPECT_EQ(sink.Messages[0].Title, "Secant result");
  EXPECT_EQ(sink.Messages[0].Icon, MessageIcon::Exclamation);
}

TEST_F(TileSearchTest, NoisyHighSedimentSearchStillFails) {
  // 90 % sediment, 1 cfs at 0.05 %: the estimates wander over some fifty single steps near
  // 6.439 ft until the pass limit; that is not taken as settled.
  settings.SedimentPercent = "90";
  DrawLines();
  Point(0.05f, 1);
  EXPECT_EQ(ChartTileSize(1, design, sink), 0.0f);
  EXPECT_FALSE(state.SolutionFound);
  ASSERT_EQ(sink.Messages.size(), 1u);
  EXPECT_EQ(sink.Messages[0].Title, "Secant result");
}

TEST_F(TileSearchTest, EstimateTurningNegativeStillFaults) {
  Point(0.05f, 0.425751418f);
  try {
    SecantMethod(3.5f, 10, design, sink);
    FAIL() << "no fault";
  } catch (const ArithmeticFault& f) {
    EXPECT_EQ(f.Kind(), FaultKind::NegativePower);  // the radius of a negative diameter
  }
  EXPECT_TRUE(sink.Messages.empty());
}

TEST_F(TileSearchTest, ResidualIsCarriedMinusDischarge) {
  Point(0.1f, 0.8615618f);
  EXPECT_NEAR(FindingDia(1, design), 0.0f, 1e-6);
  Point(0.1f, 0);
  EXPECT_NEAR(FindingDia(1, design), 0.8615618f, 1e-6);
  EXPECT_THROW(FindingDia(0, design), ArithmeticFault);
  EXPECT_THROW(FindingDia(-1, design), ArithmeticFault);
}

TEST(PruductTile, CommercialSizes) {
  struct Row {
    float Real;
    float Inch;
  };
  const Row rows[] = {{-5, 3},    {0, 3},   {2, 3},       {3, 3},       {3.01f, 4},    {8, 8},
                      {8.5f, 10}, {12, 12}, {12.01f, 15}, {41.9f, 42},  {42, 42},      {42.2f, 43},
                      {43, 44},   {44, 44}, {45, 46},     {53.79f, 54}, {32766, 32766}};
  for (const Row& r : rows) EXPECT_EQ(PruductTile(r.Real), r.Inch) << r.Real;
}

TEST(PruductTile, BeyondTheWholeNumberRangeOverflows) {
  // 32767 + 0.5 rounds to the even 32768, out of range.
  for (float real : {32767.0f, 32767.5f, 1e6f}) {
    try {
      PruductTile(real);
      ADD_FAILURE() << real;
    } catch (const ArithmeticFault& f) {
      EXPECT_EQ(f.Kind(), FaultKind::WholeOverflow);
    }
  }
}

}  // namespace
}  // namespace tilewise
