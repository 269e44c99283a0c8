// SPDX-License-Identifier: MIT
#include "system/system.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>

#include "hydraulics/numbers.h"
#include "system/links.h"

namespace tilewise::system {

namespace {

// The lower bound of a field and whether the bound itself is allowed; an upper bound when there
// is one; or any finite value (an elevation, a coordinate).
struct Range {
  double Low = 0;
  bool LowAllowed = false;
  std::optional<double> High;
  bool Unbounded = false;
};

constexpr Range kPositive{0, false, std::nullopt, false};
constexpr Range kNonNegative{0, true, std::nullopt, false};
constexpr Range kAny{0, true, std::nullopt, true};

Range RangeOf(NodeField f) {
  switch (f) {
    case NodeField::X:
    case NodeField::Y:
    case NodeField::GroundFt:
    case NodeField::InvertFt:
      return kAny;
    case NodeField::InflowCfs:
    case NodeField::AreaAcre:
      return kNonNegative;
  }
  return kAny;
}

Range RangeOf(SegmentField f) {
  switch (f) {
    case SegmentField::LengthFt:
    case SegmentField::SpacingFt:
    case SegmentField::SlopePercent:
    case SegmentField::N:
    case SegmentField::StationFt:
      return kPositive;
    case SegmentField::AreaAcre:
      return kNonNegative;
    case SegmentField::SizeIn:
      return {0, false, 120.0, false};
    case SegmentField::GroundFt:
    case SegmentField::PathCoordinate:
      return kAny;
  }
  return kAny;
}

Range RangeOf(SystemField f) {
  switch (f) {
    case SystemField::N:
    case SystemField::CoefficientInPerDay:
    case SystemField::TargetDepthFt:
    case SystemField::MaxDepthFt:
    case SystemField::MinSlopePercent:
    case SystemField::MinSlopeVelocity:
      return kPositive;
    case SystemField::SedimentPercent:
      return {0, true, 90.0, false};
    case SystemField::MinCoverFt:
    case SystemField::PipeLengthFt:
    case SystemField::Price:
      return kNonNegative;
  }
  return kAny;
}

// The range is of the US value v; the sentence gives v (and the bound) as a quantity q shown
// in the units a file or an editor is in: 200 mm for a size_in of 7.87.
std::optional<std::string> CheckRange(const Range& r, double v, units::Quantity q,
                                      units::System shownIn) {
  const auto shown = [q, shownIn](double x) {
    return PlainText(shownIn == units::System::Si ? units::Tidy(units::ToSi(q, x)) : x);
  };
  if (!std::isfinite(v)) return std::string("must be a finite number");
  if (std::fabs(v) > FLT_MAX) return "is too large, " + shown(v);
  if (r.Unbounded) return std::nullopt;
  if (r.LowAllowed ? v < r.Low : v <= r.Low)
    return std::string(r.LowAllowed ? "must be 0 or more" : "must be greater than 0") + ", not " +
           shown(v);
  if (r.High && v > *r.High) return "must be at most " + shown(*r.High) + ", not " + shown(v);
  return std::nullopt;
}

// Whether CheckRange finds nothing to say, without making any of its sentences: most values
// are fine, and a large system checks hundreds of thousands of them.
bool InRange(const Range& r, double v) {
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
  if (r.Unbounded) return true;
  if (r.LowAllowed ? v < r.Low : v <= r.Low) return false;
  return !(r.High && v > *r.High);
}

// What a field's value is measured in, for its sentences.
units::Quantity QuantityOf(const char* key) { return units::UnitOfKey(key).What; }

std::string Quoted(std::string_view id) { return "\"" + std::string(id) + "\""; }

// A refusal on its way out of CheckSystem.
struct Refusal {
  std::string Message;
};

// The index of each id among a list of things that have one: open addressing with linear
// probing over one array of hashes and indices, so that a lookup in a system of 100,000 nodes
// touches one or two cache lines instead of a chain of nodes.
template <typename IdOf>
class IdIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  IdIndex(std::size_t count, IdOf idOf) : idOf_(idOf) {
    std::size_t size = 16;
    while (size < count + count / 2) size *= 2;  // at most two thirds full
    slots_.assign(size, Slot{0, kEmpty});
  }
  // Adds index under its id; the index already there when the id is taken.
  std::size_t Insert(std::size_t index) {
    const std::string_view id = idOf_(index);
    const std::size_t full = std::hash<std::string_view>{}(id);
    const auto hash = static_cast<std::uint32_t>(full >> 32);
    for (std::size_t at = full & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[at];
      if (slot.Index == kEmpty) {
        slot = Slot{hash, static_cast<std::uint32_t>(index)};
        return kNone;
      }
      if (slot.Hash == hash && idOf_(slot.Index) == id) return slot.Index;
    }
  }
  // Asks the memory for the slot where id starts its search: a table much larger than the
  // cache misses on nearly every lookup, and a few lookups ahead hide the wait.
  void Prefetch(std::string_view id) const {
    const std::size_t full = std::hash<std::string_view>{}(id);
    __builtin_prefetch(&slots_[full & (slots_.size() - 1)]);
  }
  void PrefetchIndex(std::size_t index) const { Prefetch(idOf_(index)); }
  std::size_t Find(std::string_view id) const {
    const std::size_t full = std::hash<std::string_view>{}(id);
    const auto hash = static_cast<std::uint32_t>(full >> 32);
    for (std::size_t at = full & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.Index == kEmpty) return kNone;
      if (slot.Hash == hash && idOf_(slot.Index) == id) return slot.Index;
    }
  }

