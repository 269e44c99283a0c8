// SPDX-License-Identifier: MIT
// The ground from an elevation model: any GDAL raster, sampled bilinearly between the centres of
// its cells at points given in the layout's working coordinates, in feet.
#pragma once

#include <gdal_priv.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gis/gdal_support.h"
#include "gis/topology.h"

namespace tilewise::gis {

enum class GroundState { Ok, NoData, Off };

struct GroundSample {
  GroundState State = GroundState::Ok;
  double Ft = 0;
};

class ElevationModel {
 public:
  // Opens path's first band for points in working (of unit workingUnit). zUnit ("ft", "m",
  // "us-ft") overrides the raster's own vertical unit. What was taken is added to notes.
  static std::variant<ElevationModel, std::string> Open(const std::string& path,
                                                        const OGRSpatialReference& working,
                                                        const std::string& workingUnit,
                                                        const std::optional<std::string>& zUnit,
                                                        std::vector<std::string>& notes);

  // The size of a cell in the working coordinates' unit: the spacing of a ground profile.
  double CellSize() const { return cellSize_; }

  // The ground at every point, read from the part of the raster the points cover.
  std::variant<std::vector<GroundSample>, std::string> Sample(
      const std::vector<Point>& points) const;

 private:
  ElevationModel() = default;

  std::string path_;
  GDALDatasetUniquePtr dataset_;
  Transform toRaster_;  // null when the raster is in the working system
  double inverse_[6] = {};
  bool centresAtWhole_ = false;  // pixel (i, j)'s centre is at (i, j), not (i + 0.5, j + 0.5)
  double cellSize_ = 1;
  double toFeet_ = 1;
  double scale_ = 1;
  double offset_ = 0;
  std::optional<double> noData_;
};

// The most cells of a raster read for one layout.
inline constexpr long long kMaxRasterCells = 100'000'000;

}  // namespace tilewise::gis
