// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes through the design file reader. Every input is either
// refused with one sentence or loaded whole; a loaded design holds only finite values in range,
// writes back to bytes that load as the same design, and computes to finite numbers only.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "mainline/design_file.h"
#include "mainline/main_line.h"

namespace {

using namespace tilewise;
using namespace tilewise::mainline;

// A search that finds no tile runs its full pass limit; a few dozen sections keep one input
// well inside the time limit.
constexpr std::size_t kMaxComputedSections = 48;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void Finite(double v, const char* what) {
  if (!std::isfinite(v)) Broken(what);
}
template <typename T>
void Finite(const std::optional<T>& v, const char* what) {
  if (v) Finite(static_cast<double>(*v), what);
}

void CheckLoaded(const MainDesign& d) {
  if (auto e = CheckDesign(d)) Broken(e->c_str());
  const auto again = ParseDesignFile(DesignFileText(d));
  if (!std::holds_alternative<MainDesign>(again) || std::get<MainDesign>(again) != d)
    Broken("a saved design does not load as itself");
  if (d.Sections.size() > kMaxComputedSections) return;
  const MainResult r = ComputeMain(d);
  if (r.Sections.size() != d.Sections.size()) Broken("a section is missing from the result");
  for (const SectionResult& s : r.Sections) {
    Finite(s.CumulativeAreaAcre, "cumulative area");
    Finite(s.FlowCfs, "flow");
    Finite(s.FallFt, "fall");
    Finite(s.RequiredIn, "required diameter");
    Finite(s.SizeIn, "size");
    Finite(s.CapacityCfs, "capacity");
    Finite(s.CapacityUsedPercent, "share used");
    Finite(s.VelocityFtPerS, "velocity");
    Finite(s.InvertUpperFt, "upper invert");
    Finite(s.InvertLowerFt, "lower invert");
    if (s.Sized() != s.CapacityCfs.has_value()) Broken("a sized section without its capacity");
    if (!s.Sized() && s.Checks.empty()) Broken("an unsized section without a check saying why");
  }
  for (const BillLine& b : r.Bill) {
    Finite(b.SizeIn, "bill size");
    Finite(b.LengthFt, "bill length");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto parsed = ParseDesignFile(bytes);
  if (const auto* e = std::get_if<DesignFileError>(&parsed)) {
    if (e->Message.empty() || e->Message.find('\n') != std::string::npos)
      Broken("a refusal is not one line");
    return 0;
  }
  CheckLoaded(std::get<MainDesign>(parsed));
  return 0;
}