 private:
  // Half the hash beside the index: eight bytes a slot. A system holds at most a million
  // segments, so an index fits in 32 bits.
  static constexpr std::uint32_t kEmpty = static_cast<std::uint32_t>(-1);
  struct Slot {
    std::uint32_t Hash;
    std::uint32_t Index;
  };
  IdOf idOf_;
  std::vector<Slot> slots_;
};

}  // namespace

const char* SegmentKindKey(SegmentKind kind) {
  switch (kind) {
    case SegmentKind::Lateral:
      return "lateral";
    case SegmentKind::Submain:
      return "submain";
    case SegmentKind::Main:
      return "main";
  }
  return "lateral";
}

std::optional<SegmentKind> SegmentKindFromKey(std::string_view key) {
  for (SegmentKind k : {SegmentKind::Lateral, SegmentKind::Submain, SegmentKind::Main})
    if (key == SegmentKindKey(k)) return k;
  return std::nullopt;
}

const char* BuryingMethodKey(BuryingMethod method) {
  return method == BuryingMethod::Given ? "given" : "follow-ground";
}

std::optional<BuryingMethod> BuryingMethodFromKey(std::string_view key) {
  if (key == "given") return BuryingMethod::Given;
  if (key == "follow-ground") return BuryingMethod::FollowGround;
  return std::nullopt;
}

const char* JunctionRuleKey(JunctionRule rule) {
  return rule == JunctionRule::Crowns ? "crowns" : "inverts";
}

const char* CoordinateUnitKey(CoordinateUnit unit) {
  switch (unit) {
    case CoordinateUnit::Ft:
      return "ft";
    case CoordinateUnit::UsFt:
      return "us-ft";
    case CoordinateUnit::M:
      return "m";
  }
  return "ft";
}

double FeetPerUnit(CoordinateUnit unit) {
  switch (unit) {
    case CoordinateUnit::Ft:
      return 1;
    case CoordinateUnit::UsFt:
      return 1200.0 / 3937.0 / 0.3048;  // the US survey foot, 1200/3937 m
    case CoordinateUnit::M:
      return 1 / 0.3048;
  }
  return 1;
}

const char* FittingKindKey(FittingKind k) {
  switch (k) {
    case FittingKind::Wye:
      return "wye";
    case FittingKind::Reducer:
      return "reducer";
    case FittingKind::EndCap:
      return "end-cap";
    case FittingKind::OutletPipe:
      return "outlet-pipe";
  }
  return "wye";
}

const char* FieldKey(NodeField f) {
  switch (f) {
    case NodeField::X:
      return "x";
    case NodeField::Y:
      return "y";
    case NodeField::GroundFt:
      return "ground_ft";
    case NodeField::InvertFt:
      return "invert_ft";
    case NodeField::InflowCfs:
      return "inflow_cfs";
    case NodeField::AreaAcre:
      return "area_acre";
  }
  return "?";
}

const char* FieldKey(SegmentField f) {
  switch (f) {
    case SegmentField::LengthFt:
      return "length_ft";
    case SegmentField::AreaAcre:
      return "area_acre";
    case SegmentField::SpacingFt:
      return "spacing_ft";
    case SegmentField::SlopePercent:
      return "slope_percent";
    case SegmentField::SizeIn:
      return "size_in";
    case SegmentField::N:
      return "n";
    case SegmentField::StationFt:
      return "station";
    case SegmentField::GroundFt:
      return "ground";
    case SegmentField::PathCoordinate:
      return "coordinate";
  }
  return "?";
}

