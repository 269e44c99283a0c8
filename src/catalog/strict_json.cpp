// SPDX-License-Identifier: MIT
#include "catalog/strict_json.h"

#include <set>
#include <vector>

namespace tilewise::catalog {

std::variant<nlohmann::ordered_json, std::string> ParseJsonStrict(std::string_view text,
                                                                  std::size_t maxDepth) {
  using Json = nlohmann::ordered_json;
  std::vector<std::set<std::string>> keys;  // the keys seen in each open object
  std::string refusal;
  // The callback sees every event once, in order: the checks cost one pass over the text.
  const Json::parser_callback_t check = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (!refusal.empty()) return false;
    if (static_cast<std::size_t>(depth) > maxDepth) {
      refusal = "the JSON is nested deeper than " + std::to_string(maxDepth) + " levels";
      return false;
    }
    switch (event) {
      case Json::parse_event_t::object_start:
        keys.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!keys.empty()) keys.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
          refusal = "the JSON repeats the key \"" + parsed.get<std::string>() + "\" in one object";
        break;
      default:
        break;
    }
    return refusal.empty();
  };
  Json value;
  try {
    value = Json::parse(text.begin(), text.end(), check);
  } catch (const Json::exception& e) {
    if (!refusal.empty()) return refusal;
    const std::string what = e.what();
    const auto colon = what.find("error: ");
    return "the file is not valid JSON (" +
           (colon == std::string::npos ? what : what.substr(colon + 7)) + ")";
  }
  if (!refusal.empty()) return refusal;
  return value;
}

}  // namespace tilewise::catalog
