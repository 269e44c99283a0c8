// SPDX-License-Identifier: MIT
#include "gis/topology.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <set>
#include <unordered_map>
#include <utility>

#include "gis/text.h"

namespace tilewise::gis {

double Distance(Point a, Point b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

namespace {

// A uniform grid of square cells. Items are points (in the cell of the point) or edges (in every
// cell a sample of the edge falls in, samples a quarter cell apart). With cells at least twice
// the search radius, everything within the radius of a point is found in the 3 x 3 cells
// around it.
class Grid {
 public:
  explicit Grid(double cell) : cell_(cell) {}

  void AddPoint(std::uint32_t id, Point p) { cells_[Key(Cell(p.X), Cell(p.Y))].push_back(id); }

  void AddEdge(std::uint32_t id, Point a, Point b) {
    const double length = Distance(a, b);
    const auto steps = static_cast<std::size_t>(std::ceil(length / (cell_ / 4)));
    std::uint64_t last = ~std::uint64_t{0};
    for (std::size_t s = 0; s <= steps; ++s) {
      const double t = steps == 0 ? 0 : static_cast<double>(s) / static_cast<double>(steps);
      const std::uint64_t key = Key(Cell(a.X + (b.X - a.X) * t), Cell(a.Y + (b.Y - a.Y) * t));
      if (key == last) continue;
      auto& items = cells_[key];
      if (items.empty() || items.back() != id) items.push_back(id);
      last = key;
    }
  }

  // Calls f(id) for each item in the 3 x 3 cells around p; an edge may come more than once.
  template <class F>
  void Near(Point p, F&& f) const {
    const std::int64_t cx = Cell(p.X);
    const std::int64_t cy = Cell(p.Y);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto it = cells_.find(Key(cx + dx, cy + dy));
        if (it == cells_.end()) continue;
        for (const std::uint32_t id : it->second) f(id);
      }
    }
  }

  // Calls f(items) for each cell's list.
  template <class F>
  void EachCell(F&& f) const {
    for (const auto& [key, items] : cells_) f(items);
  }

 private:
  std::int64_t Cell(double v) const {
    const double c = std::floor(v / cell_);
    constexpr double kLimit = 1e9;
    return static_cast<std::int64_t>(std::clamp(c, -kLimit, kLimit));
  }
  static std::uint64_t Key(std::int64_t x, std::int64_t y) {
    return (static_cast<std::uint64_t>(x) << 32) ^ (static_cast<std::uint64_t>(y) & 0xffffffffu);
  }

  double cell_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

class UnionFind {
 public:
  std::size_t Add() {
    parent_.push_back(parent_.size());
    return parent_.size() - 1;
  }
  std::size_t Find(std::size_t i) {
    while (parent_[i] != i) {
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }
  // Joins b's set into a's; false when they were one already.
  bool Join(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return false;
    if (b < a) std::swap(a, b);  // the older node stays the root
    parent_[b] = a;
    return true;
  }

 private:
  std::vector<std::size_t> parent_;
};

// The point of the edge a-b nearest to p, as the fraction along it.
double Project(Point p, Point a, Point b) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double len2 = dx * dx + dy * dy;
  if (len2 <= 0) return 0;
  return std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2, 0.0, 1.0);
}

Point Along(Point a, Point b, double t) { return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t}; }

// Where the edges a-b and c-d cross, when they do (touching counts).
std::optional<Point> Crossing(Point a, Point b, Point c, Point d) {
  const double rx = b.X - a.X, ry = b.Y - a.Y;
  const double sx = d.X - c.X, sy = d.Y - c.Y;
  const double denom = rx * sy - ry * sx;
  if (denom == 0) return std::nullopt;  // parallel: an overlap is not a crossing point
  const double qx = c.X - a.X, qy = c.Y - a.Y;
  const double t = (qx * sy - qy * sx) / denom;
  const double u = (qx * ry - qy * rx) / denom;
  if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
  return Along(a, b, t);
}

std::string Lengthwise(double v, const std::string& unit) { return FormatLength(v) + " " + unit; }

