// SPDX-License-Identifier: MIT
// The drainage tree of a drawn layout: polylines in one plane (the layout's projected
// coordinates) become nodes and pieces. Line ends within the snap distance of each other are
// one node; an end within the snap distance of another line's interior splits that line there
// (a lateral tied into a main); lines that cross without a shared point are left apart with a
// warning. A layout that is not one tree is refused with a sentence naming its lines. Every
// search goes through a grid of cells about an edge long, so the work grows with the vertices.
// Standard library only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tilewise::gis {

struct Point {
  double X = 0;
  double Y = 0;
};

// One drawn polyline: its vertices in order, their heights where the drawing has them (empty
// or one a vertex), and the label used in messages ("\"L3\"", "FID 7").
struct DrawnLine {
  std::vector<Point> Vertices;
  std::vector<double> Z;
  std::string Label;
};

struct TopologyInput {
  std::vector<DrawnLine> Lines;
  double Snap = 0;         // in the coordinates' unit, greater than 0
  std::string Unit = "m";  // the coordinates' unit, for messages ("m", "ft", "US ft")
};

struct Node {
  Point At;
  std::optional<double> Z;  // from a vertex that had one
};

// A stretch of one line between two nodes. After Orient, From is its upper end and To the
// node it flows into, and Path runs from From to To (both ends included).
struct Piece {
  std::size_t Line = 0;  // index into TopologyInput::Lines
  std::size_t From = 0;
  std::size_t To = 0;
  std::vector<Point> Path;
  std::vector<double> Z;  // one a path point, or empty
  double Length = 0;      // along Path, in the coordinates' unit
};

struct Topology {
  std::vector<Node> Nodes;
  std::vector<Piece> Pieces;
  std::vector<std::string> Warnings;  // crossings, one sentence each
  std::size_t Ties = 0;               // ends tied into another line's interior
  std::size_t Snapped = 0;            // ends moved onto a node or a line to join it
};

// The tree of the layout, or the one sentence that refuses it: lines shorter than the snap
// distance, a line closing on itself, a cycle, or parts that do not touch.
std::variant<Topology, std::string> BuildTopology(const TopologyInput& input);

// The node nearest to p.
std::size_t NearestNode(const Topology& topology, Point p);

// Nodes with one piece: the free ends of the layout.
std::vector<std::size_t> EndNodes(const Topology& topology);

// Turns every piece to flow toward outlet; returns how many were drawn the other way. The
// topology must be a tree (as BuildTopology gives it).
std::size_t Orient(Topology& topology, std::size_t outlet);

// Pieces in an order where every piece comes after all pieces flowing into its upper node,
// for a tree oriented toward outlet.
std::vector<std::size_t> UpstreamFirst(const Topology& topology, std::size_t outlet);

// Distance between two points.
double Distance(Point a, Point b);

}  // namespace tilewise::gis
