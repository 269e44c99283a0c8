// SPDX-License-Identifier: MIT
// Every JSON the program writes is built as nlohmann::ordered_json values (members in the
// order they are set) and turned into text here, so numbers and text come out one way
// everywhere: a quantity absent is null (a single-precision figure is handed in as the double
// of its shortest text, hydraulics/numbers.h ShortestDouble, so 0.017f is written 0.017), and
// text that is not UTF-8 is written with U+FFFD in its place instead of failing the output.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tilewise {

// v, or null when absent.
nlohmann::ordered_json NumberOrNull(const std::optional<double>& v);
// j as compact text (indent -1) or indented by indent blanks, without a final line break.
std::string JsonText(const nlohmann::ordered_json& j, int indent = -1);

}  // namespace tilewise