const char* FieldKey(SystemField f) {
  switch (f) {
    case SystemField::N:
      return "n";
    case SystemField::CoefficientInPerDay:
      return "coefficient_in_per_day";
    case SystemField::SedimentPercent:
      return "sediment_percent";
    case SystemField::TargetDepthFt:
      return "target_depth_ft";
    case SystemField::MinCoverFt:
      return "min_cover_ft";
    case SystemField::MaxDepthFt:
      return "max_depth_ft";
    case SystemField::MinSlopePercent:
      return "percent";
    case SystemField::MinSlopeVelocity:
      return "velocity_ft_per_s";
    case SystemField::PipeLengthFt:
      return "pipe_length_ft";
    case SystemField::Price:
      return "price";
  }
  return "?";
}

std::optional<std::string> CheckValue(NodeField f, double v, units::System shownIn) {
  if (InRange(RangeOf(f), v)) return std::nullopt;
  return CheckRange(RangeOf(f), v, QuantityOf(FieldKey(f)), shownIn);
}
std::optional<std::string> CheckValue(SegmentField f, double v, units::System shownIn) {
  if (InRange(RangeOf(f), v)) return std::nullopt;
  const bool length = f == SegmentField::StationFt || f == SegmentField::GroundFt;
  return CheckRange(RangeOf(f), v, length ? units::Quantity::Length : QuantityOf(FieldKey(f)),
                    shownIn);
}
std::optional<std::string> CheckValue(SystemField f, double v, units::System shownIn) {
  if (InRange(RangeOf(f), v)) return std::nullopt;
  return CheckRange(RangeOf(f), v, QuantityOf(FieldKey(f)), shownIn);
}

std::string NodeLabel(std::string_view id) { return "node " + Quoted(id); }
std::string SegmentLabel(std::string_view id) { return "segment " + Quoted(id); }

bool SystemResults::AllSized() const {
  return !Refused && std::all_of(Segments.begin(), Segments.end(),
                                 [](const SegmentResult& r) { return r.Sized(); });
}

bool SystemResults::UsesSpacingDesigns() const {
  return !Refused && std::any_of(Segments.begin(), Segments.end(), [](const SegmentResult& r) {
    return r.IntensityInPerDay.has_value();
  });
}

std::optional<double> detail::LengthFt(const System& s, const Segment& seg, const Node& from,
                                       const Node& to) {
  if (seg.LengthFt) return seg.LengthFt;
  if (!from.X || !from.Y || !to.X || !to.Y) return std::nullopt;
  double units = 0;
  Point at{*from.X, *from.Y};
  const auto step = [&](const Point& p) {
    units += std::hypot(p.X - at.X, p.Y - at.Y);
    at = p;
  };
  for (const Point& p : seg.Path) step(p);
  step(Point{*to.X, *to.Y});
  const double ft = units * FeetPerUnit(s.Coords ? s.Coords->Unit : CoordinateUnit::Ft);
  if (!std::isfinite(ft)) return std::nullopt;
  return ft;
}

std::optional<double> SegmentLengthFt(const System& s, const Segment& seg) {
  if (seg.LengthFt) return seg.LengthFt;
  const Node* from = nullptr;
  const Node* to = nullptr;
  for (const Node& n : s.Nodes) {
    if (n.Id == seg.From) from = &n;
    if (n.Id == seg.To) to = &n;
  }
  if (!from || !to) return std::nullopt;
  return detail::LengthFt(s, seg, *from, *to);
}

std::optional<double> SegmentLengthFt(const System& s, const Segment& seg, const Node& from,
                                      const Node& to) {
  if (seg.LengthFt) return seg.LengthFt;
  return detail::LengthFt(s, seg, from, to);
}

