// SPDX-License-Identifier: MIT
// Document dialogs that answer from a script and record what the window asked.
#pragma once

#include <QPrinter>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "window/common/document_dialogs.h"

namespace tilewise {

class ScriptedDocumentDialogs final : public DocumentDialogs {
 public:
  // Answers, used front first; an empty script cancels.
  std::deque<QString> OpenAnswers;
  std::deque<QString> SaveAnswers;
  std::deque<UnsavedChoice> UnsavedAnswers;
  // The Import Layout options; an empty script cancels.
  std::deque<ImportLayoutOptions> ImportAnswers;
  // Where a confirmed print goes (a PDF file); empty cancels the print.
  QString PrintToFile;

  std::vector<QString> SaveProposals;
  std::vector<QString> UnsavedQuestions;
  std::vector<QString> Warnings;

  QString OpenFileName(const QString&, const QString&) override { return Next(OpenAnswers); }
  QString SaveFileName(const QString&, const QString&, const QString& proposed) override {
    SaveProposals.push_back(proposed);
    return Next(SaveAnswers);
  }
  UnsavedChoice AskUnsaved(const QString& document) override {
    UnsavedQuestions.push_back(document);
    if (UnsavedAnswers.empty()) return UnsavedChoice::Cancel;
    const UnsavedChoice c = UnsavedAnswers.front();
    UnsavedAnswers.pop_front();
    return c;
  }
  void ShowWarning(const QString&, const QString& text) override { Warnings.push_back(text); }
  std::optional<ImportLayoutOptions> AskImportLayout() override {
    if (ImportAnswers.empty()) return std::nullopt;
    ImportLayoutOptions o = ImportAnswers.front();
    ImportAnswers.pop_front();
    return o;
  }
  bool Print(const std::function<void(QPrinter&)>& paint) override {
    if (PrintToFile.isEmpty()) return false;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PrintToFile);
    paint(printer);
    return true;
  }

 private:
  static QString Next(std::deque<QString>& script) {
    if (script.empty()) return QString();
    QString answer = script.front();
    script.pop_front();
    return answer;
  }
};

}  // namespace tilewise
