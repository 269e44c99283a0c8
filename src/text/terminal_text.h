// SPDX-License-Identifier: MIT
// Text from outside the program (arguments, file names, names inside a file) as a terminal line
// shows it: every control character escaped, so nothing it holds can send a terminal sequence
// or break the line. The command line and the tilewise program both write through it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tilewise {

// An argument as a usage error quotes it, on one line and safe to print to a terminal: in single
// quotes, with ESC written \e, newline \n, carriage return \r, tab \t and every other byte
// below 0x20 and 0x7f as \xHH (BEL: \x07); bytes that are not UTF-8 as \xHH and the C1
// controls U+0080 to U+009F as \u0080 to \u009f. Longer than kQuotedLength characters once
// escaped, it is cut to kQuotedLength - 1 of them and "…":
//   "\e]0;x\a"  -> '\e]0;x\x07'      a 100 kB argument -> its first 59 characters and '…'
inline constexpr std::size_t kQuotedLength = 60;
std::string QuotedArgument(std::string_view arg);

// A file name as a diagnostic line shows it: escaped as TerminalText, and when longer than
// kFileNameLength characters once escaped, cut in the middle with "…" so its start and its end
// (the file's own name) stay: a 5,000-character path shows as its first 39 characters, "…" and
// its last 80.
inline constexpr std::size_t kFileNameLength = 120;
std::string ShownFileName(std::string_view path);

// Text as a diagnostic line shows it: every control character escaped as QuotedArgument
// escapes it, nothing cut and no quotes added, so a file name that holds terminal sequences
// is shown as text ("cannot read \x1b[2J.csv" -> "cannot read \e[2J.csv").
std::string TerminalText(std::string_view text);

}  // namespace tilewise
