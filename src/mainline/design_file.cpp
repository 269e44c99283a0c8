// SPDX-License-Identifier: MIT
#include "mainline/design_file.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "calculation/command_words.h"
#include "catalog/catalog_file.h"
#include "review/review_json.h"
#include "storage/atomic_file.h"
#include "storage/json_reader.h"
#include "storage/json_text.h"
#include "text/terminal_text.h"
#include "units/units_json.h"

namespace tilewise::mainline {

namespace {

using Json = nlohmann::ordered_json;

// A refusal on its way out of the reader; caught once in ParseDesignFile.
struct Refusal {
  std::string Message;
};

constexpr std::array<const char*, 12> kDesignKeys{
    "format",           "version", "name",
    "material",         "n",       "coefficient_in_per_day",
    "sediment_percent", "soil",    "outlet_invert_ft",
    "sections",         "units",   "catalog"};
constexpr std::array<const char*, 6> kSectionKeys{
    "name", "length_ft", "slope_percent", "added_area_acre", "inflow_cfs", "size_in"};

template <std::size_t N>
bool Known(const std::array<const char*, N>& keys, const std::string& k) {
  for (const char* key : keys)
    if (k == key) return true;
  return false;
}

// A value as the message shows it: its JSON text, cut to 40 characters.
std::string Shown(const Json& v) {
  std::string s = JsonText(v);
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// Reads the members of one object; where names the object in messages ("" for the design,
// "section 2 (\"B\"): " for a section).
class ObjectReader {
 public:
  ObjectReader(const Json& object, std::string where) : o_(object), where_(std::move(where)) {}

  [[noreturn]] void Refuse(const std::string& key, const std::string& why) const {
    throw Refusal{where_ + key + " " + why};
  }

  const Json* Find(const char* key) const {
    const auto it = o_.find(key);
    return it == o_.end() ? nullptr : &*it;
  }

  const Json& Required(const char* key) const {
    const Json* v = Find(key);
    if (!v) Refuse(key, "is missing");
    return *v;
  }

  double Number(const char* key, const Json& v) const {
    if (!v.is_number()) Refuse(key, "must be a number, not " + Shown(v));
    return v.get<double>();
  }

  std::string Text(const char* key, const Json& v) const {
    if (!v.is_string()) Refuse(key, "must be a text, not " + Shown(v));
    return v.get<std::string>();
  }

  template <typename Field>
  double Checked(Field f, const Json& v) const {
    const double x = Number(FieldKey(f), v);
    if (auto e = CheckValue(f, x)) Refuse(FieldKey(f), *e);
    return x;
  }
  template <typename Field>
  double RequiredValue(Field f) const {
    return Checked(f, Required(FieldKey(f)));
  }
  template <typename Field>
  std::optional<double> OptionalValue(Field f) const {
    const Json* v = Find(FieldKey(f));
    if (!v) return std::nullopt;
    return Checked(f, *v);
  }

  template <std::size_t N>
  UnknownMembers Unknown(const std::array<const char*, N>& keys) const {
    UnknownMembers out;
    for (auto it = o_.begin(); it != o_.end(); ++it)
      if (!Known(keys, it.key())) out.emplace_back(it.key(), JsonText(it.value()));
    return out;
  }

 private:
  const Json& o_;
  std::string where_;
};

// "\"sand\", \"sandy loam\", ... or \"gravel\"": the soils a file may name.

MainSection ReadSection(const Json& v, std::size_t i) {
  // The label needs the name, so the name is read first.
  std::string name;
  if (v.is_object()) {
    const auto it = v.find("name");
    if (it != v.end() && it->is_string()) name = it->get<std::string>();
  }
  std::string where = "section " + std::to_string(i + 1);
  if (!name.empty()) where += " (\"" + name + "\")";
  if (!v.is_object()) throw Refusal{where + " must be an object, not " + Shown(v)};
  const ObjectReader r(v, where + ": ");
  MainSection s;
  if (const Json* n = r.Find("name")) s.Name = r.Text("name", *n);
  s.LengthFt = r.RequiredValue(SectionField::LengthFt);
  s.SlopePercent = r.RequiredValue(SectionField::SlopePercent);
  s.AddedAreaAcre = r.RequiredValue(SectionField::AddedAreaAcre);
  s.InflowCfs = r.OptionalValue(SectionField::InflowCfs).value_or(0);
  s.SizeIn = r.OptionalValue(SectionField::SizeIn);
  s.Unknown = r.Unknown(kSectionKeys);
  return s;
}

MainDesign ReadDesign(const Json& root) {
  if (!root.is_object()) throw Refusal{"the file must hold one JSON object, not " + Shown(root)};
  const ObjectReader r(root, "");
  const Json& format = r.Required("format");
  if (!format.is_string() || format.get<std::string>() != kDesignFormat)
    throw Refusal{"this is not a Tilewise main design (format " + Shown(format) + ", not \"" +
                  kDesignFormat + "\")"};
  const double version = r.Number("version", r.Required("version"));
  if (version > kDesignVersion && std::isfinite(version))
    throw Refusal{"version " + Shown(r.Required("version")) +
                  " is newer than this program reads (1): open it with a newer Tilewise"};
  if (version != kDesignVersion)
    r.Refuse("version", "must be 1, not " + Shown(r.Required("version")));

  MainDesign d;
  if (const Json* v = r.Find("name")) d.Name = r.Text("name", *v);
  const Json& material = r.Required("material");
  const auto mat =
      material.is_string() ? MaterialFromKey(material.get<std::string>()) : std::nullopt;
  if (!mat)
    r.Refuse("material",
             "must be " + MaterialKeyList(", ", " or ", "\"") + ", not " + Shown(material));
  d.Mat = *mat;
  d.N = r.OptionalValue(DesignField::N);
  if (d.Mat == Material::Other && !d.N) r.Refuse("n", "is missing (the other material needs it)");
  d.CoefficientInPerDay = r.RequiredValue(DesignField::CoefficientInPerDay);
  d.SedimentPercent = r.OptionalValue(DesignField::SedimentPercent).value_or(0);
  if (const Json* v = r.Find("soil")) {
    const auto soil = SoilFromName(r.Text("soil", *v));
    if (!soil) r.Refuse("soil", "must be one of " + SoilNameList("\"", ' ') + ", not " + Shown(*v));
    d.Soil = *soil;
  }
  d.OutletInvertFt = r.OptionalValue(DesignField::OutletInvertFt);
  if (const Json* v = r.Find("catalog")) {
    d.CatalogName = r.Text("catalog", *v);
    if (d.CatalogName.empty()) r.Refuse("catalog", "must name a catalog, not \"\"");
  }
  const Json& sections = r.Required("sections");
  if (!sections.is_array())
    r.Refuse("sections", "must be a list of sections, not " + Shown(sections));
  if (sections.empty()) r.Refuse("sections", "must hold at least one section");
  for (std::size_t i = 0; i < sections.size(); ++i)
    d.Sections.push_back(ReadSection(sections[i], i));
  d.Unknown = r.Unknown(kDesignKeys);
  return d;
}

// A number as the file writes it: a whole number without a decimal point.
Json NumberJson(double v) {
  if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0)  // 2^53
    return static_cast<std::int64_t>(v);
  return v;
}

// Whole numbers without a decimal point after a conversion, as NumberJson writes them.
void WholeNumbers(Json& j) {
  if (j.is_number_float()) {
    j = NumberJson(j.get<double>());
  } else if (j.is_structured()) {
    for (Json& e : j) WholeNumbers(e);
  }
}

// Adds the members to an object that is depth levels deep in the file (the design is 1, a
// section 3); a member nested so deep that the file could not be read again is refused.
void PutUnknown(Json& o, const UnknownMembers& members, std::size_t depth) {
  for (const auto& [key, text] : members) {
    if (o.contains(key)) continue;  // a known member's name: the known value wins
    auto v = ParseJsonStrict(text, kMaxJsonDepth - depth);
    if (auto* refused = std::get_if<std::string>(&v))
      throw std::invalid_argument("the member " + key + " cannot be written: " + *refused);
    o[key] = std::move(std::get<Json>(v));
  }
}

}  // namespace

std::variant<MainDesign, DesignFileError> ParseDesignFile(std::string_view bytes,
                                                          const std::string& baseDir) {
  auto parsed = ParseJsonStrict(bytes);
  if (auto* refused = std::get_if<std::string>(&parsed)) return DesignFileError{*refused};
  Json& root = std::get<Json>(parsed);
  // The units first: an SI file is converted to the US keys the reader knows, once, here.
  units::System system = units::System::Us;
  if (root.is_object()) {
    if (const auto it = root.find("units"); it != root.end()) {
      const auto s = it->is_string() ? units::SystemFromKey(it->get<std::string>()) : std::nullopt;
      if (!s) return DesignFileError{"units must be \"us\" or \"si\", not " + Shown(*it)};
      system = *s;
    }
    if (auto foreign = system == units::System::Si ? units::JsonToUs(root)
                                                   : units::FindForeignKey(root, system))
      return DesignFileError{*foreign};
  }
  MainDesign d;
  try {
    d = ReadDesign(root);
  } catch (const Refusal& r) {
    return DesignFileError{r.Message};
  }
  d.Units = system;
  if (!d.CatalogName.empty()) {
    FixedSettings settings;
    settings.Mat = d.Mat;
    if (d.N) {
      std::array<char, 32> buf{};
      const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), *d.N);
      if (ec == std::errc()) settings.OtherN.assign(buf.data(), end);
    }
    auto resolved = catalog::ResolveCatalog(d.CatalogName, baseDir, settings);
    if (auto* e = std::get_if<catalog::CatalogError>(&resolved))
      return DesignFileError{"catalog: " + e->Message};
    d.Pipes = std::move(std::get<catalog::Catalog>(resolved));
  }
  return d;
}

