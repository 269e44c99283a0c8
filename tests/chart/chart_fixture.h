// SPDX-License-Identifier: MIT
// A chart over a recording surface with the window's start settings, and filters for the
// recorded picture.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "chart/chart.h"
#include "chart/recording_surface.h"
#include "hydraulics/chart_geometry.h"
#include "hydraulics/numbers.h"

namespace tilewise::testing {

// Chart values quoted to two decimals.
inline constexpr double kChartNear = 0.01;

class ChartTest : public ::testing::Test {
 protected:
  ChartTest() { state.Pi = SinglePi(); }

  // The lines of the current picture in one colour and width.
  std::vector<DrawOp> Lines(Color colour, int width) const {
    std::vector<DrawOp> chosen;
    for (const DrawOp& op : surface.PictureOf(OpKind::Line, colour)) {
      if (op.Width == width) chosen.push_back(op);
    }
    return chosen;
  }
  std::vector<DrawOp> TileLines() const { return Lines(colors::Blue, 2); }
  std::vector<DrawOp> VelocityPieces() const { return Lines(colors::DarkRed, 2); }
  // The acreage ticks: short blue lines from the right side outward.
  std::vector<DrawOp> AcreageTicks() const {
    std::vector<DrawOp> ticks;
    for (const DrawOp& op : Lines(colors::Blue, 1)) {
      if (op.X1 == 3 && op.X2 == 3.03) ticks.push_back(op);
    }
    return ticks;
  }
  // The texts printed right of the box: the acreage numbers.
  std::vector<std::string> AcreageNumbers() const {
    std::vector<std::string> texts;
    for (const DrawOp& op : surface.PictureOf(OpKind::Print)) {
      if (op.UserScale && op.X1 == 3.04) texts.push_back(op.Text);
    }
    return texts;
  }

  FixedSettings settings;
  DesignState state;
  RecordingSurface surface;
  DesignChart chart{surface, settings, state};
};

}  // namespace tilewise::testing
