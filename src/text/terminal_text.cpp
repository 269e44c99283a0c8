// SPDX-License-Identifier: MIT
#include "text/terminal_text.h"

#include <string>
#include <vector>

namespace tilewise {

namespace {

// The length of the UTF-8 sequence that starts s[i] and its code point, or 0 when the bytes
// there are not one (a stray continuation byte, a cut or overlong sequence, a surrogate).
std::size_t Utf8Sequence(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  std::size_t len = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    cp = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3Fu);
  }
  const char32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

std::string Hex(const char* prefix, unsigned v, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(prefix);
  for (int d = digits - 1; d >= 0; --d) out += kDigits[(v >> (4 * d)) & 0xFu];
  return out;
}

constexpr const char* kEllipsis = "\xE2\x80\xA6";  // …

// How many characters a shown unit takes: one for a character (however many bytes its UTF-8
// has), the length of an escape.
std::size_t ShownWidth(const std::string& unit) {
  return unit.size() > 1 && unit[0] != '\\' ? 1 : unit.size();
}

// One character of the argument as it is shown: itself, or its escape.
std::string Shown(std::string_view s, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c >= 0x20 && c < 0x7F) return std::string(1, s[i++]);
  ++i;
  switch (c) {
    case 0x1B:
      return "\\e";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  if (c < 0x80) return Hex("\\x", c, 2);
  char32_t cp = 0;
  const std::size_t len = Utf8Sequence(s, i - 1, cp);
  if (len == 0) return Hex("\\x", c, 2);
  const std::size_t start = i - 1;
  i = start + len;
  if (cp <= 0x9F) return Hex("\\u", static_cast<unsigned>(cp), 4);
  return std::string(s.substr(start, len));
}

}  // namespace

std::string QuotedArgument(std::string_view arg) {
  // Characters are counted as shown, an escape as its length, so the quoted text stays short
  // however long the argument is; the cut never splits an escape or a UTF-8 sequence.
  std::string out = "'";
  std::size_t shown = 0;
  std::size_t i = 0;
  while (i < arg.size()) {
    const std::string next = Shown(arg, i);
    const std::size_t width = ShownWidth(next);
    if (shown + width > kQuotedLength || (i < arg.size() && shown + width == kQuotedLength)) {
      out += kEllipsis;
      break;
    }
    out += next;
    shown += width;
  }
  return out + "'";
}

std::string ShownFileName(std::string_view path) {
  std::vector<std::string> units;
  std::size_t total = 0;
  for (std::size_t i = 0; i < path.size();) {
    units.push_back(Shown(path, i));
    total += ShownWidth(units.back());
  }
  std::string out;
  if (total <= kFileNameLength) {
    for (const std::string& u : units) out += u;
    return out;
  }
  // A third of the room for the start, the rest for the end, where the file's own name is.
  const std::size_t head = (kFileNameLength - 1) / 3, tail = kFileNameLength - 1 - head;
  std::size_t width = 0, first = 0;
  for (; first < units.size() && width + ShownWidth(units[first]) <= head; ++first) {
    width += ShownWidth(units[first]);
    out += units[first];
  }
  std::size_t last = units.size(), kept = 0;
  while (last > first && kept + ShownWidth(units[last - 1]) <= tail)
    kept += ShownWidth(units[--last]);
  out += kEllipsis;
  for (std::size_t k = last; k < units.size(); ++k) out += units[k];
  return out;
}

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) out += Shown(text, i);
  return out;
}

}  // namespace tilewise
