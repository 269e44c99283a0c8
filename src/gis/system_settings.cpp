// SPDX-License-Identifier: MIT
#include "gis/system_settings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "calculation/command_words.h"

namespace tilewise::gis {

namespace {

constexpr std::size_t kMaxSettingsBytes = std::size_t{64} << 20;
constexpr int kMaxDepth = 64;
const char* const kSettingsKeys[] = {"material", "n", "coefficient_in_per_day", "sediment_percent",
                                     "soil", "burying", "outlet", "prices"};

}  // namespace

SystemSettings DefaultSettings(bool withGround) {
  SystemSettings s;
  s.Members["material"] = "plastic";
  s.Members["coefficient_in_per_day"] = 0.375;
  s.Members["sediment_percent"] = 0;
  s.Members["burying"] = {{"method", withGround ? "follow-ground" : "given"}};
  s.FollowsGround = withGround;
  return s;
}

std::variant<SystemSettings, std::string> LoadSystemSettings(const std::string& path) {
  const std::string shown = TerminalText(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + shown + ": " + std::strerror(errno);
  std::string bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxSettingsBytes) return shown + ": the file is larger than 64 MiB, too large for a system file";
  }
  nlohmann::ordered_json json;
  try {
    json = nlohmann::ordered_json::parse(bytes, [](int depth, nlohmann::ordered_json::parse_event_t, nlohmann::ordered_json&) {
      if (depth > kMaxDepth) throw std::runtime_error("nested deeper than 64 levels");
      return true;
    });
  } catch (const std::exception& e) {
    return shown + ": not a system file (" + e.what() + ")";
  }
  if (!json.is_object() || !json.contains("format") || json["format"] != "tilewise-system")
    return shown + ": not a tilewise-system file, whose settings --settings takes";
  SystemSettings s;
  for (const char* key : kSettingsKeys) {
    if (json.contains(key)) s.Members[key] = json[key];
  }
  const auto& burying = s.Members.contains("burying") ? s.Members["burying"] : nlohmann::ordered_json();
  s.FollowsGround = burying.is_object() && burying.contains("method") && burying["method"] == "follow-ground";
  return s;
}

}  // namespace tilewise::gis
