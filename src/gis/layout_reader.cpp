// SPDX-License-Identifier: MIT
#include "gis/layout_reader.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "calculation/command_words.h"
#include "gis/text.h"
#include "text/terminal_text.h"

namespace tilewise::gis {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A polyline of the source, before it is named and moved into the working coordinates.
struct Drawn {
  std::vector<Point> Vertices;
  std::vector<double> Z;
};

// The polylines of a geometry: a line string, the parts of a multi line string, curves as
// lines, collections walked one level at a time up to a depth.
void CollectLines(const OGRGeometry* g, bool keepZ, std::vector<Drawn>& out, int depth = 0) {
  if (!g || g->IsEmpty() || depth > 8) return;
  const OGRwkbGeometryType type = wkbFlatten(g->getGeometryType());
  if (type == wkbLineString || type == wkbLinearRing) {
    const OGRLineString* line = g->toLineString();
    Drawn d;
    const int n = line->getNumPoints();
    d.Vertices.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      d.Vertices.push_back({line->getX(i), line->getY(i)});
      if (keepZ) d.Z.push_back(line->getZ(i));
    }
    out.push_back(std::move(d));
  } else if (type == wkbMultiLineString || type == wkbGeometryCollection) {
    const OGRGeometryCollection* c = g->toGeometryCollection();
    for (int i = 0; i < c->getNumGeometries(); ++i)
      CollectLines(c->getGeometryRef(i), keepZ, out, depth + 1);
  } else if (OGR_GT_IsCurve(type) || type == wkbMultiCurve) {
    std::unique_ptr<OGRGeometry> linear(g->getLinearGeometry());
    if (linear && wkbFlatten(linear->getGeometryType()) != type)
      CollectLines(linear.get(), keepZ, out, depth + 1);
  }
}

// A number attribute: nothing when the feature has no such field or it is empty, else its
// value, or the sentence refusing it.
std::variant<std::optional<double>, std::string> NumberField(OGRFeature& f,
                                                             const std::string& field,
                                                             const std::string& where,
                                                             const char* unit, bool positive) {
  const int i = f.GetFieldIndex(field.c_str());
  if (i < 0 || !f.IsFieldSetAndNotNull(i)) return std::optional<double>();
  const OGRFieldType type = f.GetFieldDefnRef(i)->GetType();
  double v = 0;
  if (type == OFTReal || type == OFTInteger || type == OFTInteger64) {
    v = f.GetFieldAsDouble(i);
  } else {
    const std::string text = Trimmed(f.GetFieldAsString(i));
    if (text.empty()) return std::optional<double>();
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
      return where + ": " + field + " " + Quoted(text) + " is not a number";
  }
  if (!std::isfinite(v) || v < 0 || (positive && v == 0)) {
    return where + ": " + field + " must be " + (positive ? "greater than 0" : "0 or more") + " (" +
           unit + "), not " + FormatLength(v);
  }
  return std::optional<double>(v);
}

struct SourceLine {
  Drawn Line;
  std::size_t Layer = 0;
  GIntBig Fid = 0;
  std::optional<std::string> NameAttribute;
  std::size_t Part = 0;   // 0 for a single line, else 1, 2, ...
  LayoutLine Attributes;  // the attribute members only
};

// The layers a layout's lines and outlet point are read from.
struct LayerChoice {
  std::vector<OGRLayer*> Lines;
  OGRLayer* Outlet = nullptr;
};

// The layers of ds that hold the lines (the one --layer names, else all but the outlet layer)
// and the outlet layer, or the sentence refusing them.
std::variant<LayerChoice, std::string> ChooseLayers(GDALDataset& ds, const ReadOptions& options,
                                                    const std::string& shown) {
  LayerChoice choice;
  std::vector<std::string> names;
  for (int i = 0; i < ds.GetLayerCount(); ++i) {
    OGRLayer* layer = ds.GetLayer(i);
    const std::string name = layer->GetName();
    names.push_back(Quoted(name));
    if (Lower(name) == "outlet") {
      choice.Outlet = layer;
      continue;
    }
    if (!options.Layer || name == *options.Layer) choice.Lines.push_back(layer);
  }
  if (options.Layer && choice.Lines.empty()) {
    return shown + " has no layer " + Quoted(*options.Layer) +
           (names.empty() ? std::string() : "; its layers are " + JoinWithAnd(names));
  }
  if (choice.Lines.empty()) return shown + " has no layer of lines";
  return choice;
}

