// SPDX-License-Identifier: MIT
// The Tilewise program: one window, frmMain.
//
//   tilewise [FILE]      FILE, a main line design (.tilewise.json), opens in the Main Line window;
//                        a drainage system (.tilewise-system.json) in the Drainage System window.
//
// Two options serve development and are no part of using the program:
//   --quit-after-paint   prints "painted" once the window has been painted and quits (the
//                        start-up benchmark times the process up to that line);
//   --screenshot FILE    calculates the worked example (a 12-inch tile at 0.1 %), saves an
//                        image of the window to FILE (PNG) and quits;
//   --export-chart FILE  calculates the worked example, runs File -> Export Chart to FILE (the
//                        format by its ending) and quits: 1 and the message on any failure.
#include <QAction>
#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "chart/qt/image_file.h"
#include "storage/atomic_file.h"
#include "text/terminal_text.h"
#include "window/calculator/frm_main.h"
#include "window/common/dialogs.h"
#include "window/common/palette.h"
#include "window/system/system_window.h"

namespace {

constexpr const char* kAppId = "io.github.tilewise.Tilewise";

// Runs done once, right after the first paint of the window has been handled.
class AfterFirstPaint final : public QObject {
 public:
  AfterFirstPaint(QWidget* window, std::function<void()> done) : done_(std::move(done)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && done_) {
      watched->removeEventFilter(this);
      // Queued, so the children painted in the same pass are on screen first.
      QTimer::singleShot(0, this, std::move(done_));
      done_ = nullptr;
    }
    return false;
  }

 private:
  std::function<void()> done_;
};

// Builds the window with no plugin folder in view, so Qt loads no plugin on the way: reading
// any image by name (the style's PNGs for the menu bar's extension button and the group-box
// frame, which its built-in reader handles) otherwise loads every image-format plugin to ask
// whether it reads the format, 1.5 ms or more of a start. The style is made first, under the
// usual folders, since a desktop may bring it as a plugin; the folders are back before the
// window is shown, so the platform's window plugins and everything later (the SVG icon, the
// printer) load as always.
class PluginsOutOfView final {
 public:
  PluginsOutOfView() : paths_(QCoreApplication::libraryPaths()) {
    QApplication::style();
    QCoreApplication::setLibraryPaths({});
  }
  ~PluginsOutOfView() {
    // The group boxes paint with this frame; read now, it waits in the pixmap cache.
    QPixmap(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
    QCoreApplication::setLibraryPaths(paths_);
  }
  PluginsOutOfView(const PluginsOutOfView&) = delete;
  PluginsOutOfView& operator=(const PluginsOutOfView&) = delete;

 private:
  QStringList paths_;
};

// The dialogs of --export-chart: Save As answers with the file given, a message goes to the
// standard error and fails the run, everything else is the Qt dialogs'.
class ExportDialogs final : public tilewise::Dialogs {
 public:
  explicit ExportDialogs(QString file) : file_(std::move(file)) {}
  bool Failed() const { return failed_; }

