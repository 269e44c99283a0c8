// SPDX-License-Identifier: MIT
// The host that draws nothing against the chart that draws: for a table of settings, the tile
// lines it leaves and the fault it raises are the drawing's exactly, and so are the faults of
// the marks.
#include "calculation/chartless_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/null_surface.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"

namespace tilewise {
namespace {

struct Sink final : MessageSink {
  void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
};

// What one redraw (or one mark) left: the fault raised, if any, and the tile lines.
struct Result {
  std::optional<FaultKind> Fault;
  std::string FaultText;
  DesignState State;
};

template <typename Call>
Result Observe(Call&& call) {
  Result r;
  r.State.Pi = SinglePi();
  try {
    call(r.State);
  } catch (const ArithmeticFault& f) {
    r.Fault = f.Kind();
    r.FaultText = f.what();
  }
  return r;
}

// Bit for bit: the single-precision lines compared as bytes, so -0 and 0 differ too.
void ExpectSame(const Result& drawn, const Result& computed, const std::string& what) {
  EXPECT_EQ(drawn.Fault, computed.Fault) << what;
  EXPECT_EQ(drawn.FaultText, computed.FaultText) << what;
  EXPECT_EQ(std::memcmp(drawn.State.TileLineLow.data(), computed.State.TileLineLow.data(),
                        sizeof(drawn.State.TileLineLow)),
            0)
      << what;
  EXPECT_EQ(std::memcmp(drawn.State.TileLineHigh.data(), computed.State.TileLineHigh.data(),
                        sizeof(drawn.State.TileLineHigh)),
            0)
      << what;
}

std::vector<FixedSettings> SettingsTable() {
  struct MaterialCase {
    Material M;
    const char* N;
  };
  const MaterialCase materials[] = {
      {Material::Plastic, "0.012"},      {Material::SmoothWall, "0.012"},
      {Material::ClayConcrete, "0.012"}, {Material::Other, "0.012"},
      {Material::Other, "0.025"},        {Material::Other, "0"},
      {Material::Other, "abc"},          {Material::Other, "-0.01"},
      {Material::Other, "1e40"},
  };
  struct ChoiceCase {
    DrainageChoice C;
    const char* Text;
  };
  const ChoiceCase choices[] = {
      {DrainageChoice::ThreeEighths, "0.125"},
      {DrainageChoice::OneHalf, "0.125"},
      {DrainageChoice::ThreeQuarters, "0.125"},
      {DrainageChoice::One, "0.125"},
      {DrainageChoice::Other, "0.125"},
      {DrainageChoice::Other, "4"},
      {DrainageChoice::Other, "0"},
      {DrainageChoice::Other, "-1"},
      {DrainageChoice::Other, "abc"},
      {DrainageChoice::Other, ""},
      {DrainageChoice::None, "0.125"},
  };
  const char* sediments[] = {"0", "25", "50", "75", "90", "99.9", "100", "abc", "-10"};
  std::vector<FixedSettings> table;
  for (const auto& m : materials)
    for (const auto& c : choices)
      for (const char* s : sediments) {
        FixedSettings f;
        f.Mat = m.M;
        f.OtherN = m.N;
        f.Choice = c.C;
        f.OtherCoefficient = c.Text;
        f.SedimentPercent = s;
        table.push_back(f);
      }
  return table;
}

std::string Describe(const FixedSettings& s) {
  return "material " + std::to_string(static_cast<int>(s.Mat)) + " n '" + s.OtherN + "' choice " +
         std::to_string(static_cast<int>(s.Choice)) + " dc '" + s.OtherCoefficient +
         "' sediment '" + s.SedimentPercent + "'";
}

TEST(ChartlessHost, RedrawLeavesTheDrawnTileLinesAndRaisesTheDrawnFault) {
  Sink sink;
  int faulted = 0;
  for (const FixedSettings& settings : SettingsTable()) {
    const Result drawn = Observe([&](DesignState& state) {
      NullSurface surface;
      DesignChart chart(surface, settings, state);
      chart.DrawChart();
    });
    DesignState spare;
    ChartlessHost host(settings, spare, sink);
    const Result computed = Observe([&](DesignState& state) {
      host.Use(settings, state);
      host.DrawChart();
    });
    // The second time the settings come, the lines are copied, not computed.
    const Result copied = Observe([&](DesignState& state) {
      host.Use(settings, state);
      host.DrawChart();
    });
    ExpectSame(drawn, computed, Describe(settings));
    ExpectSame(drawn, copied, Describe(settings) + " (copied)");
    EXPECT_EQ(host.Refreshes(), 1u);
    EXPECT_EQ(host.Reuses(), 1u);
    faulted += drawn.Fault.has_value();
  }
  // The table holds both kinds: settings that draw and settings that fault.
  EXPECT_GT(faulted, 100);
  EXPECT_LT(faulted, static_cast<int>(SettingsTable().size()) - 100);
}

TEST(ChartlessHost, AFaultOnlyTheAcreageScaleRaisesIsRaised) {
  // An Other coefficient of 0: the tile lines are all drawn, then the scale's logarithm faults.
  FixedSettings settings;
  settings.Choice = DrainageChoice::Other;
  settings.OtherCoefficient = "0";
  Sink sink;
  DesignState state;
  state.Pi = SinglePi();
  ChartlessHost host(settings, state, sink);
  try {
    host.DrawChart();
    ADD_FAILURE() << "no fault";
  } catch (const ArithmeticFault& f) {
    EXPECT_EQ(f.Kind(), FaultKind::LogOfNonPositive);
  }
  EXPECT_NE(state.TileLineHigh.back(), 0);  // the 42-inch line was stored before the scale
}

TEST(ChartlessHost, MarksFaultWhereTheChartsMarksFault) {
  struct MarkCase {
    const char* Name;
    float Value;
  };
  const MarkCase values[] = {{"zero", 0},       {"negative", -1}, {"small", 1e-30f},
                             {"typical", 0.8f}, {"twelve", 12},   {"huge", 3e38f}};
  const char* sediments[] = {"0", "50", "90", "100"};
  Sink sink;
  for (const char* sediment : sediments) {
    FixedSettings settings;
    settings.SedimentPercent = sediment;
    for (const MarkCase& v : values) {
      for (int mark = 0; mark < 5; ++mark) {
        const auto call = [&](CalculationHost& host, DesignState& state) {
          state.DrainCoef = 0.375f;
          switch (mark) {
            case 0:
              host.MarkSlope(v.Value);
              break;
            case 1:
              host.MarkDischarge(v.Value);
              break;
            case 2:
              host.MarkArea(v.Value);
              break;
            case 3:
              host.MarkTileLine(v.Value);
              break;
            default:
              host.MarkVelocityLine(v.Value);
          }
        };
        const Result drawn = Observe([&](DesignState& state) {
          NullSurface surface;
          DesignChart chart(surface, settings, state);
          ChartHost host(chart, sink);
          call(host, state);
        });
        const Result computed = Observe([&](DesignState& state) {
          ChartlessHost host(settings, state, sink);
          call(host, state);
        });
        const std::string what = std::string("mark ") + std::to_string(mark) + " of " + v.Name +
                                 " with sediment " + sediment;
        EXPECT_EQ(drawn.Fault, computed.Fault) << what;
        EXPECT_EQ(drawn.FaultText, computed.FaultText) << what;
      }
    }
  }
}

}  // namespace
}  // namespace tilewise
