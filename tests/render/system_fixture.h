// SPDX-License-Identifier: MIT
// Drainage systems made in code for the drawing and report tests and the benchmarks: a small
// placed system with one lateral pinned too small, and herringbones of any size.
#pragma once

#include <string>

#include "system/system.h"

namespace tilewise::systemtest {

// Outlet O (0, 0) <- main M1 (400 ft) <- junction J (400, 0) <- main M2 (400 ft) <- U2 (800, 0);
// lateral L1 (300 ft) from U1 (400, 300) into J, pinned at 3 inch for 40 acre: over capacity.
// Ground falls 1 ft in 400 along the main; every slope given at 0.2 %; the outlet fixed at 95.
inline system::System PlacedSystem() {
  using namespace system;
  System s;
  s.Name = "Placed";
  s.Coords = Coordinates{"EPSG:26915", CoordinateUnit::Ft, {}};
  s.Proj = Project{"Owner One",  "Farm Two", "Field Three", "Designer Four", "2026-12-25",
                   "Notes five", {}};
  auto node = [&](const char* id, double x, double y, double ground) {
    Node n;
    n.Id = id;
    n.X = x;
    n.Y = y;
    n.GroundFt = ground;
    s.Nodes.push_back(n);
  };
  node("O", 0, 0, 100);
  node("J", 400, 0, 101);
  node("U1", 400, 300, 102);
  node("U2", 800, 0, 101.5);
  s.Nodes[0].InvertFt = 95;
  auto segment = [&](const char* id, const char* line, SegmentKind kind, const char* from,
                     const char* to, double acre) {
    Segment g;
    g.Id = id;
    g.Line = line;
    g.Kind = kind;
    g.From = from;
    g.To = to;
    g.AreaAcre = acre;
    g.SlopePercent = 0.2;
    s.Segments.push_back(g);
  };
  segment("M2", "Main", SegmentKind::Main, "U2", "J", 5);
  segment("L1", "Lat", SegmentKind::Lateral, "U1", "J", 40);
  s.Segments.back().SizeIn = 3;
  segment("M1", "Main", SegmentKind::Main, "J", "O", 5);
  return s;
}

// A main of `joints` segments of 60 ft with a lateral of 600 ft on each side at every joint, no
// coordinates (a schematic), slopes given, the outlet fixed at 95 ft: 3 × joints segments.
inline system::System Herringbone(int joints) {
  using namespace system;
  System s;
  s.Name = "Herringbone " + std::to_string(joints);
  Node outlet;
  outlet.Id = "outlet";
  outlet.InvertFt = 95;
  s.Nodes.push_back(outlet);
  for (int j = 1; j <= joints; ++j) {
    const std::string m = "M" + std::to_string(j);
    s.Nodes.push_back(Node{m, {}, {}, {}, {}, 0, 0, {}});
    for (const char* side : {"e", "w"}) s.Nodes.push_back(Node{m + side, {}, {}, {}, {}, 0, 0, {}});
  }
  for (int j = 1; j <= joints; ++j) {
    const std::string m = "M" + std::to_string(j);
    Segment main;
    main.Id = "main " + std::to_string(j);
    main.Line = "main";
    main.Kind = SegmentKind::Main;
    main.From = m;
    main.To = j == 1 ? "outlet" : "M" + std::to_string(j - 1);
    main.LengthFt = 60;
    main.SlopePercent = 0.2;
    s.Segments.push_back(main);
    for (const char* side : {"e", "w"}) {
      Segment lateral;
      lateral.Id = "L" + std::to_string(j) + side;
      lateral.Line = lateral.Id;
      lateral.From = m + side;
      lateral.To = m;
      lateral.LengthFt = 600;
      lateral.SpacingFt = 60;
      lateral.SlopePercent = 0.3;
      s.Segments.push_back(lateral);
    }
  }
  return s;
}

// Herringbone(2) whose laterals take their soil from the spacing design "clay loam" (K 0.5
// in/hr, drains 4 ft deep, a barrier at 10 ft, radius 0.6 in, the water table held 1 ft down):
// "L1e" keeps its 60 ft and names the design for its checks; the other three take their
// spacing from it.
inline system::System SpacedHerringbone() {
  using namespace system;
  System s = Herringbone(2);
  s.Name = "Spaced herringbone";
  SpacingDesign design;
  design.Name = "clay loam";
  design.Soil.KAbove = 0.5;
  design.Soil.DrainDepth = 4;
  design.Soil.BarrierDepth = 10;
  design.Soil.Radius = 0.6;
  design.Soil.WaterTable = 1;
  s.SpacingDesigns.push_back(design);
  for (Segment& g : s.Segments) {
    if (g.Kind != SegmentKind::Lateral) continue;
    g.SpacingDesign = "clay loam";
    if (g.Id != "L1e") g.SpacingFt.reset();
  }
  return s;
}

}  // namespace tilewise::systemtest
