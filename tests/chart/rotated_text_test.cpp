// SPDX-License-Identifier: MIT
// Placement of rotated text and the life of its font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/drawing.h"
#include "chart/recording_surface.h"
#include "hydraulics/fault.h"

namespace tilewise {
namespace {

// In twips, at 15 twips a pixel: the created font's cell is 15 px (225 twips) with 3 px
// (45 twips) of internal leading, and each character is 8 px (120 twips) wide.
constexpr double kCell = 225;
constexpr double kLeading = 45;
constexpr double kChar = 120;
constexpr double kNear = 0.01;

struct Notices : MessageSink {
  void ShowMessage(const std::string& prompt, const std::string& title, MessageIcon icon) override {
    Shown.push_back(prompt + "|" + title + "|" + (icon == MessageIcon::Exclamation ? "!" : "x"));
  }
  std::vector<std::string> Shown;
  int Beeps = 0;
  ChartNotices Get() {
    return ChartNotices{this, [this] { ++Beeps; }};
  }
};

// A surface whose text measurement faults.
struct FaultingSurface : RecordingSurface {
  double TextWidth(std::string_view) const override { RaiseFault(FaultKind::Overflow, "measure"); }
};

class RotatedTextTest : public ::testing::Test {
 protected:
  RotatedTextTest() {
    surface.SetTwipScale();
    surface.SetFontBold(true);
  }
  const DrawOp& OnlyPrint() {
    prints = surface.PictureOf(OpKind::Print);
    EXPECT_EQ(prints.size(), 1u);
    return prints.at(0);
  }
  RecordingSurface surface;
  Notices notices;
  std::vector<DrawOp> prints;
  const clsRotateText rotate{};
};

TEST_F(RotatedTextTest, AsksForTheBoldUprightTitleFont) {
  rotate.DrawText(surface, 440, 3966, "Rate of Discharge, cfs");
  ASSERT_EQ(surface.FontRequests().size(), 1u);
  const FontRequest& r = surface.FontRequests()[0];
  EXPECT_EQ(r.Height, 15);
  EXPECT_EQ(r.Width, 8);
  EXPECT_EQ(r.Escapement, 900);
  EXPECT_EQ(r.Weight, 700);
  EXPECT_FALSE(r.Italic || r.Underline || r.StrikeOut);
  EXPECT_EQ(r.CharSet, 1);
  EXPECT_EQ(r.OutPrecision, 7);
  EXPECT_EQ(r.ClipPrecision, 0);
  EXPECT_EQ(r.Quality, 2);
  EXPECT_EQ(r.PitchAndFamily, 4);
  EXPECT_EQ(r.FaceName, "Times New Roman");
}

TEST_F(RotatedTextTest, TextIsCentredOnThePointAndRunsUpward) {
  const std::string text = "Acreage Drained, acre";
  rotate.DrawText(surface, 6922, 3966, text);
  const DrawOp& op = OnlyPrint();
  const double w = kChar * static_cast<double>(text.size());
  EXPECT_EQ(op.Text, text);
  EXPECT_NEAR(op.X1, 6922 - (kCell + kLeading) / 2, kNear);
  EXPECT_NEAR(op.Y1, 3966 + w / 2, kNear);  // the start, below the point; the end as far above
  EXPECT_EQ(op.Font, 1);                    // printed in the rotated font
}

TEST_F(RotatedTextTest, EmptyTextStillCreatesUsesAndDeletesTheFont) {
  rotate.DrawText(surface, 440, 3966, "");
  const DrawOp& op = OnlyPrint();
  EXPECT_NEAR(op.X1, 440 - (kCell + kLeading) / 2, kNear);
  EXPECT_NEAR(op.Y1, 3966, kNear);
  const std::vector<std::string> log{"create 1", "select 1 -> 0", "metrics", "select 0 -> 1",
                                     "delete 1 ok"};
  EXPECT_EQ(surface.FontLog(), log);
}

TEST_F(RotatedTextTest, SurfaceFontIsBackAfterwards) {
  const double before = surface.TextWidth("0.05");
  rotate.DrawText(surface, 440, 3966, "Rate of Discharge, cfs");
  EXPECT_EQ(surface.SelectedFont(), 0);
  EXPECT_EQ(surface.LiveFontCount(), 0u);
  EXPECT_TRUE(surface.FontBold());
  EXPECT_EQ(surface.TextWidth("0.05"), before);
  EXPECT_TRUE(notices.Shown.empty());
}

TEST_F(RotatedTextTest, FailedDeletionBeepsAndWarnsAfterPrinting) {
  surface.SetDeleteFontFails(true);
  rotate.DrawText(surface, 440, 3966, "Rate of Discharge, cfs", notices.Get());
  EXPECT_EQ(surface.PictureOf(OpKind::Print).size(), 1u);
  EXPECT_EQ(notices.Beeps, 1);
  EXPECT_EQ(notices.Shown, std::vector<std::string>{"Error deleting font object.||!"});
  EXPECT_EQ(surface.SelectedFont(), 0);
}

TEST_F(RotatedTextTest, FaultInsideIsSwallowedAndTheFontReleased) {
  FaultingSurface faulty;
  faulty.SetTwipScale();
  EXPECT_NO_THROW(rotate.DrawText(faulty, 440, 3966, "Rate of Discharge, cfs", notices.Get()));
  EXPECT_TRUE(faulty.PictureOf(OpKind::Print).empty());
  EXPECT_EQ(faulty.SelectedFont(), 0);
  EXPECT_EQ(faulty.LiveFontCount(), 0u);
  EXPECT_TRUE(notices.Shown.empty());
}

TEST_F(RotatedTextTest, FontThatCannotBeMadePrintsNothing) {
  surface.SetCreateFontFails(true);
  EXPECT_NO_THROW(rotate.DrawText(surface, 440, 3966, "Rate of Discharge, cfs", notices.Get()));
  EXPECT_TRUE(surface.PictureOf(OpKind::Print).empty());
  EXPECT_EQ(surface.SelectedFont(), 0);
  EXPECT_EQ(notices.Beeps, 0);
}

}  // namespace
}  // namespace tilewise
