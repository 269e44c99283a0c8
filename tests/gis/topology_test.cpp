// SPDX-License-Identifier: MIT
// The tree of a drawn layout from its geometry alone: snapping, ties into interiors, crossings,
// flow toward the outlet, and the layouts that are refused.
#include "gis/topology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <variant>

namespace tilewise::gis {
namespace {

DrawnLine Line(std::string label, std::vector<Point> v) {
  DrawnLine l;
  l.Vertices = std::move(v);
  l.Label = "\"" + label + "\"";
  return l;
}

TopologyInput Input(std::vector<DrawnLine> lines, double snap = 0.5) {
  TopologyInput in;
  in.Lines = std::move(lines);
  in.Snap = snap;
  return in;
}

Topology Built(const TopologyInput& in) {
  auto r = BuildTopology(in);
  if (auto* e = std::get_if<std::string>(&r)) {
    ADD_FAILURE() << *e;
    return {};
  }
  return std::get<Topology>(r);
}

std::string Refusal(const TopologyInput& in) {
  auto r = BuildTopology(in);
  if (auto* e = std::get_if<std::string>(&r)) return *e;
  ADD_FAILURE() << "not refused";
  return {};
}

double TotalLength(const Topology& t) {
  double s = 0;
  for (const Piece& p : t.Pieces) s += p.Length;
  return s;
}

// A main up the y axis with laterals tied into its interior: each lateral splits the main, and
// the lateral ending short of it by less than the snap distance is carried onto it.
TEST(Topology, LateralsTieIntoTheMainsInterior) {
  const Topology t = Built(Input({
      Line("Main", {{0, 0}, {0, 300}}), Line("L1", {{100, 100}, {0, 100}}),
      Line("L2", {{-100, 200}, {-0.4, 200}}),  // 0.4 short of the main
  }));
  EXPECT_EQ(t.Nodes.size(), 6u);
  EXPECT_EQ(t.Pieces.size(), 5u);  // the main in three, two laterals
  EXPECT_EQ(t.Ties, 2u);
  EXPECT_TRUE(t.Warnings.empty());
  EXPECT_NEAR(TotalLength(t), 300 + 100 + 100, 1e-9);
}

// Ends near each other are one node, wherever the lines are drawn from; a bend of the main is
// kept in its path; laterals from both sides meeting the main at one point make one junction.
TEST(Topology, EndsSnapIntoOneNodeAndJunctionsAreShared) {
  const Topology t = Built(Input({
      Line("Main", {{0, 0}, {0, 100}, {50, 150}}), Line("East", {{40, 60}, {0.2, 60.1}}),
      Line("West", {{-40, 60}, {-0.3, 59.9}}),
      Line("Tail", {{50.3, 150.2}, {80, 150}}),  // from the main's far end, not quite on it
  }));
  EXPECT_EQ(t.Pieces.size(), 5u);
  EXPECT_EQ(t.Nodes.size(), 6u);
  std::size_t withBend = 0;
  for (const Piece& p : t.Pieces) withBend += p.Path.size() == 3;
  EXPECT_EQ(withBend, 1u);
}

// Lines that cross without a shared point stay apart and are named in a warning; lines that
// meet at a node are not warned about.
TEST(Topology, CrossingLinesAreWarnedAboutNotJoined) {
  const Topology t = Built(Input({
      Line("Main", {{0, 0}, {0, 300}}), Line("L1", {{-100, 100}, {0, 100}}),
      Line("Diagonal", {{0, 50}, {-100, 150}}),  // tied into the main, crosses L1 at (-50, 100)
  }));
  ASSERT_EQ(t.Warnings.size(), 1u);
  EXPECT_EQ(t.Warnings[0],
            "lines \"L1\" and \"Diagonal\" cross at (-50.00, 100.00) without a shared point; they "
            "are not joined there");
  EXPECT_EQ(t.Pieces.size(), 5u);
}

struct RefusedCase {
  const char* What;
  std::vector<DrawnLine> Lines;
  const char* Sentence;
};

TEST(Topology, LayoutsThatAreNotOneTreeAreRefusedNamingTheirLines) {
  const RefusedCase cases[] = {
      {"a cycle",
       {Line("Main", {{0, 0}, {0, 300}}), Line("L1", {{100, 100}, {0, 100}}),
        Line("L2", {{100, 200}, {0, 200}}), Line("Link", {{100, 100}, {100, 200}})},
       "lines \"Link\", \"L2\", \"Main\" and \"L1\" form a closed loop; a drainage system is a "
       "tree"},
      {"two parts",
       {Line("Main", {{0, 0}, {0, 300}}), Line("L1", {{100, 100}, {0, 100}}),
        Line("Stray", {{500, 500}, {600, 500}})},
       "the layout is 2 parts that do not touch within the snap distance of 0.5 m: \"Main\" and "
       "\"L1\"; \"Stray\"; a system drains to one outlet"},
      {"a line shorter than the snap distance",
       {Line("Main", {{0, 0}, {0, 300}}), Line("Stub", {{10, 10}, {10.3, 10}})},
       "line \"Stub\" (0.3 m) is shorter than the snap distance of 0.5 m; remove it or lower "
       "--snap"},
      {"a closed line",
       {Line("Ring", {{0, 0}, {100, 0}, {100, 100}, {0.1, 0.1}})},
       "line \"Ring\" closes on itself (both ends within the snap distance of 0.5 m); a drainage "
       "system is a tree"},
      {"two lines between the same two points",
       {Line("A", {{0, 0}, {100, 0}}), Line("B", {{0, 0}, {50, 20}, {100, 0}})},
       "lines \"B\" and \"A\" form a closed loop; a drainage system is a tree"},
      {"nothing", {}, "the layout has no lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Refusal(Input(c.Lines)), c.Sentence);
  }
}

// Every piece flows toward the outlet whatever way it was drawn, and the upstream order puts
// every piece after all those flowing into it.
TEST(Topology, OrientTurnsPiecesTowardTheOutlet) {
  Topology t = Built(Input({
      Line("Main", {{0, 0}, {0, 300}}),    // drawn from the outlet up
      Line("L1", {{0, 100}, {100, 100}}),  // drawn away from the main
      Line("L2", {{-100, 200}, {0, 200}}),
  }));
  const std::size_t outlet = NearestNode(t, {0, 0});
  EXPECT_EQ(Orient(t, outlet), 4u);  // three main pieces and L1
  std::vector<std::size_t> out(t.Nodes.size(), 0);
  for (const Piece& p : t.Pieces) {
    ++out[p.From];
    EXPECT_EQ(p.Path.front().X, t.Nodes[p.From].At.X);
    EXPECT_EQ(p.Path.back().Y, t.Nodes[p.To].At.Y);
  }
  EXPECT_EQ(out[outlet], 0u);
  for (std::size_t n = 0; n < out.size(); ++n)
    if (n != outlet) {
      EXPECT_EQ(out[n], 1u);
    }
  const auto order = UpstreamFirst(t, outlet);
  std::vector<std::size_t> position(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) position[order[i]] = i;
  for (std::size_t a = 0; a < t.Pieces.size(); ++a)
    for (std::size_t b = 0; b < t.Pieces.size(); ++b)
      if (t.Pieces[a].To == t.Pieces[b].From) {
        EXPECT_LT(position[a], position[b]);
      }
}

// A large herringbone in shuffled order and drawing directions gives the same tree.
TEST(Topology, ShuffledHerringboneGivesOneTree) {
  std::vector<DrawnLine> lines{Line("Main", {{0, 0}, {0, 10000}})};
  for (int i = 1; i < 500; ++i) {
    const double y = 20.0 * i;
    const double side = i % 2 ? 1 : -1;
    std::vector<Point> v{{side * 300, y}, {side * 0.3, y}};
    if (i % 3 == 0) std::reverse(v.begin(), v.end());
    lines.push_back(Line("L" + std::to_string(i), v));
  }
  std::mt19937 random(7);
  std::shuffle(lines.begin(), lines.end(), random);
  const Topology t = Built(Input(lines));
  EXPECT_EQ(t.Pieces.size(), 499u * 2 + 1);
  EXPECT_EQ(t.Nodes.size(), 499u * 2 + 2);
  EXPECT_NEAR(TotalLength(t), 10000 + 499 * 300.0, 1e-6);
}

}  // namespace
}  // namespace tilewise::gis
