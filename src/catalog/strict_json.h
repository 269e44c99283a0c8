// SPDX-License-Identifier: MIT
// A strict reading of JSON text: one value, nested at most maxDepth deep, no key repeated in an
// object; the value, or the reason it is refused as one sentence
// ("the JSON repeats the key \"n\" in one object").
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace tilewise::catalog {

std::variant<nlohmann::ordered_json, std::string> ParseJsonStrict(std::string_view text,
                                                                  std::size_t maxDepth = 64);

}  // namespace tilewise::catalog