// Reads the features of a layout's layers into its source lines and outlet points.
class LayerReader {
 public:
  LayerReader(const ReadOptions& options, const std::string& shown, bool dxf,
              const OGRSpatialReference* assumed, OGRLayer* firstLines, Layout& layout)
      : options_(options),
        shown_(shown),
        dxf_(dxf),
        assumed_(assumed),
        firstLines_(firstLines),
        layout_(layout) {}

  // A layer's coordinate system: its own, or the one assumed (noting when it replaces the first
  // line layer's own).
  std::variant<std::unique_ptr<OGRSpatialReference>, std::string> LayerSystem(
      OGRLayer* layer) const {
    const OGRSpatialReference* own = layer->GetSpatialRef();
    if (assumed_) {
      if (own && !own->IsSame(assumed_) && layer == firstLines_) {
        layout_.Notes.push_back("the layout's own coordinate system " + Quoted(CrsText(*own)) +
                                " is replaced by --assume-crs " + *options_.AssumeCrs);
      }
      return std::make_unique<OGRSpatialReference>(*assumed_);
    }
    if (!own) {
      return "layer " + Quoted(layer->GetName()) + " of " + shown_ +
             " has no coordinate system; give it with --assume-crs EPSG:N";
    }
    return TraditionalOrder(*own);
  }

  // Reads every feature of layer, the outlet layer's points or a line layer's lines.
  std::optional<std::string> Read(OGRLayer* layer, std::size_t layerIndex, bool outlet) {
    auto system = LayerSystem(layer);
    if (auto* e = std::get_if<std::string>(&system)) return *e;
    const auto& srs = std::get<0>(system);
    Transform toSource;
    if (!srs->IsSame(layout_.Source.get())) {
      toSource = MakeTransform(*srs, *layout_.Source);
      if (!toSource)
        return "cannot transform layer " + Quoted(layer->GetName()) +
               " into the layout's coordinate system" + GdalReason();
    }
    const std::string layerName = layer->GetName();
    layer->ResetReading();
    for (auto& feature : *layer) {
      const GIntBig fid = feature->GetFID();
      const std::string where = "feature " + std::to_string(fid) + " of layer " + Quoted(layerName);
      auto e = outlet ? OutletPoint(feature->GetGeometryRef(), where, toSource)
                      : LineFeature(*feature, layerIndex, where, toSource);
      if (e) return e;
    }
    return std::nullopt;
  }

  // The source lines read so far.
  std::vector<SourceLine>& Lines() { return lines_; }

  // Notes the features left out, by kind.
  void NoteLeftOut() const {
    for (const auto& [what, count] : leftOut_) {
      // "feature|s" is "feature" for one, "features" for more.
      std::string text = what;
      const auto bar = text.find('|');
      text = count == 1 ? text.erase(bar, 2) : text.erase(bar, 1);
      layout_.Notes.push_back(std::to_string(count) + " " + text +
                              " left out: only lines are drains");
    }
  }

 private:
  // Takes a feature of the outlet layer: a point, else left out.
  std::optional<std::string> OutletPoint(const OGRGeometry* g, const std::string& where,
                                         const Transform& toSource) {
    if (g && !g->IsEmpty() && wkbFlatten(g->getGeometryType()) == wkbPoint) {
      const OGRPoint* p = g->toPoint();
      double x = p->getX(), y = p->getY();
      if (toSource && !toSource->Transform(1, &x, &y))
        return "cannot transform the outlet point " + where + GdalReason();
      layout_.OutletPoints.push_back({x, y});
    } else {
      ++leftOut_["feature|s of the outlet layer other than points"];
    }
    return std::nullopt;
  }