std::string DesignFileText(const MainDesign& d) {
  Json o;
  o["format"] = kDesignFormat;
  o["version"] = kDesignVersion;
  o["name"] = d.Name;
  o["material"] = MaterialKey(d.Mat);
  if (d.N) o["n"] = NumberJson(*d.N);
  o["coefficient_in_per_day"] = NumberJson(d.CoefficientInPerDay);
  o["sediment_percent"] = NumberJson(d.SedimentPercent);
  if (d.Soil != Soil::NotGiven) o["soil"] = SoilName(d.Soil);
  if (d.OutletInvertFt) o["outlet_invert_ft"] = NumberJson(*d.OutletInvertFt);
  if (d.Units == units::System::Si) o["units"] = units::SystemKey(d.Units);
  if (!d.CatalogName.empty()) o["catalog"] = d.CatalogName;
  Json sections = Json::array();
  for (const MainSection& s : d.Sections) {
    Json j;
    j["name"] = s.Name;
    j["length_ft"] = NumberJson(s.LengthFt);
    j["slope_percent"] = NumberJson(s.SlopePercent);
    j["added_area_acre"] = NumberJson(s.AddedAreaAcre);
    j["inflow_cfs"] = NumberJson(s.InflowCfs);
    if (s.SizeIn) j["size_in"] = NumberJson(*s.SizeIn);
    PutUnknown(j, s.Unknown, 3);
    sections.push_back(std::move(j));
  }
  o["sections"] = std::move(sections);
  PutUnknown(o, d.Unknown, 1);
  if (d.Units == units::System::Si) {
    units::JsonToSi(o);
    WholeNumbers(o);
  }
  return JsonText(o, 2) + "\n";
}

