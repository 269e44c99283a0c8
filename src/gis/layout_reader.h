// SPDX-License-Identifier: MIT
// Reading a drawn layout through OGR: the line features of any vector source (GeoPackage,
// GeoJSON, Shapefile, KML, DXF...) as polylines in one projected coordinate system, with their
// attributes read by name, and the points of a layer named "outlet".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gis/gdal_support.h"
#include "gis/topology.h"

namespace tilewise::gis {

// The attribute names read from each feature (a field of another name by option).
struct FieldNames {
  std::string Name = "name";
  std::string Kind = "kind";
  std::string Spacing = "spacing";  // ft
  std::string Size = "size";        // in
  std::string Area = "area";        // acre
  std::string Inflow = "inflow";    // cfs
  std::string Slope = "slope";      // percent
};

struct ReadOptions {
  std::string Path;
  std::optional<std::string> Layer;
  std::optional<std::string> AssumeCrs;
  FieldNames Fields;
};

// One drawn polyline (a part of a feature) in the working coordinates.
struct LayoutLine {
  DrawnLine Drawn;
  std::string Name;  // the system's line: the name attribute, else "FID n"
  std::optional<std::string> Kind;
  std::optional<double> SpacingFt;
  std::optional<double> SizeIn;
  std::optional<double> AreaAcre;
  std::optional<double> InflowCfs;
  std::optional<double> SlopePercent;
  std::size_t Feature = 0;  // which feature it came from, counting from 0 in reading order
};

struct Layout {
  std::vector<LayoutLine> Lines;
  std::vector<Point> OutletPoints;               // working coordinates
  std::unique_ptr<OGRSpatialReference> Source;   // the layout's own system
  std::unique_ptr<OGRSpatialReference> Working;  // projected: the file's coordinates
  Transform SourceToWorking;                     // null when they are the same
  std::string Unit;                              // of the working coordinates: m, ft, us-ft
  bool Projected = false;                        // taken from geographic to UTM
  std::vector<std::string> Notes;
};

// The most vertices a layout may have.
inline constexpr std::size_t kMaxLayoutVertices = 20'000'000;

std::variant<Layout, std::string> ReadLayout(const ReadOptions& options);

}  // namespace tilewise::gis
