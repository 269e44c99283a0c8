// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "window/common/dialogs.h"
#include "window/common/output_module.h"

namespace tilewise {

void QtDialogs::ShowMessage(const std::string& prompt, const std::string& title, MessageIcon icon) {
  // A carriage return is a line break in our prompts ("...\r\r..." shows one empty line);
  // Qt's plain text only breaks at line feeds.
  QString text = QString::fromStdString(prompt);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QMessageBox box(
      icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Warning,
      title.empty() ? QString::fromLatin1(kProgramTitle) : QString::fromStdString(title), text,
      QMessageBox::Ok, parent_);
  box.exec();
}

QString QtDialogs::InputBox(const QString& prompt, const QString& title, const QString& proposal) {
  QInputDialog dialog(parent_);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(title.isEmpty() ? QString::fromLatin1(kProgramTitle) : title);
  dialog.setLabelText(prompt);
  dialog.setTextValue(proposal);
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.textValue();
}

void QtDialogs::Beep() { QApplication::beep(); }

QString QtDialogs::SaveAsFileName(const QString& folder, const QString& filter,
                                  const QString& proposed) {
  // An empty caption lets the platform title it as its Save As dialog.
  QFileDialog dialog(parent_, QString(), folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QString());
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

// A printer comes from the output module, so the module is loaded by the time these run.
bool QtDialogs::ChoosePrinter(QPrinter& printer) {
  const OutputModule* output = Output(nullptr);
  return output && output->ChoosePrinter(printer, parent_);
}

bool QtDialogs::PreviewPrint(QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
  const OutputModule* output = Output(nullptr);
  return output && output->PreviewPrint(printer, parent_, paint);
}

void QtDialogs::ShowAbout(const QString& title, const QString& text) {
  QMessageBox::about(parent_, title, text);
}

void QtDialogs::ShowAboutQt() { QMessageBox::aboutQt(parent_); }

}  // namespace tilewise
