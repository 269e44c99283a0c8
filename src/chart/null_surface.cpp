// SPDX-License-Identifier: MIT
#include "chart/null_surface.h"

namespace tilewise {

NullSurface::NullSurface(double left, double width, double height)
    : left_(left), width_(width), height_(height), scaleWidth_(width), scaleHeight_(height) {}

void NullSurface::Cls() {
  currentX_ = 0;
  currentY_ = 0;
}

void NullSurface::SetTwipScale() {
  scaleLeft_ = 0;
  scaleTop_ = 0;
  scaleWidth_ = width_;
  scaleHeight_ = height_;
}

void NullSurface::SetScale(double x1, double y1, double x2, double y2) {
  scaleLeft_ = x1;
  scaleTop_ = y1;
  scaleWidth_ = x2 - x1;
  scaleHeight_ = y2 - y1;
}

double NullSurface::PixelsToScaleY(double px) const {
  return px * kTwipsPerPixel * scaleHeight_ / height_;
}

double NullSurface::UnitsPerPixelX() const { return kTwipsPerPixel * scaleWidth_ / width_; }

void NullSurface::Print(std::string_view) {
  currentX_ = scaleLeft_;
  currentY_ += PixelsToScaleY(SelectedMetrics().Height);
}

double NullSurface::TextWidth(std::string_view text) const {
  const auto it = fonts_.find(selected_);
  const int charWidth = it == fonts_.end() ? kSurfaceCharWidth : it->second.Width;
  return static_cast<double>(text.size()) * charWidth * UnitsPerPixelX();
}

FontHandle NullSurface::CreateFont(const FontRequest& request) {
  const FontHandle handle = nextFont_++;
  fonts_.emplace(handle, request);
  return handle;
}

FontHandle NullSurface::SelectFont(FontHandle font) {
  if (font != 0 && fonts_.find(font) == fonts_.end()) return 0;  // not a font: nothing changes
  const FontHandle before = selected_;
  selected_ = font;
  return before;
}

TextMetrics NullSurface::GetTextMetrics() const { return SelectedMetrics(); }

TextMetrics NullSurface::SelectedMetrics() const {
  const auto it = fonts_.find(selected_);
  if (it == fonts_.end()) return {kSurfaceCellHeight, kSurfaceLeading};
  return {static_cast<double>(it->second.Height), kCreatedFontLeading};
}

bool NullSurface::DeleteFont(FontHandle font) {
  if (font == 0 || font == selected_) return false;
  return fonts_.erase(font) == 1;
}

}  // namespace tilewise
