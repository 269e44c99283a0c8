// SPDX-License-Identifier: MIT
// The reading end of a FIFO for tests of what is written into one: a thread of its own opens
// it, as a process at the other end would, and reads to its end.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>

namespace fifo_test {

// What comes through the FIFO until its writer closes it. A FIFO replaced by a file never gets
// a writer: wait on the future with a time limit (the thread is left blocked then).
inline std::future<std::string> ReadFifo(const std::filesystem::path& fifo) {
  std::promise<std::string> promise;
  auto got = promise.get_future();
  std::thread([fifo, promise = std::move(promise)]() mutable {
    std::string bytes;
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    char buf[65536];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, n);
    if (fd >= 0) ::close(fd);
    promise.set_value(bytes);
  }).detach();
  return got;
}

}  // namespace fifo_test
