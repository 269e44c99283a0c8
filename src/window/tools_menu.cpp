// SPDX-License-Identifier: MIT
// The Tools menu: Main Line... opens the main line window, a window of its own that starts
// from the settings in use in this one.
#include <QAction>
#include <QCloseEvent>
#include <QMenu>

#include "window/frm_main.h"
#include "window/main_line_window.h"

namespace tilewise {

void frmMain::AddTools() {
  actMainLine = ToolsMenu()->addAction(QStringLiteral("Main &Line\u2026"));
  actMainLine->setObjectName(QStringLiteral("actMainLine"));
  actMainLine->setStatusTip(QStringLiteral("Sizes a main section by section and saves it as a design file"));
  connect(actMainLine, &QAction::triggered, this, [this] { OpenMainLine(); });
}

MainLineWindow* frmMain::OpenMainLine(const QString& path) {
  if (path.isEmpty() && mainLine_) {
    mainLine_->show();
    mainLine_->raise();
    mainLine_->activateWindow();
    return mainLine_;
  }
  // A window of its own (parented for its lifetime only), gone once closed.
  auto* window = new MainLineWindow(*this, documentDialogs_, this);
  window->setWindowFlag(Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  if (!path.isEmpty() && !window->OpenFile(path)) {
    delete window;
    return nullptr;
  }
  mainLine_ = window;
  window->show();
  return window;
}

void frmMain::closeEvent(QCloseEvent* event) {
  for (MainLineWindow* window : findChildren<MainLineWindow*>(Qt::FindDirectChildrenOnly)) {
    if (!window->close()) {
      event->ignore();
      return;
    }
  }
  QMainWindow::closeEvent(event);
}

}  // namespace tilewise
