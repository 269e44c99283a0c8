// SPDX-License-Identifier: MIT
// Layouts and elevation models made through GDAL's own API for the tests: a herringbone drawn in
// local metres and written in any vector format and coordinate system, and planes of known fall
// as GeoTIFF.
#pragma once

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gis_fixture {

struct XY {
  double X = 0;
  double Y = 0;
};

struct FixtureLine {
  std::string Name;
  std::vector<XY> Points;  // local metres
  std::map<std::string, double> Numbers;
  std::map<std::string, std::string> Texts;
  std::vector<double> Z;  // one a point, or none
};

// The local frame sits at this place of UTM zone 15N (EPSG:32615), in Iowa.
inline constexpr double kEast = 450000;
inline constexpr double kNorth = 4594000;

// One main up the local y axis from the outlet at (0, 0) to (0, 650), and 12 laterals of 200 m
// at 50 m intervals, alternately east and west, drawn toward the main, each with a spacing of
// 60 ft.
inline std::vector<FixtureLine> Herringbone() {
  std::vector<FixtureLine> lines{{"Main", {{0, 0}, {0, 650}}, {}, {}, {}}};
  for (int i = 0; i < 12; ++i) {
    const double y = 50.0 * (i + 1);
    const double side = i % 2 == 0 ? 1 : -1;
    lines.push_back(
        {"L" + std::to_string(i + 1), {{side * 200, y}, {0, y}}, {{"spacing", 60}}, {}, {}});
  }
  return lines;
}

inline std::unique_ptr<OGRSpatialReference> Srs(int epsg) {
  auto srs = std::make_unique<OGRSpatialReference>();
  srs->importFromEPSG(epsg);
  srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

// Local metres to the coordinates of epsg (through UTM 15N).
inline XY ToSystem(XY local, int epsg) {
  double x = kEast + local.X, y = kNorth + local.Y;
  if (epsg == 32615) return {x, y};
  auto utm = Srs(32615);
  auto to = Srs(epsg);
  std::unique_ptr<OGRCoordinateTransformation> t(
      OGRCreateCoordinateTransformation(utm.get(), to.get()));
  EXPECT_TRUE(t && t->Transform(1, &x, &y));
  return {x, y};
}

// The coordinates of epsg back to local metres.
inline XY ToLocal(XY at, int epsg) {
  double x = at.X, y = at.Y;
  if (epsg != 32615) {
    auto from = Srs(epsg);
    auto utm = Srs(32615);
    std::unique_ptr<OGRCoordinateTransformation> t(
        OGRCreateCoordinateTransformation(from.get(), utm.get()));
    EXPECT_TRUE(t && t->Transform(1, &x, &y));
  }
  return {x - kEast, y - kNorth};
}

struct LayoutFile {
  std::string Driver;
  int Epsg = 32615;      // the coordinates written
  bool WriteCrs = true;  // false: a file without a coordinate system
  std::string Layer = "drains";
  std::vector<XY> OutletPoints;  // local metres, in a layer named outlet
};

inline LayoutFile Format(std::string driver, int epsg = 32615) {
  LayoutFile f;
  f.Driver = std::move(driver);
  f.Epsg = epsg;
  return f;
}

// Writes lines into path with the driver. DXF keeps each line's name as its layer; the others
// get a name field and the lines' numbers and texts as fields.
inline void WriteLayout(const std::string& path, const LayoutFile& file,
                        const std::vector<FixtureLine>& lines) {
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(file.Driver.c_str());
  ASSERT_NE(driver, nullptr) << file.Driver;
  GDALDatasetUniquePtr ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  ASSERT_NE(ds, nullptr) << CPLGetLastErrorMsg();
  auto srs = Srs(file.Epsg);
  const bool dxf = file.Driver == "DXF";
  const bool z = !lines.empty() && !lines[0].Z.empty();
  OGRLayer* layer =
      ds->CreateLayer(dxf ? "entities" : file.Layer.c_str(), file.WriteCrs ? srs.get() : nullptr,
                      z ? wkbLineString25D : wkbLineString, nullptr);
  ASSERT_NE(layer, nullptr) << CPLGetLastErrorMsg();
  if (!dxf) {
    std::map<std::string, OGRFieldType> fields{{"name", OFTString}};
    for (const auto& l : lines) {
      for (const auto& [k, v] : l.Numbers) fields[k] = OFTReal;
      for (const auto& [k, v] : l.Texts) fields[k] = OFTString;
    }
    for (const auto& [k, type] : fields) {
      if (layer->GetLayerDefn()->GetFieldIndex(k.c_str()) >= 0) continue;
      OGRFieldDefn defn(k.c_str(), type);
      ASSERT_EQ(layer->CreateField(&defn), OGRERR_NONE);
    }
  }
  for (const auto& l : lines) {
    OGRFeature f(layer->GetLayerDefn());
    f.SetField(dxf ? "Layer" : "name", l.Name.c_str());
    if (!dxf) {
      for (const auto& [k, v] : l.Numbers) f.SetField(k.c_str(), v);
      for (const auto& [k, v] : l.Texts) f.SetField(k.c_str(), v.c_str());
    }
    OGRLineString g;
    for (std::size_t i = 0; i < l.Points.size(); ++i) {
      const XY at = ToSystem(l.Points[i], file.Epsg);
      if (l.Z.empty()) {
        g.addPoint(at.X, at.Y);
      } else {
        g.addPoint(at.X, at.Y, l.Z[i]);
      }
    }
    f.SetGeometry(&g);
    ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE) << CPLGetLastErrorMsg();
  }
  if (!file.OutletPoints.empty()) {
    OGRLayer* outlet =
        ds->CreateLayer("outlet", file.WriteCrs ? srs.get() : nullptr, wkbPoint, nullptr);
    ASSERT_NE(outlet, nullptr);
    for (const XY& p : file.OutletPoints) {
      OGRFeature f(outlet->GetLayerDefn());
      const XY at = ToSystem(p, file.Epsg);
      OGRPoint point(at.X, at.Y);
      f.SetGeometry(&point);
      ASSERT_EQ(outlet->CreateFeature(&f), OGRERR_NONE);
    }
  }
}

struct Plane {
  double AtOriginM = 100;   // the height at local (0, 0), m
  double RiseNorth = 0.10;  // m per m toward local +y
  double CellM = 1;
  double West = -210, South = -10, East = 210, North = 660;  // local metres
  std::vector<std::pair<XY, XY>> Holes;                      // local rectangles (corners) of nodata
  bool Points = false;                                       // AREA_OR_POINT=Point
  const char* Unit = "m";
};

inline double PlaneHeight(const Plane& p, XY local) { return p.AtOriginM + p.RiseNorth * local.Y; }

// The plane as a Float32 GeoTIFF in UTM 15N; each cell holds the plane's height at its centre.
inline void WritePlane(const std::string& path, const Plane& p) {
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
  const int w = static_cast<int>((p.East - p.West) / p.CellM);
  const int h = static_cast<int>((p.North - p.South) / p.CellM);
  GDALDatasetUniquePtr ds(driver->Create(path.c_str(), w, h, 1, GDT_Float32, nullptr));
  ASSERT_NE(ds, nullptr);
  double gt[6] = {kEast + p.West, p.CellM, 0, kNorth + p.North, 0, -p.CellM};
  ds->SetGeoTransform(gt);
  auto srs = Srs(32615);
  ds->SetSpatialRef(srs.get());
  if (p.Points) ds->SetMetadataItem(GDALMD_AREA_OR_POINT, GDALMD_AOP_POINT);
  GDALRasterBand* band = ds->GetRasterBand(1);
  band->SetNoDataValue(-9999);
  band->SetUnitType(p.Unit);
  std::vector<float> row(static_cast<std::size_t>(w));
  for (int j = 0; j < h; ++j) {
    const double y = p.North - (j + 0.5) * p.CellM;
    for (int i = 0; i < w; ++i) {
      const double x = p.West + (i + 0.5) * p.CellM;
      float v = static_cast<float>(PlaneHeight(p, {x, y}));
      for (const auto& [a, b] : p.Holes)
        if (x >= a.X && x <= b.X && y >= a.Y && y <= b.Y) v = -9999;
      row[static_cast<std::size_t>(i)] = v;
    }
    ASSERT_EQ(band->RasterIO(GF_Write, 0, j, w, 1, row.data(), w, 1, GDT_Float32, 0, 0), CE_None);
  }
}

}  // namespace gis_fixture
