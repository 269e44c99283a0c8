// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary texts through the two number readings, and arbitrary settings and
// box texts through Calculate on a chart that draws nothing. Every run must end in a result text
// that is a finite number (or the empty text of a failed tile search, with its message) or in the
// "Warning" message; nothing infinite or not-a-number may be shown, marked or stored. The review
// of every successful outcome (against a soil picked from the run) must hold finite numbers only
// and never raise: a quantity it cannot compute is a note of its own.
//
// The input is read as lines, so the seeds stay readable:
//   text for the readings / material / n text / drainage choice / coefficient text /
//   sediment text, then one or more calculations of three lines each: combination, first box,
//   second box. A choice line picks by its first character (empty is 0).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/recording_host.h"
#include "calculation/calculation.h"
#include "calculation/command_words.h"
#include "chart/chart.h"
#include "chart/null_surface.h"
#include "fuzz_lines.h"
#include "hydraulics/design.h"
#include "hydraulics/fault.h"
#include "hydraulics/numbers.h"
#include "review/review.h"
#include "review/review_json.h"

namespace {

using namespace tilewise;

[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "fuzz_calculate: %s: '%.*s'\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

using fuzzing::Lines;

bool HasNonFinite(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

void CheckReadings(const std::string& text) {
  if (!std::isfinite(ReadNumber(text))) Fail("ReadNumber gave a non-finite value", text);
  try {
    if (!std::isfinite(ReadStrictNumber(text)))
      Fail("ReadStrictNumber gave a non-finite value", text);
  } catch (const ArithmeticFault&) {
  }
}

void CheckState(const DesignState& s, std::string_view context) {
  const float fields[] = {s.Pi,    s.TileDia,   s.DrainArea, s.Discharge,
                          s.Slope, s.DrainCoef, s.Velocity};
  for (float f : fields)
    if (!std::isfinite(f)) Fail("a non-finite value was stored", context);
  for (std::size_t k = 0; k < kStandardTileCount; ++k)
    if (!std::isfinite(s.TileLineLow[k]) || !std::isfinite(s.TileLineHigh[k]))
      Fail("a non-finite tile-line height was stored", context);
}

void CheckResultText(const std::string& text) {
  if (HasNonFinite(text)) Fail("result shows a non-finite value", text);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v))
    Fail("result is not a finite number", text);
}

void CheckReview(const CalculationOutcome& outcome, const DesignSettings& settings, Soil soil,
                 std::string_view context) {
  // Any exception escaping the review ends the run as a finding.
  const Review r = ReviewOutcome(outcome, settings, soil);
  const std::optional<double> fields[] = {r.N,
                                          r.CoefficientInPerDay,
                                          r.CoefficientMmPerDay,
                                          r.SedimentPercent,
                                          r.SedimentInch,
                                          r.SedimentMm,
                                          r.Tile.Inch,
                                          r.Tile.Mm,
                                          r.Tile.RequiredInch,
                                          r.Tile.StandardInch,
                                          r.Tile.NextInch,
                                          r.SlopePercent,
                                          r.CapacityCfs,
                                          r.CapacityGpm,
                                          r.CapacityLPerS,
                                          r.AreaDrainedAcre,
                                          r.AreaDrainedHa,
                                          r.VelocityFullFps,
                                          r.VelocityFullMPerS,
                                          r.DesignFlowCfs,
                                          r.DesignFlowGpm,
                                          r.DesignFlowLPerS,
                                          r.CapacityUsedPercent,
                                          r.MinSlopePercentFor0_5,
                                          r.MinSlopePercentFor1_4,
                                          r.MaxSlopePercent,
                                          r.CapacityLostPercent,
                                          r.CheckedVelocityFps};
  for (const auto& f : fields)
    if (f && !std::isfinite(*f)) Fail("the review holds a non-finite value", context);
  for (const Check& c : r.Checks) {
    const std::string_view code = c.Code;
    if (code != kVelocitySettles && code != kVelocitySilt && code != kVelocityHigh &&
        code != kLargerThan42 && code != kOffChart && code != kTwoSizesFit && code != kNotComputed)
      Fail("a check with an unknown code", c.Code);
    if (c.Text.empty() || c.Text.find("?") != std::string::npos)
      Fail("a check without a plain sentence", c.Text);
  }
  // The edges format what the numbers hold; a non-finite number would show as '?' or null.
  const std::string text = ReviewText(r);
  if (text.find('?') != std::string::npos) Fail("the review text shows a non-number", text);
  ReviewJson(r);
  SettingsJson(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Lines in(data, size);
  CheckReadings(in.Next());

  FixedSettings settings;
  constexpr Material kMaterials[] = {Material::Plastic, Material::SmoothWall,
                                     Material::ClayConcrete, Material::Other};
  constexpr DrainageChoice kChoices[] = {DrainageChoice::ThreeEighths,  DrainageChoice::OneHalf,
                                         DrainageChoice::ThreeQuarters, DrainageChoice::One,
                                         DrainageChoice::Other,         DrainageChoice::None};
  settings.Mat = kMaterials[in.Pick(std::size(kMaterials))];
  settings.OtherN = in.Next();
  settings.Choice = kChoices[in.Pick(std::size(kChoices))];
  settings.OtherCoefficient = in.Next();
  settings.SedimentPercent = in.Next();
  CheckReadings(settings.OtherN);
  CheckReadings(settings.OtherCoefficient);
  CheckReadings(settings.SedimentPercent);

  // Start-up as the window makes it; messages are recorded, never shown.
  NullSurface surface;
  DesignState state;
  cli::MessageRecorder messages;
  DesignChart chart(surface, settings, state, ChartNotices{&messages, [] {}});
  state.Pi = SinglePi();
  try {
    chart.DrawChart();
  } catch (const ArithmeticFault&) {
  }
  CheckState(state, "start-up");
  ChartHost chartHost(chart, messages);
  cli::RecordingHost host(chartHost);

  const auto combinations = InputCombinations();
  for (int run = 0; run < 4 && !in.AtEnd(); ++run) {
    const InputCombination& c = combinations[in.Pick(combinations.size())];
    std::string first = in.Next();
    std::string second = in.Next();
    const std::string context = std::string(c.Caption) + " / " + first;
    const std::size_t pick = first.size();
    const CalculationRequest request = RequestFor(c, std::move(first), std::move(second));

    const std::size_t shownBefore = messages.Messages().size();
    const std::size_t callsBefore = host.Calls().size();
    const CalculationOutcome outcome = CalculateOutcome(request, settings, state, host);
    const auto& result = outcome.Text;
    const auto& shown = messages.Messages();
    if (!outcome.Faulted()) {
      const auto soils = Soils();
      CheckReview(outcome, settings, soils[(pick + static_cast<std::size_t>(run)) % soils.size()],
                  context);
    }

    if (result && !result->empty()) {
      CheckResultText(*result);
    } else if (result) {
      // Only a failed tile search answers with the empty text, after its message.
      bool searchMessage = false;
      for (std::size_t i = shownBefore; i < shown.size(); ++i)
        searchMessage = searchMessage || shown[i].Title == "Secant result";
      if (c.Kind != ResultKind::TileSize || state.SolutionFound || !searchMessage)
        Fail("empty result without a failed search", context);
    } else {
      if (shown.size() == shownBefore || shown.back().Prompt != kCheckInputPrompt ||
          shown.back().Title != kWarningTitle || shown.back().Icon != MessageIcon::Critical)
        Fail("a fault without the Warning message", context);
    }
    for (std::size_t i = callsBefore; i < host.Calls().size(); ++i)
      if (host.Calls()[i].Value && !std::isfinite(*host.Calls()[i].Value))
        Fail("a mark of a non-finite value", context);
    CheckState(state, context);
  }
  return 0;
}