// "\"A\", \"B\" and 3 more"
std::string NameList(const std::vector<std::string>& labels, std::size_t most = 6) {
  std::vector<std::string> shown(
      labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(std::min(most, labels.size())));
  if (labels.size() > most) shown.push_back(std::to_string(labels.size() - most) + " more");
  return JoinWithAnd(shown);
}

struct Tie {
  std::size_t Line;
  std::size_t Edge;  // the edge of the line the point lies on
  double T;          // fraction along that edge
  double Arc;        // distance along the line
  std::size_t Node;
};

// A vertex of a line with the node on it, if any.
struct Marked {
  Point At;
  double Z = 0;
  std::optional<std::size_t> Node;
};

// Builds the topology of a layout's lines step by step; each step sees what the earlier ones
// found.
struct TopologyBuilder {
  explicit TopologyBuilder(const TopologyInput& in) : input(in), snap(in.Snap) {}

  // Drops repeated vertices; refuses lines shorter than the snap distance.
  std::optional<std::string> CleanLines() {
    // Consecutive repeated vertices say nothing; a line needs two distinct ones and a length.
    lines = input.Lines;
    std::vector<std::string> tooShort;
    for (DrawnLine& line : lines) {
      std::vector<Point> v;
      std::vector<double> z;
      const bool hasZ = line.Z.size() == line.Vertices.size();
      for (std::size_t i = 0; i < line.Vertices.size(); ++i) {
        if (!v.empty() && v.back().X == line.Vertices[i].X && v.back().Y == line.Vertices[i].Y)
          continue;
        v.push_back(line.Vertices[i]);
        if (hasZ) z.push_back(line.Z[i]);
      }
      line.Vertices = std::move(v);
      line.Z = std::move(z);
      double length = 0;
      for (std::size_t i = 1; i < line.Vertices.size(); ++i)
        length += Distance(line.Vertices[i - 1], line.Vertices[i]);
      if (line.Vertices.size() < 2 || length < snap) {
        tooShort.push_back(line.Label + " (" + Lengthwise(length, input.Unit) + ")");
      }
      total += length;
      edges += line.Vertices.size() > 0 ? line.Vertices.size() - 1 : 0;
    }
    if (lines.empty()) return std::string("the layout has no lines");
    if (!tooShort.empty()) {
      return std::string(tooShort.size() == 1 ? "line " : "lines ") + NameList(tooShort) +
             (tooShort.size() == 1 ? " is" : " are") + " shorter than the snap distance of " +
             Lengthwise(snap, input.Unit) + "; remove " + (tooShort.size() == 1 ? "it" : "them") +
             " or lower --snap";
    }
    return std::nullopt;
  }