  void ShowMessage(const std::string& prompt, const std::string&, tilewise::MessageIcon) override {
    std::fprintf(stderr, "tilewise: %s\n", tilewise::TerminalText(prompt).c_str());
    failed_ = true;
  }
  QString InputBox(const QString& prompt, const QString& title, const QString& proposal) override {
    return qt_.InputBox(prompt, title, proposal);
  }
  void Beep() override { qt_.Beep(); }
  QString SaveAsFileName(const QString&, const QString&, const QString&) override { return file_; }
  bool ChoosePrinter(QPrinter& printer) override { return qt_.ChoosePrinter(printer); }
  bool PreviewPrint(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override {
    return qt_.PreviewPrint(printer, paint);
  }
  void ShowAbout(const QString& title, const QString& text) override { qt_.ShowAbout(title, text); }
  void ShowAboutQt() override { qt_.ShowAboutQt(); }

 private:
  tilewise::QtDialogs qt_;
  QString file_;
  bool failed_ = false;
};

// The window, built with the plugins out of view.
std::unique_ptr<tilewise::frmMain> MakeWindow(tilewise::Dialogs* dialogs) {
  PluginsOutOfView quiet;
  return std::make_unique<tilewise::frmMain>(dialogs);
}

// The options of the program; the two development options are listed under their purpose.
struct Options {
  QCommandLineOption QuitAfterPaint{
      QStringLiteral("quit-after-paint"),
      QStringLiteral("Development: print \"painted\" once the window is painted, then quit.")};
  QCommandLineOption Screenshot{
      QStringLiteral("screenshot"),
      QStringLiteral("Development: calculate the worked example (a 12-inch tile at 0.1 %), save "
                     "an image of the window to <file> (PNG) and quit; with a drainage system "
                     "FILE, an image of its window with its first lateral selected."),
      QStringLiteral("file")};
  QCommandLineOption ExportChart{
      QStringLiteral("export-chart"),
      QStringLiteral("Development: calculate the worked example, export the chart to <file> "
                     "through File > Export Chart (the format by its ending) and quit."),
      QStringLiteral("file")};
};

void Describe(QCommandLineParser& parser, const Options& options) {
  parser.setApplicationDescription(
      QStringLiteral("Sizes agricultural drain tile with Manning's formula for a tile silted at "
                     "the bottom. The same calculations run without a window in tilewise-cli."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(options.QuitAfterPaint);
  parser.addOption(options.Screenshot);
  parser.addOption(options.ExportChart);
  parser.addPositionalArgument(QStringLiteral("file"),
                               QStringLiteral("A main design (.tilewise.json) to open in the Main "
                                              "Line window, or a drainage system "
                                              "(.tilewise-system.json) in the Drainage System "
                                              "window."),
                               QStringLiteral("[file]"));
}

// True when the arguments ask only for a text that needs no display.
bool AsksHelpOrVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    for (const char* o : {"--help", "-h", "-?", "--help-all", "--version", "-v"}) {
      if (std::strcmp(argv[i], o) == 0) return true;
    }
  }
  return false;
}

// Parses the program's arguments into parser; false, with the fault on standard error, when
// they are not arguments the program takes.
bool ParseArguments(QCommandLineParser& parser) {
  if (!parser.parse(QCoreApplication::arguments())) {
    // The parser's sentence quotes the argument as given: shown with its control bytes escaped.
    std::fprintf(stderr, "tilewise: %s\n",
                 tilewise::TerminalText(parser.errorText().toStdString()).c_str());
    return false;
  }
  if (parser.positionalArguments().size() > 1) {
    std::fprintf(
        stderr, "tilewise: unexpected argument %s\n",
        tilewise::QuotedArgument(parser.positionalArguments().at(1).toStdString()).c_str());
    return false;
  }
  return true;
}

// Selects the system window's first lateral, if it has one.
void SelectFirstLateral(tilewise::SystemWindow& system) {
  const auto& segments = system.Presenter().Design().Segments;
  for (std::size_t i = 0; i < segments.size(); ++i)
    if (segments[i].Kind == tilewise::system::SegmentKind::Lateral) {
      system.SelectSegment(i);
      break;
    }
}

// Writes a PNG of widget to path; false, with the reason on standard error, when it cannot.
bool SaveScreenshot(QWidget& widget, const QString& path) {
  QString error;
  const auto png = tilewise::EncodeImage(widget.grab().toImage(), "png", &error);
  const bool saved = png && tilewise::WriteBytes(path, *png, &error);
  if (!saved)
    std::fprintf(stderr, "tilewise: %s\n", tilewise::TerminalText(error.toStdString()).c_str());
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("tilewise"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TILEWISE_VERSION));
  const Options options;
  if (AsksHelpOrVersion(argc, argv)) {
    // Answered before any display is opened, so it works on a machine without one.
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    Describe(parser, options);
    parser.process(core);  // prints the help or the version and exits
    return 0;
  }

  // A window must never wait: a FIFO chosen in a Save As dialog with no program reading it
  // fails the save with a message instead of blocking the window until a reader comes.
  tilewise::SetStreamsWaitForReader(false);
  QApplication app(argc, argv);
  // The program does all its work on one thread. Qt's raster painter shares any fill or stroke
  // of more than about a hundred rows among the global thread pool, which otherwise starts a
  // thread per core for it, for rows a window this size paints in microseconds. One worker keeps
  // those paints as they are (the first frame has none: the result tabs paint their frame in
  // bands).
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  // The dialogs share the window's font, so no face of a default font is loaded at start.
  QApplication::setFont(tilewise::WindowFont());

  QCommandLineParser parser;
  Describe(parser, options);
  if (!ParseArguments(parser)) return 2;
  const bool quitAfterPaint = parser.isSet(options.QuitAfterPaint);
  const QString screenshot = parser.value(options.Screenshot);
  // A main design file to open in the Main Line window.
  const QString design = parser.positionalArguments().value(0);

  const QString exportChart = parser.value(options.ExportChart);
  std::unique_ptr<ExportDialogs> exportDialogs;
  if (!exportChart.isEmpty()) exportDialogs = std::make_unique<ExportDialogs>(exportChart);

  const std::unique_ptr<tilewise::frmMain> made = MakeWindow(exportDialogs.get());
  tilewise::frmMain& window = *made;
  // The icon needs the SVG icon engine, a plugin: it is set once the window is painted.
  QPointer<tilewise::SystemWindow> system;
  AfterFirstPaint hook(&window, [&window, &system, quitAfterPaint, screenshot, &exportDialogs] {
    if (quitAfterPaint) {
      std::puts("painted");
      std::fflush(stdout);
      QCoreApplication::quit();
      return;
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(kAppId)));
    if (!screenshot.isEmpty() && system) {
      // The system window with a lateral selected, so its profile shows.
      SelectFirstLateral(*system);
      QCoreApplication::exit(SaveScreenshot(*system, screenshot) ? 0 : 1);
      return;
    }
    if (!screenshot.isEmpty() || exportDialogs) {
      window.InputBox(0)->setText(QStringLiteral("12"));
      window.InputBox(1)->setText(QStringLiteral("0.1"));
      window.RunCalculate();
    }
    if (exportDialogs) {
      window.findChild<QAction*>(QStringLiteral("actExportChart"))->trigger();
      QCoreApplication::exit(exportDialogs->Failed() ? 1 : 0);
      return;
    }
    if (!screenshot.isEmpty()) QCoreApplication::exit(SaveScreenshot(window, screenshot) ? 0 : 1);
  });
  window.show();
  if (design.endsWith(QStringLiteral(".tilewise-system.json")))
    system = window.OpenSystem(design);
  else if (!design.isEmpty())
    window.OpenMainLine(design);
  return app.exec();
}
