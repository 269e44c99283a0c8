// SPDX-License-Identifier: MIT
// The editor of a numeric cell: a line edit that takes only a plain decimal number ("660",
// "0.15", ".5"; no sign, exponent or group separator) and hands every keystroke to the model,
// so computed cells follow as the user types. The model decides whether a value is in range;
// text it refuses ("", "0" where a length must be positive) leaves the cell's value as it was.
#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace tilewise {

class NumberDelegate final : public QStyledItemDelegate {
 public:
  explicit NumberDelegate(QObject* parent = nullptr);

  // Runs when an editor opens: the edits made in it form one step to undo.
  std::function<void()> OnEditStarted;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  // Leaves the editor alone when its text already means the model's value, so "0." typed on
  // the way to "0.15" is not rewritten to "0".
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
};

// True when text is a plain decimal number as the editor takes it; "" and "." are not.
bool IsPlainNumber(const QString& text);

}  // namespace tilewise
