// SPDX-License-Identifier: MIT
#include "storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// A link is followed to the file it names, so that saving through it replaces that file and
// keeps the link; a dangling link is replaced like any name.
std::string ResolveLink(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

// Opens a new temporary file beside target, ".NAME.tmp-XXXXXXXX", with 0666 less the umask.
int OpenTemporary(const std::string& target, std::string* name) {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const std::string folder = FolderOf(target);
  const auto slash = target.find_last_of('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "%08x", seed() ^ (counter++ * 0x9E3779B9u));
    *name = (folder == "/" ? std::string("/") : folder + "/") + "." + base + ".tmp-" + tag;
    const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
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
  target_ = ResolveLink(path);
  struct stat old {};
  replacing_ = ::stat(target_.c_str(), &old) == 0;
  // A folder cannot be replaced by a file; say so before anything is created.
  if (replacing_ && S_ISDIR(old.st_mode)) {
    Fail(EISDIR);
    return;
  }
  mode_ = old.st_mode & 07777;
  fd_ = OpenTemporary(target_, &temporary_);
  if (fd_ < 0) {
    Fail(errno);
    temporary_.clear();  // not ours: nothing to remove
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void AtomicFileWriter::Fail(int error) {
  if (!failure_) failure_ = FailureText(path_, error);
}

void AtomicFileWriter::Append(std::string_view bytes) {
  if (failure_) return;
  if (!WriteAll(fd_, bytes)) Fail(errno);
}

std::optional<std::string> AtomicFileWriter::Commit() {
  if (failure_) return failure_;
  int error = 0;
  if (replacing_ && ::fchmod(fd_, mode_) != 0) {
    error = errno;
  } else if (::fsync(fd_) != 0) {
    error = errno;
  }
  // close reports the errors a network or delayed-allocation file system keeps until then.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    Fail(error);
    return failure_;  // the destructor removes the temporary file
  }
  committed_ = true;

  const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    (void)::fsync(folder);  // the rename is done; a folder that cannot be synced is no failure
    ::close(folder);
  }
  return std::nullopt;
}

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFileWriter writer(path);
  writer.Append(bytes);
  return writer.Commit();
}

}  // namespace tilewise
