// SPDX-License-Identifier: MIT
#include "hydraulics/chart_geometry.h"

#include <bit>
#include <cstdint>

#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"
#include "hydraulics/tile_search.h"

namespace tilewise {

namespace {

// The section terms of Manning's formula for a whole tile of dd ft: R^(2/3) · (A · 1.486).
// A chart redraw asks for them four times per tile line and again for the velocity curves and
// the marks, so the last ones are kept by diameter, sediment and pi (everything they depend
// on); a faulting section is never kept.
struct ConveyanceMemo {
  static constexpr std::size_t kSize = 64;
  struct Entry {
    std::uint32_t Dia = 0;  // the diameter's bits; 0 (a diameter of +0, which faults) is unused
    std::uint64_t Percent = 0;
    std::uint32_t Pi = 0;
    double Conveyance = 0;
  };
  Entry Entries[kSize];
};

thread_local ConveyanceMemo conveyanceMemo;

double Conveyance(float dd, const Design& design) {
  const double percent = ReadNumber(design.Settings.SedimentPercentText());
  const auto dia = std::bit_cast<std::uint32_t>(dd);
  const auto pct = std::bit_cast<std::uint64_t>(percent);
  const auto pi = std::bit_cast<std::uint32_t>(design.State.Pi);
  ConveyanceMemo::Entry& e =
      conveyanceMemo.Entries[(dia * 0x9E3779B1u) >> 26];  // 6 bits: 64 entries
  if (e.Dia == dia && e.Percent == pct && e.Pi == pi && dia != 0) return e.Conveyance;
  const Section s = SiltedSection(dd, percent, design.State.Pi);
  const double conveyance = Mul(Pow(s.R, kTwoThirds), Mul(s.A, kManning));
  e = {dia, pct, pi, conveyance};
  return conveyance;
}

bool Within(float v, float lo, float hi) { return v >= lo && v <= hi; }

bool SamePoint(ChartPoint a, ChartPoint b) { return a.X == b.X && a.Y == b.Y; }

}  // namespace

double TileLineY(float d, float p, const Design& design) {
  const float slope = ToSingle(Div(p, 100));
  const float dd = ToSingle(Div(d, 12));
  const double conveyance = Conveyance(dd, design);
  const float n = Roughness(ToSingle(Mul(dd, 12)), design.Settings);
  // Q = S^0.5 · (R^(2/3) · (A · 1.486)) / n
  return Log10(Mul(100, Div(Mul(Pow(slope, 0.5), conveyance), n)));
}

double TileLineX(float d, float q, const Design& design) {
  const float dd = ToSingle(Div(d, 12));
  const double conveyance = Conveyance(dd, design);
  const float n = Roughness(ToSingle(Mul(dd, 12)), design.Settings);
  // S = (n · Q / (R^(2/3) · (A · 1.486)))²
  const double t = Div(Mul(n, q), conveyance);
  const double slope = Mul(t, t);
  return Log10(Mul(100, Mul(100, slope)));
}

float InterpolateTileLine(float x0, float y0, float x1, float y1, float s) {
  return InterpolateAt(x0, y0, x1, y1, ToSingle(Log10(Mul(s, 10000))));
}

TileLineHeights StoreTileLineHeights(std::size_t k, const Design& design) {
  const float d = StandardTileSizes[k];
  TileLineHeights h;
  h.Low = ToSingle(TileLineY(d, 0.05f, design));
  design.State.TileLineLow[k] = h.Low;
  h.High = ToSingle(TileLineY(d, 10, design));
  design.State.TileLineHigh[k] = h.High;
  return h;
}

float InterpolateAt(float x0, float y0, float x1, float y1, float xs) {
  const float m = ToSingle(Div(Sub(y1, y0), Sub(x1, x0)));
  return ToSingle(Add(y0, Mul(Sub(xs, x0), m)));
}

float ChartLeftX() {
  static const float xl = ToSingle(Log10(5));  // 0.69897
  return xl;
}

bool IsInsideBox(ChartPoint p) {
  const float xl = ChartLeftX();
  return p.X > xl && p.X < 3 && p.Y > 0 && p.Y < 3;
}

float LineY(float x, float m, float x0, float y0) { return ToSingle(Add(Mul(Sub(x, x0), m), y0)); }

ChartPoint ExitLeftward(float m, float x0, float y0) {
  const float xl = ChartLeftX();
  const float yl = LineY(xl, m, x0, y0);
  if (Within(yl, 0, 3)) return {xl, yl};
  if (yl > 3) {
    const float xt = ToSingle(Add(Div(Sub(3, y0), m), x0));
    if (xt > xl && xt < 3) return {xt, 3};
  }
  return {x0, y0};
}

ChartPoint ExitRightward(float m, float x0, float y0) {
  const float xl = ChartLeftX();
  const float yr = LineY(3, m, x0, y0);
  if (Within(yr, 0, 3)) return {3, yr};
  if (yr < 0) {
    const float xb = ToSingle(Add(Div(-static_cast<double>(y0), m), x0));
    if (xb > xl && xb < 3) return {xb, 0};
  }
  return {x0, y0};
}

std::optional<ChartPiece> CutLowerLeftCorner(float m, float x0, float y0) {
  const float xl = ChartLeftX();
  const float yl = LineY(xl, m, x0, y0);
  if (!Within(yl, 0, 3)) return std::nullopt;
  const float xb = ToSingle(Add(Div(-static_cast<double>(y0), m), x0));
  return ChartPiece{{xb, 0}, {xl, yl}};
}

std::optional<ChartPiece> CutUpperRightCorner(float m, float x0, float y0) {
  const float yr = LineY(3, m, x0, y0);
  if (!Within(yr, 0, 3)) return std::nullopt;
  const float xt = ToSingle(Add(Div(Sub(3, y0), m), x0));
  return ChartPiece{{xt, 3}, {3, yr}};
}

std::optional<ChartPiece> TileLineEnds(float yLow, float yHigh, float xBottom, float xTop) {
  const float xl = ChartLeftX();
  const bool lowIn = Within(yLow, 0, 3);
  const bool highIn = Within(yHigh, 0, 3);
  const bool topIn = Within(xTop, 0, 3);
  if (lowIn && highIn) return ChartPiece{{xl, yLow}, {3, yHigh}};
  if (lowIn && topIn) return ChartPiece{{xl, yLow}, {xTop, 3}};
  if (yLow < 0 && highIn) return ChartPiece{{xBottom, 0}, {3, yHigh}};
  if (yLow < 0 && topIn) return ChartPiece{{xBottom, 0}, {xTop, 3}};
  return std::nullopt;
}

VelocityCurve VelocityCurvePoints(float v, const Design& design) {
  VelocityCurve points{};
  for (std::size_t k = 0; k < VelocityLineSizes.size(); ++k) {
    const float d = VelocityLineSizes[k];
    // The flow area alone decides the discharge at a velocity; the roughness enters only
    // through the slope at which the tile carries it.
    const Section section = SiltedArea(ToSingle(Div(d, 12)), design);
    const float q = ToSingle(Mul(section.A, v));
    points[k].X = ToSingle(TileLineX(d, q, design));
    points[k].Y = ToSingle(Log10(Mul(100, q)));
  }
  return points;
}

float ExtensionSlope(const VelocityCurve& points) {
  return ToSingle(Div(Sub(points[1].Y, points[0].Y), Sub(points[1].X, points[0].X)));
}

std::optional<ChartPiece> TraceVelocityCurve(const VelocityCurve& points, float m0,
                                             const std::function<void(const ChartPiece&)>& draw) {
  const float xl = ChartLeftX();
  std::optional<ChartPiece> label;
  auto hand = [&](const std::optional<ChartPiece>& piece) {
    if (!piece || SamePoint(piece->From, piece->To)) return;
    if (!label) label = piece;
    draw(*piece);
  };

  for (std::size_t s = 0; s + 1 < points.size(); ++s) {
    const ChartPoint p = points[s];
    const ChartPoint q = points[s + 1];
    const float m = ToSingle(Div(Sub(q.Y, p.Y), Sub(q.X, p.X)));
    const bool pIn = IsInsideBox(p);
    const bool qIn = IsInsideBox(q);
    if (pIn && qIn) {
      hand(ChartPiece{p, q});
    } else if (pIn) {
      hand(ChartPiece{p, ExitLeftward(m, p.X, p.Y)});
    } else if (qIn) {
      hand(ChartPiece{ExitRightward(m, q.X, q.Y), q});
    } else {
      const bool pBelow = p.X > xl && p.X < 3 && p.Y < 0;
      const bool pRight = p.X > 3 && p.Y > 0 && p.Y < 3;
      if (pBelow) {
        if (q.X < xl && q.Y > 0 && q.Y < 3) hand(CutLowerLeftCorner(m, q.X, q.Y));
      } else if (pRight) {
        if (q.X > xl && q.X < 3 && q.Y > 3) hand(CutUpperRightCorner(m, q.X, q.Y));
      }
    }
  }

  const ChartPoint e = points.back();
  const bool across = e.X > xl && e.X < 3;
  if (across && e.Y > 0 && e.Y < 3) {
    hand(ChartPiece{e, ExitLeftward(m0, e.X, e.Y)});
  } else if ((across && e.Y < 0) || e.X > 3) {
    const ChartPoint from = ExitRightward(m0, e.X, e.Y);
    hand(ChartPiece{from, ExitLeftward(m0, e.X, e.Y)});
  }
  return label;
}

double AreaToChartY(float area, float dc) {
  const float ft2 = ToSingle(Mul(area, 43560));
  const double q = Mul(Mul(DrainageFactor(), ft2), dc);
  return Log10(Mul(100, q));
}

std::optional<ChartPiece> StandardTileLine(std::size_t k, const Design& design) {
  const float d = StandardTileSizes[k];
  const TileLineHeights heights = StoreTileLineHeights(k, design);
  const float xBottom = ToSingle(TileLineX(d, 0.01f, design));
  const float xTop = ToSingle(TileLineX(d, 10, design));
  return TileLineEnds(heights.Low, heights.High, xBottom, xTop);
}

std::optional<ChartPiece> TileMarkLine(float inch, const Design& design) {
  const float yLow = ToSingle(TileLineY(inch, 0.05f, design));
  const float yHigh = ToSingle(TileLineY(inch, 10, design));
  const float xBottom = ToSingle(TileLineX(inch, 0.01f, design));
  const float xTop = ToSingle(TileLineX(inch, 10, design));
  return TileLineEnds(yLow, yHigh, xBottom, xTop);
}

namespace {
// 10^i of the three decades of the acreage scale, exact.
constexpr double kAcreDecade[] = {1, 10, 100};
}  // namespace

void TraceAcreageScale(const DesignSettings& settings,
                       const std::function<void(const AcreageTick&)>& tick) {
  for (int i = 0; i <= 2; ++i) {
    for (int j = 1; j <= 10; ++j) {
      const float acres = ToSingle(Mul(j, kAcreDecade[i]));
      const float y = ToSingle(AreaToChartY(acres, DrainageCoeff(settings)));
      if (y > 0 && y < 3) {
        // 10 and 100 come twice (the last of one decade, the first of the next): numbered once.
        tick(AcreageTick{acres, y, (i == 0 && j == 1) || j % 2 == 0});
      }
    }
  }
}

VelocityLines ComputeVelocityLines(const Design& design) {
  VelocityLines lines;
  for (std::size_t j = 0; j < lines.Curves.size(); ++j) {
    lines.Curves[j] = VelocityCurvePoints(VelocityLineSpeeds[j], design);
  }
  // One extension slope, that of the slowest curve, carries all three on.
  lines.M0 = ExtensionSlope(lines.Curves[0]);
  return lines;
}

MarkedCurve VelocityMarkCurve(float fps, const Design& design) {
  MarkedCurve curve;
  curve.Points = VelocityCurvePoints(fps, design);
  curve.M0 = ExtensionSlope(curve.Points);
  return curve;
}

float SlopeMarkX(float percent) { return ToSingle(Log10(Mul(100, percent))); }

float DischargeMarkY(float cfs) { return ToSingle(Log10(Mul(100, cfs))); }

float AreaMarkY(float squareFeet, float dc) {
  const float q = AreaToQ(squareFeet, dc);
  return ToSingle(Log10(Mul(100, q)));
}

void RefreshChartLines(const Design& design) {
  for (std::size_t k = 0; k < StandardTileSizes.size(); ++k) StandardTileLine(k, design);
  TraceAcreageScale(design.Settings, [](const AcreageTick&) {});
  const VelocityLines lines = ComputeVelocityLines(design);
  for (const VelocityCurve& curve : lines.Curves) {
    TraceVelocityCurve(curve, lines.M0, [](const ChartPiece&) {});
  }
}

std::string FormatOneOrTwoDecimals(double v) {
  std::string text = FormatFixed(v, 2);
  if (!text.empty() && text.back() == '0') text.pop_back();
  return text;
}

}  // namespace tilewise
