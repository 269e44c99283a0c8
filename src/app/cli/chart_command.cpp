// SPDX-License-Identifier: MIT
#include "app/cli/chart_command.h"

#include <QFile>
#include <QGuiApplication>
#include <QLatin1String>
#include <QString>
#include <QtGlobal>
#include <cstdio>

#include "render/chart_render.h"

namespace tilewise::cli {

namespace {

// Qt's own notes about the session (no XDG_RUNTIME_DIR on a headless machine) are not the
// program's messages; real warnings still go to standard error.
void FilterQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

ChartExportOutcome ExportDesignChart(const CliOptions& options, DesignState& state) {
  // The command line never opens a window; text and images still need a Gui application.
  qInstallMessageHandler(FilterQtMessages);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "tilewise-cli";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);

  ChartExportOutcome out;
  QString error;
  out.Written = ExportChart(
      QFile::decodeName(options.OutPath.c_str()), options.Scale,
      [&](DrawingSurface& surface) {
        out.Run = RunDesign(surface, options.Settings, state, options.Request);
      },
      &error);
  if (!out.Written) out.Error = error.toStdString();
  return out;
}

}  // namespace tilewise::cli
