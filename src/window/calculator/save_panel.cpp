// SPDX-License-Identifier: MIT
// "Save Plot", which writes the chart's persistent image as a BMP file under a name chosen in
// the Save As dialog, and the decorative strip beside it, whose click repaints the window and
// prints its image.
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>

#include "chart/qt/image_file.h"
#include "window/common/controls.h"
#include "window/calculator/frm_main.h"
#include "window/common/qt_text.h"
#include "window/common/twips.h"

namespace tilewise {

void frmMain::BuildSavePanel() {
  cmdSaveGraph = new QPushButton(WithMnemonic("Save Plot", 'P'), form_);
  cmdSaveGraph->setObjectName(QStringLiteral("cmdSaveGraph"));
  PlaceTwips(cmdSaveGraph, 9240, 5640, 1452, 492);
  cmdSaveGraph->setToolTip(QStringLiteral("Save the chart as a bitmap file"));
  connect(cmdSaveGraph, &QPushButton::clicked, this, [this] { SaveGraphClick(); });

  Picture1 = new DecorStrip(form_);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  PlaceTwips(Picture1, 10920, 5640, 1452, 492);
  Picture1->setToolTip(QStringLiteral("Print the window"));
  Picture1->OnClick = [this] { PictureClick(); };

  cmdCalculate = new QPushButton(WithMnemonic("Calculate", 'C'), form_);
  cmdCalculate->setObjectName(QStringLiteral("cmdCalculate"));
  PlaceTwips(cmdCalculate, 9240, 6240, 1452, 372);
  connect(cmdCalculate, &QPushButton::clicked, this, [this] { CalculateClick(); });

  cmdExit = new QPushButton(WithMnemonic("Exit", 'x'), form_);
  cmdExit->setObjectName(QStringLiteral("cmdExit"));
  PlaceTwips(cmdExit, 10920, 6240, 1452, 372);
  // Ends the program at once: nothing is asked and nothing saved.
  connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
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
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(windowTitle());
  if (!dialogs_.ChoosePrinter(printer)) return;
  QPainter painter;
  if (!painter.begin(&printer)) {
    dialogs_.ShowMessage("The window could not be printed: the printer is not available.", "",
                         MessageIcon::Exclamation);
    return;
  }
  const QRect page = painter.viewport();
  QSize size = image.size();
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.setViewport(page.x(), page.y(), size.width(), size.height());
  painter.setWindow(image.rect());
  painter.drawPixmap(0, 0, image);
  painter.end();
}

}  // namespace tilewise
