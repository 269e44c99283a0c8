// SPDX-License-Identifier: MIT
#include "gis/export.h"

#include <fcntl.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <variant>

#include "calculation/command_words.h"
#include "gis/gdal_support.h"
#include "gis/text.h"
#include "hydraulics/numbers.h"
#include "text/terminal_text.h"
#include "units/units.h"

namespace tilewise::gis {

namespace {

namespace fs = std::filesystem;
namespace sys = tilewise::system;

using Value = std::variant<std::monostate, double, std::string>;

const std::vector<std::pair<std::string, const char*>>& SegmentFields() {
  // The name, and its Shapefile name.
  static const std::vector<std::pair<std::string, const char*>> fields{
      {"id", "id"},
      {"line", "line"},
      {"kind", "kind"},
      {"from", "from"},
      {"to", "to"},
      {"length_ft", "length_ft"},
      {"area_acre", "area_acre"},
      {"spacing_ft", "spacing_ft"},
      {"intensity_in_per_day", "intens_ipd"},
      {"cumulative_area_acre", "cum_area"},
      {"flow_cfs", "flow_cfs"},
      {"slope_percent", "slope_pct"},
      {"required_in", "req_in"},
      {"size_in", "size_in"},
      {"size_source", "size_src"},
      {"capacity_cfs", "cap_cfs"},
      {"capacity_used_percent", "cap_used"},
      {"velocity_ft_per_s", "vel_fps"},
      {"ground_upper_ft", "grnd_up"},
      {"ground_lower_ft", "grnd_low"},
      {"invert_upper_ft", "inv_up"},
      {"invert_lower_ft", "inv_low"},
      {"cover_min_ft", "cover_min"},
      {"depth_max_ft", "depth_max"},
      {"checks", "checks"},
  };
  return fields;
}

// The segment fields that hold text: names, the kind, the size's source and the checks.
bool IsTextField(std::string_view name) {
  return name == "id" || name == "line" || name == "kind" || name == "from" || name == "to" ||
         name == "size_source" || name == "checks";
}

const std::vector<std::pair<std::string, const char*>>& NodeFields() {
  static const std::vector<std::pair<std::string, const char*>> fields{{"id", "id"},
                                                                       {"ground_ft", "ground_ft"},
                                                                       {"invert_ft", "invert_ft"},
                                                                       {"depth_ft", "depth_ft"}};
  return fields;
}

using FieldList = std::vector<std::pair<std::string, std::string>>;

// The fields as a system in the given units names them, in its JSON and in the layers:
// length_m, size_mm, flow_l_per_s in SI; a Shapefile's short names likewise (length_m, size_mm,
// flow_lps).
FieldList InUnits(const std::vector<std::pair<std::string, const char*>>& fields,
                  units::System in) {
  static const std::map<std::string, std::string> kShortSi{
      {"length_ft", "length_m"}, {"area_acre", "area_ha"},    {"flow_cfs", "flow_lps"},
      {"req_in", "req_mm"},      {"size_in", "size_mm"},      {"cap_cfs", "cap_lps"},
      {"vel_fps", "vel_mps"},    {"ground_ft", "ground_m"},   {"invert_ft", "invert_m"},
      {"depth_ft", "depth_m"},   {"spacing_ft", "spacing_m"}, {"intens_ipd", "intens_mmd"}};
  FieldList out;
  for (const auto& [name, shortName] : fields) {
    if (in == units::System::Us) {
      out.emplace_back(name, shortName);
      continue;
    }
    const auto si = kShortSi.find(shortName);
    out.emplace_back(units::KeyIn(name, in), si != kShortSi.end() ? si->second : shortName);
  }
  return out;
}

// A field of the system's JSON as a value: a number, a text, nothing for null, and a list of
// checks as their codes joined by ";".
Value FromJson(const nlohmann::ordered_json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return v.get<std::string>();
  if (v.is_array()) {
    std::string codes;
    for (const auto& c : v) {
      if (c.is_object() && c.contains("code") && c["code"].is_string())
        codes += (codes.empty() ? "" : ";") + c["code"].get<std::string>();
    }
    return codes;
  }
  return {};
}

std::vector<Value> SegmentValues(const nlohmann::ordered_json& segment, const FieldList& fields) {
  std::vector<Value> values;
  for (const auto& [name, shortName] : fields)
    values.push_back(segment.contains(name) ? FromJson(segment[name]) : Value());
  return values;
}

// The node's fields of the system's JSON, and its depth (ground less invert) to the decimals the
// elevations have: 0.01 ft, or 0.001 m.
std::vector<Value> NodeValues(const nlohmann::ordered_json& node, const FieldList& fields,
                              units::System in) {
  std::vector<Value> values{FromJson(node.value(fields[0].first, nlohmann::ordered_json())),
                            FromJson(node.value(fields[1].first, nlohmann::ordered_json())),
                            FromJson(node.value(fields[2].first, nlohmann::ordered_json()))};
  const double* ground = std::get_if<double>(&values[1]);
  const double* invert = std::get_if<double>(&values[2]);
  const int decimals = in == units::System::Si ? 3 : 2;
  values.push_back(
      ground && invert
          ? Value(std::strtod(FormatFixed(*ground - *invert, decimals).c_str(), nullptr))
          : Value());
  return values;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

enum class Format { Gpkg, GeoJson, Kml, Csv, Shapefile, Dxf };

struct FormatInfo {
  Format Kind;
  const char* Driver;
  bool Layers;  // several layers in one file
};

std::optional<FormatInfo> FormatOf(const std::string& path) {
  const std::string ext = Lower(fs::path(path).extension().string());
  if (ext == ".gpkg") return FormatInfo{Format::Gpkg, "GPKG", true};
  if (ext == ".geojson") return FormatInfo{Format::GeoJson, "GeoJSON", false};
  if (ext == ".kml") return FormatInfo{Format::Kml, "KML", true};
  if (ext == ".csv") return FormatInfo{Format::Csv, "CSV", false};
  if (ext == ".shp") return FormatInfo{Format::Shapefile, "ESRI Shapefile", false};
  if (ext == ".dxf") return FormatInfo{Format::Dxf, "DXF", false};
  return std::nullopt;
}

// Files written under a temporary base name in the target's folder: everything GDAL makes for
// that base (a Shapefile's .shp, .shx, .dbf, .prj, .cpg) is put in place under the target's
// base once whole, the main file last, or removed.
class Staging {
 public:
  Staging(const fs::path& target) : target_(target) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    base_ = folder / ("." + target.stem().string() + ".tilewise-" + std::to_string(::getpid()) +
                      "-" + std::to_string(counter++));
  }
  ~Staging() {
    if (!committed_) Remove();
  }
  std::string Path() const { return base_.string() + target_.extension().string(); }

  // Lists what was made and checks that every name is free to take a file; nothing is renamed.
  std::optional<std::string> Ready() {
    made_.clear();
    std::error_code ec;
    const fs::path folder = base_.parent_path();
    const std::string prefix = base_.filename().string();
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) == 0) made_.push_back(e.path());
    }
    if (ec) return "cannot list " + TerminalText(folder.string()) + ": " + ec.message();
    const std::string main = Path();
    std::stable_partition(made_.begin(), made_.end(),
                          [&](const fs::path& p) { return p.string() != main; });
    for (const fs::path& p : made_) {
      const fs::path to = Final(p, prefix);
      if (fs::is_directory(to, ec))
        return "cannot write " + TerminalText(to.string()) + ": Is a directory";
      // A FIFO, a device or a socket is never renamed over (a link to a file is replaced).
      const fs::file_status there = fs::status(to, ec);
      if (fs::exists(there) && !fs::is_regular_file(there))
        return "cannot write " + TerminalText(to.string()) + ": not a regular file";
      // Each file reaches the disk before it is named.
      const int fd = ::open(p.c_str(), O_RDONLY);
      if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
      }
    }
    return std::nullopt;
  }

  // Renames every file Ready listed into place, the main file last.
  std::optional<std::string> Commit(std::vector<std::string>& written) {
    const std::string prefix = base_.filename().string();
    for (const fs::path& p : made_) {
      const fs::path to = Final(p, prefix);
      if (::rename(p.c_str(), to.c_str()) != 0) {
        return "cannot write " + TerminalText(to.string()) + ": " + std::strerror(errno);
      }
      written.push_back(to.string());
    }
    committed_ = true;
    return std::nullopt;
  }

  // Where a staged file goes: the target's base with the same ending.
  fs::path Final(const fs::path& staged, const std::string& prefix) const {
    return target_.parent_path() /
           (target_.stem().string() + staged.filename().string().substr(prefix.size()));
  }

  void Remove() {
    std::error_code ec;
    const std::string prefix = base_.filename().string();
    for (const auto& e : fs::directory_iterator(base_.parent_path(), ec)) {
      if (e.path().filename().string().rfind(prefix, 0) == 0) fs::remove(e.path(), ec);
    }
  }

 private:
  fs::path target_;
  fs::path base_;
  std::vector<fs::path> made_;
  bool committed_ = false;
};

