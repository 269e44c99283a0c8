// SPDX-License-Identifier: MIT
#include "window/common/document_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "window/common/dialogs.h"
#include "window/common/output_module.h"

namespace tilewise {

QString QtDocumentDialogs::OpenFileName(const QString& title, const QString& filter) {
  return QFileDialog::getOpenFileName(parent_, title, QString(), filter);
}

QString QtDocumentDialogs::SaveFileName(const QString& title, const QString& filter,
                                        const QString& proposed) {
  return QFileDialog::getSaveFileName(parent_, title, proposed, filter);
}

UnsavedChoice QtDocumentDialogs::AskUnsaved(const QString& document) {
  QMessageBox box(QMessageBox::Warning, parent_ ? parent_->windowTitle() : QString(),
                  QStringLiteral("Save the changes to %1?").arg(document),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent_);
  box.setInformativeText(QStringLiteral("Changes not saved are lost."));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      return UnsavedChoice::Save;
    case QMessageBox::Discard:
      return UnsavedChoice::Discard;
    default:
      return UnsavedChoice::Cancel;
  }
}

void QtDocumentDialogs::ShowWarning(const QString& title, const QString& text) {
  QMessageBox::warning(parent_, title, text);
}

bool QtDocumentDialogs::Print(const std::function<void(QPrinter&)>& paint) {
  const OutputModule* output = Output(nullptr);
  if (!output) return false;
  bool printed = false;
  output->WithPrinter(QString(), [&](QPrinter& printer) {
    printed = output->PreviewPrint(printer, parent_, paint);
  });
  return printed;
}

}  // namespace tilewise
