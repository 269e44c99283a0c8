// SPDX-License-Identifier: MIT
// Runs the tilewise-cli binary as a user would: its standard output, standard error and exit
// status, each run in a scratch directory of its own.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace cli_run {

namespace fs = std::filesystem;

// A directory of its own for each test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "tilewise-cli-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename());
    return names;
  }

 private:
  fs::path path_;
};

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct CliRun {
  int Code = -1;  // exit status, or -signal when the program was killed
  std::string Out, Err;

  std::vector<std::string> ErrLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Err);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

// How to start the program: which binary, what runs it (runuser ...), what the environment adds.
struct Spawn {
  std::string Program = TILEWISE_CLI;
  std::vector<std::string> Before;     // the runner and its arguments, before Program
  std::vector<std::string> Env;        // "NAME=VALUE", overriding the test's own
  bool WithoutDisplay = false;         // leave DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM out
  const std::string* Input = nullptr;  // what standard input reads; else it is inherited
};

inline CliRun RunCli(const std::vector<std::string>& args, const Spawn& how = {}) {
  ScratchDir dir;
  const fs::path outPath = dir.Path() / "stdout", errPath = dir.Path() / "stderr";
  const fs::path inPath = dir.Path() / "stdin";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (how.Input) {
    std::ofstream(inPath, std::ios::binary) << *how.Input;
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> all = how.Before;
  all.push_back(how.Program);
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = how.Env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool overridden = false;
    for (const auto& mine : how.Env) overridden = overridden || mine.rfind(name, 0) == 0;
    const bool display =
        name == "DISPLAY=" || name == "WAYLAND_DISPLAY=" || name == "QT_QPA_PLATFORM=";
    if (!overridden && !(how.WithoutDisplay && display)) env.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  CliRun r;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << all[0];
    return r;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  r.Out = ReadFile(outPath);
  r.Err = ReadFile(errPath);
  return r;
}

// Runs program with args; without a display, DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are
// left out of its environment.
inline CliRun RunProgram(const char* program, const std::vector<std::string>& args,
                         bool withoutDisplay = false) {
  Spawn how;
  how.Program = program;
  how.WithoutDisplay = withoutDisplay;
  return RunCli(args, how);
}

inline std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}

}  // namespace cli_run

namespace tilewise_test = cli_run;
