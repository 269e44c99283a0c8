// SPDX-License-Identifier: MIT
// A drawing surface: a picture box with a persistent image, a user coordinate scale, lines,
// boxes, circles, printed text and child labels placed in the surface's units. The chart is
// drawn once against this interface; a Qt image surface, an SVG surface and a recording surface
// implement it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tilewise {

struct Color {
  std::uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(Color, Color) = default;
};

namespace colors {
inline constexpr Color Black{0, 0, 0};
inline constexpr Color White{255, 255, 255};
inline constexpr Color Blue{0, 0, 255};
inline constexpr Color Gray{128, 128, 128};
inline constexpr Color DarkRed{128, 0, 0};
inline constexpr Color Red{255, 0, 0};
inline constexpr Color Brown{128, 64, 0};
inline constexpr Color Water{200, 200, 255};
}  // namespace colors

enum class DrawStyle { Solid = 0, Dotted = 2 };
enum class FillStyle { Solid = 0, Transparent = 1 };

// The arguments of a font request for rotated text: cell height and average width in pixels,
// escapement in tenths of a degree (900 runs the text upward), weight (700 bold), face name.
struct FontRequest {
  int Height = 15;
  int Width = 8;
  int Escapement = 900;
  int Weight = 700;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  int CharSet = 1;
  int OutPrecision = 7;
  int ClipPrecision = 0;
  int Quality = 2;
  int PitchAndFamily = 4;
  std::string FaceName = "Times New Roman";
};

// Metrics of the selected font, in pixels.
struct TextMetrics {
  double Height = 0;           // cell height
  double InternalLeading = 0;  // the top margin of the cell above the accents
};

// A font handle; 0 is the surface's own font.
using FontHandle = int;

// The child labels that sit over the chart and are not part of its image.
enum class LabelGroup { Dia, Velocity };

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // Erases the image to BackColor; the current point becomes (0, 0).
  virtual void Cls() = 0;
  // The default scale: twips, origin top-left, y downward. Cancels a user scale.
  virtual void SetTwipScale() = 0;
  // A user scale: (x1, y1) is the top-left corner and (x2, y2) the bottom-right, so y grows
  // upward when y1 > y2.
  virtual void SetScale(double x1, double y1, double x2, double y2) = 0;
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;
  // Makes the height h units from the top, keeping the width's scale.
  virtual void SetScaleHeight(double h) = 0;
  // A vertical length of px pixels in the current units (ScaleY from pixels).
  virtual double PixelsToScaleY(double px) const = 0;
  // The box's place in the window, in twips.
  virtual double Left() const = 0;
  virtual double Width() const = 0;

  virtual void SetForeColor(Color c) = 0;
  virtual Color ForeColor() const = 0;
  virtual void SetBackColor(Color c) = 0;
  virtual void SetFillColor(Color c) = 0;
  virtual void SetFillStyle(FillStyle s) = 0;
  virtual void SetDrawWidth(int pixels) = 0;
  virtual int DrawWidth() const = 0;
  virtual void SetDrawStyle(DrawStyle s) = 0;
  virtual void SetFontBold(bool bold) = 0;

  // A straight line in ForeColor, DrawWidth wide, in the DrawStyle pattern.
  virtual void Line(double x1, double y1, double x2, double y2) = 0;
  // The same line in colour c.
  virtual void Line(double x1, double y1, double x2, double y2, Color c) = 0;
  // The rectangle with these corners in colour c, outlined or filled.
  virtual void Box(double x1, double y1, double x2, double y2, Color c, bool filled) = 0;
  // A circle outlined in ForeColor, filled with FillColor when FillStyle is solid.
  virtual void Circle(double x, double y, double r) = 0;

  virtual double CurrentX() const = 0;
  virtual double CurrentY() const = 0;
  virtual void SetCurrentX(double x) = 0;
  virtual void SetCurrentY(double y) = 0;
  // Prints text with its top-left corner at the current point in the selected font and
  // ForeColor (a rotated font runs it in the direction of its escapement); the current point
  // then moves to the start of the next line.
  virtual void Print(std::string_view text) = 0;
  // Width of text in current units with the selected font.
  virtual double TextWidth(std::string_view text) const = 0;

  // Font calls for rotated text. CreateFont returns 0 on failure; SelectFont returns the handle
  // selected before; DeleteFont returns false on failure.
  virtual FontHandle CreateFont(const FontRequest& request) = 0;
  virtual FontHandle SelectFont(FontHandle font) = 0;
  virtual TextMetrics GetTextMetrics() const = 0;
  virtual bool DeleteFont(FontHandle font) = 0;

  // Child labels: left and top in the current units, so a label can sit at a chart point.
  virtual void ShowLabel(LabelGroup group, int index, double left, double top) = 0;
  virtual void HideLabel(LabelGroup group, int index) = 0;
};

}  // namespace tilewise