namespace {

// How a refusal names a node or a segment, made only when there is one to say.
struct Where {
  const char* Kind;
  std::string_view Id;
  std::string Text() const { return std::string(Kind) + " " + Quoted(Id); }
};
std::string operator+(const Where& w, const char* s) { return w.Text() + s; }

// A key as the system's file names it: length_m in a file in SI units.
std::string KeyOf(const System& s, const char* usKey) { return units::KeyIn(usKey, s.Units); }

// Refuses a value of the member usKey (as the file names it) when why says what is wrong.
void CheckNumber(const Where& where, const System& s, const char* usKey,
                 std::optional<std::string> why) {
  if (why) throw Refusal{where.Text() + ": " + KeyOf(s, usKey) + " " + *why};
}
// A US value as the system's file gives it.
std::string ValueOf(const System& s, units::Quantity q, double v) {
  return PlainText(s.Units == units::System::Si ? units::Tidy(units::ToSi(q, v)) : v);
}

void CheckSettings(const System& s) {
  const auto check = [&s](SystemField f, double v, const std::string& prefix) {
    if (auto e = CheckValue(f, v, s.Units))
      throw Refusal{prefix + KeyOf(s, FieldKey(f)) + " " + *e};
  };
  if (s.Mat == Material::Other && !s.N) throw Refusal{"n is required for the other material"};
  if (s.N) check(SystemField::N, *s.N, "");
  check(SystemField::CoefficientInPerDay, s.CoefficientInPerDay, "");
  check(SystemField::SedimentPercent, s.SedimentPercent, "");
  const Burying& b = s.Bury;
  check(SystemField::TargetDepthFt, b.TargetDepthFt, "burying: ");
  check(SystemField::MinCoverFt, b.MinCoverFt, "burying: ");
  if (b.MaxDepthFt) check(SystemField::MaxDepthFt, *b.MaxDepthFt, "burying: ");
  if (b.Least)
    check(b.Least->Kind == MinSlope::By::Percent ? SystemField::MinSlopePercent
                                                 : SystemField::MinSlopeVelocity,
          b.Least->Value, "burying: min_slope: ");
  if (b.MaxDepthFt && *b.MaxDepthFt < b.TargetDepthFt)
    throw Refusal{"burying: " + KeyOf(s, "max_depth_ft") + " (" +
                  ValueOf(s, units::Quantity::Length, *b.MaxDepthFt) + ") must not be less than " +
                  KeyOf(s, "target_depth_ft") + " (" +
                  ValueOf(s, units::Quantity::Length, b.TargetDepthFt) + ")"};
  check(SystemField::PipeLengthFt, s.Out.PipeLengthFt, "outlet: ");
  if (s.Price) {
    for (const auto& [size, price] : s.Price->PerFt)
      check(SystemField::Price, price, "prices: " + KeyOf(s, "per_ft") + ": \"" + size + "\": ");
    for (const auto& [kind, list] : s.Price->Fittings)
      for (const auto& [sizes, price] : list)
        check(SystemField::Price, price, "prices: fittings: " + kind + ": \"" + sizes + "\": ");
  }
}

void CheckNode(const System& s, const Node& n) {
  const Where where{"node", n.Id};
  if (n.Id.empty()) throw Refusal{"a node has an empty id"};
  if (n.X.has_value() != n.Y.has_value())
    throw Refusal{where + ": x and y go together; give both or neither"};
  for (const auto& [f, v] :
       {std::pair{NodeField::X, n.X}, std::pair{NodeField::Y, n.Y},
        std::pair{NodeField::GroundFt, n.GroundFt}, std::pair{NodeField::InvertFt, n.InvertFt}})
    if (v) CheckNumber(where, s, FieldKey(f), CheckValue(f, *v, s.Units));
  CheckNumber(where, s, "inflow_cfs", CheckValue(NodeField::InflowCfs, n.InflowCfs, s.Units));
  CheckNumber(where, s, "area_acre", CheckValue(NodeField::AreaAcre, n.AreaAcre, s.Units));
}

void CheckSegmentValues(const System& s, const Segment& g, const Node& fromNode,
                        const Node& toNode) {
  const Where where{"segment", g.Id};
  if (g.Id.empty()) throw Refusal{"a segment has an empty id"};
  if (g.Line.empty()) throw Refusal{where + ": line must not be empty"};
  if (g.From.empty()) throw Refusal{where + ": from must name a node"};
  if (g.To.empty()) throw Refusal{where + ": to must name a node"};
  const auto opt = [&](SegmentField f, const std::optional<double>& v) {
    if (v) CheckNumber(where, s, FieldKey(f), CheckValue(f, *v, s.Units));
  };
  opt(SegmentField::LengthFt, g.LengthFt);
  opt(SegmentField::AreaAcre, g.AreaAcre);
  opt(SegmentField::SpacingFt, g.SpacingFt);
  opt(SegmentField::SlopePercent, g.SlopePercent);
  opt(SegmentField::SizeIn, g.SizeIn);
  opt(SegmentField::N, g.N);
  if (g.AreaAcre && g.SpacingFt)
    throw Refusal{where + ": give " + KeyOf(s, "area_acre") + " or " + KeyOf(s, "spacing_ft") +
                  ", not both"};
  if (g.Mat == Material::Other && !g.N)
    throw Refusal{where + ": n is required for the other material"};
  if (g.Path.size() > kMaxPathPoints || g.GroundProfile.size() > kMaxPathPoints)
    throw Refusal{where + ": more than " + std::to_string(kMaxPathPoints) + " points"};
  for (std::size_t i = 0; i < g.Path.size(); ++i)
    for (double c : {g.Path[i].X, g.Path[i].Y})
      if (auto e = CheckValue(SegmentField::PathCoordinate, c))
        throw Refusal{where + ": path point " + std::to_string(i + 1) + ": coordinate " + *e};
  const std::optional<double> length = detail::LengthFt(s, g, fromNode, toNode);
  if (!length)
    throw Refusal{where + ": " + KeyOf(s, "length_ft") +
                  " is missing and its nodes have no coordinates to take it from"};
  if (!(*length > 0)) throw Refusal{where + " has zero length: its nodes lie at the same point"};
  if (*length > FLT_MAX) throw Refusal{where + ": its length is too large"};
  double station = 0;
  for (std::size_t i = 0; i < g.GroundProfile.size(); ++i) {
    const ProfilePoint& p = g.GroundProfile[i];
    const std::string point = where + ": ground_profile point " + std::to_string(i + 1);
    if (auto e = CheckValue(SegmentField::StationFt, p.StationFt, s.Units))
      throw Refusal{point + ": station " + *e};
    if (auto e = CheckValue(SegmentField::GroundFt, p.GroundFt, s.Units))
      throw Refusal{point + ": ground " + *e};
    const auto shown = [&s](double ft) { return ValueOf(s, units::Quantity::Length, ft); };
    if (p.StationFt <= station)
      throw Refusal{point + ": stations must increase, and " + shown(p.StationFt) +
                    " does not follow " + shown(station)};
    if (p.StationFt >= *length)
      throw Refusal{point + ": station " + shown(p.StationFt) +
                    " lies beyond the segment's length, " + shown(*length) + " " +
                    units::UnitText(units::Quantity::Length, s.Units)};
    station = p.StationFt;
  }
}

// Every node is left by at most one segment (next: the node each node drains into), so
// following the segments from any node either reaches the outlet or runs into a cycle; a cycle
// is refused, naming its nodes. Each node is walked once.
void CheckNoCycle(const System& s, const std::vector<std::size_t>& next) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<unsigned char> state(s.Nodes.size(), 0);  // 0 new, 1 on the walk, 2 done
  for (std::size_t start = 0; start < s.Nodes.size(); ++start) {
    std::size_t at = start;
    while (at != kNone && state[at] == 0) {
      state[at] = 1;
      at = next[at];
    }
    if (at != kNone && state[at] == 1) {
      std::string names = Quoted(s.Nodes[at].Id);
      std::size_t shown = 1;
      for (std::size_t c = next[at]; c != at; c = next[c], ++shown) {
        if (shown == 8) {
          names += ", ...";
          break;
        }
        names += ", " + Quoted(s.Nodes[c].Id);
      }
      throw Refusal{"cycle through " + names};
    }
    for (at = start; at != kNone && state[at] == 1; at = next[at]) state[at] = 2;
  }
}

