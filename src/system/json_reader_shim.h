// SPDX-License-Identifier: MIT
// Temporary: the strict JSON reading the storage layer is about to offer, with the same
// signature, until it lands (then this file goes and storage/json_reader.h is included).
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tilewise {

inline std::variant<nlohmann::ordered_json, std::string> ParseJsonStrict(
    std::string_view bytes, std::size_t maxDepth = 64) {
  using Json = nlohmann::ordered_json;
  std::vector<std::set<std::string>> open;
  std::optional<std::string> duplicate;
  bool tooDeep = false;
  const auto callback = [&](int depth, nlohmann::json::parse_event_t event, Json& parsed) {
    using E = nlohmann::json::parse_event_t;
    if (static_cast<std::size_t>(depth) > maxDepth) tooDeep = true;
    if (event == E::object_start) {
      open.emplace_back();
    } else if (event == E::object_end) {
      if (!open.empty()) open.pop_back();
    } else if (event == E::key && !open.empty()) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (!open.back().insert(key).second && !duplicate) duplicate = key;
    }
    return !tooDeep;
  };
  Json root;
  try {
    root = Json::parse(bytes.begin(), bytes.end(), callback);
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    if (const auto close = what.find("] "); close != std::string::npos)
      what = what.substr(close + 2);
    return std::string("the file is not JSON: ") + what;
  } catch (const nlohmann::json::out_of_range&) {
    return std::string("the file holds a number too large to read");
  }
  if (tooDeep)
    return "the file nests deeper than " + std::to_string(maxDepth) + " levels";
  if (duplicate) return "the key \"" + *duplicate + "\" appears twice in one object";
  return root;
}

}  // namespace tilewise
