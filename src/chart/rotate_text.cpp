// SPDX-License-Identifier: MIT
// Rotated text through the surface's font calls.
#include <cmath>
#include <exception>

#include "chart/drawing.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise {

namespace {

double Cos(double v) { return Finite(std::cos(Finite(v))); }

}  // namespace

FontRequest clsRotateText::TitleFont() { return FontRequest{}; }

void clsRotateText::DrawText(DrawingSurface& pictureB, float xmid, float ymid, std::string_view txt,
                             const ChartNotices& notices) const {
  try {
    PrintRotated(pictureB, xmid, ymid, txt, TitleFont(), notices);
  } catch (const std::exception&) {
    // A title that cannot be printed is left out; the chart goes on.
  }
}

void clsRotateText::PrintRotated(DrawingSurface& pictureB, float xmid, float ymid,
                                 std::string_view txt, const FontRequest& font,
                                 const ChartNotices& notices) const {
  const FontHandle created = pictureB.CreateFont(font);
  if (created == 0) return;  // no font, no title
  const FontHandle previous = pictureB.SelectFont(created);

  try {
    const TextMetrics tm = pictureB.GetTextMetrics();
    const double il = pictureB.PixelsToScaleY(tm.InternalLeading);
    const double h = pictureB.PixelsToScaleY(tm.Height);
    const double g = Sub(h, il);  // the cell without its internal leading
    const double w = pictureB.TextWidth(txt);

    const float pi = SinglePi();
    const float theta = ToSingle(Mul(Div(Div(font.Escapement, 10), 180), pi));
    const float phi = ToSingle(Sub(Div(pi, 2), theta));
    const double cosT = Cos(theta), sinT = Sin(theta);
    const double cosP = Cos(phi), sinP = Sin(phi);

    const double xa = Add(Mul(w, cosT), Mul(g, cosP));
    const double ya = Add(Mul(w, sinT), Mul(g, sinP));
    const double xb = Add(Mul(w, cosT), Mul(h, cosP));
    const double yb = Add(Mul(w, sinT), Mul(h, sinP));

    // The text starts at the lower left of its cell; shifting by half of the leading-free cell
    // and by the leading itself centres the visible part on the point.
    pictureB.SetCurrentX(ToSingle(Sub(Sub(xmid, Div(xa, 2)), Sub(xb, xa))));
    pictureB.SetCurrentY(ToSingle(Sub(Add(Sub(ymid, Div(ya, 2)), Mul(w, sinT)), Sub(yb, ya))));
    pictureB.Print(txt);
  } catch (...) {
    // Never leave the rotated font selected or undeleted.
    pictureB.DeleteFont(pictureB.SelectFont(previous));
    throw;
  }

  if (!pictureB.DeleteFont(pictureB.SelectFont(previous))) {
    if (notices.Beep) notices.Beep();
    if (notices.Messages != nullptr) {
      notices.Messages->ShowMessage("Error deleting font object.", "", MessageIcon::Exclamation);
    }
  }
}

}  // namespace tilewise