// The path of a companion file: NAME-nodes.EXT beside NAME.EXT.
fs::path Beside(const fs::path& target, const std::string& tail) {
  return target.parent_path() / (target.stem().string() + tail + target.extension().string());
}

struct Geometry {
  std::vector<std::pair<double, double>> Points;
};

class Writer {
 public:
  Writer(const sys::System& s, const sys::SystemResults& r, const nlohmann::ordered_json& report,
         FormatInfo format, const OGRSpatialReference* srs, OGRCoordinateTransformation* toOutput)
      : system_(s),
        results_(r),
        report_(report),
        format_(format),
        srs_(srs),
        toOutput_(toOutput),
        segmentFields_(InUnits(SegmentFields(), s.Units)),
        nodeFields_(InUnits(NodeFields(), s.Units)) {}

  std::optional<std::string> Open(const std::string& path) {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format_.Driver);
    if (!driver) return std::string("GDAL has no ") + format_.Driver + " driver";
    ClearGdalError();
    ds_.reset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds_) return "cannot make " + TerminalText(path) + GdalReason();
    return std::nullopt;
  }

  std::optional<std::string> Close() {
    // Closing writes what is left; a failure then is only seen in GDAL's messages.
    ClearGdalError();
    ds_.reset();
    if (!LastGdalError().empty()) return "cannot finish the file" + GdalReason();
    return std::nullopt;
  }

  std::optional<std::string> Segments(const std::string& layerName) {
    std::vector<const char*> options;
    if (format_.Kind == Format::Csv) options = {"GEOMETRY=AS_WKT", nullptr};
    OGRLayer* layer = CreateLayer(layerName, wkbLineString, options);
    if (!layer) return "cannot make the layer " + Quoted(layerName) + GdalReason();
    if (format_.Kind != Format::Dxf) {
      if (auto e = Fields(layer, segmentFields_, [](std::size_t i) {
            return IsTextField(SegmentFields()[i].first) ? OFTString : OFTReal;
          }))
        return e;
    }
    const auto nodes = NodeIndex();
    const auto& reported = report_.at("segments");
    for (std::size_t i = 0; i < results_.Segments.size(); ++i) {
      const sys::SegmentResult& r = results_.Segments[i];
      const sys::Segment& seg = system_.Segments[r.Index];
      OGRLineString line;
      std::vector<std::pair<double, double>> points{At(nodes, seg.From)};
      for (const sys::Point& p : seg.Path) points.emplace_back(p.X, p.Y);
      points.push_back(At(nodes, seg.To));
      if (auto e = Project(points)) return e;
      for (const auto& [x, y] : points) line.addPoint(x, y);
      OGRFeature f(layer->GetLayerDefn());
      if (format_.Kind == Format::Dxf) {
        f.SetField("Layer", SizeLayer(r).c_str());
      } else {
        SetValues(f, SegmentValues(reported.at(i), segmentFields_));
        if (format_.Kind == Format::Kml) f.SetField("Name", r.Id.c_str());
      }
      f.SetGeometry(&line);
      ClearGdalError();
      if (layer->CreateFeature(&f) != OGRERR_NONE)
        return "cannot write segment " + Quoted(r.Id) + GdalReason();
      if (format_.Kind == Format::Dxf) {
        // The size as a text at the middle of the segment, along the layer's own height.
        const auto [x, y] = Middle(points);
        OGRFeature label(layer->GetLayerDefn());
        label.SetField("Layer", SizeLayer(r).c_str());
        const std::string text =
            r.SizeIn ? FormatLength(*r.SizeIn) + " in" : std::string("unsized");
        label.SetStyleString(
            ("LABEL(f:\"Arial\",t:\"" + text + "\",s:" + FormatLength(TextHeight()) + "g)")
                .c_str());
        OGRPoint point(x, y);
        label.SetGeometry(&point);
        if (layer->CreateFeature(&label) != OGRERR_NONE)
          return "cannot write the label of " + Quoted(r.Id) + GdalReason();
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> Nodes(const std::string& layerName) {
    std::vector<const char*> options;
    if (format_.Kind == Format::Csv) options = {"GEOMETRY=AS_XY", nullptr};
    OGRLayer* layer = CreateLayer(layerName, wkbPoint, options);
    if (!layer) return "cannot make the layer " + Quoted(layerName) + GdalReason();
    if (auto e =
            Fields(layer, nodeFields_, [](std::size_t i) { return i == 0 ? OFTString : OFTReal; }))
      return e;
    const auto& reported = report_.at("nodes");
    for (std::size_t i = 0; i < results_.Nodes.size(); ++i) {
      const sys::Node& n = system_.Nodes[i];
      std::vector<std::pair<double, double>> p{{*n.X, *n.Y}};
      if (auto e = Project(p)) return e;
      OGRFeature f(layer->GetLayerDefn());
      SetValues(f, NodeValues(reported.at(i), nodeFields_, system_.Units));
      if (format_.Kind == Format::Kml) f.SetField("Name", n.Id.c_str());
      OGRPoint point(p[0].first, p[0].second);
      f.SetGeometry(&point);
      ClearGdalError();
      if (layer->CreateFeature(&f) != OGRERR_NONE)
        return "cannot write node " + Quoted(n.Id) + GdalReason();
    }
    return std::nullopt;
  }

  // The outlet as a point of a layer named outlet, which an import takes as its outlet.
  std::optional<std::string> Outlet() {
    OGRLayer* layer = CreateLayer("outlet", wkbPoint, {});
    if (!layer) return "cannot make the layer \"outlet\"" + GdalReason();
    std::set<std::string> left;
    for (const sys::Segment& seg : system_.Segments) left.insert(seg.From);
    for (const sys::Node& n : system_.Nodes) {
      if (left.count(n.Id)) continue;
      std::vector<std::pair<double, double>> p{{*n.X, *n.Y}};
      if (auto e = Project(p)) return e;
      OGRFeature f(layer->GetLayerDefn());
      OGRPoint point(p[0].first, p[0].second);
      f.SetGeometry(&point);
      if (layer->CreateFeature(&f) != OGRERR_NONE) return "cannot write the outlet" + GdalReason();
    }
    return std::nullopt;
  }

 private:
  OGRLayer* CreateLayer(const std::string& name, OGRwkbGeometryType type,
                        std::vector<const char*> options) {
    if (!options.empty() && options.back() != nullptr) options.push_back(nullptr);
    ClearGdalError();
    return ds_->CreateLayer(format_.Kind == Format::Dxf ? "entities" : name.c_str(),
                            const_cast<OGRSpatialReference*>(srs_), type,
                            options.empty() ? nullptr : const_cast<char**>(options.data()));
  }

  template <class TypeOf>
  std::optional<std::string> Fields(OGRLayer* layer, const FieldList& fields, TypeOf typeOf) {
    names_.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string name =
          format_.Kind == Format::Shapefile ? fields[i].second : fields[i].first;
      OGRFieldDefn defn(name.c_str(), typeOf(i));
      // A dBase text field holds 254 characters at most, the checks of a segment in full.
      if (format_.Kind == Format::Shapefile && typeOf(i) == OFTString) defn.SetWidth(254);
      ClearGdalError();
      if (layer->CreateField(&defn) != OGRERR_NONE)
        return "cannot make the field " + Quoted(name) + GdalReason();
      names_.push_back(name);
    }
    return std::nullopt;
  }

  void SetValues(OGRFeature& f, const std::vector<Value>& values) {
    for (std::size_t i = 0; i < values.size() && i < names_.size(); ++i) {
      const int index = f.GetFieldIndex(names_[i].c_str());
      if (index < 0) continue;
      if (const double* d = std::get_if<double>(&values[i])) {
        f.SetField(index, *d);
      } else if (const std::string* s = std::get_if<std::string>(&values[i])) {
        f.SetField(index, s->c_str());
      } else {
        f.SetFieldNull(index);
      }
    }
  }

  std::map<std::string, std::size_t> NodeIndex() const {
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < system_.Nodes.size(); ++i) index[system_.Nodes[i].Id] = i;
    return index;
  }
  std::pair<double, double> At(const std::map<std::string, std::size_t>& index,
                               const std::string& id) const {
    const sys::Node& n = system_.Nodes[index.at(id)];
    return {*n.X, *n.Y};
  }

  std::optional<std::string> Project(std::vector<std::pair<double, double>>& points) const {
    if (!toOutput_) return std::nullopt;
    for (auto& [x, y] : points) {
      if (!toOutput_->Transform(1, &x, &y))
        return "cannot transform the coordinates into WGS 84" + GdalReason();
    }
    return std::nullopt;
  }

  static std::pair<double, double> Middle(const std::vector<std::pair<double, double>>& p) {
    double total = 0;
    for (std::size_t i = 1; i < p.size(); ++i)
      total += std::hypot(p[i].first - p[i - 1].first, p[i].second - p[i - 1].second);
    double half = total / 2;
    for (std::size_t i = 1; i < p.size(); ++i) {
      const double d = std::hypot(p[i].first - p[i - 1].first, p[i].second - p[i - 1].second);
      if (half <= d && d > 0) {
        const double t = half / d;
        return {p[i - 1].first + (p[i].first - p[i - 1].first) * t,
                p[i - 1].second + (p[i].second - p[i - 1].second) * t};
      }
      half -= d;
    }
    return p.front();
  }

  // Two feet tall, in the coordinates' unit.
  double TextHeight() const {
    const double feet = system_.Coords ? sys::FeetPerUnit(system_.Coords->Unit) : 1;
    return 2 / feet;
  }

  static std::string SizeLayer(const sys::SegmentResult& r) {
    return r.SizeIn ? FormatLength(*r.SizeIn) + "in" : std::string("unsized");
  }

  const sys::System& system_;
  const sys::SystemResults& results_;
  const nlohmann::ordered_json& report_;
  FormatInfo format_;
  const OGRSpatialReference* srs_;
  OGRCoordinateTransformation* toOutput_;
  GDALDatasetUniquePtr ds_;
  std::vector<std::string> names_;
  FieldList segmentFields_, nodeFields_;  // as the system's units name them
};

}  // namespace

