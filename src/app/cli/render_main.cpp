// SPDX-License-Identifier: MIT
// tilewise-render: the chart and report subcommands of tilewise-cli, which runs this program
// with its own arguments. It runs the calculation as tilewise-cli does, prints the same
// messages and result, and only when the run can be shown paints the chart or the report in
// memory and writes it in one step; a fault writes nothing and keeps any old file.
#include <QFile>
#include <QGuiApplication>
#include <QLatin1String>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <string>

#include "app/cli/cli_options.h"
#include "app/cli/cli_session.h"
#include "chart/null_surface.h"
#include "hydraulics/design.h"
#include "render/chart_render.h"
#include "render/report.h"

namespace {

using namespace tilewise;
using namespace tilewise::cli;

// Qt's own notes about the session (no XDG_RUNTIME_DIR on a headless machine) are not the
// program's messages; real warnings still go to standard error.
void FilterQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(text));
}

PaperSize ChosenPaper(PageChoice page) {
  switch (page) {
    case PageChoice::Letter:
      return PaperSize::Letter;
    case PageChoice::A4:
      return PaperSize::A4;
    case PageChoice::Locale:
      break;
  }
  return PaperForLocale(QLocale::system());
}

bool Write(const CliOptions& options, const Outcome& run, QString* error) {
  const QString path = QFile::decodeName(options.OutPath.c_str());
  if (options.RunMode == Mode::Chart) return ExportChart(path, run.Picture, options.Scale, error);
  DesignReport report;
  report.Settings = options.Settings;
  report.Outcome = run.Calculation;
  for (const auto& m : run.Messages) report.Messages.push_back(MessageLine(m));
  report.Chart = run.Picture;
  return SaveReport(path, report, ChosenPaper(options.Page), error);
}

int RunOutput(const CliOptions& options) {
  // The command line never opens a window; text and pictures still need a Gui application.
  qInstallMessageHandler(FilterQtMessages);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "tilewise-render";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);

  NullSurface surface;
  DesignState state;
  const Outcome run = RunDesign(surface, options.Settings, state, options.Request);
  int code = PrintRun(options, run, state);
  if (!RunCanBeShown(run)) {
    // Without a calculation the drawing is the whole command, so its fault is the command's.
    if (!run.Calculated)
      PrintLine(stderr, MessageLine({kCheckInputPrompt, kWarningTitle, MessageIcon::Critical}));
    return kExitNoResult;
  }
  QString error;
  if (!Write(options, run, &error)) {
    PrintLine(stderr, "tilewise-cli: " + error.toStdString());
    code = kExitNoResult;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  return RunCommandLine(argc, argv, [](const CliOptions& options) {
    if (options.RunMode == Mode::Calculate) {
      PrintLine(stderr, "tilewise-render draws charts and reports only; run tilewise-cli");
      return kExitUsage;
    }
    return RunOutput(options);
  });
}
