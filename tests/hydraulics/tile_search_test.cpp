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

// ---- Designs the secant search from its fixed starts misses ---------------------------------

// With the sediment at a share f of the diameter D, the flow section is the circular segment
// above a chord at f·D: half-angle φ = acos(1 - 2(1 - f)), A = D²/4·(φ - sin φ·cos φ) and
// P = D·(φ + sin φ), so A and R scale as D² and D and the carried discharge as D^(8/3):
//   90 %: A = 0.040875·D², R = 0.032871·D;  80 %: A = 0.111824·D², R = 0.064739·D.
// Above 12 inch plastic's n is 0.02, so Q = (1.486 / 0.02)·A·R^(2/3)·√S = K·D^(8/3) and the
// diameter is D = (Q / K)^(3/8).
struct MissedDesign {
  const char* Name;
  const char* Sediment;
  float Percent;  // slope
  float Cfs;
  float Start;  // x0 of the search; x1 is 10 ft
  float Feet;   // the hand-checked diameter
};
void PrintTo(const MissedDesign& row, std::ostream* os) { *os << row.Name; }

class MissedByTheSecant : public TileSearchTest,
                          public testing::WithParamInterface<MissedDesign> {};

TEST_P(MissedByTheSecant, TheBracketedSearchFindsTheHandCheckedDiameter) {
  const MissedDesign& row = GetParam();
  settings.SedimentPercent = row.Sediment;
  Point(row.Percent, row.Cfs);
  bool secantEnded = false;
  try {
    secantEnded = SecantRoot(row.Start, 10, design).has_value();
  } catch (const ArithmeticFault&) {
  }
  ASSERT_FALSE(secantEnded) << "the secant alone finds this one";

  const float d = SecantMethod(row.Start, 10, design, sink);
  EXPECT_NEAR(d, row.Feet, row.Feet * 2e-5);
  EXPECT_TRUE(state.SolutionFound);
  EXPECT_TRUE(sink.Messages.empty());
  // The smallest single diameter that carries the discharge: the one below it does not.
  EXPECT_GE(FindingDia(d, design), 0.0f);
  EXPECT_LT(FindingDia(std::nextafter(d, 0.0f), design), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MissedByTheSecant,
    testing::Values(
        // 15.42 acre at 3/8 in/day is 0.2429453 cfs; K = 74.3 · 0.040875 · 0.032871^(2/3) ·
        // √0.0005292 = 0.0071692, D = (0.2429453 / 0.0071692)^(3/8) = 3.74770 ft (44.97 inch,
        // the commercial size 45).
        MissedDesign{"NinetyPercentFifteenAcres", "90", 0.05292f, 0.242945313f, 3.5f, 3.747700f},
        // K = 74.3 · 0.040875 · 0.032871^(2/3) · √0.004903 = 0.0218218,
        // D = (0.0394 / 0.0218218)^(3/8) = 1.24804 ft.
        MissedDesign{"NinetyPercentSteepSmallFlow", "90", 0.4903f, 0.0394f, 0.01f, 1.248036f},
        // K = 0.0069686 at 0.05 %: D = (1 / 0.0069686)^(3/8) = 6.43904 ft (77.27 inch).
        MissedDesign{"NinetyPercentOneCfs", "90", 0.05f, 1, 3.5f, 6.439037f},
        // D = (0.01 / 0.0069686)^(3/8) = 1.14504 ft, found from the small start.
        MissedDesign{"NinetyPercentHundredthCfs", "90", 0.05f, 0.01f, 0.01f, 1.145041f},
        // 80 %: K = 74.3 · 0.111824 · 0.064739^(2/3) · √0.0005 = 0.0299539,
        // D = (6.5 / 0.0299539)^(3/8) = 7.51922 ft, missed from both starts.
        MissedDesign{"EightyPercentFromTheLargeStart", "80", 0.05f, 6.5f, 3.5f, 7.519216f},
        MissedDesign{"EightyPercentFromTheSmallStart", "80", 0.05f, 6.5f, 0.01f, 7.519216f}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TileSearchTest, ChartTileSizeGoesOnWithTheBracketedDiameter) {
  // The first row above through the chart: above the 42 inch line, 44.97 inch.
  settings.SedimentPercent = "90";
  DrawLines();
  Point(0.05292f, AreaToQ(15.42f * 43560, 0.375f));
  const float inch = ChartTileSize(state.Discharge, design, sink);
  EXPECT_NEAR(inch, 44.9724f, 1e-3);
  EXPECT_EQ(PruductTile(inch), 45);
  EXPECT_TRUE(state.SolutionFound);
  EXPECT_TRUE(sink.Messages.empty());
}

TEST_F(TileSearchTest, PlasticStepsAreBracketedBandByBand) {
  // No sediment, 0.1 %: Q = (1.486 / n)·(π/4)·D²·(D/4)^(2/3)·√0.001. An 8-inch tile carries
  // 0.33118 cfs with n 0.015 and 0.29222 with n 0.017 just above; a 12-inch tile 0.86156 with
  // n 0.017 and 0.73233 with n 0.02 just above. A discharge inside such a drop fits on both
  // sides of the step: D = 8 inch · (Q / Q8)^(3/8) or 12 inch · (Q / Q12)^(3/8) per band.
  struct Row {
    float Cfs;
    std::vector<float> Inch;
  };
  const Row rows[] = {
      {0.31f, {7.80415f, 8.17917f}},   // both sides of 8 inch
      {0.8f, {11.67099f, 12.40439f}},  // both sides of 12 inch
      {0.5f, {9.78504f}},              // one band only: 0.8154200 ft
      {2000, {}},                      // beyond a 10 ft tile
  };
  for (const Row& row : rows) {
    Point(0.1f, row.Cfs);
    const std::vector<float> roots = BracketedRoots(0.01f, 10, design);
    ASSERT_EQ(roots.size(), row.Inch.size()) << row.Cfs;
    for (std::size_t i = 0; i < roots.size(); ++i) {
      EXPECT_NEAR(roots[i] * 12, row.Inch[i], 2e-4) << row.Cfs;
      EXPECT_GE(FindingDia(roots[i], design), 0.0f) << row.Cfs;
    }
  }
  // Other materials keep one n over the range, so the same 0.8 cfs fits once.
  settings.Mat = Material::ClayConcrete;
  Point(0.1f, 0.8f);
  EXPECT_EQ(BracketedRoots(0.01f, 10, design).size(), 1u);
  // The Tile Size range starts above both steps: one band.
  settings.Mat = Material::Plastic;
  Point(0.1f, 25);
  const std::vector<float> roots = BracketedRoots(3.5f, 10, design);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_NEAR(roots[0] * 12, 45.09664f, 1e-3);
}

TEST_F(TileSearchTest, BracketingThatFaultsFindsNothing) {
  // A tile full of sediment has no flow area; the range's ends fault.
  settings.SedimentPercent = "100";
  Point(0.1f, 1);
  EXPECT_THROW(BracketedRoots(0.01f, 10, design), ArithmeticFault);
}

TEST_F(TileSearchTest, ABandWhoseEndFaultsKeepsTheOtherBandsRoots) {
  // 0.31 cfs at 0.1 % fits on both sides of 8 inch. Up to 1e30 ft the last band's upper end
  // carries about 1e80 cfs, beyond single range: that band faults, the first two still count.
  Point(0.1f, 0.31f);
  EXPECT_THROW(FindingDia(1e30f, design), ArithmeticFault);
  const std::vector<float> roots = BracketedRoots(0.01f, 1e30f, design);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots, BracketedRoots(0.01f, 1, design));  // the same bits as a range that holds
  EXPECT_NEAR(roots[0] * 12, 7.80415f, 2e-4);
  EXPECT_NEAR(roots[1] * 12, 8.17917f, 2e-4);
  // 2000 cfs needs the last band, the one that faults: with no root found the fault is raised.
  Point(0.1f, 2000);
  EXPECT_THROW(BracketedRoots(0.01f, 1e30f, design), ArithmeticFault);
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
