// SPDX-License-Identifier: MIT
// A fuzz input read as lines: each Next() is the text up to the next line feed, Pick(n) the
// first byte of the next line modulo n (0 for an empty line). "12\n0.1" reads "12", then "0.1".
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tilewise::fuzzing {

class Lines {
 public:
  Lines(const std::uint8_t* data, std::size_t size)
      : text_(reinterpret_cast<const char*>(data), size) {}
  bool AtEnd() const { return pos_ > text_.size(); }
  std::string Next() {
    if (pos_ > text_.size()) return {};
    const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
    std::string line(text_.substr(pos_, end - pos_));
    pos_ = end + 1;
    return line;
  }
  std::size_t Pick(std::size_t count) {
    const std::string line = Next();
    return line.empty() ? 0 : static_cast<unsigned char>(line[0]) % count;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace tilewise::fuzzing
