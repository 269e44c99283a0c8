// SPDX-License-Identifier: MIT
#include "gis/text.h"

#include <cmath>

#include "calculation/command_words.h"
#include "hydraulics/numbers.h"
#include "text/terminal_text.h"

namespace tilewise::gis {

std::string Quoted(std::string_view name) { return "\"" + TerminalText(name) + "\""; }

std::string FormatLength(double v) {
  if (!std::isfinite(v)) return "?";
  std::string s = FormatFixed(v, 3);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string FormatCoordinate(double v) { return std::isfinite(v) ? FormatFixed(v, 2) : "?"; }

std::string JoinWithAnd(const std::vector<std::string>& items) {
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) s += i + 1 == items.size() ? " and " : ", ";
    s += items[i];
  }
  return s;
}

}  // namespace tilewise::gis
