// SPDX-License-Identifier: MIT
// What the render tests share: a calculation's chart picture and outcome, and the poppler
// tools that read a PDF back (its text, its page count and size, its raster images).
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "calculation/calculation.h"
#include "chart/chart.h"
#include "chart/null_surface.h"
#include "chart/picture.h"
#include "hydraulics/numbers.h"

namespace tilewise::rendertest {

struct Calculated {
  CalculationOutcome Outcome;
  ChartPicture Picture;
  std::vector<std::string> Messages;
};

// Runs one calculation on a chart over a null surface, as the command line does.
inline Calculated Calculate(const FixedSettings& settings, ResultKind kind, int combination,
                            const std::map<int, std::string>& boxes) {
  struct Sink final : MessageSink {
    void ShowMessage(const std::string& prompt, const std::string& title, MessageIcon) override {
      Lines.push_back(title + ": " + prompt);
    }
    std::vector<std::string> Lines;
  } sink;
  DesignState state;
  state.Pi = SinglePi();
  NullSurface surface;
  DesignChart chart(surface, settings, state);
  ChartHost chartHost(chart, sink);
  PictureRecorder recorder(chartHost, settings, state);
  CalculationRequest request;
  request.Kind = kind;
  request.Combination = combination;
  for (const auto& [box, text] : boxes) request.InValue[static_cast<std::size_t>(box)] = text;
  Calculated c;
  c.Outcome = CalculateOutcome(request, settings, state, recorder);
  c.Picture = recorder.Picture();
  c.Messages = sink.Lines;
  return c;
}

// Drainage Area from a 12" plastic tile at 0.1 %: 54.7 acre.
inline Calculated TwelveInchAtATenth() {
  return Calculate(FixedSettings{}, ResultKind::DrainageArea, 0, {{0, "12"}, {1, "0.1"}});
}

// The standard output of a command, or nothing when it cannot be run or fails.
inline std::optional<std::string> Output(const std::string& command) {
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

inline bool HavePopplerTools() {
  return Output("command -v pdftotext && command -v pdfinfo && command -v pdfimages").has_value();
}

inline std::string Quoted(const QString& path) {
  return "'" + QFile::encodeName(path).toStdString() + "'";
}

// The PDF's text in reading order.
inline std::string PdfText(const QString& path) {
  return Output("pdftotext -layout " + Quoted(path) + " -").value_or("");
}
// pdfinfo's "Pages:" and "Page size:" values: "1", "612 x 792 pts (letter)".
inline std::string PdfInfo(const QString& path, const std::string& field) {
  const std::string info = Output("pdfinfo " + Quoted(path)).value_or("");
  const auto at = info.find(field + ":");
  if (at == std::string::npos) return "";
  auto begin = info.find_first_not_of(' ', at + field.size() + 1);
  return info.substr(begin, info.find('\n', begin) - begin);
}
// The number of raster images in the PDF (pdfimages -list prints two header lines).
inline int PdfImageCount(const QString& path) {
  const std::string list = Output("pdfimages -list " + Quoted(path)).value_or("\n\n");
  int lines = 0;
  for (char c : list) lines += c == '\n';
  return lines - 2;
}

#define SKIP_WITHOUT_POPPLER()                                                       \
  if (!::tilewise::rendertest::HavePopplerTools())                                   \
  GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo, pdfimages) is not installed; " \
                  "tools/bootstrap.sh installs it"

}  // namespace tilewise::rendertest
