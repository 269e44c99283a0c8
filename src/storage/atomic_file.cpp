// SPDX-License-Identifier: MIT
#include "storage/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace tilewise {

namespace {

std::string FailureText(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

// The folder part of a path, "." when it has none ("a.png" -> ".", "/a.png" -> "/").
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The descriptor a name stands for: /dev/stdout is 1, /dev/fd/5 and /proc/self/fd/5 are 5;
// -1 for any other name.
int DescriptorOf(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  std::string number;
  for (const std::string& prefix :
       {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
        std::string("/proc/thread-self/fd/"), "/proc/" + std::to_string(::getpid()) + "/fd/"}) {
    if (path.rfind(prefix, 0) == 0) number = path.substr(prefix.size());
  }
  if (number.empty() || number.size() > 9 ||
      number.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::atoi(number.c_str());
}

// The character devices written as streams: the null device and terminals (the virtual
// consoles and serial lines, the controlling terminal and console, pseudo-terminals).
bool IsNullOrTerminal(dev_t device) {
  const unsigned kind = major(device);
  const unsigned unit = minor(device);
  if (kind == 1 && unit == 3) return true;  // /dev/null
  if (kind == 4) return true;               // tty0..., ttyS...
  if (kind == 5 && unit <= 1) return true;  // /dev/tty, /dev/console
  return kind >= 136 && kind <= 143;        // /dev/pts/N
}

// Whether st is the file behind one of standard input, output or error.
bool IsStandardStream(const struct stat& st) {
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat s {};
    if (::fstat(fd, &s) == 0 && s.st_dev == st.st_dev && s.st_ino == st.st_ino) return true;
  }
  return false;
}

// A pipe whose reader has gone fails its write with EPIPE, reported like any failed write,
// instead of ending the program.
void IgnoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

std::atomic<bool> streamsWaitForReader{true};

// Opens a stream by its name for writing. A FIFO waits for a reader unless streams may not
// wait: then, with no reader, the open fails at once with ENXIO; with one, the descriptor is
// made blocking again, so that the writes behave as always.
int OpenStream(const std::string& path, bool fifo) {
  constexpr int kFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  if (!fifo || StreamsWaitForReader()) return ::open(path.c_str(), kFlags);
  const int fd = ::open(path.c_str(), kFlags | O_NONBLOCK);
  if (fd < 0) return -1;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool IsTemporaryOf(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 8 || name.compare(0, prefix.size(), prefix) != 0) return false;
  return name.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
}

// Removes the temporary files a killed save to target left: those whose lock can be taken at
// once. A writer holds the lock on its temporary file from the moment it makes it until it is
// renamed or removed, so a live writer's file is never touched, however long it has been quiet.
void RemoveStaleTemporaries(const std::string& target) {
  DIR* folder = ::opendir(FolderOf(target).c_str());
  if (!folder) return;
  const int dirFd = ::dirfd(folder);
  const std::string prefix = "." + BaseOf(target) + ".tmp-";
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (!IsTemporaryOf(name, prefix)) continue;
    const int fd =
        ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      (void)::unlinkat(dirFd, name.c_str(), 0);  // another user's file in a shared folder stays
    }
    ::close(fd);
  }
  ::closedir(folder);
}

