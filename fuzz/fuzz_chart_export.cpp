// SPDX-License-Identifier: MIT
// libFuzzer target: the complete chart rendered into memory in every export format, for
// arbitrary settings and arbitrary result marks. Every run must end either in a fault of the
// chart's own arithmetic (an ArithmeticFault: settings the chart cannot draw, a mark off every
// scale) or in the whole file of its format: a BMP or PNG header, an SVG that closes, a PDF
// that ends. Nothing else may be thrown, and nothing may crash or trip a sanitizer.
//
// The input is read as lines, so the seeds stay readable:
//   format (first character: b, p, s or d for BMP, PNG, SVG, PDF; else by its byte) /
//   material / n text / drainage choice / coefficient text / sediment text / drainage line
//   (empty: the settings' own) / then marks of two lines each: kind (by its first byte) and the
//   value as text, read as the calculation reads a box (a text that is no number ends the
//   marks).
#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chart/picture.h"
#include "fuzz_lines.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"
#include "render/chart_render.h"

namespace {

using namespace tilewise;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_chart_export: %s\n", what);
  std::abort();
}

using fuzzing::Lines;

ChartFormat FormatOf(const std::string& line) {
  if (line.empty()) return ChartFormat::Svg;
  switch (line[0]) {
    case 'b':
      return ChartFormat::Bmp;
    case 'p':
      return ChartFormat::Png;
    case 's':
      return ChartFormat::Svg;
    case 'd':
      return ChartFormat::Pdf;
    default:
      return static_cast<ChartFormat>(static_cast<unsigned char>(line[0]) % 4);
  }
}

void CheckWhole(ChartFormat format, const QByteArray& bytes) {
  switch (format) {
    case ChartFormat::Bmp:
      if (!bytes.startsWith("BM")) Fail("a BMP without its header");
      break;
    case ChartFormat::Png:
      if (!bytes.startsWith("\x89PNG\r\n\x1a\n")) Fail("a PNG without its signature");
      break;
    case ChartFormat::Svg:
      if (!bytes.trimmed().endsWith("</svg>")) Fail("an SVG that does not close");
      break;
    case ChartFormat::Pdf:
      if (!bytes.startsWith("%PDF-") || !bytes.trimmed().endsWith("%%EOF"))
        Fail("a PDF that does not end");
      break;
  }
}

}  // namespace

// Fontconfig keeps every font pattern it resolves for a new text in a cache it never frees; that
// is the library's own cache, not a leak of the export.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  Lines in(data, size);
  const ChartFormat format = FormatOf(in.Next());
  ChartPicture picture;
  picture.Settings.Mat = static_cast<Material>(in.Pick(4));
  picture.Settings.OtherN = in.Next();
  picture.Settings.Choice = static_cast<DrainageChoice>(in.Pick(6));
  picture.Settings.OtherCoefficient = in.Next();
  picture.Settings.SedimentPercent = in.Next();
  if (std::string line = in.Next(); !line.empty()) picture.DrainageLine = line;
  picture.DrainCoef = 0.375f;
  while (!in.AtEnd() && picture.Marks.size() < 16) {
    const auto kind = static_cast<MarkKind>(in.Pick(5));
    double value = 0;
    try {
      value = ReadNumber(in.Next());
    } catch (const ArithmeticFault&) {
      break;
    }
    picture.Marks.push_back({kind, static_cast<float>(value)});
  }

  QString error;
  std::optional<QByteArray> bytes;
  try {
    bytes = RenderChartFile(format, 1, DrawingOf(picture), &error);
  } catch (const ArithmeticFault&) {
    return 0;  // settings or a mark the chart cannot draw: the export writes nothing
  }
  if (!bytes) Fail("an encoder refused a drawn chart");
  CheckWhole(format, *bytes);
  return 0;
}
