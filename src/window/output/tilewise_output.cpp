// SPDX-License-Identifier: MIT
// The output module: the renderer's files and print and Qt's print dialogs behind the
// OutputModule interface. Built as tilewise-output.so and loaded by the windows on first use;
// the only part of the window layer that links Qt's print and SVG support.
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QtGlobal>

#include "chart/qt/image_file.h"
#include "render/chart_render.h"
#include "render/main_line_report.h"
#include "render/report.h"
#include "storage/atomic_file.h"
#include "window/common/output_module.h"

namespace tilewise {

namespace {

class QtOutputModule final : public OutputModule {
 public:
  bool ExportChart(const QString& path, const ChartPicture& picture, int scale,
                   QString* error) const override {
    return tilewise::ExportChart(path, picture, scale, error);
  }

  bool ExportDrawing(const QString& path, int scale, const DrawingContent& content,
                     QString* error) const override {
    return tilewise::ExportDrawing(path, scale, content, error);
  }

  bool SaveReport(const QString& path, const DesignReport& report, PaperSize paper,
                  QString* error) const override {
    return tilewise::SaveReport(path, report, paper, error);
  }

  bool SaveReportPages(const QString& path, const std::vector<ReportPage>& pages, PaperSize paper,
                       const QString& title, QString* error) const override {
    const QByteArray bytes = RenderReportPdf(pages, paper, title);
    if (bytes.isEmpty()) {
      if (error)
        *error = QStringLiteral("cannot write %1: the PDF painter did not start").arg(path);
      return false;
    }
    return WriteBytes(path, bytes, error);
  }

  void WithPrinter(const QString& docName,
                   const std::function<void(QPrinter&)>& use) const override {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(docName);
    use(printer);
  }

  bool PrintChart(QPrinter& printer, const ChartPicture& picture, QString* error) const override {
    return tilewise::PrintChart(printer, picture, error);
  }

  void PrintPages(QPrinter& printer, const std::vector<ReportPage>& pages) const override {
    PrintReportPages(printer, pages);
  }

  bool PrintImage(QPrinter& printer, const QPixmap& image) const override {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = painter.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawPixmap(0, 0, image);
    painter.end();
    return true;
  }

  bool ChoosePrinter(QPrinter& printer, QWidget* parent) const override {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }

  bool PreviewPrint(QPrinter& printer, QWidget* parent,
                    const std::function<void(QPrinter&)>& paint) const override {
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&paint](QPrinter* target) { paint(*target); });
    return dialog.exec() == QDialog::Accepted;
  }
};

}  // namespace

}  // namespace tilewise

extern "C" Q_DECL_EXPORT const tilewise::OutputModule* tilewise_output_module_2(
    bool streamsWaitForReader) {
  // The module's writer is its own copy: it waits for a FIFO's reader as the program's does.
  tilewise::SetStreamsWaitForReader(streamsWaitForReader);
  static const tilewise::QtOutputModule module;
  return &module;
}
