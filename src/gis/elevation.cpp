// SPDX-License-Identifier: MIT
#include "gis/elevation.h"

#include <cpl_conv.h>
#include <cpl_string.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "calculation/command_words.h"
#include "gis/text.h"
#include "text/terminal_text.h"

namespace tilewise::gis {

namespace {

constexpr double kFootMetres = 0.3048;

// The cells read from the raster's band 1, row by row, with where they start in the raster.
struct CellBlock {
  const std::vector<double>& Cells;
  int X0;
  int Y0;
  long long Width;  // of the block, in cells
  int RasterWidth;
  int RasterHeight;
};

// Whether a cell's value is a gap: not a number, or the band's no-data value.
bool IsMissing(double v, const std::optional<double>& noData) {
  if (std::isnan(v)) return true;
  if (!noData) return false;
  return v == *noData || static_cast<float>(v) == static_cast<float>(*noData);
}

// The bilinear blend of the four cells around cell coordinates (fx, fy); nothing when a cell
// that carries weight is a gap.
std::optional<double> Bilinear(const CellBlock& block, double fx, double fy,
                               const std::optional<double>& noData) {
  int ix = static_cast<int>(std::floor(fx));
  int iy = static_cast<int>(std::floor(fy));
  ix = std::min(ix, std::max(0, block.RasterWidth - 2));
  iy = std::min(iy, std::max(0, block.RasterHeight - 2));
  const double tx = std::clamp(fx - ix, 0.0, 1.0);
  const double ty = std::clamp(fy - iy, 0.0, 1.0);
  double sum = 0;
  bool gap = false;
  for (int dy = 0; dy <= 1; ++dy) {
    for (int dx = 0; dx <= 1; ++dx) {
      const double weight = (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty);
      if (weight == 0) continue;
      const int cx = ix + dx - block.X0, cy = iy + dy - block.Y0;
      const double v =
          block.Cells[static_cast<std::size_t>(cy) * static_cast<std::size_t>(block.Width) +
                      static_cast<std::size_t>(cx)];
      if (IsMissing(v, noData)) {
        gap = true;
        continue;
      }
      sum += weight * v;
    }
  }
  if (gap) return std::nullopt;
  return sum;
}

// "ft", "m" or "us-ft" for a raster's unit text, nothing for one not known.
std::optional<std::string> VerticalUnit(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* m : {"m", "metre", "meter", "metres", "meters"})
    if (text == m) return "m";
  for (const char* f : {"ft", "foot", "feet", "international foot", "foot (international)"})
    if (text == f) return "ft";
  for (const char* u : {"us-ft", "ftus", "us_survey_foot", "us survey foot", "survey foot",
                        "foot_us", "us foot", "us-foot", "foot (us survey)", "us ft"})
    if (text == u) return "us-ft";
  return std::nullopt;
}

// The unit of the heights: as --z-unit says, else as the band states, else the horizontal unit
// with a note. Empty, with why said, when none can be taken.
std::string HeightUnit(GDALRasterBand& band, const std::optional<std::string>& zUnit,
                       const std::optional<std::string>& horizontalUnit, const std::string& shown,
                       std::vector<std::string>& notes, std::string& why) {
  if (zUnit) return *zUnit;
  const std::string stated = band.GetUnitType() ? band.GetUnitType() : "";
  if (!stated.empty()) {
    const auto known = VerticalUnit(stated);
    if (!known)
      why = "the heights of " + shown + " are in " + Quoted(stated) +
            ", a unit not known here; give --z-unit ft|m|us-ft";
    return known.value_or("");
  }
  if (horizontalUnit) {
    notes.push_back(
        "the elevation model states no unit for its heights; they are taken in its horizontal "
        "unit (" +
        UnitForMessages(*horizontalUnit) + "); give --z-unit to say otherwise");
    return *horizontalUnit;
  }
  why = "the elevation model states no unit for its heights; give --z-unit ft|m|us-ft";
  return "";
}

}  // namespace

