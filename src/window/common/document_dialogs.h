// SPDX-License-Identifier: MIT
// The modal dialogs a document window talks through: choosing a file to open or to save to,
// asking what to do with unsaved changes, printing, and telling of a failure. The program uses the
// Qt dialogs; tests substitute scripted ones.
#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace tilewise {

enum class UnsavedChoice { Save, Discard, Cancel };

class DocumentDialogs {
 public:
  virtual ~DocumentDialogs() = default;
  // The Open dialog with the Qt name filters of filter ("Main lines (*.tilewise.json)");
  // returns the chosen path, or "" on cancel.
  virtual QString OpenFileName(const QString& title, const QString& filter) = 0;
  // The Save As dialog proposing proposed (a name or a path); returns the chosen path exactly
  // as given, or "" on cancel. Choosing an existing file asks first whether to replace it.
  virtual QString SaveFileName(const QString& title, const QString& filter,
                               const QString& proposed) = 0;
  // Asks whether the changes to document (a file name, or "Untitled") are saved first, thrown
  // away, or whether the step that would lose them is cancelled.
  virtual UnsavedChoice AskUnsaved(const QString& document) = 0;
  // A warning box with one OK button.
  virtual void ShowWarning(const QString& title, const QString& text) = 0;
  // The print preview: paint draws the whole document on the printer it is given, for the
  // preview and again for the print. True when the user printed.
  virtual bool Print(const std::function<void(QPrinter&)>& paint) = 0;
};

// The Qt dialogs, modal to parent.
class QtDocumentDialogs final : public DocumentDialogs {
 public:
  explicit QtDocumentDialogs(QWidget* parent) : parent_(parent) {}

  QString OpenFileName(const QString& title, const QString& filter) override;
  QString SaveFileName(const QString& title, const QString& filter,
                       const QString& proposed) override;
  UnsavedChoice AskUnsaved(const QString& document) override;
  void ShowWarning(const QString& title, const QString& text) override;
  bool Print(const std::function<void(QPrinter&)>& paint) override;

 private:
  QWidget* parent_;
};

}  // namespace tilewise
