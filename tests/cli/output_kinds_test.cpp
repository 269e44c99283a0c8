// SPDX-License-Identifier: MIT
// What each command's output file may be: a FIFO and standard output on a pipe get the bytes
// written straight into them (a reader that goes away is a broken pipe, exit 1); a device node
// that is not the null device, or a link to one, is refused and stays as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "../fifo_reader.h"
#include "cli_run.h"

namespace {

using cli_run::CliRun;
using cli_run::ReadFile;
using cli_run::RunCli;
using cli_run::ScratchDir;
using cli_run::Spawn;
using fifo_test::ReadFifo;
namespace fs = std::filesystem;

constexpr const char* kRows = "kind,tile,slope\narea,12,0.1\narea,15,0.2\n";
constexpr const char* kDesign = R"({"format": "tilewise-main", "version": 1,
  "material": "plastic", "coefficient_in_per_day": 0.375,
  "sections": [{"name": "A", "length_ft": 660, "slope_percent": 0.2, "added_area_acre": 20}]})";

// One command writing its output to the name given; what a good output starts with and the
// exit status when the output is refused.
struct Writer {
  const char* Name;
  const char* Ending;  // the output's name ending, which picks the format
  const char* Starts;  // the first bytes of what is written
  int RefusedExit;
};
void PrintTo(const Writer& w, std::ostream* os) { *os << w.Name; }

std::vector<std::string> Command(const Writer& w, const fs::path& out, const fs::path& dir) {
  const std::string name = w.Name;
  if (name == "batch") return {"batch", "--out", out.string()};
  if (name == "main-report") {
    const fs::path design = dir / "north.tilewise.json";
    std::ofstream(design, std::ios::binary) << kDesign;
    return {"main", design.string(), "--report", out.string()};
  }
  return {"chart", "--out", out.string(), "area", "tile=12", "slope=0.1"};
}

Spawn Fed(const std::string* input) {
  Spawn how;
  how.Input = input;
  return how;
}

mode_t TypeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

class CliOutputKinds : public testing::TestWithParam<Writer> {};