std::variant<ElevationModel, std::string> ElevationModel::Open(
    const std::string& path, const OGRSpatialReference& working, const std::string& workingUnit,
    const std::optional<std::string>& zUnit, std::vector<std::string>& notes) {
  InitGdal();
  ClearGdalError();
  const std::string shown = TerminalText(path);
  ElevationModel model;
  model.path_ = path;
  model.dataset_.reset(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
  if (!model.dataset_) return "cannot open " + shown + " as an elevation model" + GdalReason();
  GDALDataset& ds = *model.dataset_;
  if (ds.GetRasterCount() < 1) return shown + " has no raster band";
  double gt[6];
  if (ds.GetGeoTransform(gt) != CE_None) return shown + " has no georeferencing (no geotransform)";
  if (!GDALInvGeoTransform(gt, model.inverse_))
    return shown + " has a geotransform that cannot be inverted";

  const OGRSpatialReference* own = ds.GetSpatialRef();
  double cellMetres = 0;
  const double cellX = std::hypot(gt[1], gt[4]);
  const double cellY = std::hypot(gt[2], gt[5]);
  const double cell = std::min(cellX, cellY);
  std::optional<std::string> horizontalUnit;
  if (!own) {
    notes.push_back("the elevation model states no coordinate system; the layout's is taken");
    cellMetres = cell * MetresPerUnit(workingUnit);
    horizontalUnit = workingUnit;
  } else {
    auto raster = TraditionalOrder(*own);
    if (!raster->IsSame(&working)) {
      model.toRaster_ = MakeTransform(working, *raster);
      if (!model.toRaster_)
        return "cannot transform the layout into the coordinate system of " + shown + GdalReason();
    }
    if (raster->IsGeographic()) {
      cellMetres = cell * M_PI / 180 * 6378137.0;
    } else {
      cellMetres = cell * raster->GetLinearUnits(nullptr);
      horizontalUnit = LinearUnitName(*raster);
    }
  }
  if (!(cellMetres > 0) || !std::isfinite(cellMetres)) return shown + " has cells of no size";
  model.cellSize_ = cellMetres / MetresPerUnit(workingUnit);

  // Cell centres: GDAL's geotransform puts them at (i + 0.5, j + 0.5) for area and point
  // rasters alike, except a GeoTIFF of points read with GTIFF_POINT_GEO_IGNORE, whose geotransform
  // is the point grid itself.
  const char* areaOrPoint = ds.GetMetadataItem(GDALMD_AREA_OR_POINT);
  if (areaOrPoint && EQUAL(areaOrPoint, GDALMD_AOP_POINT) && ds.GetDriver() &&
      EQUAL(ds.GetDriver()->GetDescription(), "GTiff") &&
      CPLTestBool(CPLGetConfigOption("GTIFF_POINT_GEO_IGNORE", "NO"))) {
    model.centresAtWhole_ = true;
  }

  GDALRasterBand* band = ds.GetRasterBand(1);
  std::string why;
  const std::string unit = HeightUnit(*band, zUnit, horizontalUnit, shown, notes, why);
  if (unit.empty()) return why;
  model.toFeet_ = MetresPerUnit(unit) / kFootMetres;
  int has = 0;
  const double scale = band->GetScale(&has);
  if (has && std::isfinite(scale) && scale != 0) model.scale_ = scale;
  const double offset = band->GetOffset(&has);
  if (has && std::isfinite(offset)) model.offset_ = offset;
  const double noData = band->GetNoDataValue(&has);
  if (has) model.noData_ = noData;
  return model;
}

std::variant<std::vector<GroundSample>, std::string> ElevationModel::Sample(
    const std::vector<Point>& points) const {
  GDALDataset& ds = *dataset_;
  const int width = ds.GetRasterXSize();
  const int height = ds.GetRasterYSize();
  std::vector<GroundSample> out(points.size());
  std::vector<double> xs(points.size()), ys(points.size());
  std::vector<int> ok(points.size(), TRUE);
  for (std::size_t i = 0; i < points.size(); ++i) {
    xs[i] = points[i].X;
    ys[i] = points[i].Y;
  }
  if (toRaster_ && !points.empty()) {
    toRaster_->Transform(points.size(), xs.data(), ys.data(), nullptr, ok.data());
  }
  // Cell-centre coordinates: (0, 0) is the first cell's centre.
  const double shift = centresAtWhole_ ? 0 : 0.5;
  std::vector<double> fx(points.size()), fy(points.size());
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double u = inverse_[0] + inverse_[1] * xs[i] + inverse_[2] * ys[i];
    const double v = inverse_[3] + inverse_[4] * xs[i] + inverse_[5] * ys[i];
    if (!ok[i] || !std::isfinite(u) || !std::isfinite(v) || u < shift - 0.5 ||
        u > width - 0.5 + shift || v < shift - 0.5 || v > height - 0.5 + shift) {
      out[i].State = GroundState::Off;
      continue;
    }
    // Within half a cell of the edge the edge cells' values hold.
    fx[i] = std::clamp(u - shift, 0.0, static_cast<double>(width - 1));
    fy[i] = std::clamp(v - shift, 0.0, static_cast<double>(height - 1));
    minX = std::min(minX, fx[i]);
    maxX = std::max(maxX, fx[i]);
    minY = std::min(minY, fy[i]);
    maxY = std::max(maxY, fy[i]);
  }
  if (!(minX <= maxX)) return out;
  const int x0 = static_cast<int>(std::floor(minX));
  const int y0 = static_cast<int>(std::floor(minY));
  const int x1 = std::min(width - 1, static_cast<int>(std::floor(maxX)) + 1);
  const int y1 = std::min(height - 1, static_cast<int>(std::floor(maxY)) + 1);
  const long long w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (w * h > kMaxRasterCells) {
    return "the layout covers " + std::to_string(w * h) + " cells of " + TerminalText(path_) +
           ", more than the " + std::to_string(kMaxRasterCells) +
           " read at once; use a coarser elevation model";
  }
  std::vector<double> cells(static_cast<std::size_t>(w * h));
  ClearGdalError();
  if (ds.GetRasterBand(1)->RasterIO(GF_Read, x0, y0, static_cast<int>(w), static_cast<int>(h),
                                    cells.data(), static_cast<int>(w), static_cast<int>(h),
                                    GDT_Float64, 0, 0) != CE_None) {
    return "cannot read " + TerminalText(path_) + GdalReason();
  }
  const CellBlock block{cells, x0, y0, w, width, height};
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (out[i].State == GroundState::Off) continue;
    const std::optional<double> sum = Bilinear(block, fx[i], fy[i], noData_);
    if (!sum) {
      out[i].State = GroundState::NoData;
      continue;
    }
    out[i].Ft = (*sum * scale_ + offset_) * toFeet_;
    if (!std::isfinite(out[i].Ft)) out[i].State = GroundState::NoData;
  }
  return out;
}

}  // namespace tilewise::gis
