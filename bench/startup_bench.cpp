// SPDX-License-Identifier: MIT
// Start-up time of the tilewise window: from spawning the process to its first painted window,
// beside a blank Qt window of the same size (this binary itself, run with --blank-window) and
// the same blank window holding one label (--label-window), started the same way. All run
// offscreen and print "painted" right after their first paint; the time until that line
// arrives is the figure, and the child's peak resident memory the other. After the table come
// the medians of interleaved starts, each beside the window with one label: the goal is at most
// 1.4 times that window, in time and in peak memory.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>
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

// A blank window of the tilewise window's size, with one label when asked.
int BlankWindow(int argc, char** argv, bool label) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Blank"));
  window.setFixedSize(833, 547);
  if (label) (new QLabel(QStringLiteral("Drainage Area (acre)"), &window))->move(20, 20);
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

struct Start {
  double Seconds = -1;  // until "painted"; -1 when it never came
  double PeakKib = 0;   // the child's peak resident set
};

// Spawns argv offscreen and measures it up to its first paint.
Start TimeToFirstPaint(const std::vector<std::string>& args) {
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
  if (pipe(out) != 0) return {};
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
    return {};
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
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return {seconds, static_cast<double>(usage.ru_maxrss)};
}

void Startup(benchmark::State& state, std::vector<std::string> args) {
  for (auto _ : state) {
    const Start start = TimeToFirstPaint(args);
    if (start.Seconds < 0) {
      state.SkipWithError("the program did not report its first paint");
      return;
    }
    state.SetIterationTime(start.Seconds);
  }
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Medians {
  double Ms = 0, Mib = 0;
};

// The programs measured: the two blank windows, tilewise, and any others named in
// TILEWISE_STARTUP_COMPARE as NAME=PATH pairs separated by commas (another build of tilewise, to
// measure one change against the build before it).
std::vector<std::pair<std::string, std::vector<std::string>>> Programs(const std::string& self) {
  std::vector<std::pair<std::string, std::vector<std::string>>> programs = {
      {"blank_window", {self, "--blank-window"}},
      {"label_window", {self, "--label-window"}},
      {"tilewise_window", {TILEWISE_GUI_PATH, "--quit-after-paint"}},
  };
  if (const char* extra = std::getenv("TILEWISE_STARTUP_COMPARE")) {
    std::string list = extra;
    std::size_t start = 0;
    while (start < list.size()) {
      std::size_t end = list.find(',', start);
      if (end == std::string::npos) end = list.size();
      const std::string item = list.substr(start, end - start);
      const std::size_t eq = item.find('=');
      if (eq != std::string::npos && eq > 0)
        programs.push_back({item.substr(0, eq), {item.substr(eq + 1), "--quit-after-paint"}});
      start = end + 1;
    }
  }
  return programs;
}

// The ratios come from starts taken in turn, one of each program per round, so a change in
// the machine's load falls on all of them alike; the medians of those starts, each beside the
// window with one label.
void PrintRatios(const std::vector<std::pair<std::string, std::vector<std::string>>>& programs) {
  std::map<std::string, std::vector<Start>> rounds;
  // TILEWISE_STARTUP_ROUNDS asks for more rounds on a busy machine.
  const char* asked = std::getenv("TILEWISE_STARTUP_ROUNDS");
  const int count = asked && std::atoi(asked) > 0 ? std::atoi(asked) : kIterations;
  for (int round = 0; round < count; ++round)
    for (const auto& [name, args] : programs) {
      const Start start = TimeToFirstPaint(args);
      if (start.Seconds >= 0) rounds[name].push_back(start);
    }
  auto medians = [&rounds](const std::string& name) {
    std::vector<double> seconds, kib;
    for (const Start& s : rounds[name]) {
      seconds.push_back(s.Seconds);
      kib.push_back(s.PeakKib);
    }
    return Medians{Median(seconds) * 1e3, Median(kib) / 1024};
  };
  const Medians label = medians("label_window");
  if (label.Ms <= 0 || label.Mib <= 0) return;
  std::printf("start-up to first paint (medians of %d interleaved rounds):\n", count);
  for (const auto& [name, args] : programs) {
    const Medians m = medians(name);
    if (m.Ms <= 0) continue;
    std::printf("  %-19s %6.1f ms  %6.1f MiB peak  ratio %.2f time, %.2f memory%s\n", name.c_str(),
                m.Ms, m.Mib, m.Ms / label.Ms, m.Mib / label.Mib,
                name == "tilewise_window" ? " to the label window (goal <= 1.4 each)" : "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--blank-window") == 0)
    return BlankWindow(argc, argv, false);
  if (argc > 1 && std::strcmp(argv[1], "--label-window") == 0) return BlankWindow(argc, argv, true);

  const std::string self = SelfPath();
  const auto programs = Programs(self);
  for (const auto& [name, args] : programs) {
    benchmark::RegisterBenchmark((std::string("Startup/") + name).c_str(), Startup, args)
        ->UseManualTime()
        ->Iterations(kIterations)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintRatios(programs);
  benchmark::Shutdown();
  return 0;
}
