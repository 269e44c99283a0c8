// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes as a GeoJSON layout through the import, from an in-memory
// file (/vsimem/). Every input is refused with one sentence or becomes a system file that is one
// tree: JSON whose segments number one less than its nodes, with finite coordinates.
#include <cpl_vsi.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "gis/gdal_support.h"
#include "gis/import.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// GeoJSON text bigger than this says nothing more to the reader.
constexpr std::size_t kMaxInput = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  tilewise::gis::InitGdal();
  const char* path = "/vsimem/fuzz.geojson";
  VSILFILE* f =
      VSIFileFromMemBuffer(path, const_cast<GByte*>(data), static_cast<vsi_l_offset>(size), FALSE);
  if (!f) return 0;
  VSIFCloseL(f);
  tilewise::gis::ImportOptions options;
  options.Read.Path = path;
  options.Outlet = tilewise::gis::Point{0, 0};
  options.Name = "fuzz";
  const auto result = tilewise::gis::ImportLayout(options);
  VSIUnlink(path);
  if (const auto* refusal = std::get_if<std::string>(&result)) {
    if (refusal->empty()) Broken("an empty refusal");
    return 0;
  }
  const auto& imported = std::get<tilewise::gis::ImportResult>(result);
  const auto json = nlohmann::json::parse(imported.Text, nullptr, false);
  if (json.is_discarded()) Broken("the system file is not JSON");
  if (json["segments"].size() + 1 != json["nodes"].size()) Broken("not a tree");
  for (const auto& n : json["nodes"]) {
    if (!n["x"].is_number() || !std::isfinite(n["x"].get<double>()) || !n["y"].is_number() ||
        !std::isfinite(n["y"].get<double>()))
      Broken("a node without finite coordinates");
  }
  return 0;
}
