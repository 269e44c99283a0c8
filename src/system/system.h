// SPDX-License-Identifier: MIT
// A drainage system: a tree of laterals, submains and mains that runs to one outlet, sized and
// buried segment by segment, and what it takes to build it.
//
// The model (System) is what a file holds, in the units its names carry: ft, acre, cfs, inch,
// percent, in/day. Coordinates stay in their own unit and reference system; a length taken from
// them is converted to ft once. The results (SystemResults) are numbers; text is made at the
// edges (system_text.h, the command line, the windows).
//
//   Three laterals of 10 acres each flowing into a main of two segments at 3/8 in/day:
//   the main's upper segment carries 10 + 10 = 20 acres (0.3151 cfs), the lower 30 acres and
//   whatever the node between them takes in.
//
// A main typed section by section is the one-line case: its sections are a chain of segments
// with given slopes, and the sizes, flows and checks are the ones the main line gives.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/catalog.h"
#include "hydraulics/design.h"
#include "review/review.h"
#include "system/spacing_designs.h"

namespace tilewise::system {

// Members of a file's object that this program does not know, kept in their order so that a
// save writes them back: each is the member's name and its value as JSON text ("{\"a\":1}").
using UnknownMembers = std::vector<std::pair<std::string, std::string>>;

// ---------------------------------------------------------------------------------------------
// The model

struct Point {
  double X = 0;
  double Y = 0;
  bool operator==(const Point&) const = default;
};

// A ground elevation along a segment, station 0 at its upper end.
struct ProfilePoint {
  double StationFt = 0;  // 0 < station < the segment's length
  double GroundFt = 0;
  bool operator==(const ProfilePoint&) const = default;
};

struct Node {
  std::string Id;                  // unique, not empty
  std::optional<double> X, Y;      // both or neither, in the coordinates' unit
  std::optional<double> GroundFt;  // ground elevation
  std::optional<double> InvertFt;  // a fixed invert elevation the tile must keep
  double InflowCfs = 0;            // >= 0: a surface intake or an attached tile; not at the outlet
  double AreaAcre = 0;             // >= 0: drained into it by tile not drawn; not at the outlet
  UnknownMembers Unknown;
  bool operator==(const Node&) const = default;
};

enum class SegmentKind { Lateral, Submain, Main };
// "lateral", "submain", "main".
const char* SegmentKindKey(SegmentKind kind);
std::optional<SegmentKind> SegmentKindFromKey(std::string_view key);

enum class BuryingMethod { Given, FollowGround };
// "given", "follow-ground".
const char* BuryingMethodKey(BuryingMethod method);
std::optional<BuryingMethod> BuryingMethodFromKey(std::string_view key);

struct Segment {
  std::string Id;    // unique, not empty
  std::string Line;  // the line it belongs to, not empty
  SegmentKind Kind = SegmentKind::Lateral;
  std::string From;  // the node it starts at (its upper end)
  std::string To;    // the node it flows into
  // Given, or else taken from the coordinates of From, the Path points and To.
  std::optional<double> LengthFt;
  std::vector<Point> Path;  // intermediate points, in the coordinates' unit
  // The area it drains itself: AreaAcre, or a strip SpacingFt wide along its length, or none.
  std::optional<double> AreaAcre;
  std::optional<double> SpacingFt;
  std::vector<ProfilePoint> GroundProfile;  // stations increasing
  std::optional<double> SlopePercent;       // a given slope
  std::optional<double> SizeIn;             // a size pinned by hand, 0 < size <= 120
  std::optional<Material> Mat;              // its own material; none: the system's
  std::optional<double> N;                  // its own n (the other material)
  std::optional<BuryingMethod> Burying;     // none: the system's method
  // A lateral's spacing design (System::SpacingDesigns): its strip's width when it gives no
  // spacing_ft, and the checks of the soil against the coefficient when it does.
  std::optional<std::string> SpacingDesign;
  UnknownMembers Unknown;
  bool operator==(const Segment&) const = default;
};

// The least slope a follow-ground segment is laid at: a percent, or the slope at which the
// segment's size runs full at a velocity.
struct MinSlope {
  enum class By { Percent, Velocity };
  By Kind = By::Percent;
  double Value = 0;  // percent, or ft/s
  bool operator==(const MinSlope&) const = default;
};

// What a junction keeps between each incoming segment and the outgoing one: crowns
// (invert_in >= invert_out + D_out - D_in, D in ft) or inverts (invert_in >= invert_out).
enum class JunctionRule { Crowns, Inverts };
const char* JunctionRuleKey(JunctionRule rule);  // "crowns", "inverts"

struct Burying {
  BuryingMethod Method = BuryingMethod::Given;
  double TargetDepthFt = 4;          // invert below ground
  double MinCoverFt = 2.5;           // ground to the tile's inside crown
  std::optional<double> MaxDepthFt;  // invert below ground; none: no limit
  // The least slope; none: 0.1 % where the ground is followed, and given grades are not checked
  // against any.
  std::optional<MinSlope> Least;
  JunctionRule Junction = JunctionRule::Crowns;
  UnknownMembers Unknown;
  bool operator==(const Burying&) const = default;
};

enum class CoordinateUnit { Ft, UsFt, M };
const char* CoordinateUnitKey(CoordinateUnit unit);  // "ft", "us-ft", "m"
// The feet in one unit: 1, 1200/3937/0.3048 (1.000002), 1/0.3048.
double FeetPerUnit(CoordinateUnit unit);

struct Coordinates {
  std::string Crs;  // "EPSG:26915" or WKT; "" when not given
  CoordinateUnit Unit = CoordinateUnit::Ft;
  UnknownMembers Unknown;
  bool operator==(const Coordinates&) const = default;
};

struct Outlet {
  double PipeLengthFt = 20;  // the solid outlet pipe, of the last size
  UnknownMembers Unknown;
  bool operator==(const Outlet&) const = default;
};

struct Project {
  std::string Owner, Farm, Field, Designer, Date, Notes;
  UnknownMembers Unknown;
  bool operator==(const Project&) const = default;
};

// Prices in the file's currency. Keys are sizes as text ("8", "10") for the tile per ft, and for
// the fittings "through×branch" ("10×4", also written "10x4") or a size ("4") under each kind
// ("wye", "reducer", "end-cap", "outlet-pipe").
struct Prices {
  std::string Currency;
  std::vector<std::pair<std::string, double>> PerFt;
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, double>>>> Fittings;
  UnknownMembers Unknown;
  bool operator==(const Prices&) const = default;
};

struct System {
  std::string Name;
  // The settings of the main line, for every segment that names none of its own.
  Material Mat = Material::Plastic;
  std::optional<double> N;             // required (> 0) for Material::Other
  double CoefficientInPerDay = 0.375;  // > 0
  double SedimentPercent = 0;          // 0 to 90
  tilewise::Soil Soil = tilewise::Soil::NotGiven;
  std::optional<Coordinates> Coords;
  Burying Bury;
  Outlet Out;
  std::optional<tilewise::system::Project> Proj;
  std::optional<tilewise::system::Prices> Price;
  std::vector<SpacingDesign> SpacingDesigns;  // the laterals' soils, by name
  std::vector<Node> Nodes;
  std::vector<Segment> Segments;
  UnknownMembers Unknown;
  // A pipe catalog other than the calculator's sizes every segment from its pipes (the
  // smallest that carries the flow at the slope with its own n and inside diameter, never
  // smaller than the pipe above; beyond the largest: unsized, larger-than-catalog with the
  // count of the largest side by side). None, or the calculator's: the calculator's sizes.
  std::optional<catalog::Catalog> Pipes;
  std::string CatalogName;  // as the file names it ("dual-wall", a path); "" for none
  // The units the file is in and its outputs are given in; inside, every field is US.
  units::System Units = units::System::Us;
  bool operator==(const System&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Ranges, in one place: the file reader and any editor refuse the same values with the same
// sentence.

enum class NodeField { X, Y, GroundFt, InvertFt, InflowCfs, AreaAcre };
enum class SegmentField {
  LengthFt,
  AreaAcre,
  SpacingFt,
  SlopePercent,
  SizeIn,
  N,
  StationFt,
  GroundFt,
  PathCoordinate
};
enum class SystemField {
  N,
  CoefficientInPerDay,
  SedimentPercent,
  TargetDepthFt,
  MinCoverFt,
  MaxDepthFt,
  MinSlopePercent,
  MinSlopeVelocity,
  PipeLengthFt,
  Price
};

// The file's key of a field: "ground_ft", "spacing_ft", "target_depth_ft", ...
const char* FieldKey(NodeField f);
const char* FieldKey(SegmentField f);
const char* FieldKey(SystemField f);

// Why v does not fit the field, as the end of a sentence after the key ("must be greater than
// 0, not -0.2"); nothing when it fits. Every field refuses a value that is not finite or lies
// beyond the single-precision range. v is in US units; the sentence gives it (and a bound) in
// the units shownIn names, as a file or an editor in those units holds it ("must be at most
// 3048, not 3100" for a size in mm).
std::optional<std::string> CheckValue(NodeField f, double v,
                                      units::System shownIn = units::System::Us);
std::optional<std::string> CheckValue(SegmentField f, double v,
                                      units::System shownIn = units::System::Us);
std::optional<std::string> CheckValue(SystemField f, double v,
                                      units::System shownIn = units::System::Us);

// The most a system may hold, so that a file cannot ask for unbounded work.
inline constexpr std::size_t kMaxSegments = 1'000'000;
inline constexpr std::size_t kMaxPathPoints = 100'000;  // per segment, path and profile each

// How messages name things: "node \"N12\"", "segment \"L7\"".
std::string NodeLabel(std::string_view id);
std::string SegmentLabel(std::string_view id);

// The whole system as the reader accepts it: nothing when every value is in range, every
// reference resolves and the topology is a tree (one outlet, the one node no segment leaves;
// every other node left by exactly one segment; no cycle; no zero length), else the first fault
// as one sentence: "segments \"L7\" and \"L9\" both leave node \"N12\"",
// "cycle through \"A\", \"B\", \"C\"", "segment \"L3\": spacing_ft must be 0 or more, not -60".
std::optional<std::string> CheckSystem(const System& s);

// A segment's length in ft: its own, or along its coordinates; nothing when neither is there.
// This form looks its nodes up one by one; a loop over segments passes them (the node it
// starts at and the one it flows into).
std::optional<double> SegmentLengthFt(const System& s, const Segment& seg);
std::optional<double> SegmentLengthFt(const System& s, const Segment& seg, const Node& from,
                                      const Node& to);

// ---------------------------------------------------------------------------------------------
// The results

// Where a segment's size comes from: its slope, kept from the largest segment flowing into it
// (Upstream), set by hand (Pinned) or unsized (None); SizeSourceName spells it.
using tilewise::SizeSource;

struct SegmentResult {
  std::size_t Index = 0;  // in System::Segments
  std::string Id, Line;
  SegmentKind Kind = SegmentKind::Lateral;
  std::string From, To;
  Material Mat = Material::Plastic;
  BuryingMethod Burying = BuryingMethod::Given;
  double LengthFt = 0;
  double AreaAcre = 0;              // its own
  std::optional<double> SpacingFt;  // the strip it drains: given, or from its spacing design
  // With a spacing design: the drainage intensity at SpacingFt, in/day.
  std::optional<double> IntensityInPerDay;
  double CumulativeAreaAcre = 0;       // its own, every segment's and node's above it
  std::optional<float> FlowCfs;        // design flow; absent when its arithmetic faults
  std::optional<double> SlopePercent;  // given or from its inverts
  std::optional<double> FallFt;        // length × slope
  std::optional<float> RequiredIn;     // the continuous diameter for the flow (0 for no flow)
  std::optional<float> SlopeSizeIn;    // the calculator's size for this flow and slope alone
  std::optional<float> SizeIn;         // the size laid; absent: unsized
  SizeSource Source = SizeSource::None;
  std::optional<float> CapacityCfs;
  std::optional<double> CapacityUsedPercent;
  std::optional<float> VelocityFtPerS;
  std::optional<double> GroundUpperFt, GroundLowerFt;
  std::optional<double> InvertUpperFt, InvertLowerFt;
  std::optional<double> CrownUpperFt, CrownLowerFt;  // invert + D
  std::optional<double> CoverMinFt;  // least ground-to-crown along it (ends and profile)
  std::optional<double> DepthMaxFt;  // greatest ground-to-invert along it
  std::vector<Check> Checks;
  // With a catalog: the pipe laid, and beyond its largest how many of it side by side.
  std::optional<std::size_t> Pipe;
  std::optional<long long> ParallelCount;

  bool Sized() const { return SizeIn.has_value(); }
};

struct NodeResult {
  std::string Id;
  std::optional<double> GroundFt;
  std::optional<double> InvertFt;  // the lowest invert leaving it (at the outlet: arriving)
};

struct LineResult {
  std::string Name;
  SegmentKind Kind = SegmentKind::Lateral;  // of its lowest segment
  double LengthFt = 0;
  std::optional<float> SmallestIn, LargestIn;  // over its sized segments
  std::optional<float> LowerFlowCfs;           // the design flow at its lower end
  std::size_t LowerSegment = 0;                // index of its lowest segment
};

struct BillLine {
  float SizeIn = 0;
  Material Mat = Material::Plastic;
  double LengthFt = 0;
  std::optional<double> Cost;  // with a price for the size
};

enum class FittingKind { Wye, Reducer, EndCap, OutletPipe };
const char* FittingKindKey(FittingKind k);  // "wye", "reducer", "end-cap", "outlet-pipe"

struct FittingLine {
  FittingKind Kind = FittingKind::EndCap;
  // Wye: through × branch; reducer: larger × smaller; end cap and outlet pipe: one size.
  std::vector<float> SizesIn;
  int Count = 0;
  std::optional<double> Cost;  // count × price, with a price
};

struct Takeoff {
  std::vector<BillLine> Bill;  // smallest size first, then material
  double TotalLengthFt = 0;    // of the sized segments, outlet pipe not included
  std::vector<FittingLine> Fittings;
  double OutletPipeLengthFt = 0;
  std::string Currency;
  std::optional<double> TotalCost;    // with prices, of every priced line
  std::optional<double> CostPerAcre;  // total over the area drained
  int UnpricedLines = 0;              // lines with no price in the file
};

struct SystemResults {
  std::vector<SegmentResult> Segments;  // in the file's order
  std::vector<NodeResult> Nodes;        // in the file's order
  std::vector<LineResult> Lines;        // in order of their lowest segment from the outlet up
  // Segment indices from the outlet up, each line whole before the lines that join it.
  std::vector<std::size_t> OutletUp;
  Takeoff Bill;
  std::vector<Check> Checks;  // of the whole system: not-settled
  double AreaAcre = 0;
  std::optional<float> OutletFlowCfs;
  double LengthFt = 0;
  int Notes = 0, Warnings = 0;         // over every segment and the system
  int Passes = 0;                      // sizing and burying passes made
  std::optional<std::string> Refused;  // CheckSystem's sentence; then nothing else is filled

  bool AllSized() const;
  // Whether some lateral takes its soil from a spacing design (and so has an intensity): the
  // segment tables then show each segment's spacing and intensity.
  bool UsesSpacingDesigns() const;
};

// The check codes of the system (hydraulics/names.h).
using tilewise::kAdverseSlope;
using tilewise::kBelowOutlet;
using tilewise::kCoverLow;
using tilewise::kFixedInvertConflict;
using tilewise::kKeptFromUpstream;
using tilewise::kNoTile;
using tilewise::kNotSettled;
using tilewise::kOverCapacity;
using tilewise::kSlopeLow;
using tilewise::kSmallerThanUpstream;
using tilewise::kTooDeep;

inline constexpr int kMaxPasses = 20;
// The least slope of a follow-ground segment when the burying names none, percent.
inline constexpr double kDefaultMinSlopePercent = 0.1;

// How the sentences name a segment and what lies above it: "segment" for a system, "section" for
// a main typed section by section ("... is kept from the section above.").
struct Wording {
  std::string Noun = "segment";
};

// Sizes and buries the whole system. A system that fails CheckSystem gives results with only
// Refused set; one that passes never gives a non-finite number.
SystemResults ComputeSystem(const System& s, const Wording& wording = {});
// The same, into results computed before, whose storage it takes over: recomputing a large
// system after each edit then neither maps a new block for its segments nor holds two sets.
void RecomputeSystem(const System& s, SystemResults& results, const Wording& wording = {});

// ---------------------------------------------------------------------------------------------
// The file: tilewise-system version 1 (system_file.h has the details).

inline constexpr const char* kSystemFormat = "tilewise-system";
inline constexpr int kSystemVersion = 1;

}  // namespace tilewise::system