TEST_P(CliOutputKinds, AFifoGetsTheBytes) {
  const Writer& w = GetParam();
  ScratchDir dir;
  const fs::path fifo = dir.Path() / (std::string("out") + w.Ending);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto got = ReadFifo(fifo);
  const std::string rows = kRows;
  const CliRun r = RunCli(Command(w, fifo, dir.Path()), Fed(&rows));
  EXPECT_EQ(r.Code, 0) << r.Err;
  ASSERT_EQ(got.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "nothing came through the FIFO";
  const std::string bytes = got.get();
  EXPECT_EQ(bytes.substr(0, std::string(w.Starts).size()), w.Starts);
  EXPECT_EQ(TypeOf(fifo), S_IFIFO);
  for (const std::string& e : dir.Entries()) EXPECT_EQ(e.find(".tmp-"), std::string::npos) << e;
}

TEST_P(CliOutputKinds, ADeviceNodeIsRefusedAndKept) {
  const Writer& w = GetParam();
  ScratchDir dir;
  const fs::path node = dir.Path() / (std::string("zero") + w.Ending);
  const fs::path link = dir.Path() / (std::string("link") + w.Ending);
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0)
    GTEST_SKIP() << "cannot make a device node here; the case needs root";
  fs::create_symlink(node, link);
  const auto before = dir.Entries();
  for (const fs::path& out : {node, link}) {
    SCOPED_TRACE(out.filename());
    const std::string rows = kRows;
    const CliRun r = RunCli(Command(w, out, dir.Path()), Fed(&rows));
    EXPECT_EQ(r.Code, w.RefusedExit);
    EXPECT_NE(r.Err.find("tilewise-cli: cannot write " + out.string() + ": not a regular file\n"),
              std::string::npos)
        << r.Err;
  }
  struct stat st {};
  ASSERT_EQ(::stat(node.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, makedev(1, 5));
  EXPECT_EQ(TypeOf(link), S_IFLNK);
  auto after = dir.Entries();
  std::erase(after, "north.tilewise.json");
  EXPECT_EQ(after.size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(Commands, CliOutputKinds,
                         testing::Values(Writer{"batch", ".csv", "kind,tile,slope,result", 1},
                                         Writer{"chart-png", ".png", "\x89PNG", 1},
                                         Writer{"chart-svg", ".svg", "<?xml", 1},
                                         Writer{"main-report", ".pdf", "%PDF-", 3}),
                         [](const auto& info) {
                           std::string n = info.param.Name;
                           std::erase(n, '-');
                           return n;
                         });

// Standard output on a pipe, by the name /dev/stdout: the rows go down the pipe; a reader that
// stops early is a broken pipe, said on standard error.
TEST(CliOutputKinds, StandardOutputOnAPipe) {
  ScratchDir dir;
  const fs::path input = dir.Path() / "rows.csv", err = dir.Path() / "err";
  { std::ofstream(input, std::ios::binary) << kRows; }
  const std::string run = std::string("'") + TILEWISE_CLI + "' batch --out /dev/stdout <'" +
                          input.string() + "' 2>'" + err.string() + "'";
  std::FILE* pipe = ::popen(("bash -c \"set -o pipefail; " + run + " | cat\"").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  EXPECT_EQ(::pclose(pipe), 0) << ReadFile(err);
  EXPECT_EQ(out.substr(0, 42), "kind,tile,slope,result,value,unit,status,m");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);

  // 40,000 rows, far more than a pipe holds, to a reader that takes ten bytes and goes.
  {
    std::ofstream many(input, std::ios::binary);
    many << "kind,tile,slope\n";
    for (int i = 0; i < 40000; ++i) many << "area,12,0.1\n";
  }
  const fs::path script = dir.Path() / "run.sh", status = dir.Path() / "status";
  {
    std::ofstream(script) << run << " | head -c 10 >/dev/null\necho \"${PIPESTATUS[0]}\" >'"
                          << status.string() << "'\n";
  }
  EXPECT_EQ(std::system(("bash '" + script.string() + "'").c_str()), 0);
  EXPECT_EQ(ReadFile(status), "1\n");
  EXPECT_EQ(ReadFile(err), "tilewise-cli: cannot write /dev/stdout: Broken pipe\n");
}

// A name whose bytes are not UTF-8 is a name like any other on this system: the file written
// is the one named, or none at all, never one whose name the text layer made up.
TEST(CliOutputKinds, ANameThatIsNotUtf8IsNeverAnotherFile) {
  ScratchDir dir;
  const std::string design = (dir.Path() / "north.tilewise.json").string();
  { std::ofstream(design, std::ios::binary) << kDesign; }
  const std::string pdf = (dir.Path() / "main\xff.pdf").string();
  const CliRun main = RunCli({"main", design, "--report", pdf});
  EXPECT_EQ(main.Code, 0) << main.Err;
  EXPECT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");

  // The chart and the report are made through a text layer that cannot hold such a name:
  // refused, said with the name escaped, and nothing made.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"chart", "--out", (dir.Path() / "chart\xff.png").string(), "area",
                                 "tile=12", "slope=0.1"},
        std::vector<std::string>{"report", "--out", (dir.Path() / "report\xff.pdf").string(),
                                 "area", "tile=12", "slope=0.1"}}) {
    SCOPED_TRACE(args[0]);
    const CliRun r = RunCli(args);
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(
        r.Err.find("tilewise-cli: cannot write " + dir.Path().string() + "/" + args[0] + "\\xff." +
                   (args[0] == "chart" ? "png" : "pdf") + ": the name is not valid UTF-8\n"),
        std::string::npos)
        << r.Err;
  }
  auto entries = dir.Entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"main\xff.pdf", "north.tilewise.json"}));
}

// A 0444 file in a folder anyone may write: the user nobody's save is refused as writing into
// the file would be, and the file stays root's.
TEST(CliOutputKinds, AReadOnlyFileIsKept) {
  if (::geteuid() != 0 || std::system("command -v runuser >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs root and runuser to write as the user nobody";
  ScratchDir dir;
  const fs::path folder = dir.Path() / "shared", rows = folder / "rows.csv";
  fs::create_directory(folder);
  { std::ofstream(rows) << "old"; }
  fs::permissions(dir.Path(), fs::perms(0755));
  fs::permissions(folder, fs::perms(0777));
  fs::permissions(rows, fs::perms(0444));
  const std::string input = kRows;
  Spawn nobody = Fed(&input);
  nobody.Before = {"/usr/sbin/runuser", "-u", "nobody", "--"};
  const CliRun r = RunCli({"batch", "--out", rows.string()}, nobody);
  if (r.Err.find("cannot write") == std::string::npos)
    GTEST_SKIP() << "the user nobody cannot run the build's programs here: " << r.Err;
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Err, "tilewise-cli: cannot write " + rows.string() + ": Permission denied\n");
  EXPECT_EQ(ReadFile(rows), "old");
  struct stat st {};
  ASSERT_EQ(::stat(rows.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(folder)) entries.push_back(e.path().filename());
  EXPECT_EQ(entries, std::vector<std::string>{"rows.csv"});
}

}  // namespace