  // Makes line ends within the snap distance of a node that node, in the order drawn.
  void MakeNodes() {
    // Ends within the snap distance of a node become that node, in the order drawn.
    endNode.resize(lines.size());
    {
      Grid nodeGrid(cell);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        for (int end = 0; end < 2; ++end) {
          const std::size_t v = end == 0 ? 0 : lines[i].Vertices.size() - 1;
          const Point p = lines[i].Vertices[v];
          std::size_t best = nodes.size();
          double bestDistance = std::numeric_limits<double>::infinity();
          nodeGrid.Near(p, [&](std::uint32_t id) {
            const double d = Distance(nodes[id].At, p);
            if (d <= snap && (d < bestDistance || (d == bestDistance && id < best))) {
              best = id;
              bestDistance = d;
            }
          });
          if (best == nodes.size()) {
            Node n;
            n.At = p;
            if (!lines[i].Z.empty()) n.Z = lines[i].Z[v];
            nodes.push_back(n);
            sets.Add();
            nodeGrid.AddPoint(static_cast<std::uint32_t>(best), p);
          } else if (bestDistance > 0) {
            ++topology.Snapped;
          }
          endNode[i][static_cast<std::size_t>(end)] = best;
        }
      }
    }
  }

  // Refuses a line whose two ends became one node.
  std::optional<std::string> RefuseClosed() const {
    std::vector<std::string> closed;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (endNode[i][0] == endNode[i][1]) closed.push_back(lines[i].Label);
    if (!closed.empty()) {
      return std::string(closed.size() == 1 ? "line " : "lines ") + NameList(closed) +
             (closed.size() == 1 ? " closes on itself" : " close on themselves") +
             " (both ends within the snap distance of " + Lengthwise(snap, input.Unit) +
             "); a drainage system is a tree";
    }
    return std::nullopt;
  }

  // Finds the ends near another line's interior that tie into it there.
  void FindTies() {
    // Ends near another line's interior tie into it there.
    std::vector<std::size_t> edgeLine, edgeIndex;
    arcAt.resize(lines.size());
    Grid edgeGrid(cell);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto& v = lines[i].Vertices;
      arcAt[i].assign(v.size(), 0);
      for (std::size_t k = 0; k + 1 < v.size(); ++k) {
        arcAt[i][k + 1] = arcAt[i][k] + Distance(v[k], v[k + 1]);
        edgeGrid.AddEdge(static_cast<std::uint32_t>(edgeLine.size()), v[k], v[k + 1]);
        edgeLine.push_back(i);
        edgeIndex.push_back(k);
      }
    }
    std::vector<std::vector<std::size_t>> linesAt(nodes.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      linesAt[endNode[i][0]].push_back(i);
      linesAt[endNode[i][1]].push_back(i);
    }
    ties.resize(lines.size());
    tiedAt.resize(nodes.size());
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      const Point p = nodes[n].At;
      std::optional<Tie> best;
      double bestDistance = std::numeric_limits<double>::infinity();
      edgeGrid.Near(p, [&](std::uint32_t e) {
        const std::size_t line = edgeLine[e];
        const auto& at = linesAt[n];
        if (std::find(at.begin(), at.end(), line) != at.end()) return;
        const std::size_t k = edgeIndex[e];
        const auto& v = lines[line].Vertices;
        const double t = Project(p, v[k], v[k + 1]);
        const double d = Distance(p, Along(v[k], v[k + 1], t));
        if (d > snap) return;
        if (d < bestDistance || (d == bestDistance && best && line < best->Line)) {
          bestDistance = d;
          best = Tie{line, k, t, arcAt[line][k] + t * (arcAt[line][k + 1] - arcAt[line][k]), n};
        }
      });
      if (!best) continue;
      const double length = arcAt[best->Line].back();
      if (best->Arc <= snap) {
        sets.Join(endNode[best->Line][0], n);
      } else if (best->Arc >= length - snap) {
        sets.Join(endNode[best->Line][1], n);
      } else {
        ties[best->Line].push_back(*best);
      }
      ++topology.Ties;
    }
  }

  // Marks each line's vertices with the nodes on them, inserting tie points.
  void MarkLines() {
    // Each line's vertices with the nodes on them.
    marked.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto& line = lines[i];
      const bool hasZ = !line.Z.empty();
      auto& tieList = ties[i];
      std::sort(tieList.begin(), tieList.end(), [](const Tie& a, const Tie& b) {
        return a.Arc < b.Arc || (a.Arc == b.Arc && a.Node < b.Node);
      });
      std::vector<Marked>& out = marked[i];
      std::size_t next = 0;
      std::optional<std::pair<double, std::size_t>> lastTie;  // arc and node of the last kept tie
      for (std::size_t k = 0; k < line.Vertices.size(); ++k) {
        Marked m{line.Vertices[k], hasZ ? line.Z[k] : 0, std::nullopt};
        if (k == 0) m.Node = endNode[i][0];
        if (k + 1 == line.Vertices.size()) m.Node = endNode[i][1];
        out.push_back(m);
        // Ties on the edge from vertex k.
        while (next < tieList.size() && tieList[next].Edge == k) {
          const Tie& t = tieList[next++];
          if (lastTie && t.Arc - lastTie->first <= snap) {
            sets.Join(lastTie->second, t.Node);
            continue;
          }
          const double toStart = t.Arc - arcAt[i][k];
          const double toEnd = arcAt[i][k + 1] - t.Arc;
          if (toStart <= snap && k > 0 && !out.back().Node) {
            out.back().Node = t.Node;
            tiedAt[t.Node] = out.back().At;
          } else if (toEnd <= snap && k + 2 < line.Vertices.size()) {
            // The next vertex takes the node when it comes.
            tieList.insert(tieList.begin() + static_cast<std::ptrdiff_t>(next),
                           Tie{i, k + 1, 0, arcAt[i][k + 1], t.Node});
            continue;
          } else {
            Marked inserted{Along(line.Vertices[k], line.Vertices[k + 1], t.T),
                            hasZ ? line.Z[k] + (line.Z[k + 1] - line.Z[k]) * t.T : 0, t.Node};
            out.push_back(inserted);
            tiedAt[t.Node] = inserted.At;
          }
          lastTie = {t.Arc, t.Node};
        }
      }
    }
  }

  // Merges the nodes into one per set, at the tie's point when it was tied.
  void FinalNodes() {
    // The nodes as they end up: one per set, at the tie's point when it was tied.
    finalIndex.assign(nodes.size(), 0);
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      const std::size_t root = sets.Find(n);
      if (root == n) {
        finalIndex[n] = topology.Nodes.size();
        topology.Nodes.push_back(nodes[n]);
      }
    }
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      finalIndex[n] = finalIndex[sets.Find(n)];
      if (tiedAt[n]) {
        Node& target = topology.Nodes[finalIndex[n]];
        if (target.At.X != tiedAt[n]->X || target.At.Y != tiedAt[n]->Y) ++topology.Snapped;
        target.At = *tiedAt[n];
        target.Z.reset();
      }
    }
  }

  // Cuts each line into the pieces between its nodes.
  std::optional<std::string> CutPieces() {
    // The pieces between the nodes of each line.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool hasZ = !lines[i].Z.empty();
      Piece piece;
      piece.Line = i;
      for (const Marked& m : marked[i]) {
        Point at = m.At;
        if (m.Node) at = topology.Nodes[finalIndex[*m.Node]].At;
        if (piece.Path.empty() || piece.Path.back().X != at.X || piece.Path.back().Y != at.Y) {
          if (!piece.Path.empty()) piece.Length += Distance(piece.Path.back(), at);
          piece.Path.push_back(at);
          if (hasZ) piece.Z.push_back(m.Z);
        }
        if (!m.Node) continue;
        if (piece.Path.size() == 1) {
          piece.From = finalIndex[*m.Node];
          continue;
        }
        piece.To = finalIndex[*m.Node];
        const Point last = piece.Path.back();
        const double lastZ = hasZ ? piece.Z.back() : 0;
        if (piece.From == piece.To) {
          return "line " + lines[i].Label + " closes on itself through the line it is tied into" +
                 "; a drainage system is a tree";
        }
        topology.Pieces.push_back(std::move(piece));
        piece = Piece{};
        piece.Line = i;
        piece.From = finalIndex[*m.Node];
        piece.Path.push_back(last);
        if (hasZ) piece.Z.push_back(lastZ);
      }
    }
    return std::nullopt;
  }

  // Refuses pieces that form a loop or a layout of more than one part.
  std::optional<std::string> RefuseNonTree() const {
    // One tree: no cycle, one part.
    const std::size_t nodeCount = topology.Nodes.size();
    UnionFind parts;
    for (std::size_t n = 0; n < nodeCount; ++n) parts.Add();
    std::vector<std::vector<std::size_t>> accepted(nodeCount);  // pieces at each node
    for (std::size_t p = 0; p < topology.Pieces.size(); ++p) {
      const Piece& piece = topology.Pieces[p];
      if (!parts.Join(piece.From, piece.To)) {
        // The path between the two ends through the pieces so far, and this piece.
        std::vector<std::size_t> via(nodeCount, SIZE_MAX);
        std::vector<std::size_t> queue{piece.From};
        via[piece.From] = p;
        for (std::size_t q = 0; q < queue.size() && via[piece.To] == SIZE_MAX; ++q) {
          for (const std::size_t e : accepted[queue[q]]) {
            const Piece& x = topology.Pieces[e];
            const std::size_t other = x.From == queue[q] ? x.To : x.From;
            if (via[other] != SIZE_MAX) continue;
            via[other] = e;
            queue.push_back(other);
          }
        }
        std::vector<std::string> labels{lines[piece.Line].Label};
        for (std::size_t n = piece.To; n != piece.From;) {
          const Piece& x = topology.Pieces[via[n]];
          const std::string& label = lines[x.Line].Label;
          if (std::find(labels.begin(), labels.end(), label) == labels.end())
            labels.push_back(label);
          n = x.From == n ? x.To : x.From;
        }
        if (labels.size() == 1)
          return "line " + labels[0] +
                 " runs into itself and forms a closed loop; a drainage "
                 "system is a tree";
        return "lines " + NameList(labels, 12) + " form a closed loop; a drainage system is a tree";
      }
      accepted[piece.From].push_back(p);
      accepted[piece.To].push_back(p);
    }
    std::vector<std::size_t> partOfRoot(nodeCount, SIZE_MAX);
    std::vector<std::vector<std::string>> partLabels;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::size_t root = parts.Find(finalIndex[endNode[i][0]]);
      if (partOfRoot[root] == SIZE_MAX) {
        partOfRoot[root] = partLabels.size();
        partLabels.emplace_back();
      }
      partLabels[partOfRoot[root]].push_back(lines[i].Label);
    }
    if (partLabels.size() > 1) {
      std::string s = "the layout is " + std::to_string(partLabels.size()) +
                      " parts that do not touch within the snap distance of " +
                      Lengthwise(snap, input.Unit) + ": ";
      const std::size_t shown = std::min<std::size_t>(partLabels.size(), 4);
      for (std::size_t k = 0; k < shown; ++k) {
        if (k > 0) s += "; ";
        s += NameList(partLabels[k]);
      }
      if (partLabels.size() > shown)
        s += "; and " + std::to_string(partLabels.size() - shown) + " more";
      return s + "; a system drains to one outlet";
    }
    return std::nullopt;
  }

  // Warns of lines that cross without a shared node.
  void WarnCrossings() {
    // Lines that cross without a shared node.
    {
      std::vector<std::pair<std::size_t, std::size_t>> pieceEdge;  // piece, first vertex
      Grid grid(cell);
      for (std::size_t p = 0; p < topology.Pieces.size(); ++p) {
        const auto& path = topology.Pieces[p].Path;
        for (std::size_t k = 0; k + 1 < path.size(); ++k) {
          grid.AddEdge(static_cast<std::uint32_t>(pieceEdge.size()), path[k], path[k + 1]);
          pieceEdge.emplace_back(p, k);
        }
      }
      std::set<std::pair<std::size_t, std::size_t>> warned;
      std::vector<std::pair<std::pair<std::size_t, std::size_t>, Point>> found;
      grid.EachCell([&](const std::vector<std::uint32_t>& items) {
        for (std::size_t a = 0; a < items.size(); ++a) {
          for (std::size_t b = a + 1; b < items.size(); ++b) {
            const auto [pa, ka] = pieceEdge[items[a]];
            const auto [pb, kb] = pieceEdge[items[b]];
            const Piece& A = topology.Pieces[pa];
            const Piece& B = topology.Pieces[pb];
            if (A.Line == B.Line) continue;
            const auto key = std::minmax(A.Line, B.Line);
            if (warned.count(key)) continue;
            const auto x = Crossing(A.Path[ka], A.Path[ka + 1], B.Path[kb], B.Path[kb + 1]);
            if (!x) continue;
            bool atShared = false;
            for (const std::size_t n : {A.From, A.To}) {
              if ((n == B.From || n == B.To) && Distance(topology.Nodes[n].At, *x) <= snap)
                atShared = true;
            }
            if (atShared) continue;
            warned.insert(key);
            found.push_back({key, *x});
          }
        }
      });
      std::sort(found.begin(), found.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [key, x] : found) {
        topology.Warnings.push_back("lines " + lines[key.first].Label + " and " +
                                    lines[key.second].Label + " cross at (" +
                                    FormatCoordinate(x.X) + ", " + FormatCoordinate(x.Y) +
                                    ") without a shared point; they are not joined there");
      }
    }
  }

  const TopologyInput& input;
  const double snap;
  std::vector<DrawnLine> lines;
  double total = 0;
  std::size_t edges = 0;
  double cell = 0;
  UnionFind sets;
  std::vector<Node> nodes;
  std::vector<std::array<std::size_t, 2>> endNode;
  Topology topology;
  std::vector<std::vector<double>> arcAt;
  std::vector<std::vector<Tie>> ties;
  std::vector<std::optional<Point>> tiedAt;
  std::vector<std::vector<Marked>> marked;
  std::vector<std::size_t> finalIndex;
};

}  // namespace

