// SPDX-License-Identifier: MIT
// The report of a drainage system, and the plan and profile as files. The report is a vector
// PDF of as many pages as it needs: the project, the settings, the summary and the checks; the
// plan fitted to a page with its scale; a profile of every main and submain (and of the
// laterals when asked); the segment table, its heading repeated on every page; the takeoff and
// its cost.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <vector>

#include "render/chart_render.h"
#include "render/report.h"
#include "render/system_drawing.h"
#include "system/check_groups.h"
#include "system/system.h"

namespace tilewise {

// The segment table's columns, shared by the window and the report.
enum SystemColumn {
  ScId,
  ScLine,
  ScKind,
  ScFrom,
  ScTo,
  ScLength,
  ScArea,
  ScSpacing,
  ScSlopeGiven,
  ScSizePinned,
  // Computed.
  ScTotalArea,
  ScFlow,
  ScSlope,
  ScRequired,
  ScSize,
  ScCapacity,
  ScUsed,
  ScVelocity,
  ScInvertUpper,
  ScInvertLower,
  ScCover,
  ScDepth,
  // A lateral with a spacing design: the drainage intensity its soil gives at its spacing.
  ScIntensity,
  SystemColumnCount
};
inline constexpr int kFirstComputedSystemColumn = ScTotalArea;
// "Length ft", "Flow cfs"; and a sentence saying what the column holds.
QString SystemHeading(int column);
QString SystemHeadingTip(int column);
// The same in the system's units ("Length m", "Flow L/s"), "Pipe size" for the size laid from
// a catalog other than the calculator's.
QString SystemHeading(const system::System& s, int column);
QString SystemHeadingTip(const system::System& s, int column);
// The text of a cell: a typed value in its shortest form (empty when not given), a computed
// one with its column's decimals, "-" for an unknown computed value, "none" for an unsized size.
// In SI a typed value is converted exactly and kept to 12 digits (660 ft is "201.168"), a
// computed one at about the US resolution (0.01 ha, 0.01 L/s, 0.1 mm, 0.001 m, 0.001 m/s);
// from a catalog other than the calculator's the size laid is the pipe's nominal size as
// ordered ("12 in").
// A lateral that gives no spacing shows the one its spacing design gives, to 0.1 ft (0.01 m).
QString SystemCell(const system::System& s, const system::SystemResults& r, std::size_t segment,
                   int column);

// "12 segments in 3 lines, 4200 ft of tile, 40.0 acre drained" and the outlet flow ("1.418 cfs";
// "-" when unknown), in the system's units ("1280 m", "16.19 ha", "40.15 L/s").
std::string SystemSummaryLine(const system::System& s, const system::SystemResults& r);
std::string SystemOutletFlow(const system::System& s, const system::SystemResults& r);

struct SystemReport {
  std::string Date;  // "2026-12-25"; empty for today
  system::System Design;
  system::SystemResults Results;
  bool Laterals = false;  // a profile of every lateral too
};

// The lines the report profiles: every main and submain (laterals too when asked), each by its
// uppermost segment, from the outlet up.
std::vector<std::size_t> ProfiledSegments(const system::System& s, const system::SystemResults& r,
                                          bool laterals);

std::vector<ReportPage> SystemReportPages(const SystemReport& report, PaperSize paper);

// Renders the report and writes it through the atomic writer; "cannot write PATH: REASON".
bool SaveSystemReport(const QString& path, const SystemReport& report, PaperSize paper,
                      QString* error);

// The plan and a profile as files: PNG, SVG, PDF or BMP by the name's ending.
// ExportPlan and ExportProfile are in tilewise_render (print_export.cpp); the window exports the
// contents through its output module.
DrawingContent PlanContent(const system::System& s, const system::SystemResults& r,
                           const PlanGeometry& g);
DrawingContent ProfileContent(const system::System& s, const system::SystemResults& r,
                              const ProfilePath& path);
bool ExportPlan(const QString& path, const system::System& s, const system::SystemResults& r,
                QString* error);
bool ExportProfile(const QString& path, const system::System& s, const system::SystemResults& r,
                   std::size_t segment, QString* error);

}  // namespace tilewise
