// SPDX-License-Identifier: MIT
// The design report: a PDF to hand a client or file with a permit. One page holds the title and
// date, the settings (material, n, drainage coefficient, sediment), the calculation's inputs
// and result with their units, the design review of the result (its summary, every quantity in
// US units with SI beside it, the checks), and the complete chart as vectors. A report is a list of
// pages painted one after another, so a longer report (a main line's sections) adds pages.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/calculation.h"
#include "chart/picture.h"
#include "hydraulics/design.h"

namespace tilewise {

enum class Soil;  // review/review.h

enum class PaperSize { Letter, A4 };

// Letter (8.5 x 11 in) where the locale's territory uses it — the United States, Canada,
// Mexico, the Philippines — and under the C locale, since the program's units are US
// customary; A4 (210 x 297 mm) everywhere else ("de_DE" A4, "en_CA" Letter).
PaperSize PaperForLocale(const QLocale& locale);
// "letter" or "a4" in any letter case; nothing otherwise.
std::optional<PaperSize> PaperFromName(std::string_view name);

// What a report says, as plain data.
struct DesignReport {
  std::string Date;  // "2026-12-22"; empty for today
  FixedSettings Settings;
  // The calculation the report is about; nothing when there is no result to report (none was
  // run, or the inputs changed since). A faulted outcome is reported as a failure, without
  // numbers.
  std::optional<CalculationOutcome> Outcome;
  // The messages the calculation showed, one line each ("Warning: Please check your input
  // data."), reported under a failure.
  std::vector<std::string> Messages;
  // The soil the review judges the velocities against; the zero value is Soil::NotGiven.
  tilewise::Soil Soil{};
  // The chart with the calculation's marks.
  ChartPicture Chart;
};

// One page: paints itself on painter, whose units are points (1/72 in) with the origin at the
// paper's top-left corner; paper is the whole sheet (612 x 792 for Letter). A page sets its
// fonts by pixel size, which these units make points (a 10 px font prints at 10 pt).
using ReportPage = std::function<void(QPainter& painter, const QRectF& paper)>;

// The pages of a design report: one.
std::vector<ReportPage> DesignReportPages(const DesignReport& report);

// The lines of the report's text sections, as the page prints them (the settings, the
// calculation and its result), for a reader that wants the text without the page.
std::vector<std::string> ReportSettingsLines(const DesignSettings& settings);
std::vector<std::string> ReportCalculationLines(const DesignReport& report);
// The review of the result with the report's settings and soil: the summary line first, then
// one quantity a line, then one line per check in words ("Note: At 1.1 ft/s ..."); a single
// line saying there is none without a result.
std::vector<std::string> ReportReviewLines(const DesignReport& report);

// The pages as one PDF in memory, on paper of that size, vectors and text kept (the text can be
// searched and extracted). title goes into the document's information. Empty when the PDF
// painter cannot start.
QByteArray RenderReportPdf(const std::vector<ReportPage>& pages, PaperSize paper,
                           const QString& title);

// Renders the design report and writes it to path through the atomic writer. false and
// "cannot write PATH: REASON" in *error on failure; an old file at path stays byte for byte.
bool SaveReport(const QString& path, const DesignReport& report, PaperSize paper, QString* error);

}  // namespace tilewise
