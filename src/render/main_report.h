// SPDX-License-Identifier: MIT
// The report of a main line: the title and date, the design's settings, the section table (its
// head repeated on every page it runs onto), the bill of materials, the outlet flow and every
// check in words. As many pages as the sections need: on Letter paper a page holds about 44
// sections (150 sections take 7 pages), each page numbered "Page 3 of 7".
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "mainline/main_design.h"
#include "mainline/main_line.h"
#include "render/report.h"

namespace tilewise {

struct MainLineReport {
  std::string Date;  // "2026-12-22"; empty for today
  mainline::MainDesign Design;
  mainline::MainResult Result;
};

// The pages, laid out for paper of that size.
std::vector<ReportPage> MainReportPages(const MainLineReport& report, PaperSize paper);

// Renders the report and writes it to path through the atomic writer. false and
// "cannot write PATH: REASON" in *error on failure; an old file at path stays byte for byte.
bool SaveMainReport(const QString& path, const MainLineReport& report, PaperSize paper,
                    QString* error);

}  // namespace tilewise