// Opens a new temporary file beside target, ".NAME.tmp-XXXXXXXX", with 0666 less the umask,
// and takes its lock. A file another save's clean-up locked or removed in the moment between
// its making and its locking is left to that save, and another name tried.
int OpenTemporary(const std::string& target, std::string* name) {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const std::string folder = FolderOf(target);
  const std::string base = BaseOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "%08x", seed() ^ (counter++ * 0x9E3779B9u));
    *name = (folder == "/" ? std::string("/") : folder + "/") + "." + base + ".tmp-" + tag;
    const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    struct stat held {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
        ::stat(name->c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a stream left non-blocking by another
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return false;
    }
    if (n == 0) {  // a write that makes no progress: the device is full
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
  if (path.empty()) {
    Fail(ENOENT);
    return;
  }
  // Standard output by any of its names, or another descriptor this program holds: written
  // where it points, at its own offset.
  if (const int held = DescriptorOf(path); held >= 0) {
    if (::fcntl(held, F_GETFD) == -1) {  // closed: never a name to make a file under
      Fail(EBADF);
      return;
    }
    IgnoreBrokenPipes();
    stream_ = true;
    fd_ = ::fcntl(held, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) Fail(errno);
    return;
  }
  target_ = path;
  struct stat old {};
  if (::stat(path.c_str(), &old) != 0) {
    // Nothing there (or a dangling link, replaced like any name), or a folder that cannot be
    // searched: making the temporary file says which.
  } else if (S_ISREG(old.st_mode)) {
    // A link is followed to the file it names, so that saving through it replaces that file
    // and keeps the link.
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      char resolved[PATH_MAX];
      if (::realpath(path.c_str(), resolved) == nullptr) {
        Fail(errno);
        return;
      }
      target_ = resolved;
    }
    // A file the user may not write is not replaced behind their back (root may, as it may
    // write into it).
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      Fail(errno);
      return;
    }
    replacing_ = true;
    mode_ = old.st_mode & 07777;
  } else if (S_ISFIFO(old.st_mode) || (S_ISCHR(old.st_mode) && IsNullOrTerminal(old.st_rdev)) ||
             (S_ISSOCK(old.st_mode) && IsStandardStream(old))) {
    // A stream: written directly, neither made nor cut short, and never replaced. A socket
    // cannot be opened by its name, so standard output on one is written through its own
    // descriptor.
    IgnoreBrokenPipes();
    stream_ = true;
    if (S_ISSOCK(old.st_mode)) {
      for (int fd = 1; fd <= 2 && fd_ < 0; ++fd) {
        struct stat s {};
        if (::fstat(fd, &s) == 0 && s.st_dev == old.st_dev && s.st_ino == old.st_ino)
          fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
      }
      if (fd_ < 0) Fail(errno != 0 ? errno : EBADF);
      return;
    }
    fd_ = OpenStream(path, S_ISFIFO(old.st_mode));
    if (fd_ < 0 && errno == ENXIO && S_ISFIFO(old.st_mode)) {
      FailWith("no program is reading it");
    } else if (fd_ < 0) {
      Fail(errno);
    } else if (S_ISCHR(old.st_mode) && major(old.st_rdev) != 1 && !::isatty(fd_)) {
      FailWith("not a regular file");
    }
    return;
  } else {
    // A folder, a disk, another device, a socket: never replaced, and not written either;
    // said before anything is made.
    FailWith("not a regular file");
    return;
  }
  RemoveStaleTemporaries(target_);
  fd_ = OpenTemporary(target_, &temporary_);
  if (fd_ < 0) {
    Fail(errno);
    temporary_.clear();  // not ours: nothing to remove
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  // Removed while still locked, so no clean-up of another save meets it unlocked.
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  if (fd_ >= 0) ::close(fd_);
}

void AtomicFileWriter::Fail(int error) {
  if (!failure_) failure_ = FailureText(path_, error);
}

void AtomicFileWriter::FailWith(const char* reason) {
  if (!failure_) failure_ = "cannot write " + path_ + ": " + reason;
}

void AtomicFileWriter::Append(std::string_view bytes) {
  if (failure_) return;
  if (!WriteAll(fd_, bytes)) Fail(errno);
}

std::optional<std::string> AtomicFileWriter::Commit() {
  if (failure_) return failure_;
  if (stream_) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
      Fail(errno);
      return failure_;
    }
    committed_ = true;
    return std::nullopt;
  }
  int error = 0;
  if (replacing_ && ::fchmod(fd_, mode_) != 0) {
    error = errno;
  } else if (::fsync(fd_) != 0) {
    error = errno;
  } else {
    // close reports the errors a network or delayed-allocation file system keeps until then;
    // a second descriptor is closed for them so that the lock stays held until the rename.
    const int second = ::fcntl(fd_, F_DUPFD_CLOEXEC, 3);
    if (second < 0 || ::close(second) != 0) error = errno;
  }
  if (error == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    Fail(error);
    return failure_;  // the destructor removes the temporary file
  }
  committed_ = true;
  ::close(fd_);
  fd_ = -1;

  const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    (void)::fsync(folder);  // the rename is done; a folder that cannot be synced is no failure
    ::close(folder);
  }
  return std::nullopt;
}

void SetStreamsWaitForReader(bool wait) { streamsWaitForReader = wait; }

bool StreamsWaitForReader() { return streamsWaitForReader; }

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFileWriter writer(path);
  writer.Append(bytes);
  return writer.Commit();
}

}  // namespace tilewise
