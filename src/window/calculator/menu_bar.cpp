// SPDX-License-Identifier: MIT
// The menu bar above the form: File (the chart and report commands, Quit), Edit (Copy Result,
// Copy Review), a Tools menu made when the first tool is added, and Help (About Tilewise,
// About Qt). Each action carries its name ("actCopyResult") and the platform's standard key.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "chart/chart.h"
#include "hydraulics/hydraulics.h"
#include "hydraulics/tile_search.h"
#include "window/calculator/frm_main.h"
#include "window/calculator/panels.h"

namespace tilewise {

namespace {

QAction* NamedAction(QMenu* menu, const char* name, const QString& text,
                     const QKeySequence& key = QKeySequence()) {
  QAction* action = menu->addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(key);
  return action;
}

QString NText(float n) { return QString::number(static_cast<double>(n), 'f', 3); }

// The n of a fixed material by standard size, the sizes of one n run together:
// plastic gives "0.015 (3 to 8 in), 0.017 (10 to 12 in), 0.020 (15 to 42 in)".
QString NBySize(Material m) {
  FixedSettings settings;
  settings.Mat = m;
  QStringList runs;
  std::size_t first = 0;
  for (std::size_t k = 1; k <= StandardTileSizes.size(); ++k) {
    const float n = Roughness(StandardTileSizes[first], settings);
    if (k < StandardTileSizes.size() && Roughness(StandardTileSizes[k], settings) == n) continue;
    if (first == 0 && k == StandardTileSizes.size()) return NText(n);
    runs << QStringLiteral("%1 (%2 to %3 in)")
                .arg(NText(n))
                .arg(static_cast<double>(StandardTileSizes[first]))
                .arg(static_cast<double>(StandardTileSizes[k - 1]));
    first = k;
  }
  return runs.join(QStringLiteral(", "));
}

}  // namespace

void frmMain::BuildMenuBar() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("mnuBar"));

  mnuFile = bar->addMenu(QStringLiteral("&File"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  actExportChart = NamedAction(mnuFile, "actExportChart", QStringLiteral("&Export Chart\u2026"),
                               QKeySequence::SaveAs);
  connect(actExportChart, &QAction::triggered, this, [this] { ExportChartClick(); });
  actSaveReport = NamedAction(mnuFile, "actSaveReport", QStringLiteral("Save &Report\u2026"),
                              QKeySequence::Save);
  connect(actSaveReport, &QAction::triggered, this, [this] { SaveReportClick(); });
  actPrintChart = NamedAction(mnuFile, "actPrintChart", QStringLiteral("&Print Chart\u2026"),
                              QKeySequence::Print);
  connect(actPrintChart, &QAction::triggered, this, [this] { PrintChartClick(); });
  mnuFile->addSeparator();
  actQuit = NamedAction(mnuFile, "actQuit", QStringLiteral("&Quit"), QKeySequence::Quit);
  actQuit->setMenuRole(QAction::QuitRole);
  // As Exit: nothing is asked and nothing saved.
  connect(actQuit, &QAction::triggered, this, [this] { close(); });

  mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
  mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
  actCopyResult =
      NamedAction(mnuEdit, "actCopyResult", QStringLiteral("&Copy Result"), QKeySequence::Copy);
  connect(actCopyResult, &QAction::triggered, this, [this] { CopyResultClick(); });
  actCopyReview = NamedAction(mnuEdit, "actCopyReview", QStringLiteral("Copy Re&view"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(actCopyReview, &QAction::triggered, this, [this] { CopyReviewClick(); });
  // There is no result to copy until a calculation has written one; the notes can speak
  // without a result (after a failure), so Copy Review stays available.
  auto follow = [this] { actCopyResult->setEnabled(!result_->txtResult()->text().isEmpty()); };
  connect(result_->txtResult(), &QLineEdit::textChanged, this, follow);
  follow();

  mnuHelp = bar->addMenu(QStringLiteral("&Help"));
  mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  actAbout = NamedAction(mnuHelp, "actAbout", QStringLiteral("&About Tilewise"));
  actAbout->setMenuRole(QAction::AboutRole);
  connect(actAbout, &QAction::triggered, this, [this] { AboutClick(); });
  actAboutQt = NamedAction(mnuHelp, "actAboutQt", QStringLiteral("About &Qt"));
  actAboutQt->setMenuRole(QAction::AboutQtRole);
  connect(actAboutQt, &QAction::triggered, this, [this] { dialogs_.ShowAboutQt(); });
}

QMenu* frmMain::ToolsMenu() {
  if (!mnuTools) {
    // Made with its first tool, so no empty menu is ever shown; it sits before Help.
    mnuTools = new QMenu(QStringLiteral("&Tools"), menuBar());
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    menuBar()->insertMenu(mnuHelp->menuAction(), mnuTools);
  }
  return mnuTools;
}

void frmMain::CopyResultClick() {
  if (result_->txtResult()->text().isEmpty()) return;
  QApplication::clipboard()->setText(result_->txtResult()->text());
}

void frmMain::CopyReviewClick() {
  const QString notes = ReviewText();
  if (notes.isEmpty()) return;
  QApplication::clipboard()->setText(notes);
}

QString frmMain::AboutText() const {
  const QString n =
      QStringLiteral(
          "<p><b>Manning's n</b><br>%1: %2<br>%3: %4<br>%5: %6<br>Other: as "
          "typed</p>")
          .arg(QString::fromLatin1(MaterialCaption(Material::Plastic)), NBySize(Material::Plastic),
               QString::fromLatin1(MaterialCaption(Material::ClayConcrete)),
               NBySize(Material::ClayConcrete),
               QString::fromLatin1(MaterialCaption(Material::SmoothWall)),
               NBySize(Material::SmoothWall));
  // One in/day taken off one acre (43,560 ft²) is 0.04201 cfs.
  const double acreInDay = 43560.0 * DrainageFactor();
  const QString constants =
      QStringLiteral(
          "<p><b>Constants</b><br>Manning's formula in US units: V = %1 / n · R<sup>2/3</sup> · "
          "S<sup>1/2</sup> (ft/s), Q = V · A (cfs)<br>1 in/day over one acre = %2 cfs</p>")
          .arg(kManning)
          .arg(acreInDay, 0, 'g', 4);
  QString material = QString::fromLatin1(MaterialCaption(CurrentMaterial()));
  if (CurrentMaterial() == Material::Other)
    material += QStringLiteral(", n ") + materials_->txtOthersN()->text().toHtmlEscaped();
  const QString inUse =
      QStringLiteral("<p><b>In use now</b><br>%1<br>%2<br>Sediment: %3 % of the diameter</p>")
          .arg(material, QString::fromStdString(DrainageCoefficientLine(*this)).toHtmlEscaped(),
               sediment_->txtSediment()->text().trimmed().toHtmlEscaped());
  return QStringLiteral(
             "<h3>Tilewise %1</h3><p>Sizes agricultural drain tile with Manning's formula for a "
             "circular tile silted at its bottom.</p>")
             .arg(QStringLiteral(TILEWISE_VERSION)) +
         constants + n + inUse +
         QStringLiteral("<p>Licence: MIT. Free to use, copy, change and share.</p>");
}

void frmMain::AboutClick() { dialogs_.ShowAbout(QStringLiteral("About Tilewise"), AboutText()); }

}  // namespace tilewise
