// SPDX-License-Identifier: MIT
// The Tools menu: Main Line... opens the main line window, a window of its own that starts
// from the settings in use in this one; Capacity Table... opens the capacity table, which
// follows this window's material, n, coefficient and sediment as they change; Drain Spacing...
// opens the spacing window.
#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

#include "window/calculator/frm_main.h"
#include "window/calculator/notes_strip.h"
#include "window/calculator/panels.h"
#include "window/mainline/main_line_window.h"
#include "window/spacing/spacing_window.h"
#include "window/system/system_window.h"
#include "window/table/capacity_table_window.h"

namespace tilewise {

void frmMain::AddTools() {
  actMainLine = ToolsMenu()->addAction(QStringLiteral("Main &Line\u2026"));
  actMainLine->setObjectName(QStringLiteral("actMainLine"));
  actMainLine->setStatusTip(
      QStringLiteral("Sizes a main section by section and saves it as a design file"));
  connect(actMainLine, &QAction::triggered, this, [this] { OpenMainLine(); });
  actSystem = ToolsMenu()->addAction(QStringLiteral("Drainage &System\u2026"));
  actSystem->setObjectName(QStringLiteral("actSystem"));
  actSystem->setStatusTip(QStringLiteral(
      "A tree of laterals, submains and mains: plan, profiles, sizes, checks and takeoff"));
  connect(actSystem, &QAction::triggered, this, [this] { OpenSystem(); });
  actCapacityTable = ToolsMenu()->addAction(QStringLiteral("&Capacity Table\u2026"));
  actCapacityTable->setObjectName(QStringLiteral("actCapacityTable"));
  actCapacityTable->setStatusTip(
      QStringLiteral("What each tile size carries at each slope with these settings"));
  connect(actCapacityTable, &QAction::triggered, this, [this] { OpenCapacityTable(); });
  QAction* spacing = ToolsMenu()->addAction(QStringLiteral("Drain &Spacing\u2026"));
  spacing->setObjectName(QStringLiteral("actDrainSpacing"));
  spacing->setStatusTip(
      QStringLiteral("How far apart the laterals go for the soil, the depths and the rate"));
  connect(spacing, &QAction::triggered, this, [this] {
    // One spacing window while it is open.
    SpacingWindow* window = spacing_;
    if (!window) {
      window = documentDialogs_
                   ? new SpacingWindow(*documentDialogs_, this)
                   : new SpacingWindow(std::make_unique<QtDocumentDialogs>(nullptr), this);
      window->setWindowFlag(Qt::Window);
      window->setAttribute(Qt::WA_DeleteOnClose);
      spacing_ = window;
    }
    window->show();
    window->raise();
    window->activateWindow();
    UpdateLateralTarget();
  });
}

void frmMain::UpdateLateralTarget() {
  if (spacing_) spacing_->SetLateralTarget(systems_.empty() ? nullptr : systems_.back());
}

CapacityTableWindow* frmMain::OpenCapacityTable() {
  if (!capacityTable_) {
    auto* window = new CapacityTableWindow(*this, documentDialogs_, this);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Every control a setting is read from; of a change of choice, the option switched on
    // tells (the one switched off would only repeat it).
    auto refresh = [window] { window->Refresh(); };
    for (QRadioButton* b :
         {materials_->optPlastic(), materials_->optClayConcrete(), materials_->optSmoothW(),
          materials_->optOtherM(), drainage_->optDC3_8(), drainage_->optDC1_2(),
          drainage_->optDC3_4(), drainage_->optDC_1(), drainage_->optOthers()})
      connect(b, &QRadioButton::toggled, window, [refresh](bool on) {
        if (on) refresh();
      });
    for (QLineEdit* box :
         {materials_->txtOthersN(), drainage_->txtOthers(), sediment_->txtSediment()})
      connect(box, &QLineEdit::textChanged, window, refresh);
    capacityTable_ = window;
  }
  capacityTable_->show();
  capacityTable_->raise();
  capacityTable_->activateWindow();
  return capacityTable_;
}

MainLineWindow* frmMain::OpenMainLine(const QString& path) {
  if (path.isEmpty() && mainLine_) {
    mainLine_->show();
    mainLine_->raise();
    mainLine_->activateWindow();
    return mainLine_;
  }
  // A window of its own (parented for its lifetime only), gone once closed.
  // The calculator's settings with the soil its notes review by.
  auto* window = new MainLineWindow(*this, fraNotes->CurrentSoil(), documentDialogs_, this);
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

SystemWindow* frmMain::OpenSystem(const QString& path) {
  auto* window = new SystemWindow(documentDialogs_, this);
  window->setWindowFlag(Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  if (!path.isEmpty() && !window->OpenFile(path)) {
    delete window;
    return nullptr;
  }
  systems_.push_back(window);
  window->SetLateralListeners(
      [this, window] {
        if (spacing_ && !systems_.empty() && systems_.back() == window)
          spacing_->LateralSelectionChanged();
      },
      [this, window] {
        std::erase(systems_, window);
        systems_.push_back(window);
        UpdateLateralTarget();
      });
  // Gone once closed: destroyed comes after the window's own part is gone, so only the address
  // is compared.
  connect(window, &QObject::destroyed, this, [this, window](QObject*) {
    std::erase(systems_, window);
    UpdateLateralTarget();
  });
  window->show();
  UpdateLateralTarget();
  return window;
}

void frmMain::closeEvent(QCloseEvent* event) {
  // The tool windows have no meta-object of their own, so the main line windows are told apart
  // from the others by their type.
  for (QMainWindow* child : findChildren<QMainWindow*>(Qt::FindDirectChildrenOnly)) {
    const bool document =
        dynamic_cast<MainLineWindow*>(child) || dynamic_cast<SystemWindow*>(child);
    if (document && !child->close()) {
      event->ignore();
      return;
    }
  }
  QMainWindow::closeEvent(event);
}

}  // namespace tilewise