std::variant<Topology, std::string> BuildTopology(const TopologyInput& input) {
  TopologyBuilder b(input);
  if (auto e = b.CleanLines()) return *e;
  b.cell = std::max(2 * b.snap, b.total / static_cast<double>(std::max<std::size_t>(b.edges, 1)));
  b.MakeNodes();
  if (auto e = b.RefuseClosed()) return *e;
  b.FindTies();
  b.MarkLines();
  b.FinalNodes();
  if (auto e = b.CutPieces()) return *e;
  if (auto e = b.RefuseNonTree()) return *e;
  b.WarnCrossings();
  return std::move(b.topology);
}

std::size_t NearestNode(const Topology& topology, Point p) {
  std::size_t best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t n = 0; n < topology.Nodes.size(); ++n) {
    const double d = Distance(topology.Nodes[n].At, p);
    if (d < bestDistance) {
      bestDistance = d;
      best = n;
    }
  }
  return best;
}

std::vector<std::size_t> EndNodes(const Topology& topology) {
  std::vector<std::size_t> degree(topology.Nodes.size(), 0);
  for (const Piece& p : topology.Pieces) {
    ++degree[p.From];
    ++degree[p.To];
  }
  std::vector<std::size_t> ends;
  for (std::size_t n = 0; n < degree.size(); ++n)
    if (degree[n] == 1) ends.push_back(n);
  return ends;
}

