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

std::string Failure(const std::string& path, int error) {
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

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Failure(path, ENOENT);
  const std::string target = ResolveLink(path);

  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  // A folder cannot be replaced by a file; say so before anything is created.
  if (replacing && S_ISDIR(old.st_mode)) return Failure(path, EISDIR);

  std::string temporary;
  const int fd = OpenTemporary(target, &temporary);
  if (fd < 0) return Failure(path, errno);

  int error = 0;
  if (!WriteAll(fd, bytes)) {
    error = errno;
  } else if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) {
    error = errno;
  } else if (::fsync(fd) != 0) {
    error = errno;
  }
  // close reports the errors a network or delayed-allocation file system keeps until then.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return Failure(path, error);
  }

  const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    (void)::fsync(folder);  // the rename is done; a folder that cannot be synced is no failure
    ::close(folder);
  }
  return std::nullopt;
}

}  // namespace tilewise
