// SPDX-License-Identifier: MIT
// The settings an imported system starts from: those of a system file the designer names, or the
// defaults.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace tilewise::gis {

struct SystemSettings {
  nlohmann::ordered_json Members = nlohmann::ordered_json::object();  // copied into the file
  bool FollowsGround = false;  // burying.method is follow-ground
};

// The settings of a new system: plastic tile, 3/8 in/day, no sediment; buried to follow the
// ground when there is ground, else at the slopes to be given.
SystemSettings DefaultSettings(bool withGround);

// The settings members (material, n, coefficient_in_per_day, sediment_percent, soil, burying,
// outlet, prices) of the system file at path, or the sentence refusing it.
std::variant<SystemSettings, std::string> LoadSystemSettings(const std::string& path);

}  // namespace tilewise::gis
