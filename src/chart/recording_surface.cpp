// SPDX-License-Identifier: MIT
#include "chart/recording_surface.h"

namespace tilewise {

DrawOp RecordingSurface::Op(OpKind kind) const {
  DrawOp op;
  op.Kind = kind;
  op.Colour = ForeColor();
  op.Width = DrawWidth();
  op.Style = CurrentDrawStyle();
  op.FillColour = FillColor();
  op.Font = SelectedFont();
  op.Bold = op.Font == 0 && FontBold();
  op.UserScale = userScale_;
  return op;
}

void RecordingSurface::Cls() {
  NullSurface::Cls();
  ops_.push_back(Op(OpKind::Cls));
}

void RecordingSurface::SetTwipScale() {
  NullSurface::SetTwipScale();
  userScale_ = false;
}

void RecordingSurface::SetScale(double x1, double y1, double x2, double y2) {
  NullSurface::SetScale(x1, y1, x2, y2);
  userScale_ = true;
}

void RecordingSurface::Line(double x1, double y1, double x2, double y2) {
  Line(x1, y1, x2, y2, ForeColor());
}

void RecordingSurface::Line(double x1, double y1, double x2, double y2, Color c) {
  DrawOp op = Op(OpKind::Line);
  op.X1 = x1;
  op.Y1 = y1;
  op.X2 = x2;
  op.Y2 = y2;
  op.Colour = c;
  ops_.push_back(op);
}

void RecordingSurface::Box(double x1, double y1, double x2, double y2, Color c, bool filled) {
  DrawOp op = Op(OpKind::Box);
  op.X1 = x1;
  op.Y1 = y1;
  op.X2 = x2;
  op.Y2 = y2;
  op.Colour = c;
  op.Filled = filled;
  ops_.push_back(op);
}

void RecordingSurface::Circle(double x, double y, double r) {
  DrawOp op = Op(OpKind::Circle);
  op.X1 = x;
  op.Y1 = y;
  op.X2 = r;
  op.Filled = CurrentFillStyle() == FillStyle::Solid;
  ops_.push_back(op);
}

void RecordingSurface::Print(std::string_view text) {
  DrawOp op = Op(OpKind::Print);
  op.X1 = CurrentX();
  op.Y1 = CurrentY();
  op.Text = std::string(text);
  ops_.push_back(op);
  NullSurface::Print(text);
}

FontHandle RecordingSurface::CreateFont(const FontRequest& request) {
  requests_.push_back(request);
  const FontHandle handle = createFails_ ? 0 : NullSurface::CreateFont(request);
  fontLog_.push_back("create " + std::to_string(handle));
  return handle;
}

FontHandle RecordingSurface::SelectFont(FontHandle font) {
  const FontHandle before = NullSurface::SelectFont(font);
  fontLog_.push_back("select " + std::to_string(font) + " -> " + std::to_string(before));
  return before;
}

TextMetrics RecordingSurface::GetTextMetrics() const {
  fontLog_.push_back("metrics");
  return NullSurface::GetTextMetrics();
}

bool RecordingSurface::DeleteFont(FontHandle font) {
  const bool ok = NullSurface::DeleteFont(font) && !deleteFails_;
  fontLog_.push_back("delete " + std::to_string(font) + (ok ? " ok" : " failed"));
  return ok;
}

void RecordingSurface::ShowLabel(LabelGroup group, int index, double left, double top) {
  labels_[{group, index}] = LabelState{true, left, top};
  ++labelCalls_;
}

void RecordingSurface::HideLabel(LabelGroup group, int index) {
  labels_[{group, index}].Visible = false;
  ++labelCalls_;
}

std::vector<DrawOp> RecordingSurface::Picture() const {
  std::vector<DrawOp> picture;
  for (const DrawOp& op : ops_) {
    if (op.Kind == OpKind::Cls) {
      picture.clear();
    } else {
      picture.push_back(op);
    }
  }
  return picture;
}

std::vector<DrawOp> RecordingSurface::PictureOf(OpKind kind, std::optional<Color> colour) const {
  std::vector<DrawOp> chosen;
  for (const DrawOp& op : Picture()) {
    if (op.Kind == kind && (!colour || op.Colour == *colour)) chosen.push_back(op);
  }
  return chosen;
}

LabelState RecordingSurface::Label(LabelGroup group, int index) const {
  const auto it = labels_.find({group, index});
  return it == labels_.end() ? LabelState{} : it->second;
}

}  // namespace tilewise
