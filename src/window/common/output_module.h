// SPDX-License-Identifier: MIT
// The windows' print, export and report code, in a module of its own (tilewise-output) that is
// loaded on the first print, export or report, so the program starts without Qt's print and SVG
// libraries. The windows call it through this interface only; the module implements it with
// the renderer's files and print and with Qt's print dialogs.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "chart/picture.h"
#include "render/chart_render.h"
#include "render/report.h"

class QPixmap;
class QPrinter;
class QWidget;

namespace tilewise {

class OutputModule {
 public:
  // The complete chart of picture with its caption line to path, in the format its ending
  // names; false and the reason in *error.
  virtual bool ExportChart(const QString& path, const ChartPicture& picture, int scale,
                           QString* error) const = 0;
  // Any drawing to path in the format its ending names (BMP, PNG, SVG, PDF), scale times as
  // sharp for the rasters; false and the reason in *error.
  virtual bool ExportDrawing(const QString& path, int scale, const DrawingContent& content,
                             QString* error) const = 0;
  // The design report as a PDF on paper of that size to path; false and the reason in *error.
  virtual bool SaveReport(const QString& path, const DesignReport& report, PaperSize paper,
                          QString* error) const = 0;
  // Report pages as one PDF with title in its information to path; false and the reason.
  virtual bool SaveReportPages(const QString& path, const std::vector<ReportPage>& pages,
                               PaperSize paper, const QString& title, QString* error) const = 0;
  // Makes a high-resolution printer with the document name docName and gives it to use.
  virtual void WithPrinter(const QString& docName,
                           const std::function<void(QPrinter&)>& use) const = 0;
  // The complete chart of picture and its caption on one page of printer; false and the
  // reason when the picture cannot be drawn or the printer will not start.
  virtual bool PrintChart(QPrinter& printer, const ChartPicture& picture, QString* error) const = 0;
  // Report pages one to a sheet of printer.
  virtual void PrintPages(QPrinter& printer, const std::vector<ReportPage>& pages) const = 0;
  // image scaled to the page with its aspect kept; false when the printer will not start.
  virtual bool PrintImage(QPrinter& printer, const QPixmap& image) const = 0;
  // The Qt printer dialog for printer, modal to parent; false on cancel.
  virtual bool ChoosePrinter(QPrinter& printer, QWidget* parent) const = 0;
  // The Qt print preview of printer, modal to parent: paint draws the whole document, for the
  // preview and again for the print. True when the user printed.
  virtual bool PreviewPrint(QPrinter& printer, QWidget* parent,
                            const std::function<void(QPrinter&)>& paint) const = 0;

 protected:
  ~OutputModule() = default;
};

// The symbol the module exports: a function returning its one OutputModule. The number changes
// whenever the interface does, so a module of another build is refused instead of misread.
// The module keeps its own copy of the writer in src/storage, so the entry hands it the
// program's setting of whether streams wait for a reader (StreamsWaitForReader) on every load.
inline constexpr const char* kOutputModuleEntry = "tilewise_output_module_2";
using OutputModuleEntry = const OutputModule* (*)(bool streamsWaitForReader);

// The module's file name, and the files the program tries in turn: the libexec folder of the
// installation (../libexec/tilewise from the program's folder), the program's own folder, and,
// for a program run from the build tree, the module's folder there.
inline constexpr const char* kOutputModuleFile = "tilewise-output.so";
QStringList OutputModuleCandidates();

// Loads the first candidate that holds a module; nothing when none does, and in *error a
// message naming what was tried and why each failed.
const OutputModule* LoadOutputModuleFrom(const QStringList& candidates, QString* error);

// The module, loaded on the first call and kept for the rest of the run; nothing and the reason
// in *error when it cannot be loaded (it is tried again on the next call).
const OutputModule* Output(QString* error);

// "Printing, exporting and reports are not available: REASON": the message a window shows
// when Output fails.
QString OutputUnavailable(const QString& reason);

}  // namespace tilewise