  // Takes a feature of a line layer: its lines with its attributes, or left out without lines.
  std::optional<std::string> LineFeature(OGRFeature& feature, std::size_t layerIndex,
                                         const std::string& where, const Transform& toSource) {
    const OGRGeometry* g = feature.GetGeometryRef();
    std::vector<Drawn> parts;
    CollectLines(g, g && g->Is3D(), parts);
    if (parts.empty()) {
      if (!g || g->IsEmpty()) {
        ++leftOut_["feature|s without geometry"];
      } else {
        ++leftOut_[std::string(OGRGeometryTypeToName(wkbFlatten(g->getGeometryType()))) +
                   " feature|s"];
      }
      return std::nullopt;
    }
    SourceLine base;
    base.Layer = layerIndex;
    base.Fid = feature.GetFID();
    ReadName(feature, base);
    const std::string label =
        base.NameAttribute ? Quoted(*base.NameAttribute) + " (" + where + ")" : where;
    if (auto e = ReadAttributes(feature, label, base)) return e;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (auto e = CheckAndTransform(parts[k], label, toSource)) return e;
      SourceLine line = base;
      line.Line = std::move(parts[k]);
      line.Part = parts.size() == 1 ? 0 : k + 1;
      lines_.push_back(std::move(line));
    }
    return std::nullopt;
  }

  // The feature's name attribute (a DXF entity's layer when it has none), when not blank.
  void ReadName(OGRFeature& feature, SourceLine& base) const {
    int i = feature.GetFieldIndex(options_.Fields.Name.c_str());
    if (i < 0 && dxf_) i = feature.GetFieldIndex("Layer");
    if (i >= 0 && feature.IsFieldSetAndNotNull(i)) {
      const std::string name = Trimmed(feature.GetFieldAsString(i));
      if (!name.empty()) base.NameAttribute = name;
    }
  }

  // The feature's kind and number attributes, or the sentence refusing one.
  std::optional<std::string> ReadAttributes(OGRFeature& feature, const std::string& label,
                                            SourceLine& base) const {
    {
      const int i = feature.GetFieldIndex(options_.Fields.Kind.c_str());
      if (i >= 0 && feature.IsFieldSetAndNotNull(i)) {
        const std::string kind = Lower(Trimmed(feature.GetFieldAsString(i)));
        if (!kind.empty()) {
          if (kind != "lateral" && kind != "submain" && kind != "main")
            return label + ": " + options_.Fields.Kind + " must be lateral, submain or main, not " +
                   Quoted(kind);
          base.Attributes.Kind = kind;
        }
      }
    }
    struct NumberAttribute {
      const std::string* Field;
      std::optional<double>* Into;
      const char* Unit;
      bool Positive;
    };
    const NumberAttribute numbers[] = {
        {&options_.Fields.Spacing, &base.Attributes.SpacingFt, "ft", true},
        {&options_.Fields.Size, &base.Attributes.SizeIn, "in", true},
        {&options_.Fields.Area, &base.Attributes.AreaAcre, "acre", false},
        {&options_.Fields.Inflow, &base.Attributes.InflowCfs, "cfs", false},
        {&options_.Fields.Slope, &base.Attributes.SlopePercent, "%", true},
    };
    for (const auto& n : numbers) {
      auto v = NumberField(feature, *n.Field, label, n.Unit, n.Positive);
      if (auto* e = std::get_if<std::string>(&v)) return *e;
      *n.Into = std::get<0>(v);
    }
    if (base.Attributes.SpacingFt && base.Attributes.AreaAcre)
      return label + ": give " + options_.Fields.Spacing + " or " + options_.Fields.Area +
             ", not both";
    return std::nullopt;
  }

  // Counts a part's vertices against the cap, refuses one not finite, and takes the part into
  // the layout's coordinates.
  std::optional<std::string> CheckAndTransform(Drawn& d, const std::string& label,
                                               const Transform& toSource) {
    vertices_ += d.Vertices.size();
    if (vertices_ > kMaxLayoutVertices)
      return shown_ + " has more than " + std::to_string(kMaxLayoutVertices) +
             " vertices, more than a layout may have";
    for (const Point& p : d.Vertices) {
      if (!std::isfinite(p.X) || !std::isfinite(p.Y))
        return label + " has a vertex that is not a finite number";
    }
    for (double z : d.Z) {
      if (!std::isfinite(z)) return label + " has a height that is not a finite number";
    }
    if (toSource && !d.Vertices.empty()) {
      std::vector<double> xs, ys;
      for (const Point& p : d.Vertices) {
        xs.push_back(p.X);
        ys.push_back(p.Y);
      }
      if (!toSource->Transform(xs.size(), xs.data(), ys.data()))
        return "cannot transform " + label + " into the layout's coordinate system" + GdalReason();
      for (std::size_t j = 0; j < xs.size(); ++j) d.Vertices[j] = {xs[j], ys[j]};
    }
    return std::nullopt;
  }

  const ReadOptions& options_;
  const std::string& shown_;
  bool dxf_;
  const OGRSpatialReference* assumed_;
  OGRLayer* firstLines_;
  Layout& layout_;
  std::vector<SourceLine> lines_;
  std::size_t vertices_ = 0;
  std::map<std::string, std::size_t> leftOut_;
};

