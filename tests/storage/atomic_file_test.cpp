// SPDX-License-Identifier: MIT
#include "storage/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <string>

#include "../fifo_reader.h"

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
    SetStreamsWaitForReader(true);  // the default, whatever a test set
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
      {"a folder as the name", dir_ / "folder", "not a regular file"},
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
  EXPECT_EQ(missing.Commit(), "cannot write " + (dir_ / "no-such-folder" / "rows.csv").string() +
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

// What a file is: its type bits and, for a device, its numbers.
std::pair<mode_t, dev_t> Kind(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return {0, 0};
  return {st.st_mode & S_IFMT, st.st_rdev};
}

// A named socket in the folder, as a local server leaves one.
bool MakeSocket(const fs::path& p) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
  const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return made;
}

// A FIFO, the null device and a pipe by its /dev/fd name are written, not replaced: they stay
// what they were and get the bytes.
TEST_F(AtomicFileTest, StreamsAreWrittenDirectly) {
  const fs::path fifo = dir_ / "rows.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto reader = fifo_test::ReadFifo(fifo);
  {
    AtomicFileWriter writer(fifo.string());
    writer.Append("kind,tile\r\n");
    writer.Append("area,12\r\n");
    EXPECT_EQ(writer.Commit(), std::nullopt);
  }
  ASSERT_EQ(reader.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "nothing came through the FIFO";
  EXPECT_EQ(reader.get(), "kind,tile\r\narea,12\r\n");
  EXPECT_EQ(Kind(fifo).first, S_IFIFO);

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string name = "/dev/fd/" + std::to_string(ends[1]);
  EXPECT_EQ(WriteFileAtomically(name, "through a pipe"), std::nullopt);
  ::close(ends[1]);
  char buf[64] = {};
  EXPECT_EQ(::read(ends[0], buf, sizeof buf), 14);
  EXPECT_EQ(std::string(buf), "through a pipe");
  ::close(ends[0]);

  const fs::path null = dir_ / "null";
  if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"rows.csv"});
    GTEST_SKIP() << "cannot make a device node here (" << std::strerror(errno)
                 << "); the null device case needs root";
  }
  EXPECT_EQ(WriteFileAtomically(null.string(), std::string(100000, 'x')), std::nullopt);
  EXPECT_EQ(Kind(null), std::make_pair(mode_t{S_IFCHR}, makedev(1, 3)));
  EXPECT_EQ(Entries(dir_), (std::set<std::string>{"null", "rows.csv"}));
}

// Whether a FIFO's writer waits for its reader. By default it does, so a reader that opens
// later still gets everything. A program that may not wait gets the failure at once when
// nobody reads, and the FIFO stays a FIFO; with a reader there, the bytes arrive whole (more
// than the pipe holds, so the reader drains it as the writes go).
TEST_F(AtomicFileTest, AFifoWaitsForItsReaderUnlessStreamsMayNotWait) {
  enum class Reader { None, OpenedFirst, OpensLater };
  const struct {
    const char* Name;
    bool Wait;
    Reader Reads;
  } cases[] = {
      {"waiting, reader opens later", true, Reader::OpensLater},
      {"not waiting, no reader", false, Reader::None},
      {"not waiting, reader already there", false, Reader::OpenedFirst},
  };
  std::string bytes;
  for (int i = 0; bytes.size() < 300000; ++i) bytes += "row " + std::to_string(i) + "\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path fifo = dir_ / "rows.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SetStreamsWaitForReader(c.Wait);
    EXPECT_EQ(StreamsWaitForReader(), c.Wait);
    std::future<std::string> reader;
    if (c.Reads == Reader::OpensLater)
      reader = fifo_test::ReadFifo(fifo, std::chrono::milliseconds(100));
    if (c.Reads == Reader::OpenedFirst) reader = fifo_test::ReadFifoOpenedFirst(fifo);
    {
      const fifo_test::UnblockAfter unblock(fifo, std::chrono::seconds(10));
      const auto failure = WriteFileAtomically(fifo.string(), bytes);
      if (c.Reads == Reader::None) {
        EXPECT_EQ(failure, "cannot write " + fifo.string() + ": no program is reading it");
        AtomicFileWriter streamed(fifo.string());
        EXPECT_EQ(streamed.Failure(), failure);
      } else {
        EXPECT_EQ(failure, std::nullopt);
      }
    }
    if (reader.valid()) {
      ASSERT_EQ(reader.wait_for(std::chrono::seconds(10)), std::future_status::ready)
          << "nothing came through the FIFO";
      EXPECT_TRUE(reader.get() == bytes) << "the bytes did not arrive whole";
    }
    EXPECT_EQ(Kind(fifo).first, S_IFIFO);
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"rows.csv"});
    fs::remove(fifo);
  }
}

TEST_F(AtomicFileTest, AReaderThatHasGoneIsABrokenPipe) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const std::string name = "/proc/self/fd/" + std::to_string(ends[1]);
  EXPECT_EQ(WriteFileAtomically(name, "nobody reads this"),
            "cannot write " + name + ": Broken pipe");  // and the program is still here
  ::close(ends[1]);
  EXPECT_EQ(WriteFileAtomically("/dev/fd/999", "x"),
            "cannot write /dev/fd/999: Bad file descriptor");
}

