// SPDX-License-Identifier: MIT
// Dialogs that answer from a script and record what the window asked, for the window tests.
#pragma once

#include <QPrinter>
#include <QString>
#include <deque>
#include <string>
#include <vector>

#include "window/common/dialogs.h"

namespace tilewise {

class ScriptedDialogs final : public Dialogs {
 public:
  struct Message {
    std::string Prompt, Title;
    MessageIcon Icon;
  };
  struct Question {
    QString Prompt, Title, Proposal;
  };
  struct SaveRequest {
    QString Folder, Filter, Proposed;
  };

  // Answers, used front first; an empty script cancels.
  std::deque<QString> InputAnswers;
  std::deque<QString> SaveAnswers;
  // Where a confirmed print goes (a PDF file); empty cancels the printer choice and the
  // preview.
  QString PrintToFile;

  std::vector<Message> Messages;
  std::vector<Question> Questions;
  std::vector<SaveRequest> SaveRequests;
  int Beeps = 0;
  int PrinterChoices = 0;
  int Previews = 0;
  struct About {
    QString Title, Text;
  };
  std::vector<About> Abouts;
  int AboutQtShown = 0;

  void ShowMessage(const std::string& prompt, const std::string& title, MessageIcon icon) override {
    Messages.push_back({prompt, title, icon});
  }
  QString InputBox(const QString& prompt, const QString& title, const QString& proposal) override {
    Questions.push_back({prompt, title, proposal});
    return Next(InputAnswers);
  }
  void Beep() override { ++Beeps; }
  QString SaveAsFileName(const QString& folder, const QString& filter,
                         const QString& proposed) override {
    SaveRequests.push_back({folder, filter, proposed});
    return Next(SaveAnswers);
  }
  bool ChoosePrinter(QPrinter& printer) override {
    ++PrinterChoices;
    if (PrintToFile.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PrintToFile);
    return true;
  }
  // A confirmed preview prints on the printer as the user left it, here a PDF file.
  bool PreviewPrint(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override {
    ++Previews;
    if (PrintToFile.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PrintToFile);
    paint(printer);
    return true;
  }
  void ShowAbout(const QString& title, const QString& text) override {
    Abouts.push_back({title, text});
  }
  void ShowAboutQt() override { ++AboutQtShown; }

 private:
  static QString Next(std::deque<QString>& script) {
    if (script.empty()) return QString();
    QString answer = script.front();
    script.pop_front();
    return answer;
  }
};

}  // namespace tilewise
