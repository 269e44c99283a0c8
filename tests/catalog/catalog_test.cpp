// SPDX-License-Identifier: MIT
#include "catalog/catalog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "hydraulics/fault.h"

namespace tilewise::catalog {
namespace {

Catalog Named(const char* name) {
  const FixedSettings settings;
  auto c = BuiltIn(name, settings);
  EXPECT_TRUE(c.has_value()) << name;
  return c.value_or(Catalog{});
}

std::size_t IndexOf(const Catalog& c, double nominal) {
  for (std::size_t i = 0; i < c.Pipes.size(); ++i)
    if (c.Pipes[i].Nominal == nominal) return i;
  ADD_FAILURE() << "no pipe " << nominal << " in " << c.Name;
  return 0;
}

// Full-pipe Manning in double, written out: Q = (1.486 / n)·(π D² / 4)·(D / 4)^(2/3)·√S.
double ClosedFormCfs(double insideIn, double n, double slopePercent) {
  const double d = insideIn / 12;
  return 1.486 / n * (M_PI * d * d / 4) * std::pow(d / 4, 2.0 / 3.0) *
         std::sqrt(slopePercent / 100);
}

TEST(Catalog, EveryBuiltInIsAValidCatalog) {
  for (const std::string& name : BuiltInNames()) {
    const Catalog c = Named(name.c_str());
    EXPECT_EQ(CheckCatalog(c), std::nullopt) << name;
    EXPECT_EQ(c.Name, name);
  }
  for (const Material m :
       {Material::Plastic, Material::SmoothWall, Material::ClayConcrete, Material::Other}) {
    FixedSettings settings;
    settings.Mat = m;
    const Catalog c = CalculatorCatalog(settings);
    EXPECT_TRUE(c.CalculatorRule);
    EXPECT_EQ(CheckCatalog(c), std::nullopt) << MaterialCaption(m);
  }
  EXPECT_FALSE(BuiltIn("dual wall", FixedSettings{}));
  // Dual-wall goes to 60 inch with the large sizes mains need.
  const Catalog dual = Named("dual-wall");
  EXPECT_EQ(dual.Pipes.back().Nominal, 60);
  IndexOf(dual, 48);
  IndexOf(dual, 54);
  const Catalog metric = Named("metric-corrugated");
  EXPECT_EQ(metric.Pipes.front().Nominal, 50);
  EXPECT_EQ(metric.Pipes.back().Nominal, 400);
  EXPECT_EQ(NominalText(metric, 3), "100 mm");
  EXPECT_DOUBLE_EQ(metric.Pipes[3].InsideIn * 25.4, 91);
}

TEST(Catalog, FullFlowMatchesPublishedAnswers) {
  struct Case {
    const char* Source;
    double InsideIn, N, SlopePercent;
    double Cfs;        // as published
    double Fps;        // as published; 0 where none is given
    double Tolerance;  // relative
  };
  const Case cases[] = {
      // engineeringprep.com problem 472: a 0.5 ft pipe at 5 %, n 0.02, flowing full: 0.82 cfs.
      {"engineeringprep 472", 6, 0.02, 5, 0.82, 0, 0.01},
      // civiltoolbox.com Manning pipe example: 8 in, n 0.013, 0.5 %: 0.854 cfs at 2.448 ft/s,
      // worked with k = 1.49 and D = 0.667 ft, whose roundings nearly cancel against 1.486.
      {"civiltoolbox 8 in", 8, 0.013, 0.5, 0.854, 2.448, 0.002},
  };
  for (const Case& c : cases) {
    Pipe p;
    p.InsideIn = c.InsideIn;
    p.N = c.N;
    const PipeFlow f = FullFlow(p, static_cast<float>(c.SlopePercent / 100), 0);
    EXPECT_NEAR(f.Cfs, c.Cfs, c.Cfs * c.Tolerance) << c.Source;
    if (c.Fps > 0) {
      EXPECT_NEAR(f.Fps, c.Fps, c.Fps * c.Tolerance) << c.Source;
    }
  }
}

TEST(Catalog, DualWallRunsAtItsOwnNNotTheSmoothWalls) {
  // A 12-inch dual-wall main at 0.5 %: (1.486 / 0.012)·(1/4)^(2/3)·√0.005 = 3.4750 ft/s, the
  // velocity at the makers' design n; the calculator's smooth wall (0.011) claims 3.7909.
  const Catalog dual = Named("dual-wall");
  const PipeFlow f = FullFlow(dual.Pipes[IndexOf(dual, 12)], 0.005f, 0);
  EXPECT_NEAR(f.Fps, 3.4750, 0.0005);
  FixedSettings smooth;
  smooth.Mat = Material::SmoothWall;
  const Catalog calc = CalculatorCatalog(smooth);
  const PipeFlow s = FullFlow(calc.Pipes[IndexOf(calc, 12)], 0.005f, 0);
  EXPECT_NEAR(s.Fps, 3.7909, 0.0005);
  EXPECT_GT(std::abs(s.Fps - 3.4750), 0.3);
}

TEST(Catalog, OneNCatalogGivesTheFullPipeCapacityTable) {
  // A one-n series' capacity table is the full-pipe Manning formula at every size and slope:
  // every cell of dual-wall from 4 to 60 inch at 0.05 to 2 % to single precision.
  const Catalog dual = Named("dual-wall");
  for (const Pipe& p : dual.Pipes)
    for (const double slope : {0.05, 0.1, 0.2, 0.5, 1.0, 2.0}) {
      const PipeFlow f = FullFlow(p, static_cast<float>(slope / 100), 0);
      const double want = ClosedFormCfs(p.InsideIn, 0.012, slope);
      EXPECT_NEAR(f.Cfs, want, want * 2e-6) << p.Nominal << " in at " << slope << " %";
    }
  // 60 inch at 0.1 %: 1.486 / 0.012 · 19.635 ft² · 1.25^(2/3) · 0.031623 = 89.2 cfs.
  EXPECT_NEAR(FullFlow(dual.Pipes.back(), 0.001f, 0).Cfs, 89.2, 0.1);
}

TEST(Catalog, SizesTheSmallestPipeThatCarriesTheFlow) {
  const Catalog dual = Named("dual-wall");
  const float slope = 0.002f;
  const std::size_t i12 = IndexOf(dual, 12), i15 = IndexOf(dual, 15);
  const float cap12 = FullFlow(dual.Pipes[i12], slope, 0).Cfs;
  struct Case {
    const char* What;
    float Flow;
    std::size_t AtLeast;
    std::size_t Want;
  };
  const Case cases[] = {
      {"exactly a 12-inch's capacity", cap12, 0, i12},
      {"just over it", std::nextafter(cap12, 1e9f), 0, i15},
      {"no flow: the smallest", 0, 0, 0},
      {"no flow below a 15-inch: kept", 0, i15, i15},
      {"a small flow below a 15-inch: kept", 0.01f, i15, i15},
  };
  for (const Case& c : cases) {
    const Sizing s = SizeFrom(dual, c.Flow, slope, 0, c.AtLeast);
    ASSERT_TRUE(s.Index) << c.What;
    EXPECT_EQ(*s.Index, c.Want) << c.What;
    EXPECT_GE(s.Full->Cfs, c.Flow) << c.What;
    EXPECT_FALSE(s.ParallelCount);
  }
  // Sediment takes capacity from every pipe: a flow a clean 12-inch carries needs a 15 with a
  // quarter of the diameter silted.
  EXPECT_EQ(*SizeFrom(dual, cap12, slope, 25).Index, i15);
}

TEST(Catalog, BeyondTheLargestPipeSaysHowManyInParallel) {
  const Catalog dual = Named("dual-wall");
  const float cap60 = FullFlow(dual.Pipes.back(), 0.001f, 0).Cfs;
  for (const auto& [flow, count] : {std::pair{cap60 * 1.01f, 2LL}, std::pair{cap60 * 2.5f, 3LL},
                                    std::pair{cap60 * 2.99f, 3LL}}) {
    const Sizing s = SizeFrom(dual, flow, 0.001f, 0);
    EXPECT_FALSE(s.Index);
    ASSERT_TRUE(s.ParallelCount) << flow;
    EXPECT_EQ(*s.ParallelCount, count) << flow / cap60;
  }
  // A flow no number of pipes could sensibly carry gives no count rather than a wrapped one.
  EXPECT_FALSE(SizeFrom(dual, 3e38f, 0.001f, 0).ParallelCount);
  EXPECT_THROW(SizeFrom(dual, 1, 0, 100), ArithmeticFault);
}

TEST(Catalog, BadCatalogsAreRefusedWithTheirSentence) {
  const Catalog good = Named("dual-wall");
  struct Case {
    const char* What;
    void (*Change)(Catalog&);
    const char* Sentence;
  };
  const Case cases[] = {
      {"no pipes", [](Catalog& c) { c.Pipes.clear(); }, "the catalog has no pipes"},
      {"zero diameter", [](Catalog& c) { c.Pipes[2].InsideIn = 0; },
       "pipe 3 (8 in): its inside diameter must be above 0, not 0"},
      {"negative diameter", [](Catalog& c) { c.Pipes[0].InsideIn = -4; },
       "pipe 1 (4 in): its inside diameter must be above 0, not -4"},
      {"zero n", [](Catalog& c) { c.Pipes[1].N = 0; },
       "pipe 2 (6 in): its n must be a number above 0, not 0"},
      {"duplicate nominal", [](Catalog& c) { c.Pipes[4].Nominal = 10; },
       "two pipes have the nominal size 10 inch"},
      {"out of order", [](Catalog& c) { c.Pipes[1].InsideIn = 3.5; },
       "pipe 2 (6 in) is narrower inside than pipe 1 (4 in) before it; list the pipes by "
       "inside diameter, smallest first"},
      {"rougher larger pipe carries less", [](Catalog& c) { c.Pipes[1].N = 0.04; },
       "pipe 2 (6 in), n 0.04, carries less than pipe 1 (4 in), n 0.012, at every slope"},
      {"bad nominal", [](Catalog& c) { c.Pipes[0].Nominal = -1; },
       "pipe 1: its nominal size must be a number above 0, not -1"},
  };
  for (const Case& c : cases) {
    Catalog bad = good;
    c.Change(bad);
    EXPECT_EQ(CheckCatalog(bad), std::optional<std::string>(c.Sentence)) << c.What;
  }
}

TEST(Catalog, PipesAreNamedAsOrdered) {
  EXPECT_EQ(PipeName(Named("dual-wall"), 4),
            "12 in dual-wall corrugated polyethylene pipe, not perforated");
  EXPECT_EQ(PipeName(Named("metric-corrugated"), 3),
            "100 mm metric corrugated drain pipe, perforated");
  EXPECT_DOUBLE_EQ(NominalInch(Named("metric-corrugated"), 3), 100 / 25.4);
}

}  // namespace
}  // namespace tilewise::catalog
