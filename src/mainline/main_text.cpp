// SPDX-License-Identifier: MIT
#include "mainline/main_text.h"

#include "hydraulics/numbers.h"
#include "review/review.h"

namespace tilewise::mainline {

namespace {

template <typename T>
std::string Fixed(const std::optional<T>& v, int decimals) {
  return v ? FormatFixed(*v, decimals) : std::string("-");
}

}  // namespace

std::string MainTitleLine(const MainDesign& d) {
  std::string s = "Main";
  if (!d.Name.empty()) s += " \"" + d.Name + "\"";
  s += std::string(": ") + MaterialName(d.Mat);
  if (d.N) s += ", n " + PlainText(*d.N);
  s += ", " + PlainText(d.CoefficientInPerDay) + " in/day";
  s += d.SedimentPercent > 0 ? ", sediment " + PlainText(d.SedimentPercent) + " %"
                             : std::string(", no sediment");
  if (d.Soil != Soil::NotGiven) s += ", " + std::string(SoilName(d.Soil));
  return s;
}

TextTable SectionTable(const MainDesign& d, const MainResult& result) {
  TextTable t;
  const bool inverts = d.OutletInvertFt.has_value();
  t.Head = {"Section",   "Area (acre)",    "Flow (cfs)", "Required (in)",
            "Size (in)", "Capacity (cfs)", "Used (%)",   "Velocity (ft/s)"};
  if (inverts) {
    t.Head.push_back("Upper invert (ft)");
    t.Head.push_back("Lower invert (ft)");
  }
  t.Head.push_back("Checks");
  for (const SectionResult& r : result.Sections) {
    std::vector<std::string> row{r.Name,
                                 FormatFixed(r.CumulativeAreaAcre, 1),
                                 Fixed(r.FlowCfs, 3),
                                 Fixed(r.RequiredIn, 2),
                                 r.SizeIn ? PlainText(*r.SizeIn) : std::string("unsized"),
                                 Fixed(r.CapacityCfs, 3),
                                 Fixed(r.CapacityUsedPercent, 1),
                                 Fixed(r.VelocityFtPerS, 2)};
    if (inverts) {
      row.push_back(Fixed(r.InvertUpperFt, 2));
      row.push_back(Fixed(r.InvertLowerFt, 2));
    }
    std::string codes;
    for (const Check& c : r.Checks) codes += (codes.empty() ? "" : ", ") + c.Code;
    row.push_back(codes);
    t.Rows.push_back(std::move(row));
  }
  return t;
}

TextTable BillTable(const MainResult& result) {
  TextTable t;
  t.Head = {"Size", "Length"};
  for (const BillLine& b : result.Bill)
    t.Rows.push_back({PlainText(b.SizeIn) + " inch", FormatFixed(b.LengthFt, 0) + " ft"});
  return t;
}

std::string OutletFlowLine(const MainResult& result) {
  return "Outlet flow: " + Fixed(result.OutletFlowCfs, 3) + " cfs";
}

std::vector<std::string> CheckLines(const MainResult& result) {
  std::vector<std::string> lines;
  for (const SectionResult& r : result.Sections)
    for (const Check& c : r.Checks)
      lines.push_back(r.Name + ": " + SeverityName(c.Severity) + " " + c.Code + ": " + c.Text);
  return lines;
}

}  // namespace tilewise::mainline