const std::vector<std::string>& SegmentFieldNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& f : SegmentFields()) n.push_back(f.first);
    return n;
  }();
  return names;
}

const std::vector<std::string>& NodeFieldNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& f : NodeFields()) n.push_back(f.first);
    return n;
  }();
  return names;
}

std::string ShortFieldName(std::string_view name) {
  for (const auto* table : {&SegmentFields(), &NodeFields()})
    for (const auto& [full, shortName] : *table)
      if (full == name) return shortName;
  return std::string(name.substr(0, 10));
}

namespace {

// Why the system cannot be put on a map as it stands, if it cannot: refused, a report that
// does not list it whole, or a node without coordinates.
std::optional<ExportFailure> Unexportable(const sys::System& s, const sys::SystemResults& results,
                                          const nlohmann::ordered_json& report) {
  if (results.Refused) return ExportFailure{*results.Refused, true};
  if (!report.contains("segments") || !report["segments"].is_array() ||
      report["segments"].size() != results.Segments.size() || !report.contains("nodes") ||
      !report["nodes"].is_array() || report["nodes"].size() != results.Nodes.size()) {
    return ExportFailure{"the system's report does not list every segment and node", true};
  }
  for (const sys::Node& n : s.Nodes) {
    if (!n.X || !n.Y) {
      return ExportFailure{"the system has no coordinates (" + sys::NodeLabel(n.Id) +
                               " has no x and y), so there is nothing to place on a map",
                           true};
    }
  }
  return std::nullopt;
}

}  // namespace