// Takes geographic lines into the UTM zone of their centre as the working system.
std::optional<std::string> IntoUtm(Layout& layout, std::vector<SourceLine>& lines) {
  double minX = lines[0].Line.Vertices[0].X, maxX = minX;
  double minY = lines[0].Line.Vertices[0].Y, maxY = minY;
  for (const auto& l : lines) {
    for (const Point& p : l.Line.Vertices) {
      minX = std::min(minX, p.X);
      maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y);
      maxY = std::max(maxY, p.Y);
    }
  }
  const double lon = (minX + maxX) / 2;
  const double lat = (minY + maxY) / 2;
  if (lon < -180 || lon > 180 || lat < -80 || lat > 84) {
    return "the layout's centre (" + FormatLength(lon) + ", " + FormatLength(lat) +
           ") is not a longitude and latitude a UTM zone covers";
  }
  const int zone = std::min(60, static_cast<int>(std::floor((lon + 180) / 6)) + 1);
  const bool north = lat >= 0;
  const char* datum = layout.Source->GetAuthorityName("GEOGCS");
  const char* datumCode = layout.Source->GetAuthorityCode("GEOGCS");
  const bool nad83 = datum && datumCode && std::string(datum) == "EPSG" &&
                     std::string(datumCode) == "4269" && north && zone <= 23;
  const int epsg = nad83 ? 26900 + zone : (north ? 32600 : 32700) + zone;
  layout.Working = SpatialReferenceFrom("EPSG:" + std::to_string(epsg));
  if (!layout.Working)
    return "cannot make the UTM coordinate system EPSG:" + std::to_string(epsg) + GdalReason();
  layout.SourceToWorking = MakeTransform(*layout.Source, *layout.Working);
  if (!layout.SourceToWorking) return "cannot transform the layout into UTM" + GdalReason();
  layout.Projected = true;
  layout.Notes.push_back("the layout's longitudes and latitudes (" + CrsText(*layout.Source) +
                         ") are taken into UTM zone " + std::to_string(zone) + (north ? "N" : "S") +
                         " (EPSG:" + std::to_string(epsg) + "), in metres, for lengths");
  for (auto& l : lines) {
    std::vector<double> xs, ys;
    for (const Point& p : l.Line.Vertices) {
      xs.push_back(p.X);
      ys.push_back(p.Y);
    }
    if (!layout.SourceToWorking->Transform(xs.size(), xs.data(), ys.data()))
      return "cannot transform the layout into UTM" + GdalReason();
    for (std::size_t j = 0; j < xs.size(); ++j) l.Line.Vertices[j] = {xs[j], ys[j]};
  }
  return std::nullopt;
}