namespace {

// Pieces in the order a breadth-first walk from the outlet meets them, each turned to flow
// toward the outlet; counts the turned ones into *turned when given.
std::vector<std::size_t> WalkFromOutlet(Topology& topology, std::size_t outlet,
                                        std::size_t* turned) {
  std::vector<std::vector<std::size_t>> at(topology.Nodes.size());
  for (std::size_t p = 0; p < topology.Pieces.size(); ++p) {
    at[topology.Pieces[p].From].push_back(p);
    at[topology.Pieces[p].To].push_back(p);
  }
  std::vector<bool> seen(topology.Nodes.size(), false);
  std::vector<bool> used(topology.Pieces.size(), false);
  std::vector<std::size_t> queue{outlet}, order;
  seen[outlet] = true;
  for (std::size_t q = 0; q < queue.size(); ++q) {
    const std::size_t u = queue[q];
    for (const std::size_t p : at[u]) {
      if (used[p]) continue;
      used[p] = true;
      Piece& piece = topology.Pieces[p];
      if (piece.From == u) {
        std::swap(piece.From, piece.To);
        std::reverse(piece.Path.begin(), piece.Path.end());
        std::reverse(piece.Z.begin(), piece.Z.end());
        if (turned) ++*turned;
      }
      order.push_back(p);
      if (!seen[piece.From]) {
        seen[piece.From] = true;
        queue.push_back(piece.From);
      }
    }
  }
  return order;
}

}  // namespace

std::size_t Orient(Topology& topology, std::size_t outlet) {
  std::size_t turned = 0;
  WalkFromOutlet(topology, outlet, &turned);
  return turned;
}

std::vector<std::size_t> UpstreamFirst(const Topology& topology, std::size_t outlet) {
  Topology copy = topology;  // already oriented: the walk turns nothing
  std::vector<std::size_t> order = WalkFromOutlet(copy, outlet, nullptr);
  std::reverse(order.begin(), order.end());
  return order;
}

}  // namespace tilewise::gis
