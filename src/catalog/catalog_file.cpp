// SPDX-License-Identifier: MIT
#include "catalog/catalog_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "storage/json_reader.h"
#include "text/terminal_text.h"

namespace tilewise::catalog {

namespace {

using Json = nlohmann::ordered_json;

struct Refusal {
  std::string Message;
};

std::string Shown(const Json& v) {
  std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

class Members {
 public:
  Members(const Json& o, std::string where, units::System system)
      : o_(o), where_(std::move(where)), system_(system) {}

  [[noreturn]] void Refuse(const std::string& key, const std::string& why) const {
    throw Refusal{where_ + key + " " + why};
  }
  // Refuses members outside keys, and members of the other unit system by name.
  void OnlyKnown(std::initializer_list<const char*> keys) const {
    for (auto it = o_.begin(); it != o_.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (known) continue;
      if (auto foreign = units::ForeignKey(it.key(), system_)) throw Refusal{where_ + *foreign};
      throw Refusal{where_ + "\"" + TerminalText(it.key()) + "\" is not a member of a catalog" +
                    (where_.empty() ? "" : " pipe")};
    }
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
  double Number(const char* key) const {
    const Json& v = Required(key);
    if (!v.is_number()) Refuse(key, "must be a number, not " + Shown(v));
    return v.get<double>();
  }
  std::string Text(const char* key, const Json& v) const {
    if (!v.is_string()) Refuse(key, "must be a text, not " + Shown(v));
    return v.get<std::string>();
  }

 private:
  const Json& o_;
  std::string where_;
  units::System system_;
};

Catalog Read(const Json& root) {
  if (!root.is_object()) throw Refusal{"a catalog file holds one JSON object"};
  // The units first: every other member is named by them.
  units::System system = units::System::Us;
  if (const auto it = root.find("units"); it != root.end()) {
    const auto s = it->is_string() ? units::SystemFromKey(it->get<std::string>()) : std::nullopt;
    if (!s) throw Refusal{"units must be \"us\" or \"si\", not " + Shown(*it)};
    system = *s;
  }
  const Members top(root, "", system);
  top.OnlyKnown({"format", "version", "name", "series", "units", "pipes"});
  const Json& format = top.Required("format");
  if (format != kCatalogFormat)
    top.Refuse("format", std::string("must be \"") + kCatalogFormat + "\", not " + Shown(format));
  const Json& version = top.Required("version");
  if (!version.is_number_integer() || version.get<long long>() < 1)
    top.Refuse("version", "must be a whole number from 1, not " + Shown(version));
  if (version.get<long long>() > kCatalogVersion)
    top.Refuse("version", Shown(version) + " is newer than this program reads (" +
                              std::to_string(kCatalogVersion) + ")");
  Catalog c;
  c.Name = top.Text("name", top.Required("name"));
  if (c.Name.empty()) top.Refuse("name", "must not be empty");
  c.Series = c.Name;
  if (const Json* s = top.Find("series")) c.Series = top.Text("series", *s);
  c.SizeUnit = system;
  const Json& pipes = top.Required("pipes");
  if (!pipes.is_array()) top.Refuse("pipes", "must be a list, not " + Shown(pipes));
  const bool si = system == units::System::Si;
  const char* sizeKey = si ? "size_mm" : "size_in";
  const char* insideKey = si ? "inside_mm" : "inside_in";
  const char* priceKey = si ? "price_per_m" : "price_per_ft";
  for (std::size_t i = 0; i < pipes.size(); ++i) {
    const Json& p = pipes[i];
    const std::string where = "pipe " + std::to_string(i + 1) + ": ";
    if (!p.is_object()) throw Refusal{where + "must be an object, not " + Shown(p)};
    const Members m(p, where, system);
    m.OnlyKnown({sizeKey, insideKey, "n", priceKey, "perforated"});
    Pipe pipe;
    pipe.Nominal = m.Number(sizeKey);
    const double inside = m.Number(insideKey);
    pipe.InsideIn = si ? units::ToUs(units::Quantity::Diameter, inside) : inside;
    pipe.N = m.Number("n");
    if (m.Find(priceKey)) {
      const double price = m.Number(priceKey);
      if (!(price >= 0)) m.Refuse(priceKey, "must be 0 or more, not " + Shown(p[priceKey]));
      pipe.PricePerFt = si ? units::ToUs(units::Quantity::PricePerLength, price) : price;
    }
    if (const Json* perforated = m.Find("perforated")) {
      if (!perforated->is_boolean())
        m.Refuse("perforated", "must be true or false, not " + Shown(*perforated));
      pipe.Perforated = perforated->get<bool>();
    }
    c.Pipes.push_back(pipe);
  }
  if (auto fault = CheckCatalog(c)) throw Refusal{*fault};
  return c;
}

std::string BuiltInList() {
  std::string out;
  for (const std::string& n : BuiltInNames()) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

std::variant<Catalog, CatalogError> ParseCatalogFile(std::string_view bytes) {
  auto parsed = ParseJsonStrict(bytes);
  if (auto* fault = std::get_if<std::string>(&parsed)) return CatalogError{*fault};
  try {
    return Read(std::get<Json>(parsed));
  } catch (const Refusal& r) {
    return CatalogError{r.Message};
  }
}

std::variant<Catalog, CatalogError> ResolveCatalog(std::string_view ref, const std::string& baseDir,
                                                   const DesignSettings& settings) {
  if (auto c = BuiltIn(ref, settings)) return *c;
  std::filesystem::path path(std::string{ref});
  if (path.is_relative() && !baseDir.empty()) path = std::filesystem::path(baseDir) / path;
  const std::string shown = path.string();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    return CatalogError{"no catalog \"" + std::string(ref) + "\": not a built-in (" +
                        BuiltInList() + ") and no such file"};
  std::FILE* f = std::fopen(shown.c_str(), "rb");
  if (!f) return CatalogError{"cannot read " + shown + ": " + std::strerror(errno)};
  std::string bytes;
  char buf[65536];
  std::size_t got = 0;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
    bytes.append(buf, got);
    if (bytes.size() > kMaxCatalogFileBytes) {
      std::fclose(f);
      return CatalogError{shown + ": the file is larger than 4 MiB, too large for a catalog"};
    }
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return CatalogError{"cannot read " + shown};
  auto c = ParseCatalogFile(bytes);
  if (auto* e = std::get_if<CatalogError>(&c)) return CatalogError{shown + ": " + e->Message};
  return c;
}

}  // namespace tilewise::catalog