// What each way of burying needs: ground at both nodes to follow the ground, else a slope or
// fixed inverts at both nodes.
void CheckBurying(const System& s, const detail::Links& links) {
  for (std::size_t i = 0; i < s.Segments.size(); ++i) {
    const Segment& g = s.Segments[i];
    const BuryingMethod m = g.Burying.value_or(s.Bury.Method);
    const Node& from = s.Nodes[links.From[i]];
    const Node& to = s.Nodes[links.To[i]];
    if (m == BuryingMethod::FollowGround) {
      for (const Node* n : {&from, &to})
        if (!n->GroundFt)
          throw Refusal{SegmentLabel(g.Id) + " follows the ground, but " + NodeLabel(n->Id) +
                        " has no ground_ft"};
    } else if (!g.SlopePercent && !(from.InvertFt && to.InvertFt)) {
      throw Refusal{SegmentLabel(g.Id) +
                    ": slope_percent is missing (a given grade needs it, or fixed inverts at "
                    "both its nodes)"};
    }
  }
}

}  // namespace

std::optional<std::string> CheckSystem(const System& s) {
  detail::Links links;
  return detail::CheckSystem(s, links);
}

std::optional<std::string> detail::CheckSystem(const System& s, Links& links) {
  links.From.assign(s.Segments.size(), 0);
  links.To.assign(s.Segments.size(), 0);
  try {
    CheckSettings(s);
    if (s.Nodes.size() < 2) throw Refusal{"nodes must hold at least two nodes"};
    if (s.Segments.empty()) throw Refusal{"segments must hold at least one segment"};
    if (s.Segments.size() > kMaxSegments)
      throw Refusal{"segments: more than " + std::to_string(kMaxSegments) + " segments"};
    const auto nodeId = [&s](std::size_t i) -> std::string_view { return s.Nodes[i].Id; };
    IdIndex nodeIndex(s.Nodes.size(), nodeId);
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < s.Nodes.size(); ++i) {
      if (i + kAhead < s.Nodes.size()) nodeIndex.PrefetchIndex(i + kAhead);
      CheckNode(s, s.Nodes[i]);
      if (nodeIndex.Insert(i) != decltype(nodeIndex)::kNone)
        throw Refusal{"two nodes are called " + Quoted(s.Nodes[i].Id)};
    }
    const auto segmentId = [&s](std::size_t i) -> std::string_view { return s.Segments[i].Id; };
    IdIndex segmentIndex(s.Segments.size(), segmentId);
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> leaving(s.Nodes.size(), kNone);
    std::vector<bool> joined(s.Nodes.size(), false);
    std::vector<std::size_t> next(s.Nodes.size(), kNone);  // the node each node drains into
    for (std::size_t i = 0; i < s.Segments.size(); ++i) {
      const Segment& g = s.Segments[i];
      if (i + kAhead < s.Segments.size()) {
        const Segment& ahead = s.Segments[i + kAhead];
        segmentIndex.PrefetchIndex(i + kAhead);
        nodeIndex.Prefetch(ahead.From);
        nodeIndex.Prefetch(ahead.To);
      }
      if (segmentIndex.Insert(i) != kNone) throw Refusal{"two segments are called " + Quoted(g.Id)};
      if (g.From.empty()) throw Refusal{SegmentLabel(g.Id) + ": from must name a node"};
      if (g.To.empty()) throw Refusal{SegmentLabel(g.Id) + ": to must name a node"};
      const std::size_t f = nodeIndex.Find(g.From);
      if (f == kNone)
        throw Refusal{SegmentLabel(g.Id) + " starts at " + NodeLabel(g.From) +
                      ", which is not among the nodes"};
      const std::size_t t = nodeIndex.Find(g.To);
      if (t == kNone)
        throw Refusal{SegmentLabel(g.Id) + " flows into " + NodeLabel(g.To) +
                      ", which is not among the nodes"};
      if (f == t) throw Refusal{SegmentLabel(g.Id) + " starts and ends at " + NodeLabel(g.From)};
      links.From[i] = f;
      links.To[i] = t;
      CheckSegmentValues(s, g, s.Nodes[f], s.Nodes[t]);
      if (leaving[f] != kNone)
        throw Refusal{"segments " + Quoted(s.Segments[leaving[f]].Id) + " and " + Quoted(g.Id) +
                      " both leave " + NodeLabel(g.From)};
      leaving[f] = i;
      next[f] = t;
      joined[f] = joined[t] = true;
    }
    std::optional<std::size_t> outlet;
    for (std::size_t i = 0; i < s.Nodes.size(); ++i) {
      if (!joined[i]) throw Refusal{NodeLabel(s.Nodes[i].Id) + " is joined to no segment"};
      if (leaving[i] != kNone) continue;
      if (outlet)
        throw Refusal{"nodes " + Quoted(s.Nodes[*outlet].Id) + " and " + Quoted(s.Nodes[i].Id) +
                      " are both left by no segment: a system has one outlet"};
      outlet = i;
    }
    CheckNoCycle(s, next);
    if (!outlet) throw Refusal{"the segments form no outlet"};  // a cycle is found first
    const Node& o = s.Nodes[*outlet];
    if (o.InflowCfs != 0) throw Refusal{NodeLabel(o.Id) + " is the outlet: it takes no inflow_cfs"};
    if (o.AreaAcre != 0) throw Refusal{NodeLabel(o.Id) + " is the outlet: it takes no area_acre"};
    CheckBurying(s, links);
  } catch (const Refusal& r) {
    return r.Message;
  }
  return CheckSpacingDesigns(s);
}

}  // namespace tilewise::system