// Names the lines (the attribute, else the feature; a repeated label gets its feature) and
// moves them into the layout.
void NameLines(Layout& layout, std::vector<SourceLine>& lines,
               const std::vector<OGRLayer*>& lineLayers) {
  std::map<std::string, std::size_t> nameCount;
  for (const auto& l : lines) {
    if (l.NameAttribute && l.Part <= 1) ++nameCount[*l.NameAttribute];  // once a feature
  }
  std::size_t feature = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SourceLine& s = lines[i];
    if (i > 0 && (s.Fid != lines[i - 1].Fid || s.Layer != lines[i - 1].Layer)) ++feature;
    LayoutLine l = std::move(s.Attributes);
    const std::string fidName =
        (lineLayers.size() > 1 ? std::string(lineLayers[s.Layer]->GetName()) + " "
                               : std::string()) +
        "FID " + std::to_string(s.Fid);
    l.Name = s.NameAttribute ? *s.NameAttribute : fidName;
    std::string label = Quoted(l.Name);
    if (s.NameAttribute && nameCount[*s.NameAttribute] > 1) label += " (" + fidName + ")";
    if (s.Part > 0) label += " (part " + std::to_string(s.Part) + ")";
    l.Drawn.Vertices = std::move(s.Line.Vertices);
    l.Drawn.Z = std::move(s.Line.Z);
    l.Drawn.Label = label;
    l.Feature = feature;
    layout.Lines.push_back(std::move(l));
  }
}

}  // namespace

std::variant<Layout, std::string> ReadLayout(const ReadOptions& options) {
  InitGdal();
  ClearGdalError();
  const std::string shown = TerminalText(options.Path);
  GDALDatasetUniquePtr ds(
      GDALDataset::Open(options.Path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  if (!ds) return "cannot open " + shown + " as a vector layout" + GdalReason();
  const std::string driver = ds->GetDriver() ? ds->GetDriver()->GetDescription() : "";
  const bool dxf = driver == "DXF";

  Layout layout;
  std::unique_ptr<OGRSpatialReference> assumed;
  if (options.AssumeCrs) {
    assumed = SpatialReferenceFrom(*options.AssumeCrs);
    if (!assumed)
      return "--assume-crs " + Quoted(*options.AssumeCrs) +
             " is not a coordinate system GDAL knows";
  }

  // Which layers hold the lines.
  auto chosen = ChooseLayers(*ds, options, shown);
  if (auto* e = std::get_if<std::string>(&chosen)) return *e;
  const std::vector<OGRLayer*>& lineLayers = std::get<LayerChoice>(chosen).Lines;
  OGRLayer* const outletLayer = std::get<LayerChoice>(chosen).Outlet;

  // The layout's coordinate system: the first layer's, or the one assumed.
  LayerReader reader(options, shown, dxf, assumed.get(), lineLayers.front(), layout);
  {
    auto first = reader.LayerSystem(lineLayers.front());
    if (auto* e = std::get_if<std::string>(&first)) return *e;
    layout.Source = std::move(std::get<0>(first));
  }

  // Every line, in the layout's coordinates.
  for (std::size_t i = 0; i < lineLayers.size(); ++i) {
    if (auto e = reader.Read(lineLayers[i], i, false)) return *e;
  }
  if (outletLayer) {
    if (auto e = reader.Read(outletLayer, lineLayers.size(), true)) return *e;
  }
  reader.NoteLeftOut();
  std::vector<SourceLine>& lines = reader.Lines();
  if (lines.empty()) return shown + " has no line features";

  // The working system: the layout's own when projected, UTM of its centre when geographic.
  if (layout.Source->IsGeographic()) {
    if (auto e = IntoUtm(layout, lines)) return *e;
  } else if (layout.Source->IsProjected() || layout.Source->IsLocal()) {
    layout.Working = std::make_unique<OGRSpatialReference>(*layout.Source);
  } else {
    return "the layout's coordinate system " + Quoted(CrsText(*layout.Source)) +
           " is neither projected nor geographic";
  }
  const auto unit = LinearUnitName(*layout.Working);
  if (!unit) {
    const char* name = nullptr;
    const double perUnit = layout.Working->GetLinearUnits(&name);
    return "the layout's coordinates are in " + Quoted(name ? name : "?") + " (" +
           FormatLength(perUnit) + " m); the system takes metres, feet or US survey feet";
  }
  layout.Unit = *unit;

  NameLines(layout, lines, lineLayers);
  if (layout.SourceToWorking) {
    for (Point& p : layout.OutletPoints) {
      if (!layout.SourceToWorking->Transform(1, &p.X, &p.Y))
        return "cannot transform the outlet point into UTM" + GdalReason();
    }
  }
  return layout;
}

}  // namespace tilewise::gis
