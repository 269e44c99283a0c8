// SPDX-License-Identifier: MIT
// tilewise-cli system FILE --report R.pdf through the render companion: the PDF on the paper
// asked for, the same text and exit status as without it, and bad usage refused before any
// painting.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli_run.h"

namespace {

using cli_run::CliRun;
using cli_run::ReadFile;
using cli_run::RunCli;
using cli_run::ScratchDir;
namespace fs = std::filesystem;

std::string Example(const std::string& name) {
  return std::string(TILEWISE_EXAMPLES) + "/" + name + ".tilewise-system.json";
}

std::string Command(const std::string& command) {
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  ::pclose(pipe);
  return out;
}

TEST(SystemReportCommand, WritesTheReportAndPrintsWhatTheCommandPrints) {
  ScratchDir dir;
  const std::string pdf = (dir.Path() / "north.pdf").string();
  const CliRun plain = RunCli({"system", Example("herringbone")});
  const CliRun withReport =
      RunCli({"system", Example("herringbone"), "--report", pdf, "--page", "a4", "--laterals"});
  EXPECT_EQ(withReport.Code, plain.Code) << withReport.Err;
  EXPECT_EQ(withReport.Out, plain.Out);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");
  if (Command("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
  const std::string text = Command("pdftotext '" + pdf + "' -");
  for (const char* phrase : {"Example farm", "North 20", "Profile of main main",
                             "Profile of lateral", "Takeoff", "Total cost"})
    EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
  EXPECT_NE(Command("pdfinfo '" + pdf + "'").find("595"), std::string::npos) << "A4";
}

TEST(SystemReportCommand, BadUsageExitsTwoAndWritesNothing) {
  ScratchDir dir;
  const std::string pdf = (dir.Path() / "r.pdf").string();
  struct Row {
    std::vector<std::string> Args;
    const char* Says;
  };
  const Row rows[] = {
      {{"system", Example("herringbone"), "--report", pdf, "--page", "legal"}, "letter or a4"},
      {{"system", Example("herringbone"), "--laterals"}, "go with --report"},
      {{"system", Example("herringbone"), "--report"}, "--report needs a value"},
      {{"system", (dir.Path() / "missing.tilewise-system.json").string(), "--report", pdf},
       "missing.tilewise-system.json"},
  };
  for (const Row& r : rows) {
    const CliRun run = RunCli(r.Args);
    EXPECT_EQ(run.Code, 2) << r.Says;
    EXPECT_NE(run.Err.find(r.Says), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists(pdf));
  }
  // A report that cannot be written exits 3 and says where.
  const CliRun blocked = RunCli(
      {"system", Example("herringbone"), "--report", (dir.Path() / "no/such/r.pdf").string()});
  EXPECT_EQ(blocked.Code, 3);
  EXPECT_NE(blocked.Err.find("r.pdf"), std::string::npos) << blocked.Err;
}

}  // namespace