std::variant<ExportResult, ExportFailure> ExportSystem(const sys::System& s,
                                                       const sys::SystemResults& results,
                                                       const nlohmann::ordered_json& report,
                                                       const std::string& path) {
  InitGdal();
  const auto format = FormatOf(path);
  if (!format) {
    return ExportFailure{"export-gis writes .gpkg, .geojson, .kml, .csv, .shp or .dxf, not " +
                             QuotedArgument(fs::path(path).extension().string()),
                         true};
  }
  if (auto refused = Unexportable(s, results, report)) return *refused;
  ExportResult result;
  std::unique_ptr<OGRSpatialReference> srs;
  if (s.Coords && !s.Coords->Crs.empty()) {
    srs = SpatialReferenceFrom(s.Coords->Crs);
    if (!srs)
      return ExportFailure{
          "the system's coordinate system " + Quoted(s.Coords->Crs) + " is not one GDAL knows",
          true};
  } else {
    result.Notes.push_back("the system states no coordinate system; the layers have none");
  }
  // KML holds longitudes and latitudes only.
  std::unique_ptr<OGRSpatialReference> wgs84;
  Transform toOutput;
  if (format->Kind == Format::Kml) {
    if (!srs)
      return ExportFailure{
          "KML holds longitudes and latitudes: the system needs a coordinate system "
          "(coordinates.crs)",
          true};
    wgs84 = SpatialReferenceFrom("EPSG:4326");
    toOutput = MakeTransform(*srs, *wgs84);
    if (!toOutput)
      return ExportFailure{"cannot transform the system into WGS 84" + GdalReason(), true};
  }
  const OGRSpatialReference* output = wgs84 ? wgs84.get() : srs.get();
  const fs::path target(path);

  // One staged file set a layer for the single-layer formats, one for all layers otherwise.
  std::vector<std::unique_ptr<Staging>> staged;
  auto write = [&](const fs::path& file,
                   const std::function<std::optional<std::string>(Writer&)>& body)
      -> std::optional<std::string> {
    staged.push_back(std::make_unique<Staging>(file));
    Writer writer(s, results, report, *format, output, toOutput.get());
    if (auto e = writer.Open(staged.back()->Path())) return e;
    if (auto e = body(writer)) return e;
    return writer.Close();
  };
  std::optional<std::string> failure;
  if (format->Layers) {
    failure = write(target, [](Writer& w) -> std::optional<std::string> {
      if (auto e = w.Segments("segments")) return e;
      if (auto e = w.Nodes("nodes")) return e;
      return w.Outlet();
    });
  } else if (format->Kind == Format::Dxf) {
    failure = write(target, [](Writer& w) { return w.Segments("segments"); });
  } else {
    failure = write(target, [](Writer& w) { return w.Segments("segments"); });
    if (!failure)
      failure = write(Beside(target, "-nodes"), [](Writer& w) { return w.Nodes("nodes"); });
  }
  if (failure) return ExportFailure{"cannot write " + TerminalText(path) + ": " + *failure, false};
  for (const auto& st : staged) {
    if (auto e = st->Ready()) return ExportFailure{*e, false};
  }
  // The node file first, the main file last.
  for (auto it = staged.rbegin(); it != staged.rend(); ++it) {
    if (auto e = (*it)->Commit(result.Written)) return ExportFailure{*e, false};
  }
  return result;
}

}  // namespace tilewise::gis
