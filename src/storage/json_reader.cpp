// SPDX-License-Identifier: MIT
#include "storage/json_reader.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace tilewise {

namespace {

using Json = nlohmann::ordered_json;

// The longest start of text of at most n bytes that ends between two UTF-8 characters.
std::string Head(const std::string& text, std::size_t n) {
  if (text.size() <= n) return text;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

// A key or a text as a message shows it: quoted and escaped as JSON, cut to 40 bytes.
std::string Quoted(const std::string& text) {
  std::string s = Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
  if (s.size() > 40) s = Head(s, 36) + "...\"";
  return s;
}

// Builds the document from the parser's events. The parser keeps its own state in a list, not
// on the call stack; this handler does the same: open holds the containers being filled, each
// the last element of the one before it, so appending to the innermost never moves the others.
class Builder {
 public:
  explicit Builder(std::size_t maxDepth) : maxDepth_(maxDepth) {}

  Json TakeRoot() { return std::move(root_); }
  const std::optional<std::string>& Refusal() const { return refusal_; }

  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool v) { return Put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(Json(v)); }
  bool string(Json::string_t& v) { return Put(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }

  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool key(Json::string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() {
    if (auto repeated = RepeatedKey(open_.back()->get_ref<const Json::object_t&>())) {
      const std::string where = Path();  // where the object is, not a member in it
      refusal_ = "the key " + Quoted(*repeated) + " appears twice in one object" +
                 (where.empty() ? std::string() : " (at " + Cut(where) + ")");
      return false;
    }
    open_.pop_back();
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    if (e.id == 406) {
      // A number beyond the double range; the library's message quotes the literal
      // ("number overflow parsing '1e999'").
      const std::string what = e.what();
      const auto first = what.find('\'');
      const auto last = what.rfind('\'');
      std::string number;
      if (first != std::string::npos && last > first)
        number = what.substr(first + 1, last - first - 1);
      if (number.size() > 40) number = number.substr(0, 37) + "...";
      refusal_ = "the file holds a number too large to read" +
                 (number.empty() ? std::string() : ": " + number);
      return false;
    }
    std::string what = e.what();  // "[json.exception.parse_error.101] parse error at ..."
    if (const auto close = what.find("] ");
        what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    refusal_ = "the file is not JSON: " + what;
    return false;
  }

 private:
  // Places a finished value in the innermost open container (or as the document).
  Json* Place(Json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& into = *open_.back();
    if (into.is_array()) {
      auto& list = into.get_ref<Json::array_t&>();
      list.push_back(std::move(v));
      return &list.back();
    }
    // Appended as it comes: the ordered map's own insert looks for the key first, which made
    // an object of n members cost n²/2 comparisons. Repeats are found once the object closes.
    auto& members = static_cast<Json::object_t::Container&>(into.get_ref<Json::object_t&>());
    members.emplace_back(std::move(key_), std::move(v));
    key_.clear();
    return &members.back().second;
  }

  bool Put(Json&& v) {
    Place(std::move(v));
    return true;
  }

  bool Open(Json&& container) {
    if (open_.size() >= maxDepth_) {
      std::string where;
      std::string member;
      if (!open_.empty()) {
        const Json& inner = *open_.back();
        where = Path() + (inner.is_array() ? Index(inner.size()) : Member(key_, open_.size() == 1));
        if (open_.front()->is_object())
          member = open_.size() == 1 ? key_
                                     : open_.front()->get_ref<const Json::object_t&>().back().first;
      }
      const bool named = !open_.empty() && open_.front()->is_object();
      refusal_ = (named ? "the member " + Quoted(member) : std::string("the file")) +
                 " is nested deeper than " + std::to_string(maxDepth_) + " levels" +
                 (where.empty() ? std::string() : " (at " + Cut(where) + ")");
      return false;
    }
    open_.push_back(Place(std::move(container)));
    return true;
  }

  // A path for a message: at most 60 characters, cut before a step ("x[0][0]...").
  static std::string Cut(const std::string& path) {
    if (path.size() <= 60) return path;
    const auto step = path.find_last_of("[.", 57);
    return Head(path, step == 0 || step == std::string::npos ? 57 : step) + "...";
  }

  static std::string Index(std::size_t next) { return "[" + std::to_string(next) + "]"; }

  // A member's step in a path: "sections" first, ".note" after, ["a b"] for a key that is not
  // a plain word.
  static std::string Member(const std::string& k, bool first) {
    const bool plain = !k.empty() && std::all_of(k.begin(), k.end(), [](unsigned char c) {
      return std::isalnum(c) || c == '_' || c == '-';
    });
    if (plain) return first ? k : "." + k;
    return "[" + Quoted(k) + "]";
  }

  // Where the innermost open container sits: "sections[1].note"; "" for the document itself.
  std::string Path() const {
    std::string path;
    for (std::size_t i = 0; i + 1 < open_.size(); ++i) {
      const Json& parent = *open_[i];
      if (parent.is_array()) {
        path += Index(parent.size() - 1);
      } else {
        path += Member(parent.get_ref<const Json::object_t&>().back().first, i == 0);
      }
      if (path.size() > 200) break;  // cut in the message anyway
    }
    return path;
  }

  // The key whose second appearance comes first in the object, if any. Sorting the keys keeps
  // this n log n however the keys are chosen, where a hash set could be made to collide.
  static std::optional<std::string> RepeatedKey(const Json::object_t& members) {
    if (members.size() < 2) return std::nullopt;
    std::vector<std::pair<const std::string*, std::size_t>> keys;
    keys.reserve(members.size());
    std::size_t i = 0;
    for (const auto& m : members) keys.emplace_back(&m.first, i++);
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
      const int c = a.first->compare(*b.first);
      return c != 0 ? c < 0 : a.second < b.second;
    });
    std::optional<std::size_t> first;
    const std::string* name = nullptr;
    for (std::size_t j = 1; j < keys.size(); ++j) {
      if (*keys[j].first == *keys[j - 1].first && (!first || keys[j].second < *first)) {
        first = keys[j].second;
        name = keys[j].first;
      }
    }
    if (!name) return std::nullopt;
    return *name;
  }

  std::size_t maxDepth_;
  Json root_;
  std::vector<Json*> open_;
  std::string key_;
  std::optional<std::string> refusal_;
};

}  // namespace

std::variant<nlohmann::ordered_json, std::string> ParseJsonStrict(std::string_view bytes,
                                                                  std::size_t maxDepth) {
  Builder builder(maxDepth);
  const bool ok = Json::sax_parse(bytes.begin(), bytes.end(), &builder);
  if (!ok || builder.Refusal()) {
    if (builder.Refusal()) return *builder.Refusal();
    return std::string("the file is not JSON");
  }
  return builder.TakeRoot();
}

}  // namespace tilewise
