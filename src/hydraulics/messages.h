// SPDX-License-Identifier: MIT
// The modal message box as the computing layers see it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tilewise {

enum class MessageIcon { Critical, Exclamation };
// "critical", "exclamation".
const char* MessageIconName(MessageIcon icon);

// Shows a modal message with one OK button and returns once the user has dismissed it. An empty
// title means the program's own title ("Tilewise").
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowMessage(const std::string& prompt, const std::string& title,
                           MessageIcon icon) = 0;
};

// One message as a calculation asked for it to be shown.
struct RecordedMessage {
  std::string Prompt;
  std::string Title;
  MessageIcon Icon = MessageIcon::Critical;
};

// A message sink that keeps the messages instead of showing them.
class MessageRecorder final : public MessageSink {
 public:
  void ShowMessage(const std::string& prompt, const std::string& title, MessageIcon icon) override {
    messages_.push_back({prompt, title, icon});
  }
  const std::vector<RecordedMessage>& Messages() const { return messages_; }
  // The messages kept so far; none are kept after it.
  std::vector<RecordedMessage> Take() { return std::exchange(messages_, {}); }
  void Clear() { messages_.clear(); }

 private:
  std::vector<RecordedMessage> messages_;
};

// A message on one line, "TITLE: PROMPT"; runs of line breaks in the prompt become one blank
// ("Secant result: No Tile in range ... is found. Please check your input data."). An empty
// title is the program's own, "Tilewise".
std::string OneLineMessage(const std::string& prompt, const std::string& title);

}  // namespace tilewise
