// SPDX-License-Identifier: MIT
#include "mainline/main_text.h"

#include <cctype>
#include <cstdlib>

#include "hydraulics/numbers.h"
#include "review/review.h"

namespace tilewise::mainline {

namespace {

template <typename T>
std::string Fixed(const std::optional<T>& v, int decimals) {
  return v ? FormatFixed(*v, decimals) : std::string("-");
}

// The figures of a sentence: each number's text, its value and the word after it (its unit,
// without the punctuation that ends a clause): "At 1.34 ft/s the" -> {"1.34", 1.34, "ft/s"}.
struct Figure {
  std::string Text;
  double Value = 0;
  std::string Unit;
};

std::vector<Figure> Figures(const std::string& sentence) {
  std::vector<Figure> figures;
  const auto digit = [&](std::size_t i) {
    return i < sentence.size() && sentence[i] >= '0' && sentence[i] <= '9';
  };
  for (std::size_t i = 0; i < sentence.size();) {
    if (!digit(i) || (i > 0 && (std::isalpha(static_cast<unsigned char>(sentence[i - 1])) ||
                                sentence[i - 1] == '.'))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (digit(end)) ++end;
    if (end < sentence.size() && sentence[end] == '.' && digit(end + 1)) {
      ++end;
      while (digit(end)) ++end;
    }
    Figure f;
    f.Text = sentence.substr(i, end - i);
    f.Value = std::strtod(f.Text.c_str(), nullptr);
    if (end < sentence.size() && sentence[end] == ' ') {
      std::size_t w = end + 1;
      while (w < sentence.size() && sentence[w] != ' ') ++w;
      f.Unit = sentence.substr(end + 1, w - end - 1);
      while (!f.Unit.empty() && (f.Unit.back() == '.' || f.Unit.back() == ',' ||
                                 f.Unit.back() == ';' || f.Unit.back() == ')'))
        f.Unit.pop_back();
    }
    figures.push_back(std::move(f));
    i = end;
  }
  return figures;
}

// " (1.34–1.52 ft/s)" for the figures that vary between the sentences of a group; empty when
// none does. Sentences whose figures do not line up with the first one's are left out of it.
std::string Ranges(const std::vector<std::string>& sentences) {
  const std::vector<Figure> first = Figures(sentences.front());
  std::vector<std::vector<Figure>> all;
  for (const std::string& s : sentences) {
    auto f = Figures(s);
    if (f.size() == first.size()) all.push_back(std::move(f));
  }
  std::string ranges;
  for (std::size_t k = 0; k < first.size(); ++k) {
    const Figure* low = &all.front()[k];
    const Figure* high = low;
    for (const auto& f : all) {
      if (f[k].Value < low->Value) low = &f[k];
      if (f[k].Value > high->Value) high = &f[k];
    }
    if (low->Value == high->Value) continue;
    ranges += (ranges.empty() ? "" : ", ") + low->Text + "\xE2\x80\x93" + high->Text +
              (first[k].Unit.empty() ? "" : " " + first[k].Unit);
  }
  return ranges.empty() ? ranges : " (" + ranges + ")";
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
    t.Rows.push_back({PlainText(b.SizeIn) + " inch", FormatFixed(b.LengthFt, 0) + " ft",
                      b.LargerThan42() ? kLargerThan42 : ""});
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

std::vector<CheckGroup> GroupedChecks(const MainResult& result) {
  struct Open {
    CheckGroup Group;
    std::string LastSection;
    std::size_t Last = 0;  // the index of the last section in the run
    std::vector<std::string> Sentences;
  };
  std::vector<Open> groups;
  for (std::size_t i = 0; i < result.Sections.size(); ++i) {
    const SectionResult& r = result.Sections[i];
    for (const Check& c : r.Checks) {
      Open* run = nullptr;
      for (Open& g : groups)
        if (g.Last + 1 == i && g.Group.Code == c.Code && g.Group.Severity == c.Severity) run = &g;
      if (run) {
        run->Last = i;
        run->LastSection = r.Name;
        run->Sentences.push_back(c.Text);
        continue;
      }
      groups.push_back({{c.Severity, c.Code, r.Name, c.Text}, r.Name, i, {c.Text}});
    }
  }
  std::vector<CheckGroup> out;
  for (Open& g : groups) {
    if (g.Sentences.size() > 1) {
      g.Group.Sections += "\xE2\x80\x93" + g.LastSection;
      g.Group.Text += Ranges(g.Sentences);
    }
    out.push_back(std::move(g.Group));
  }
  return out;
}

}  // namespace tilewise::mainline
