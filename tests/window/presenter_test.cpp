// SPDX-License-Identifier: MIT
// The calculator's presenter without a display: which result is current and why not, the
// notes it gives, a sediment depth typed and not applied, and the input a failure names. The
// calculations are real ones, run without a chart.
#include "window/calculator/presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculation/chartless_host.h"
#include "hydraulics/numbers.h"

namespace tilewise {
namespace {

class QuietSink final : public MessageSink {
 public:
  void ShowMessage(const std::string&, const std::string&, MessageIcon) override { ++Messages; }
  int Messages = 0;
};

// The window as the presenter sees it: settings, state, and a calculation without a chart.
struct Calculator {
  FixedSettings Settings;
  DesignState State;
  QuietSink Sink;
  ChartlessHost Host{Settings, State, Sink};
  CalculatorPresenter Presenter{Settings, State};
  SedimentBoxes Boxes;

  Calculator() { State.Pi = SinglePi(); }

  void Type(int box, const std::string& text) { Presenter.SetInValue(box, text); }
  void Calculate() {
    const CalculationRequest request = Presenter.Request();
    Presenter.Calculated(request, CalculateOutcome(request, Settings, State, Host));
  }
  // The worked example: a 12-inch tile at 0.1 % drains 54.7 acres.
  void Example() {
    Type(0, "12");
    Type(1, "0.1");
    Calculate();
  }
  std::vector<std::string> Lines(Soil soil = Soil::NotGiven) const {
    std::vector<std::string> out;
    for (const NoteText& line : Presenter.Notes(Boxes, soil)) out.push_back(line.Text);
    return out;
  }
  std::string First() const {
    const auto lines = Lines();
    return lines.empty() ? std::string() : lines.front();
  }
};

TEST(CalculatorPresenter, AResultIsReviewedWhileCurrent) {
  Calculator c;
  EXPECT_FALSE(c.Presenter.HasResult());
  EXPECT_TRUE(c.Lines().empty());
  c.Example();
  ASSERT_TRUE(c.Presenter.HasResult());
  EXPECT_TRUE(c.Presenter.ResultCurrent(c.Boxes));
  EXPECT_FALSE(c.Presenter.Stale(c.Boxes));
  const std::vector<NoteText> notes = c.Presenter.Notes(c.Boxes, Soil::NotGiven);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front().Kind, NoteKind::Summary);
  EXPECT_NE(notes.front().Text.find("12 in plastic"), std::string::npos) << notes.front().Text;
  EXPECT_NE(notes.front().ToolTip.find("Tile: 305 mm"), std::string::npos);
  for (const NoteText& line : notes) EXPECT_FALSE(line.Dimmed);
  // The soil chosen now judges the velocity: 1.1 ft/s is a warning in silt loam.
  bool warned = false;
  for (const NoteText& line : c.Presenter.Notes(c.Boxes, Soil::SiltLoam))
    warned = warned || line.Kind == NoteKind::Warning;
  EXPECT_TRUE(warned);
  const ReportContent report = c.Presenter.Report(c.Boxes);
  ASSERT_TRUE(report.Outcome);
  EXPECT_EQ(*report.Outcome->Text, "54.7");
  EXPECT_FALSE(report.Failed);
}

TEST(CalculatorPresenter, WhatMakesTheResultStale) {
  struct Case {
    const char* What;
    void (*Change)(Calculator&);
    const char* Line;
  };
  const Case cases[] = {
      {"first row", [](Calculator& c) { c.Type(0, "15"); },
       "Out of date: Tile Size (inch) was edited. Press Calculate."},
      {"second row", [](Calculator& c) { c.Type(1, "0.2"); },
       "Out of date: Slope (%) was edited. Press Calculate."},
      {"another tab", [](Calculator& c) { c.Presenter.SelectTab(2); },
       "Out of date: it is the Drainage Area (acre) of another tab. Press Calculate."},
      {"combination", [](Calculator& c) { c.Presenter.SelectCombination(2); },
       "Out of date: the input combination changed. Press Calculate."},
      {"material", [](Calculator& c) { c.Settings.Mat = Material::ClayConcrete; },
       "Out of date: the material changed. Press Calculate."},
      {"coefficient", [](Calculator& c) { c.Settings.Choice = DrainageChoice::One; },
       "Out of date: the drainage coefficient changed. Press Calculate."},
      {"sediment", [](Calculator& c) { c.Settings.SedimentPercent = " 20"; },
       "Out of date: the sediment depth changed. Press Calculate."},
      {"a later failure",
       [](Calculator& c) {
         c.Type(1, "");
         c.Calculate();
       },
       "Out of date: a later calculation failed, Slope (%) was edited. Press Calculate."},
  };
  for (const Case& k : cases) {
    Calculator c;
    c.Example();
    k.Change(c);
    EXPECT_TRUE(c.Presenter.Stale(c.Boxes)) << k.What;
    EXPECT_EQ(c.First(), k.Line) << k.What;
    // The review stays, greyed; the report has no result.
    const std::vector<NoteText> notes = c.Presenter.Notes(c.Boxes, Soil::NotGiven);
    EXPECT_TRUE(notes.back().Dimmed) << k.What;
    EXPECT_FALSE(c.Presenter.Report(c.Boxes).Outcome && !c.Presenter.Report(c.Boxes).Failed)
        << k.What;
  }
  // Typed back as it was, the result is current again.
  Calculator c;
  c.Example();
  c.Type(0, "15");
  c.Type(0, "12");
  EXPECT_TRUE(c.Presenter.ResultCurrent(c.Boxes));
}

TEST(CalculatorPresenter, ACombinationChangeEmptiesItsTabsRowsOnly) {
  Calculator c;
  c.Type(0, "12");
  c.Type(1, "0.1");
  c.Type(4, "8");
  c.Presenter.SelectCombination(2);  // Drainage Area by tile size and velocity
  EXPECT_EQ(c.Presenter.Combination(0), 2);
  EXPECT_EQ(c.Presenter.InValue(0), "");
  EXPECT_EQ(c.Presenter.InValue(1), "");
  EXPECT_EQ(c.Presenter.InValue(4), "8");
  c.Presenter.SelectTab(2);
  const CalculationRequest request = c.Presenter.Request();
  EXPECT_EQ(request.Kind, ResultKind::Slope);
  EXPECT_EQ(request.Combination, 17);
  EXPECT_EQ(request.InValue[4], "8");
}

TEST(CalculatorPresenter, InputFaultsNameTheInput) {
  struct Case {
    const char* Tile;
    const char* Slope;
    int Box;
    const char* Line;
  };
  const Case cases[] = {
      {"", "0.1", 0, "Please check your input data: Tile Size (inch) is empty."},
      {"12", "abc", 1, "Please check your input data: Slope (%) is not a number."},
      {"0", "0.1", 0, "Please check your input data: Tile Size (inch) is zero."},
      {"12", "-2", 1, "Please check your input data: Slope (%) is negative."},
      {"1e39", "0.1", 0, "Please check your input data: Tile Size (inch) is too large."},
  };
  for (const Case& k : cases) {
    Calculator c;
    c.Type(0, k.Tile);
    c.Type(1, k.Slope);
    c.Calculate();
    EXPECT_TRUE(c.Presenter.LastFailed()) << k.Line;
    ASSERT_TRUE(c.Presenter.Fault()) << k.Line;
    EXPECT_EQ(c.Presenter.Fault()->Where, FaultyInput::Box);
    EXPECT_EQ(c.Presenter.Fault()->Box, k.Box) << k.Line;
    EXPECT_EQ(c.First(), k.Line);
    EXPECT_TRUE(c.Presenter.Report(c.Boxes).Failed);
  }
  // The settings are named before the boxes; an unusable n faults in the chart's redraw.
  Calculator c;
  c.Settings.Mat = Material::Other;
  c.Settings.OtherN = "0";
  c.Example();
  ASSERT_TRUE(c.Presenter.Fault());
  EXPECT_EQ(c.Presenter.Fault()->Where, FaultyInput::OtherN);
  EXPECT_EQ(c.First(), "Please check your input data: Manning's n of the Other material is zero.");
  // A good calculation after it forgets the failure.
  c.Settings.OtherN = "0.012";
  c.Calculate();
  EXPECT_FALSE(c.Presenter.LastFailed());
  EXPECT_FALSE(c.Presenter.Fault());
  EXPECT_TRUE(c.Presenter.ResultCurrent(c.Boxes));
}

TEST(CalculatorPresenter, ADepthTypedAndNotApplied) {
  Calculator c;
  c.Example();
  // Typed but not edited by the user (set by an apply): nothing pending.
  c.Boxes.Percent = "30";
  EXPECT_FALSE(c.Presenter.PendingSediment(c.Boxes));
  c.Presenter.SedimentEdited(false);
  const auto typed = c.Presenter.PendingSediment(c.Boxes);
  ASSERT_TRUE(typed);
  EXPECT_FALSE(typed->Inch);
  EXPECT_EQ(typed->Percent, 30);
  EXPECT_EQ(c.First(), "Sediment 30 % typed, not applied: press Enter");
  EXPECT_TRUE(c.Presenter.Stale(c.Boxes));
  EXPECT_FALSE(c.Presenter.Report(c.Boxes).Outcome);
  // What Enter would apply decides: 95 applies 90, 12.5 applies 12 (halves to even).
  struct Case {
    const char* Typed;
    const char* Applied;
    std::optional<int> Percent;
  };
  const Case cases[] = {{"95", "0", 90},
                        {"12.5", " 12", std::nullopt},
                        {"13.5", " 12", 14},
                        {"abc", "0", std::nullopt},
                        {" 30 ", " 30", std::nullopt}};
  for (const Case& k : cases) {
    Calculator d;
    d.Settings.SedimentPercent = k.Applied;
    d.Boxes.Percent = k.Typed;
    d.Presenter.SedimentEdited(false);
    const auto pending = d.Presenter.PendingSediment(d.Boxes);
    EXPECT_EQ(pending ? pending->Percent : std::nullopt, k.Percent) << k.Typed;
  }
  // Applied, the line goes and the result (recalculated by the apply) is current.
  c.Settings.SedimentPercent = " 30";
  c.Presenter.SedimentApplied();
  c.Calculate();
  EXPECT_FALSE(c.Presenter.PendingSediment(c.Boxes));
  EXPECT_TRUE(c.Presenter.ResultCurrent(c.Boxes));
  // A closed box is not typed in.
  c.Boxes.Percent = "40";
  c.Presenter.SedimentEdited(false);
  c.Boxes.PercentOpen = false;
  EXPECT_FALSE(c.Presenter.PendingSediment(c.Boxes));
}

TEST(CalculatorPresenter, AnInchDepthMeasuresAgainstTheTypedTile) {
  Calculator c;
  c.Type(0, "6");
  c.Type(1, "0.1");
  c.Boxes.InchUnit = true;
  c.Boxes.InchOpen = true;
  c.Boxes.Inch = "1.5";
  c.Presenter.SedimentEdited(true);
  EXPECT_DOUBLE_EQ(c.Presenter.InchEntryTileDia(), 6);
  auto typed = c.Presenter.PendingSediment(c.Boxes);
  ASSERT_TRUE(typed);
  EXPECT_TRUE(typed->Inch);
  EXPECT_EQ(typed->Percent, 25);
  EXPECT_EQ(c.First(), "Sediment 1.5 in typed, not applied: press Enter");
  // 6 inch in a 6-inch tile clamps to 5.4 inch, 90 %.
  c.Boxes.Inch = "6";
  EXPECT_EQ(c.Presenter.PendingSediment(c.Boxes)->Percent, 90);
  // The unit switched: the emptied box is not typed in any more.
  c.Presenter.SedimentCleared(true);
  EXPECT_FALSE(c.Presenter.PendingSediment(c.Boxes));

  // No tile typed: pending, but no percent can be told; Calculate's failure names the tile box.
  Calculator d;
  d.Boxes.InchUnit = true;
  d.Boxes.InchOpen = true;
  d.Boxes.Inch = "2";
  d.Presenter.SedimentEdited(true);
  typed = d.Presenter.PendingSediment(d.Boxes);
  ASSERT_TRUE(typed);
  EXPECT_FALSE(typed->Percent);
  d.Presenter.SedimentInchFailed();
  ASSERT_TRUE(d.Presenter.Fault());
  EXPECT_EQ(d.Presenter.Fault()->Where, FaultyInput::SedimentInch);
  EXPECT_EQ(d.Presenter.Fault()->Box, 0);
  const std::vector<std::string> lines = d.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1],
            "Please check your input data: the sediment depth in inch needs the tile size, and "
            "Tile Size (inch) is empty.");
  // A combination without a typed tile size: the depth must be entered in percent.
  d.Presenter.SelectCombination(1);  // Drainage Area from the discharge
  d.Presenter.SedimentInchFailed();
  EXPECT_EQ(d.Presenter.Fault()->Box, -1);
  EXPECT_NE(d.Lines().back().find("enter the depth in %"), std::string::npos);
}

TEST(CalculatorPresenter, ASearchThatFindsNoTileLeavesNoResult) {
  Calculator c;
  c.Example();
  // A Tile Size search that gave up returns an empty text: no result to review.
  c.Presenter.SelectTab(1);
  CalculationOutcome gaveUp;
  gaveUp.Kind = ResultKind::TileSize;
  gaveUp.Text = std::string();
  c.Presenter.Calculated(c.Presenter.Request(), gaveUp);
  EXPECT_FALSE(c.Presenter.HasResult());
  EXPECT_FALSE(c.Presenter.LastFailed());
  EXPECT_EQ(c.Lines(), std::vector<std::string>{
                           "No tile size was found for these values: the search gave up."});
  c.Presenter.ResultCleared();
  EXPECT_TRUE(c.Lines().empty());
}

}  // namespace
}  // namespace tilewise