std::variant<MainDesign, DesignFileError> LoadDesignFile(const std::string& path) {
  const auto refuse = [&path](int err) {
    return DesignFileError{"cannot read " + ShownFileName(path) + ": " + std::strerror(err)};
  };
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return refuse(errno);
  std::string bytes;
  std::array<char, 65536> buf{};
  bool tooLarge = false;
  for (;;) {
    const std::size_t got = std::fread(buf.data(), 1, buf.size(), f);
    bytes.append(buf.data(), got);
    if (got < buf.size()) break;
    // A device or a runaway file would otherwise be read until memory runs out.
    if (bytes.size() > kMaxDesignFileBytes) {
      tooLarge = true;
      break;
    }
  }
  const int err = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (err != 0) return refuse(err);
  if (tooLarge) {
    return DesignFileError{ShownFileName(path) + ": the file is larger than " +
                           std::to_string(kMaxDesignFileBytes >> 20) +
                           " MiB, too large for a design file"};
  }
  auto parsed = ParseDesignFile(bytes, std::filesystem::path(path).parent_path().string());
  if (auto* e = std::get_if<DesignFileError>(&parsed))
    e->Message = ShownFileName(path) + ": " + e->Message;
  return parsed;
}

std::optional<std::string> SaveDesignFile(const std::string& path, const MainDesign& design) {
  return WriteFileAtomically(path, DesignFileText(design));
}

}  // namespace tilewise::mainline
