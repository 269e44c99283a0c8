// SPDX-License-Identifier: MIT
// The sized system out as GIS layers, in its own coordinate system: a line layer with one
// feature a segment holding every result of the segment as a typed field, a node layer (ground,
// invert, depth) and, where a file holds several layers, an outlet layer of one point, so that
// the export can be imported again. GDAL writes the files itself: they are made under temporary
// names in the target's folder and renamed into place once whole, the main file last; on a
// failure every temporary is removed and old files stay as they were.
//
//   .gpkg     GeoPackage: layers segments, nodes, outlet
//   .geojson  GeoJSON: NAME.geojson (segments) and NAME-nodes.geojson
//   .kml      KML in WGS 84: folders segments, nodes, outlet
//   .csv      CSV with the geometry as WKT: NAME.csv (segments) and NAME-nodes.csv (X, Y)
//   .shp      Shapefile: NAME.shp (segments) and NAME-nodes.shp, the field names cut to 10
//             characters by ShortFieldName
//   .dxf      DXF: the segments only, on one layer a size ("8in", "unsized") with the size as a
//             text label at each segment's middle
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "system/system.h"

namespace tilewise::gis {

// The fields of the line layer, in order: those of the system's segment JSON (checks as their
// codes joined by ";").
const std::vector<std::string>& SegmentFieldNames();
// The fields of the node layer.
const std::vector<std::string>& NodeFieldNames();

// A field's name in a Shapefile (at most 10 characters): the table in the README.
std::string ShortFieldName(std::string_view name);

struct ExportResult {
  std::vector<std::string> Written;  // the files, in the order they were put in place
  std::vector<std::string> Notes;
};

struct ExportFailure {
  std::string Message;
  bool Refused = false;  // the system or the name is refused; else a file could not be written
};

// Writes the system with its results to path in the format its ending names, each segment's and
// node's fields as report (the system subcommand's JSON object of the same results) gives them;
// the sentence when it cannot (an unknown ending, a system without coordinates, a driver's
// failure).
std::variant<ExportResult, ExportFailure> ExportSystem(const system::System& s,
                                                       const system::SystemResults& results,
                                                       const nlohmann::ordered_json& report,
                                                       const std::string& path);

}  // namespace tilewise::gis
