// SPDX-License-Identifier: MIT
// The one JSON reader for the files this program reads (design files and the like): strict,
// linear in the input, and safe on hostile nesting. The value is built by an event handler of
// our own on the library's non-recursive event parser, so a file of 70,000 nested "[" is
// refused after 64 levels instead of overflowing the stack, and an object of 400,000 members is
// read in one pass. Members keep the order of the file.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace tilewise {

// The most containers (objects and lists) that may be open at once: {"a": [1]} is 2 deep.
inline constexpr std::size_t kMaxJsonDepth = 64;

// The document, or one sentence saying why it is refused:
//   "the file is not JSON: parse error at line 1, column 2: syntax error while parsing value -
//    invalid literal; last read: 'fo'" (the library's own account of where and why);
//   "the file holds a number too large to read: 1e999";
//   "the key \"version\" appears twice in one object" (for an object below the top one the
//    sentence ends with where it is: "... in one object (at sections[1].note)");
//   "the member \"x-deep\" is nested deeper than 64 levels (at x-deep[0][0][0]...)".
// Every value read is bounded by maxDepth, so writing it back (dump) recurses at most that far.
std::variant<nlohmann::ordered_json, std::string> ParseJsonStrict(
    std::string_view bytes, std::size_t maxDepth = kMaxJsonDepth);

}  // namespace tilewise
