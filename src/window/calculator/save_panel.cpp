// SPDX-License-Identifier: MIT
// "Save Plot", which writes the chart's persistent image as a BMP file under a name chosen in
// the Save As dialog, and the decorative strip beside it, whose click repaints the window and
// prints its image.
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>

#include "chart/qt/image_file.h"
#include "window/calculator/frm_main.h"
#include "window/calculator/panels.h"
#include "window/common/controls.h"
#include "window/common/output_module.h"
#include "window/common/qt_text.h"
#include "window/common/twips.h"

namespace tilewise {

void frmMain::BuildSavePanel() {
  buttons_ = std::make_unique<ButtonsPanel>(form_);
  connect(buttons_->cmdSaveGraph(), &QPushButton::clicked, this, [this] { SaveGraphClick(); });
  buttons_->Picture1()->OnClick = [this] { PictureClick(); };
  connect(buttons_->cmdCalculate(), &QPushButton::clicked, this, [this] { CalculateClick(); });
  // Ends the program at once: nothing is asked and nothing saved.
  connect(buttons_->cmdExit(), &QPushButton::clicked, this, [this] { close(); });
}

QString frmMain::SaveFolder() const {
  // Without drive letters, the user's pictures folder stands in for the root of drive C.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return folder.isEmpty() || !QDir(folder).exists() ? QDir::homePath() : folder;
}

QString frmMain::PrepareSaveDialog(const QString& kind) {
  const QString folder = SaveFolder();
  QString filter;
  if (kind == QLatin1String("bmp")) filter = QStringLiteral("Bitmap Files (*.bmp);;All Files (*)");
  return dialogs_.SaveAsFileName(folder, filter, lastSaveName_);
}

void frmMain::SaveGraphClick() {
  const QString name = PrepareSaveDialog(QStringLiteral("bmp"));
  if (name.isEmpty()) return;  // cancelled: nothing is written
  lastSaveName_ = name;
  // BMP whatever the name says; the image is replaced whole or not at all.
  QString error;
  if (!SaveImageAsBmp(chartSurface_->Image(), name, &error)) {
    dialogs_.ShowMessage(QStringLiteral("The chart could not be saved to \"%1\".\n%2")
                             .arg(name, error)
                             .toStdString(),
                         "", MessageIcon::Exclamation);
  }
}

void frmMain::PictureClick() {
  // The form is repainted at once, and that picture goes to the printer.
  form_->repaint();
  const QPixmap image = form_->grab();
  QString error;
  const OutputModule* output = Output(&error);
  if (!output) {
    dialogs_.ShowMessage(OutputUnavailable(error).toStdString(), "", MessageIcon::Exclamation);
    return;
  }
  output->WithPrinter(windowTitle(), [&](QPrinter& printer) {
    if (!dialogs_.ChoosePrinter(printer)) return;
    if (!output->PrintImage(printer, image)) {
      dialogs_.ShowMessage("The window could not be printed: the printer is not available.", "",
                           MessageIcon::Exclamation);
    }
  });
}

}  // namespace tilewise
