// SPDX-License-Identifier: MIT
#include "storage/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace tilewise {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WritePlain(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

mode_t Mode(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0);
  return st.st_mode & 07777;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tilewise-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(AtomicFileTest, WritesANewFileWithThePlainCreateMode) {
  const fs::path target = dir_ / "chart.png";
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(WriteFileAtomically(target.string(), std::string("\x89PNG\0data", 9)), std::nullopt);
  EXPECT_EQ(ReadAll(target), std::string("\x89PNG\0data", 9));
  EXPECT_EQ(Mode(target), 0666 & ~mask);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"chart.png"});
}

TEST_F(AtomicFileTest, ReplacesAFileKeepingItsPermissions) {
  const fs::path target = dir_ / "design.tilewise.json";
  WritePlain(target, "old content that is longer than the new one");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  EXPECT_EQ(WriteFileAtomically(target.string(), "new"), std::nullopt);
  EXPECT_EQ(ReadAll(target), "new");
  EXPECT_EQ(Mode(target), 0640u);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"design.tilewise.json"});
}

TEST_F(AtomicFileTest, WritesThroughALinkAndKeepsIt) {
  const fs::path real = dir_ / "real.csv";
  const fs::path link = dir_ / "link.csv";
  WritePlain(real, "old");
  fs::create_symlink(real, link);
  EXPECT_EQ(WriteFileAtomically(link.string(), "new"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(real), "new");
}

TEST_F(AtomicFileTest, AnEmptyContentMakesAnEmptyFile) {
  const fs::path target = dir_ / "empty.csv";
  WritePlain(target, "something");
  EXPECT_EQ(WriteFileAtomically(target.string(), ""), std::nullopt);
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
}

// Each way a save can fail: the message names the file and the system's reason, the folder
// holds what it held before, and the old file (where there is one) is byte for byte the same.
TEST_F(AtomicFileTest, FailuresLeaveEverythingAsItWas) {
  fs::create_directory(dir_ / "folder");
  WritePlain(dir_ / "plain", "a regular file");
  struct Case {
    const char* Name;
    fs::path Target;
    const char* Reason;
  };
  const Case cases[] = {
      {"missing folder", dir_ / "no-such-folder" / "a.png", "No such file or directory"},
      {"a folder as the name", dir_ / "folder", "Is a directory"},
      {"below a regular file", dir_ / "plain" / "a.png", "Not a directory"},
      {"no name at all", fs::path(), "No such file or directory"},
  };
  const std::set<std::string> before = Entries(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto error = WriteFileAtomically(c.Target.string(), "bytes");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "cannot write " + c.Target.string() + ": " + c.Reason);
    EXPECT_EQ(Entries(dir_), before);
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    EXPECT_EQ(ReadAll(dir_ / "plain"), "a regular file");
  }
}

// Root ignores permissions, so the write runs in a child that has given them up.
TEST_F(AtomicFileTest, AReadOnlyFolderIsRefused) {
  const fs::path target = dir_ / "kept.bmp";
  WritePlain(target, "old picture");
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    // Not root from the start: make the folder read-only for ourselves instead.
    if (::chmod(dir_.c_str(), 0555) != 0 && errno != EPERM) ::_exit(4);
    const auto error = WriteFileAtomically(target.string(), "new picture");
    const std::string message = error.value_or("");
    (void)!::write(pipeEnds[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string message;
  char buf[256];
  for (ssize_t n; (n = ::read(pipeEnds[0], buf, sizeof buf)) > 0;) message.append(buf, n);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(dir_.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot drop to an unprivileged user here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(message, "cannot write " + target.string() + ": Permission denied");
  EXPECT_EQ(ReadAll(target), "old picture");
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"kept.bmp"});
}

TEST_F(AtomicFileTest, AFullDiskKeepsTheOldFile) {
  const fs::path mountPoint = dir_ / "small";
  fs::create_directory(mountPoint);
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "); the full-disk case needs root";
  }
  const fs::path target = mountPoint / "chart.svg";
  const std::string old(20000, 'o');
  WritePlain(target, old);
  const auto error = WriteFileAtomically(target.string(), std::string(100000, 'n'));
  const std::string content = ReadAll(target);
  const auto entries = Entries(mountPoint);
  ::umount2(mountPoint.c_str(), MNT_DETACH);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "cannot write " + target.string() + ": No space left on device");
  EXPECT_EQ(content, old);
  EXPECT_EQ(entries, std::set<std::string>{"chart.svg"});
}

TEST_F(AtomicFileTest, StreamedPiecesAppearOnlyAtCommit) {
  const fs::path target = dir_ / "rows.csv";
  WritePlain(target, "old rows");
  AtomicFileWriter writer(target.string());
  writer.Append("kind,tile\r\n");
  writer.Append("area,12\r\n");
  EXPECT_TRUE(writer.Good());
  EXPECT_EQ(ReadAll(target), "old rows");  // nothing replaced before the commit
  EXPECT_EQ(Entries(dir_).size(), 2u);     // the target and the temporary file beside it
  EXPECT_EQ(writer.Commit(), std::nullopt);
  EXPECT_EQ(ReadAll(target), "kind,tile\r\narea,12\r\n");
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"rows.csv"});
}

TEST_F(AtomicFileTest, AStreamLeftWithoutCommitChangesNothing) {
  const fs::path target = dir_ / "rows.csv";
  WritePlain(target, "old rows");
  {
    AtomicFileWriter writer(target.string());
    writer.Append("half a batch");
  }
  EXPECT_EQ(ReadAll(target), "old rows");
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"rows.csv"});

  AtomicFileWriter missing((dir_ / "no-such-folder" / "rows.csv").string());
  EXPECT_FALSE(missing.Good());
  missing.Append("ignored");
  EXPECT_EQ(missing.Commit(),
            "cannot write " + (dir_ / "no-such-folder" / "rows.csv").string() +
                ": No such file or directory");
}

TEST_F(AtomicFileTest, AStreamThatFillsTheDiskKeepsTheOldFile) {
  const fs::path mountPoint = dir_ / "small";
  fs::create_directory(mountPoint);
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "); the full-disk case needs root";
  }
  const fs::path target = mountPoint / "rows.csv";
  const std::string old(20000, 'o');
  WritePlain(target, old);
  std::optional<std::string> error;
  bool failedMidway = false;
  {
    AtomicFileWriter writer(target.string());
    for (int i = 0; i < 100; ++i) writer.Append(std::string(1000, 'n'));
    failedMidway = !writer.Good();
    error = writer.Commit();
  }
  const std::string content = ReadAll(target);
  const auto entries = Entries(mountPoint);
  ::umount2(mountPoint.c_str(), MNT_DETACH);
  EXPECT_TRUE(failedMidway);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "cannot write " + target.string() + ": No space left on device");
  EXPECT_EQ(content, old);
  EXPECT_EQ(entries, std::set<std::string>{"rows.csv"});
}

}  // namespace
}  // namespace tilewise
