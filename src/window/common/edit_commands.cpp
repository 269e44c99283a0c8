// SPDX-License-Identifier: MIT
#include "window/common/edit_commands.h"

#include <utility>

namespace tilewise {

ValueEdit::ValueEdit(const QString& text, int key, int session, QVariant before, QVariant after,
                     Apply apply)
    : QUndoCommand(text),
      key_(key),
      session_(session),
      before_(std::move(before)),
      after_(std::move(after)),
      apply_(std::move(apply)) {}

bool ValueEdit::mergeWith(const QUndoCommand* other) {
  const auto* next = static_cast<const ValueEdit*>(other);
  if (next->key_ != key_ || next->session_ != session_) return false;
  after_ = next->after_;
  // A session that typed its way back to the start leaves no step at all.
  if (after_ == before_) setObsolete(true);
  return true;
}

}  // namespace tilewise
