// SPDX-License-Identifier: MIT
// The chart as the Calculate command's host: one worked calculation end to end.
#include <gtest/gtest.h>

#include <vector>

#include "calculation/calculation.h"
#include "chart_fixture.h"

namespace tilewise::testing {
namespace {

struct Sink : MessageSink {
  void ShowMessage(const std::string& prompt, const std::string&, MessageIcon) override {
    Prompts.push_back(prompt);
  }
  std::vector<std::string> Prompts;
};

using ChartHostTest = ChartTest;

TEST_F(ChartHostTest, TwelveInchAtATenthPercentDrainsFiftyFourAcres) {
  Sink sink;
  ChartHost host(chart, sink);
  CalculationRequest request;
  request.Kind = ResultKind::DrainageArea;
  request.Combination = 0;
  request.InValue[0] = "12";
  request.InValue[1] = "0.1";

  const auto result = Calculate(request, settings, state, host);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, "54.7");
  EXPECT_TRUE(sink.Prompts.empty());

  // The chart was redrawn first, then the tile line and the slope line were marked in red.
  EXPECT_EQ(surface.Ops().front().Kind, OpKind::Cls);
  const std::vector<DrawOp> marks = surface.PictureOf(OpKind::Line, colors::Red);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].Width, 2);
  EXPECT_NEAR(marks[0].Y1, 1.9353 + 0.5 * (ChartLeftX() - 1), kChartNear);  // the 12-inch line
  EXPECT_EQ(marks[1].Width, 1);
  EXPECT_NEAR(marks[1].X1, 1, 1e-6);  // log10(10): 0.1 %
  EXPECT_EQ(marks[1].X1, marks[1].X2);
  EXPECT_EQ(marks[1].Y1, 0);
  EXPECT_EQ(marks[1].Y2, 3);
  EXPECT_EQ(surface.ForeColor(), colors::Black);
}

}  // namespace
}  // namespace tilewise::testing
