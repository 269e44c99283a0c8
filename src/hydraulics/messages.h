// SPDX-License-Identifier: MIT
// The modal message box as the computing layers see it.
#pragma once

#include <string>

namespace tilewise {

enum class MessageIcon { Critical, Exclamation };

// Shows a modal message with one OK button and returns once the user has dismissed it. An empty
// title means the program's own title ("Tilewise").
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowMessage(const std::string& prompt, const std::string& title,
                           MessageIcon icon) = 0;
};

// A message on one line, "TITLE: PROMPT"; runs of line breaks in the prompt become one blank
// ("Secant result: No Tile in range ... is found. Please check your input data."). An empty
// title is the program's own, "Tilewise".
std::string OneLineMessage(const std::string& prompt, const std::string& title);

}  // namespace tilewise
