// SPDX-License-Identifier: MIT
// The File menu's output commands: Export Chart (the complete chart with its labels and slope
// title, as PNG, SVG, PDF or BMP by the name's ending), Save Report (the one-page design report
// as PDF) and Print Chart (the complete chart as vectors on one page, through the print
// preview). All draw the picture the chart on screen was last drawn from, so they show what the
// window shows without touching its state.
#include <QLocale>

#include "render/chart_render.h"
#include "render/report.h"
#include "window/calculator/frm_main.h"
#include "window/calculator/notes_strip.h"
#include "window/calculator/panels.h"
#include "window/common/output_module.h"

namespace tilewise {

namespace {

// Twice the box: a 978 x 1058 pixel picture for PNG and BMP, sharp on paper and on a
// high-density screen.
constexpr int kExportScale = 2;

const QString kReportFilter = QStringLiteral("PDF Document (*.pdf);;All Files (*)");

const QString kExportFilter = QStringLiteral(
    "PNG Image (*.png);;SVG Image (*.svg);;PDF Document (*.pdf);;Bitmap Image (*.bmp)");

}  // namespace

void frmMain::ExportChartClick() {
  const QString name = dialogs_.SaveAsFileName(SaveFolder(), kExportFilter, lastExportName_);
  if (name.isEmpty()) return;  // cancelled: nothing is written
  lastExportName_ = name;
  QString error;
  const OutputModule* output = Output(&error);
  if (!output) {
    dialogs_.ShowMessage(OutputUnavailable(error).toStdString(), "", MessageIcon::Exclamation);
    return;
  }
  if (!output->ExportChart(name, recorder_->Picture(), kExportScale, &error)) {
    dialogs_.ShowMessage(QStringLiteral("The chart could not be exported to \"%1\".\n%2")
                             .arg(name, error)
                             .toStdString(),
                         "", MessageIcon::Exclamation);
  }
}

DesignReport frmMain::CurrentReport() const {
  DesignReport report;
  report.Settings = SnapshotSettings(*this);
  report.Chart = recorder_->Picture();
  // The review judges the velocities against the soil chosen in the notes, as the notes do.
  report.Soil = fraNotes->CurrentSoil();
  const ReportContent content = presenter_.Report(SedimentBoxesNow());
  if (content.Failed) {
    // A failure is reported as such, never with the numbers of an earlier result.
    report.Outcome = *content.Outcome;
    report.Messages.push_back(std::string(kWarningTitle) + ": " + kCheckInputPrompt);
  } else if (content.Outcome) {
    report.Settings = *content.Settings;
    report.Outcome = *content.Outcome;
  }
  // Otherwise no result: none was calculated, or what is shown no longer fits the inputs.
  return report;
}

void frmMain::SaveReportClick() {
  const QString name = dialogs_.SaveAsFileName(SaveFolder(), kReportFilter, lastReportName_);
  if (name.isEmpty()) return;  // cancelled: nothing is written
  lastReportName_ = name;
  QString error;
  const OutputModule* output = Output(&error);
  if (!output) {
    dialogs_.ShowMessage(OutputUnavailable(error).toStdString(), "", MessageIcon::Exclamation);
    return;
  }
  if (!output->SaveReport(name, CurrentReport(), PaperForLocale(QLocale::system()), &error)) {
    dialogs_.ShowMessage(QStringLiteral("The report could not be saved to \"%1\".\n%2")
                             .arg(name, error)
                             .toStdString(),
                         "", MessageIcon::Exclamation);
  }
}

void frmMain::PrintChartClick() {
  const ChartPicture picture = recorder_->Picture();
  QString error;
  if (!PictureDraws(picture, &error)) {
    dialogs_.ShowMessage(
        QStringLiteral("The chart could not be printed.\n%1").arg(error).toStdString(), "",
        MessageIcon::Exclamation);
    return;
  }
  const OutputModule* output = Output(&error);
  if (!output) {
    dialogs_.ShowMessage(OutputUnavailable(error).toStdString(), "", MessageIcon::Exclamation);
    return;
  }
  // The preview paints more than once; a printer that will not start is told once, after it.
  QString failure;
  output->WithPrinter(windowTitle(), [&](QPrinter& printer) {
    dialogs_.PreviewPrint(printer, [output, &picture, &failure](QPrinter& target) {
      QString reason;
      if (!output->PrintChart(target, picture, &reason)) failure = reason;
    });
  });
  if (!failure.isEmpty()) {
    dialogs_.ShowMessage(
        QStringLiteral("The chart could not be printed.\n%1").arg(failure).toStdString(), "",
        MessageIcon::Exclamation);
  }
}

}  // namespace tilewise
