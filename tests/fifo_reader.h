// SPDX-License-Identifier: MIT
// The reading end of a FIFO for tests of what is written into one: a thread of its own opens
// it, as a process at the other end would, and reads to its end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

namespace fifo_test {

// What comes through the FIFO until its writer closes it. A FIFO replaced by a file never gets
// a writer: wait on the future with a time limit (the thread is left blocked then).
// With a delay, the reader opens only that long after the call, as a reader started after
// its writer would.
inline std::future<std::string> ReadFifo(
    const std::filesystem::path& fifo,
    std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
  std::promise<std::string> promise;
  auto got = promise.get_future();
  std::thread([fifo, delay, promise = std::move(promise)]() mutable {
    std::this_thread::sleep_for(delay);
    std::string bytes;
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    char buf[65536];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, n);
    if (fd >= 0) ::close(fd);
    promise.set_value(bytes);
  }).detach();
  return got;
}

// The same, with the reading end open before the call returns (opened without waiting for a
// writer), so a writer that does not wait finds its reader there.
inline std::future<std::string> ReadFifoOpenedFirst(const std::filesystem::path& fifo) {
  std::promise<std::string> promise;
  auto got = promise.get_future();
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    promise.set_value("");
    return got;
  }
  std::thread([fd, promise = std::move(promise)]() mutable {
    // Reading a FIFO no writer has opened yet ends at once; poll wakes only once one has
    // written or come and gone.
    std::string bytes;
    char buf[65536];
    for (pollfd ready{fd, POLLIN, 0}; ::poll(&ready, 1, -1) > 0;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        bytes.append(buf, n);
      } else if (n == 0) {
        break;
      }
    }
    ::close(fd);
    promise.set_value(bytes);
  }).detach();
  return got;
}

// Frees the writers stuck waiting for a reader of fifo: once the limit has passed, until the
// test ends, a reader opens the FIFO and leaves at once, so each write fails ("Broken pipe")
// instead of hanging the test.
class UnblockAfter {
 public:
  UnblockAfter(std::filesystem::path fifo, std::chrono::seconds limit)
      : thread_([fifo = std::move(fifo), limit, ended = ended_.get_future()] {
          if (ended.wait_for(limit) == std::future_status::ready) return;
          do {
            const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
          } while (ended.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
        }) {}
  ~UnblockAfter() {
    ended_.set_value();
    thread_.join();
  }
  UnblockAfter(const UnblockAfter&) = delete;
  UnblockAfter& operator=(const UnblockAfter&) = delete;

 private:
  std::promise<void> ended_;
  std::thread thread_;
};

}  // namespace fifo_test