// Anything else that is not a regular file is neither replaced nor written, however it is
// named; the folder and the node are as they were.
TEST_F(AtomicFileTest, OtherKindsOfFileAreRefused) {
  ASSERT_TRUE(MakeSocket(dir_ / "server.sock"));
  fs::create_symlink(dir_ / "server.sock", dir_ / "link-to-socket");
  const bool nodes = ::mknod((dir_ / "zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0 &&
                     ::mknod((dir_ / "disk").c_str(), S_IFBLK | 0660, makedev(7, 0)) == 0;
  if (nodes) fs::create_symlink(dir_ / "zero", dir_ / "link-to-zero");
  std::vector<const char*> names = {"server.sock", "link-to-socket"};
  if (nodes) names.insert(names.end(), {"zero", "disk", "link-to-zero"});
  const std::set<std::string> before = Entries(dir_);
  std::vector<std::pair<mode_t, dev_t>> kinds;
  for (const char* name : names) kinds.push_back(Kind(dir_ / name));
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const fs::path target = dir_ / name;
    EXPECT_EQ(WriteFileAtomically(target.string(), "bytes"),
              "cannot write " + target.string() + ": not a regular file");
    AtomicFileWriter streamed(target.string());
    EXPECT_FALSE(streamed.Good());
    EXPECT_EQ(Entries(dir_), before);
  }
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(Kind(dir_ / names[i]), kinds[i]);
  if (!nodes) GTEST_SKIP() << "cannot make device nodes here; the device cases need root";
}

// The save runs in a child without root's privileges: a 0444 file in a folder the child may
// write is refused as writing into it would be, and stays the same file with the same owner.
// Root itself may replace it, as it may write into it.
TEST_F(AtomicFileTest, AReadOnlyFileIsNotReplaced) {
  const fs::path target = dir_ / "north.tilewise.json";
  WritePlain(target, "the design as it was");
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  struct stat before {};
  ASSERT_EQ(::stat(target.c_str(), &before), 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ends[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    const std::string message = WriteFileAtomically(target.string(), "changed").value_or("");
    (void)!::write(ends[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string message;
  char buf[256];
  for (ssize_t n; (n = ::read(ends[0], buf, sizeof buf)) > 0;) message.append(buf, n);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot drop to an unprivileged user here";
  EXPECT_EQ(message, "cannot write " + target.string() + ": Permission denied");
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(ReadAll(target), "the design as it was");
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"north.tilewise.json"});
  if (::geteuid() == 0) {
    EXPECT_EQ(WriteFileAtomically(target.string(), "root's"), std::nullopt);
    EXPECT_EQ(ReadAll(target), "root's");
    EXPECT_EQ(Mode(target), 0444u);
  }
}

// A child that starts a streamed save to target, writes a piece and waits; killed, it leaves
// its temporary file behind. Returns its pid (the caller kills it) once the piece is written.
pid_t StartSlowWriter(const fs::path& target) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    ::alarm(60);  // gone by itself should the test end without killing it
    AtomicFileWriter writer(target.string());
    writer.Append(std::string(100000, 'r'));
    (void)!::write(ready[1], writer.Good() ? "y" : "n", 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char answer = 0;
  const bool started = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
  ::close(ready[0]);
  if (!started && child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

std::set<std::string> Temporaries(const fs::path& dir) {
  std::set<std::string> names;
  for (const std::string& n : Entries(dir))
    if (n.find(".tmp-") != std::string::npos) names.insert(n);
  return names;
}

TEST_F(AtomicFileTest, AKilledSaveLeavesNothingForTheNextSaveWhileALiveOneKeepsItsFile) {
  const fs::path target = dir_ / "rows.csv";
  WritePlain(target, "old rows");
  const pid_t killed = StartSlowWriter(target);
  ASSERT_GT(killed, 0);
  ::kill(killed, SIGKILL);
  ::waitpid(killed, nullptr, 0);
  const std::set<std::string> stale = Temporaries(dir_);
  ASSERT_EQ(stale.size(), 1u);  // what the killed save left

  const pid_t slow = StartSlowWriter(target);
  ASSERT_GT(slow, 0);
  std::set<std::string> live = Temporaries(dir_);
  for (const std::string& n : stale) live.erase(n);
  ASSERT_EQ(live.size(), 1u);

  // Another file's temporary of the same shape is not this target's.
  WritePlain(dir_ / ".rows.csv.bak.tmp-0badf00d", "not ours");
  EXPECT_EQ(WriteFileAtomically(target.string(), "new rows"), std::nullopt);
  EXPECT_EQ(ReadAll(target), "new rows");
  std::set<std::string> expected = live;
  expected.insert(".rows.csv.bak.tmp-0badf00d");
  EXPECT_EQ(Temporaries(dir_), expected);  // the stale one gone, the live one kept

  ::kill(slow, SIGKILL);
  ::waitpid(slow, nullptr, 0);
  AtomicFileWriter next(target.string());
  EXPECT_EQ(Temporaries(dir_).size(), 2u);  // its own and the other file's
  EXPECT_EQ(next.Commit(), std::nullopt);
  EXPECT_EQ(Temporaries(dir_), std::set<std::string>{".rows.csv.bak.tmp-0badf00d"});
}

}  // namespace
}  // namespace tilewise
