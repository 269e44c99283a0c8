// SPDX-License-Identifier: MIT
// The import of a large layout: 10,000 lines (one main, 99 submains across it, 100 laterals
// tied into each submain) as a GeoPackage over a GeoTIFF of 2,000 x 2,000 cells of 1 m, made
// once in a temporary folder. BM_Import is the whole import-layout (reading, topology, ground at
// every node and every cell along every segment, the system file's text); BM_ReadOnly reads the
// same features and every cell of the raster, the floor any import stands on. Counters:
// seconds per import (goal under 3) and ratio = import / plain read.
#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "gis/gdal_support.h"
#include "gis/import.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kEast = 450000, kNorth = 4594000;
constexpr int kCells = 2000;

struct Fixture {
  fs::path Dir;
  std::string Layout, Dem;
  std::size_t Lines = 0;
};

void AddLine(OGRLayer* layer, const std::string& name, double x0, double y0, double x1, double y1) {
  OGRFeature f(layer->GetLayerDefn());
  f.SetField("name", name.c_str());
  OGRLineString g;
  g.addPoint(kEast + x0, kNorth + y0);
  g.addPoint(kEast + x1, kNorth + y1);
  f.SetGeometry(&g);
  if (layer->CreateFeature(&f) != OGRERR_NONE)
    std::fprintf(stderr, "cannot write %s\n", name.c_str());
}

const Fixture& Made() {
  static const Fixture fixture = [] {
    tilewise::gis::InitGdal();
    Fixture f;
    char name[] = "/tmp/tilewise-gis-bench-XXXXXX";
    f.Dir = mkdtemp(name);
    f.Layout = (f.Dir / "field.gpkg").string();
    f.Dem = (f.Dir / "lidar.tif").string();
    OGRSpatialReference utm;
    utm.importFromEPSG(32615);
    {
      GDALDatasetUniquePtr ds(GetGDALDriverManager()->GetDriverByName("GPKG")->Create(
          f.Layout.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
      OGRLayer* layer = ds->CreateLayer("drains", &utm, wkbLineString, nullptr);
      OGRFieldDefn field("name", OFTString);
      layer->CreateField(&field);
      if (layer->StartTransaction() != OGRERR_NONE) std::fprintf(stderr, "no transaction\n");
      AddLine(layer, "Main", 10, 10, 10, 1990);
      for (int k = 1; k <= 99; ++k) {
        const double y = 20.0 * k;
        AddLine(layer, "S" + std::to_string(k), 1990, y, 10, y);
        for (int j = 0; j < 100; ++j) {
          const double x = 15 + 19.5 * j;
          AddLine(layer, "S" + std::to_string(k) + "L" + std::to_string(j + 1), x, y + 15, x, y);
        }
      }
      if (layer->CommitTransaction() != OGRERR_NONE) std::fprintf(stderr, "cannot commit\n");
      f.Lines = 1 + 99 * 101;
    }
    {
      GDALDatasetUniquePtr ds(GetGDALDriverManager()->GetDriverByName("GTiff")->Create(
          f.Dem.c_str(), kCells, kCells, 1, GDT_Float32, nullptr));
      double gt[6] = {kEast, 1, 0, kNorth + kCells, 0, -1};
      ds->SetGeoTransform(gt);
      ds->SetSpatialRef(&utm);
      GDALRasterBand* band = ds->GetRasterBand(1);
      band->SetUnitType("m");
      std::vector<float> row(kCells);
      for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i)
          row[static_cast<std::size_t>(i)] = 300.0f + 0.002f * (kCells - j) + 0.001f * i;
        if (band->RasterIO(GF_Write, 0, j, kCells, 1, row.data(), kCells, 1, GDT_Float32, 0, 0) !=
            CE_None)
          std::fprintf(stderr, "cannot write row %d\n", j);
      }
    }
    return f;
  }();
  return fixture;
}

double importSeconds = 0, readSeconds = 0;

void BM_Import(benchmark::State& state) {
  const Fixture& f = Made();
  tilewise::gis::ImportOptions options;
  options.Read.Path = f.Layout;
  options.Dem = f.Dem;
  options.Outlet = tilewise::gis::Point{kEast + 10, kNorth + 10};
  options.Name = "field";
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto result = tilewise::gis::ImportLayout(options);
    total += std::chrono::duration<double>(Clock::now() - start).count();
    if (auto* e = std::get_if<std::string>(&result)) {
      state.SkipWithError(e->c_str());
      return;
    }
    benchmark::DoNotOptimize(std::get<tilewise::gis::ImportResult>(result).Text.size());
    state.counters["segments"] =
        static_cast<double>(std::get<tilewise::gis::ImportResult>(result).Segments);
  }
  importSeconds = total / static_cast<double>(state.iterations());
  state.counters["seconds"] = importSeconds;
  state.counters["lines"] = static_cast<double>(f.Lines);
}

void BM_ReadOnly(benchmark::State& state) {
  const Fixture& f = Made();
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::size_t vertices = 0;
    GDALDatasetUniquePtr layout(GDALDataset::Open(f.Layout.c_str(), GDAL_OF_VECTOR));
    for (auto& feature : *layout->GetLayer(0)) {
      vertices +=
          static_cast<std::size_t>(feature->GetGeometryRef()->toLineString()->getNumPoints());
    }
    GDALDatasetUniquePtr dem(GDALDataset::Open(f.Dem.c_str(), GDAL_OF_RASTER));
    std::vector<double> cells(static_cast<std::size_t>(kCells) * kCells);
    if (dem->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, kCells, kCells, cells.data(), kCells, kCells,
                                        GDT_Float64, 0, 0) != CE_None) {
      state.SkipWithError("cannot read the raster");
      return;
    }
    benchmark::DoNotOptimize(vertices + cells.size());
    total += std::chrono::duration<double>(Clock::now() - start).count();
  }
  readSeconds = total / static_cast<double>(state.iterations());
  state.counters["seconds"] = readSeconds;
  if (importSeconds > 0) state.counters["ratio"] = importSeconds / readSeconds;
}

BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Made().Dir, ec);
  std::printf(
      "import of %zu lines over %d x %d cells: %.2f s (goal under 3 s), %.1f times a plain read\n",
      Made().Lines, kCells, kCells, importSeconds,
      readSeconds > 0 ? importSeconds / readSeconds : 0.0);
  return 0;
}
