// SPDX-License-Identifier: MIT
// A drawing surface that records every drawing operation with the state it was drawn in, the
// child labels and the font calls, for tests that check the chart's geometry rather than pixels.
// Coordinates are recorded in the units in force at the call; the metrics are the fixed ones of
// NullSurface (a created 15 px font: cell 15 px, leading 3 px, 8 px a character).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chart/null_surface.h"

namespace tilewise {

enum class OpKind { Cls, Line, Box, Circle, Print };

struct DrawOp {
  OpKind Kind = OpKind::Line;
  // Line and Box: the two corners. Circle: the centre in X1, Y1 and the radius in X2.
  // Print: the current point where the text starts.
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  Color Colour;  // ForeColor, or the colour given to the call
  int Width = 1;
  DrawStyle Style = DrawStyle::Solid;
  bool Filled = false;     // Box: filled; Circle: FillStyle solid
  Color FillColour;        // Circle
  std::string Text;        // Print
  FontHandle Font = 0;     // Print: the selected font (0 the surface's own)
  bool Bold = false;       // Print
  bool UserScale = false;  // drawn in a user scale rather than twips
  friend bool operator==(const DrawOp&, const DrawOp&) = default;
};

struct LabelState {
  bool Visible = false;
  double Left = 0;
  double Top = 0;
  friend bool operator==(const LabelState&, const LabelState&) = default;
};

class RecordingSurface : public NullSurface {
 public:
  using NullSurface::NullSurface;

  void Cls() override;
  void SetTwipScale() override;
  void SetScale(double x1, double y1, double x2, double y2) override;
  void Line(double x1, double y1, double x2, double y2) override;
  void Line(double x1, double y1, double x2, double y2, Color c) override;
  void Box(double x1, double y1, double x2, double y2, Color c, bool filled) override;
  void Circle(double x, double y, double r) override;
  void Print(std::string_view text) override;

  FontHandle CreateFont(const FontRequest& request) override;
  FontHandle SelectFont(FontHandle font) override;
  TextMetrics GetTextMetrics() const override;
  bool DeleteFont(FontHandle font) override;

  void ShowLabel(LabelGroup group, int index, double left, double top) override;
  void HideLabel(LabelGroup group, int index) override;

  // Every operation since construction (or Clear), Cls included.
  const std::vector<DrawOp>& Ops() const { return ops_; }
  // The picture: the operations after the last Cls.
  std::vector<DrawOp> Picture() const;
  // The operations of the picture of one kind, optionally of one colour.
  std::vector<DrawOp> PictureOf(OpKind kind, std::optional<Color> colour = std::nullopt) const;
  // Forgets the operations and the label-call count (not the labels' states).
  void Clear() {
    ops_.clear();
    labelCalls_ = 0;
  }

  // The label as last set; a label never touched is hidden at (0, 0).
  LabelState Label(LabelGroup group, int index) const;
  // How often a label was hidden or shown since construction or Clear.
  int LabelCalls() const { return labelCalls_; }

  // The font calls in order: "create 1", "select 1 -> 0", "metrics", "delete 1 ok".
  const std::vector<std::string>& FontLog() const { return fontLog_; }
  // The requests CreateFont received.
  const std::vector<FontRequest>& FontRequests() const { return requests_; }
  // Makes every DeleteFont report failure (after really deleting the font).
  void SetDeleteFontFails(bool fails) { deleteFails_ = fails; }
  // Makes CreateFont fail (return 0).
  void SetCreateFontFails(bool fails) { createFails_ = fails; }

 private:
  DrawOp Op(OpKind kind) const;

  std::vector<DrawOp> ops_;
  std::map<std::pair<LabelGroup, int>, LabelState> labels_;
  int labelCalls_ = 0;
  mutable std::vector<std::string> fontLog_;
  std::vector<FontRequest> requests_;
  bool userScale_ = false;
  bool deleteFails_ = false;
  bool createFails_ = false;
};

}  // namespace tilewise
