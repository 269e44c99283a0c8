// SPDX-License-Identifier: MIT
// A drawing surface that draws nothing but keeps everything a real surface keeps: the scale,
// the current point, the colours, width and style, the bold setting and the fonts, so the chart
// arithmetic (and its faults) runs exactly as on screen. Used by the command line and the
// benchmarks; the recording surface builds on it.
//
// The box is the chart picture of the window: Left 90, Width 7332, Height 7932 twips, at
// 15 twips per pixel. Text is measured with fixed metrics: each character is as wide as the
// selected font's average width (6 px for the surface's own font), the cell 13 px high with 2 px
// leading for the surface font and the requested height with 3 px leading for a created font.
#pragma once

#include <map>

#include "chart/surface.h"

namespace tilewise {

class NullSurface : public DrawingSurface {
 public:
  static constexpr double kTwipsPerPixel = 15;
  static constexpr int kSurfaceCharWidth = 6;  // px, the surface's own bold font
  static constexpr int kSurfaceCellHeight = 13;
  static constexpr int kSurfaceLeading = 2;
  static constexpr int kCreatedFontLeading = 3;

  explicit NullSurface(double left = 90, double width = 7332, double height = 7932);

  void Cls() override;
  void SetTwipScale() override;
  void SetScale(double x1, double y1, double x2, double y2) override;
  double ScaleWidth() const override { return scaleWidth_; }
  double ScaleHeight() const override { return scaleHeight_; }
  void SetScaleHeight(double h) override { scaleHeight_ = h; }
  // Signed like ScaleHeight: negative in a scale whose y grows upward.
  double PixelsToScaleY(double px) const override;
  double Left() const override { return left_; }
  double Width() const override { return width_; }

  void SetForeColor(Color c) override { fore_ = c; }
  Color ForeColor() const override { return fore_; }
  void SetBackColor(Color c) override { back_ = c; }
  void SetFillColor(Color c) override { fill_ = c; }
  void SetFillStyle(FillStyle s) override { fillStyle_ = s; }
  void SetDrawWidth(int pixels) override { drawWidth_ = pixels; }
  int DrawWidth() const override { return drawWidth_; }
  void SetDrawStyle(DrawStyle s) override { drawStyle_ = s; }
  void SetFontBold(bool bold) override { bold_ = bold; }

  void Line(double, double, double, double) override {}
  void Line(double, double, double, double, Color) override {}
  void Box(double, double, double, double, Color, bool) override {}
  void Circle(double, double, double) override {}

  double CurrentX() const override { return currentX_; }
  double CurrentY() const override { return currentY_; }
  void SetCurrentX(double x) override { currentX_ = x; }
  void SetCurrentY(double y) override { currentY_ = y; }
  // Moves the current point to the start of the next line.
  void Print(std::string_view text) override;
  double TextWidth(std::string_view text) const override;

  FontHandle CreateFont(const FontRequest& request) override;
  FontHandle SelectFont(FontHandle font) override;
  TextMetrics GetTextMetrics() const override;
  // Fails for an unknown handle, the surface's own font and the selected font.
  bool DeleteFont(FontHandle font) override;

  void ShowLabel(LabelGroup, int, double, double) override {}
  void HideLabel(LabelGroup, int) override {}

  // Read-backs for tests and tools.
  Color BackColor() const { return back_; }
  Color FillColor() const { return fill_; }
  FillStyle CurrentFillStyle() const { return fillStyle_; }
  DrawStyle CurrentDrawStyle() const { return drawStyle_; }
  bool FontBold() const { return bold_; }
  double ScaleLeft() const { return scaleLeft_; }
  double ScaleTop() const { return scaleTop_; }
  FontHandle SelectedFont() const { return selected_; }
  // Created fonts not yet deleted.
  std::size_t LiveFontCount() const { return fonts_.size(); }

 private:
  double UnitsPerPixelX() const;
  TextMetrics SelectedMetrics() const;

  double left_, width_, height_;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_, scaleHeight_;
  double currentX_ = 0, currentY_ = 0;
  Color fore_ = colors::Black, back_ = colors::White, fill_ = colors::Black;
  FillStyle fillStyle_ = FillStyle::Transparent;
  DrawStyle drawStyle_ = DrawStyle::Solid;
  int drawWidth_ = 1;
  bool bold_ = false;
  std::map<FontHandle, FontRequest> fonts_;
  FontHandle selected_ = 0;
  FontHandle nextFont_ = 1;
};

}  // namespace tilewise
