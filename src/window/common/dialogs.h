// SPDX-License-Identifier: MIT
// The modal dialogs the window talks through: message box, one-line input box, beep, Save As,
// the printer choice, the print preview and the two About boxes. The program uses the Qt
// dialogs; tests substitute scripted ones.
#pragma once

#include <QString>
#include <functional>

#include "hydraulics/messages.h"

class QPrinter;
class QWidget;

namespace tilewise {

// The program's own title, used by a message box whose caller gives none.
inline constexpr const char* kProgramTitle = "Tilewise";

class Dialogs : public MessageSink {
 public:
  // ShowMessage (from MessageSink): modal, one OK button; an empty title means kProgramTitle.
  // Asks for one line of text showing proposal in the entry field; returns the text exactly as
  // confirmed, or "" when the user cancels or closes the dialog.
  virtual QString InputBox(const QString& prompt, const QString& title,
                           const QString& proposal) = 0;
  // The platform's warning sound, once, without waiting.
  virtual void Beep() = 0;
  // The Save As dialog, starting in folder with the Qt name filters of filter
  // ("Bitmap Files (*.bmp);;All Files (*)") and proposing proposed (a name or a path). Returns
  // the chosen path exactly as given, without a default suffix, or "" on cancel. Choosing an
  // existing file asks first whether to replace it; declining keeps the dialog open.
  virtual QString SaveAsFileName(const QString& folder, const QString& filter,
                                 const QString& proposed) = 0;
  // Lets the user choose and set up a printer; false on cancel.
  virtual bool ChoosePrinter(QPrinter& printer) = 0;
  // The print preview of printer's pages: paint draws the whole document on the printer it is
  // given, once for the preview and again for the print. True when the user printed.
  virtual bool PreviewPrint(QPrinter& printer, const std::function<void(QPrinter&)>& paint) = 0;
  // A box with title and a rich text (version, licence ...) and one OK button.
  virtual void ShowAbout(const QString& title, const QString& text) = 0;
  // The toolkit's own About box.
  virtual void ShowAboutQt() = 0;
};

// The Qt dialogs, modal to parent.
class QtDialogs final : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}

  void ShowMessage(const std::string& prompt, const std::string& title, MessageIcon icon) override;
  QString InputBox(const QString& prompt, const QString& title, const QString& proposal) override;
  void Beep() override;
  QString SaveAsFileName(const QString& folder, const QString& filter,
                         const QString& proposed) override;
  bool ChoosePrinter(QPrinter& printer) override;
  bool PreviewPrint(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;
  void ShowAbout(const QString& title, const QString& text) override;
  void ShowAboutQt() override;

 private:
  QWidget* parent_;
};

}  // namespace tilewise
