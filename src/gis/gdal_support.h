// SPDX-License-Identifier: MIT
// GDAL set up once for this program: every driver registered, GDAL's own messages kept instead
// of printed (the last failure goes into our sentences), and the coordinate-system pieces the
// import and the export share.
#pragma once

#include <ogr_spatialref.h>

#include <memory>
#include <optional>
#include <string>

namespace tilewise::gis {

// Registers the drivers and the quiet message handler; safe to call more than once.
void InitGdal();

// GDAL's last failure message since the last ClearGdalError, or "" when it gave none.
std::string LastGdalError();
void ClearGdalError();

// ": REASON" from GDAL's last message, or "" when there is none.
std::string GdalReason();

// A coordinate system with longitude (easting) first, as GIS files hold them.
std::unique_ptr<OGRSpatialReference> TraditionalOrder(const OGRSpatialReference& srs);

// From "EPSG:N", a WKT or anything OSR takes; nothing when it does not know it.
std::unique_ptr<OGRSpatialReference> SpatialReferenceFrom(const std::string& text);

// "EPSG:N" when the system is one of EPSG's, else its WKT.
std::string CrsText(const OGRSpatialReference& srs);

// The unit of a projected system's coordinates as the system file names it: "m", "ft" or
// "us-ft" (1200/3937 m); nothing for any other unit.
std::optional<std::string> LinearUnitName(const OGRSpatialReference& srs);

// Metres in one of a unit named as above.
double MetresPerUnit(const std::string& unit);

// The unit for messages: "m", "ft", "US ft".
std::string UnitForMessages(const std::string& unit);

struct TransformDeleter {
  void operator()(OGRCoordinateTransformation* t) const;
};
using Transform = std::unique_ptr<OGRCoordinateTransformation, TransformDeleter>;

// The transformation between two systems, or nothing (with GDAL's reason) when there is none.
Transform MakeTransform(const OGRSpatialReference& from, const OGRSpatialReference& to);

}  // namespace tilewise::gis
