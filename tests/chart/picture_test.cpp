// SPDX-License-Identifier: MIT
// The chart as data: a picture recorded while a calculation draws, drawn again later on another
// surface, gives the very same drawing and labels.
#include "chart/picture.h"

#include <gtest/gtest.h>

#include <map>

#include "chart/chart.h"
#include "chart/recording_surface.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise {
namespace {

// Messages are counted and not dropped, so a test can show that the calculation had nothing to
// report.
struct NoMessages final : MessageSink {
  void ShowMessage(const std::string&, const std::string&, MessageIcon) override { ++Shown; }
  int Shown = 0;
};

// One calculation together with the marks it must record, in drawing order. Boxes names only the
// input boxes that are filled; the others stay as the request creates them. The defaulted fields
// match a plain plastic tile at 3/8 in/day.
struct PictureRow {
  const char* Name;
  ResultKind Kind;
  int Combination;
  std::map<int, std::string> Boxes;  // input box -> text
  Material Mat = Material::Plastic;
  DrainageChoice Choice = DrainageChoice::ThreeEighths;
  const char* Sediment = "0";
  std::vector<MarkKind> Marks;
};
// GoogleTest finds this by the type's namespace and prints the row's name; otherwise it would show
// the parameter as raw bytes.
void PrintTo(const PictureRow& row, std::ostream* os) { *os << row.Name; }

// Labels are kept apart from the drawing operations, so comparing two pictures says nothing about
// them and they need a check of their own.
void ExpectSameLabels(const RecordingSurface& a, const RecordingSurface& b) {
  for (int i = 0; i < static_cast<int>(kStandardTileCount); ++i)
    EXPECT_EQ(a.Label(LabelGroup::Dia, i), b.Label(LabelGroup::Dia, i)) << "tile label " << i;
  for (int j = 0; j < 3; ++j)
    EXPECT_EQ(a.Label(LabelGroup::Velocity, j), b.Label(LabelGroup::Velocity, j)) << j;
}

class PictureReplay : public testing::TestWithParam<PictureRow> {};

// Calculate talks to the recorder, which passes each request on to the chart's host and notes it
// at the same time. One run therefore gives both the drawing on the original surface and the
// picture, and the picture is then drawn on a second surface and compared.
TEST_P(PictureReplay, DrawsWhatTheCalculationDrew) {
  const PictureRow& row = GetParam();
  FixedSettings settings;
  settings.Mat = row.Mat;
  settings.Choice = row.Choice;
  settings.SedimentPercent = row.Sediment;
  DesignState state;
  state.Pi = SinglePi();
  RecordingSurface original;
  DesignChart chart(original, settings, state);
  NoMessages sink;
  ChartHost chartHost(chart, sink);
  PictureRecorder recorder(chartHost, settings, state);
  CalculationRequest request;
  request.Kind = row.Kind;
  request.Combination = row.Combination;
  for (const auto& [box, text] : row.Boxes) request.InValue[static_cast<std::size_t>(box)] = text;
  // The replay is worth comparing only after a complete calculation, so a missing result or a
  // message ends the test here.
  ASSERT_TRUE(Calculate(request, settings, state, recorder).has_value());
  ASSERT_EQ(sink.Shown, 0);

  const ChartPicture& picture = recorder.Picture();
  std::vector<MarkKind> kinds;
  for (const ChartMark& m : picture.Marks) kinds.push_back(m.Kind);
  // The order is compared too, since a later mark is painted over an earlier one.
  EXPECT_EQ(kinds, row.Marks);
  EXPECT_EQ(picture.Settings.Mat, row.Mat);
  EXPECT_EQ(picture.Settings.SedimentPercent, row.Sediment);

  // The window's settings may change afterwards; the picture keeps its own.
  settings.Mat = Material::SmoothWall;
  settings.SedimentPercent = "50";
  RecordingSurface again;
  // Only the surface and the picture are passed, so whatever the drawing needs must be in the
  // picture. Had it kept a reference to the settings, the smooth wall and 50 percent set just
  // above would move the lines.
  DrawPicture(again, picture);
  EXPECT_EQ(again.Picture(), original.Picture());
  ExpectSameLabels(again, original);
}

// In each row the marks show the two inputs and not the result: a tile size found from area and
// slope marks the area and the slope. The meaning of a box depends on the combination, so box 3
// holds an area in combination 11 and a discharge in 9. Between them the rows cover tile line,
// slope, area, discharge and velocity marks, each with another coefficient.
INSTANTIATE_TEST_SUITE_P(Rows, PictureReplay,
                         testing::Values(PictureRow{"AreaFromTileAndSlope",
                                                    ResultKind::DrainageArea,
                                                    0,
                                                    {{0, "12"}, {1, "0.1"}},
                                                    Material::Plastic,
                                                    DrainageChoice::ThreeEighths,
                                                    "0",
                                                    {MarkKind::TileLine, MarkKind::Slope}},
                                         PictureRow{"TileFromAreaAtOneInchPerDay",
                                                    ResultKind::TileSize,
                                                    11,
                                                    {{3, "10"}, {2, "0.1"}},
                                                    Material::ClayConcrete,
                                                    DrainageChoice::One,
                                                    "0",
                                                    {MarkKind::Area, MarkKind::Slope}},
                                         PictureRow{"SlopeFromVelocityWithSediment",
                                                    ResultKind::Slope,
                                                    15,
                                                    {{5, "12"}, {4, "2"}},
                                                    Material::Plastic,
                                                    DrainageChoice::OneHalf,
                                                    "30",
                                                    {MarkKind::TileLine, MarkKind::VelocityLine}},
                                         PictureRow{"TileFromDischarge",
                                                    ResultKind::TileSize,
                                                    9,
                                                    {{3, "1"}, {2, "0.1"}},
                                                    Material::SmoothWall,
                                                    DrainageChoice::ThreeQuarters,
                                                    "10",
                                                    {MarkKind::Discharge, MarkKind::Slope}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A picture describes one drawing: DrawChart starts it afresh with the current settings and no
// marks, and each mark that succeeds is added to it.
TEST(PictureRecorder, ARedrawForgetsTheMarksAndAFaultingMarkIsNotKept) {
  FixedSettings settings;
  DesignState state;
  state.Pi = SinglePi();
  RecordingSurface surface;
  DesignChart chart(surface, settings, state);
  NoMessages sink;
  ChartHost chartHost(chart, sink);
  // The last argument supplies the text of the coefficient line, which the picture keeps as a
  // string of its own.
  PictureRecorder recorder(chartHost, settings, state, [] { return std::string("as shown"); });
  recorder.DrawChart();
  recorder.MarkSlope(0.5f);
  // The fault must reach the caller, and the mark must not stay in the list; a kept one would
  // fault again at every replay.
  EXPECT_THROW(recorder.MarkSlope(0), ArithmeticFault);  // the logarithm of 0
  EXPECT_EQ(recorder.Picture().Marks, (std::vector<ChartMark>{{MarkKind::Slope, 0.5f}}));
  EXPECT_EQ(recorder.Picture().DrainageLine, "as shown");
  settings.SedimentPercent = "20";
  // The changed sediment gets into the picture only with this redraw, which also drops the slope
  // mark from before.
  recorder.DrawChart();
  EXPECT_TRUE(recorder.Picture().Marks.empty());
  EXPECT_EQ(recorder.Picture().Settings.SedimentPercent, "20");
}

// OtherN counts only with Material::Other, so both are set. The picture is built by hand without a
// calculation, and DrawPicture passes the fault on to its caller instead of leaving a partial
// chart without notice.
TEST(DrawPicture, SettingsTheChartCannotUseFault) {
  ChartPicture picture;
  picture.Settings.Mat = Material::Other;
  picture.Settings.OtherN = "0";
  RecordingSurface surface;
  EXPECT_THROW(DrawPicture(surface, picture), ArithmeticFault);
}

}  // namespace
}  // namespace tilewise
