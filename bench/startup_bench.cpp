// SPDX-License-Identifier: MIT
// Start-up time of the tilewise window: from spawning the process to its first painted window,
// beside a blank Qt window of the same size started the same way (this binary itself, run
// with --blank-window). Both run offscreen and print "painted" right after their first paint;
// the time until that line arrives is the figure. The goal is at most 1.5 times the blank
// window; the ratio is printed at the end.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kIterations = 20;

// Prints "painted" and quits once the first paint of the window has been handled.
class QuitAfterFirstPaint final : public QObject {
 public:
  explicit QuitAfterFirstPaint(QWidget* window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, [] {
        std::puts("painted");
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return false;
  }
};

int BlankWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Blank"));
  window.setFixedSize(833, 547);
  QuitAfterFirstPaint hook(&window);
  window.show();
  return app.exec();
}

std::string SelfPath() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// A private runtime folder for the children when the caller has none (Qt wants mode 0700).
const std::string& RuntimeDir() {
  static const std::string dir = [] {
    char name[] = "/tmp/tilewise-bench-XXXXXX";
    const char* made = mkdtemp(name);
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}

// Spawns argv offscreen and returns the seconds until it printed "painted"; -1 on failure.
double TimeToFirstPaint(const std::vector<std::string>& args) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
  }
  env.emplace_back("QT_QPA_PLATFORM=offscreen");
  if (!std::getenv("XDG_RUNTIME_DIR")) env.emplace_back("XDG_RUNTIME_DIR=" + RuntimeDir());
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  std::string seen;
  char buffer[256];
  double seconds = -1;
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
    seen.append(buffer, static_cast<std::size_t>(n));
    if (seen.find("painted") != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return seconds;
}

void Startup(benchmark::State& state, std::vector<std::string> args) {
  for (auto _ : state) {
    const double seconds = TimeToFirstPaint(args);
    if (seconds < 0) {
      state.SkipWithError("the program did not report its first paint");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

// Remembers the mean time of each run, to print the ratio after the table.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      seconds_[run.benchmark_name()] = run.real_accumulated_time / run.iterations;
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio() const {
    double blank = 0, tilewise = 0;
    for (const auto& [name, s] : seconds_) {
      if (name.find("blank_window") != std::string::npos) blank = s;
      if (name.find("tilewise_window") != std::string::npos) tilewise = s;
    }
    if (blank > 0 && tilewise > 0)
      std::printf("start-up: tilewise %.1f ms, blank window %.1f ms, ratio %.2f (goal <= 1.5)\n",
                  tilewise * 1e3, blank * 1e3, tilewise / blank);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--blank-window") == 0) return BlankWindow(argc, argv);

  const std::string self = SelfPath();
  benchmark::RegisterBenchmark("Startup/blank_window", Startup,
                               std::vector<std::string>{self, "--blank-window"})
      ->UseManualTime()
      ->Iterations(kIterations)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Startup/tilewise_window", Startup,
                               std::vector<std::string>{TILEWISE_GUI_PATH, "--quit-after-paint"})
      ->UseManualTime()
      ->Iterations(kIterations)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
