// SPDX-License-Identifier: MIT
// Undo steps of a document: one edit of one value, and a change of the document's structure.
// Each step applies itself through a function of the document, so the document changes only
// through steps on its undo stack.
#pragma once

#include <QUndoCommand>
#include <QVariant>
#include <functional>

namespace tilewise {

// A value set from before to after: a cell of a section or a setting. The keystrokes typed
// into one editor (one session, one key) merge into one step: typing "660" over "600" undoes
// back to "600" at once.
class ValueEdit final : public QUndoCommand {
 public:
  using Apply = std::function<void(const QVariant&)>;
  ValueEdit(const QString& text, int key, int session, QVariant before, QVariant after,
            Apply apply);

  int id() const override { return 1; }
  bool mergeWith(const QUndoCommand* other) override;
  void redo() override { apply_(after_); }
  void undo() override { apply_(before_); }

 private:
  int key_;
  int session_;
  QVariant before_;
  QVariant after_;
  Apply apply_;
};

// A step given as two functions: one doing it, one taking it back (adding a section, removing
// one, moving one up).
class StructureEdit final : public QUndoCommand {
 public:
  StructureEdit(const QString& text, std::function<void()> doIt, std::function<void()> undoIt)
      : QUndoCommand(text), do_(std::move(doIt)), undo_(std::move(undoIt)) {}
  void redo() override { do_(); }
  void undo() override { undo_(); }

 private:
  std::function<void()> do_;
  std::function<void()> undo_;
};

}  // namespace tilewise
