// SPDX-License-Identifier: MIT
// The Tilewise program: one window, frmMain.
//
// Two options serve development and are no part of using the program:
//   --quit-after-paint   prints "painted" once the window has been painted and quits (the
//                        start-up benchmark times the process up to that line);
//   --screenshot FILE    calculates the worked example (a 12-inch tile at 0.1 %), saves an
//                        image of the window to FILE (PNG) and quits.
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "window/frm_main.h"
#include "window/palette.h"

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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  // The dialogs share the window's font, so no face of a default font is loaded at start.
  QApplication::setFont(tilewise::WindowFont());

  bool quitAfterPaint = false;
  QString screenshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quit-after-paint") == 0) {
      quitAfterPaint = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = QString::fromLocal8Bit(argv[++i]);
    } else {
      std::fprintf(stderr, "tilewise: unknown option %s\n", argv[i]);
      return 2;
    }
  }

  tilewise::frmMain window;
  // The icon needs the SVG icon engine, a plugin: it is set once the window is painted.
  AfterFirstPaint hook(&window, [&window, quitAfterPaint, screenshot] {
    if (quitAfterPaint) {
      std::puts("painted");
      std::fflush(stdout);
      QCoreApplication::quit();
      return;
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(kAppId)));
    if (!screenshot.isEmpty()) {
      window.txtInValue[0]->setText(QStringLiteral("12"));
      window.txtInValue[1]->setText(QStringLiteral("0.1"));
      window.RunCalculate();
      const bool saved = window.grab().save(screenshot, "PNG");
      if (!saved) std::fprintf(stderr, "tilewise: cannot write %s\n", qPrintable(screenshot));
      QCoreApplication::exit(saved ? 0 : 1);
    }
  });
  window.show();
  return app.exec();
}
