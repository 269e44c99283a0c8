// SPDX-License-Identifier: MIT
#include "gis/gdal_support.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>

#include <cmath>
#include <mutex>

namespace tilewise::gis {

namespace {

thread_local std::string lastError;

void KeepMessage(CPLErr level, CPLErrorNum, const char* message) {
  if (level >= CE_Failure && message) lastError = message;
}

}  // namespace

void InitGdal() {
  static std::once_flag once;
  std::call_once(once, [] {
    GDALAllRegister();
    CPLSetErrorHandler(KeepMessage);
  });
}

std::string LastGdalError() { return lastError; }
void ClearGdalError() { lastError.clear(); }

std::string GdalReason() { return lastError.empty() ? std::string() : ": " + lastError; }

std::unique_ptr<OGRSpatialReference> TraditionalOrder(const OGRSpatialReference& srs) {
  auto copy = std::make_unique<OGRSpatialReference>(srs);
  copy->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return copy;
}

std::unique_ptr<OGRSpatialReference> SpatialReferenceFrom(const std::string& text) {
  auto srs = std::make_unique<OGRSpatialReference>();
  if (srs->SetFromUserInput(text.c_str()) != OGRERR_NONE) return nullptr;
  srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

std::string CrsText(const OGRSpatialReference& srs) {
  OGRSpatialReference copy(srs);
  const char* authority = copy.GetAuthorityName(nullptr);
  if (!authority || std::string(authority) != "EPSG") {
    copy.AutoIdentifyEPSG();
    authority = copy.GetAuthorityName(nullptr);
  }
  const char* code = copy.GetAuthorityCode(nullptr);
  if (authority && code && std::string(authority) == "EPSG") return std::string("EPSG:") + code;
  char* wkt = nullptr;
  const char* options[] = {"FORMAT=WKT2_2018", nullptr};
  srs.exportToWkt(&wkt, options);
  std::string text = wkt ? wkt : "";
  CPLFree(wkt);
  return text;
}

std::optional<std::string> LinearUnitName(const OGRSpatialReference& srs) {
  const double perUnit = srs.GetLinearUnits(nullptr);
  if (std::fabs(perUnit - 1.0) < 1e-12) return "m";
  if (std::fabs(perUnit - 0.3048) < 1e-12) return "ft";
  if (std::fabs(perUnit - 1200.0 / 3937.0) < 1e-12) return "us-ft";
  return std::nullopt;
}

double MetresPerUnit(const std::string& unit) {
  if (unit == "ft") return 0.3048;
  if (unit == "us-ft") return 1200.0 / 3937.0;
  return 1.0;
}

std::string UnitForMessages(const std::string& unit) { return unit == "us-ft" ? "US ft" : unit; }

void TransformDeleter::operator()(OGRCoordinateTransformation* t) const {
  OGRCoordinateTransformation::DestroyCT(t);
}

Transform MakeTransform(const OGRSpatialReference& from, const OGRSpatialReference& to) {
  return Transform(OGRCreateCoordinateTransformation(&from, &to));
}

}  // namespace tilewise::gis
