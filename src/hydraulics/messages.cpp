// SPDX-License-Identifier: MIT
#include "hydraulics/messages.h"

namespace tilewise {

const char* MessageIconName(MessageIcon icon) {
  return icon == MessageIcon::Critical ? "critical" : "exclamation";
}

std::string OneLineMessage(const std::string& prompt, const std::string& title) {
  std::string line = title.empty() ? std::string("Tilewise") : title;
  line += ": ";
  // Runs of carriage returns and line feeds (the two between the sentences of the secant
  // message) become one blank.
  bool inBreak = false;
  for (char c : prompt) {
    if (c == '\r' || c == '\n') {
      if (!inBreak) line += ' ';
      inBreak = true;
    } else {
      line += c;
      inBreak = false;
    }
  }
  return line;
}

}  // namespace tilewise
