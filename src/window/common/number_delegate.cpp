// SPDX-License-Identifier: MIT
#include "window/common/number_delegate.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace tilewise {

namespace {

// Digits with at most one decimal point, any of them still to come while typing.
const QRegularExpression& TypingPattern() {
  static const QRegularExpression pattern(QStringLiteral("[0-9]*\\.?[0-9]*"));
  return pattern;
}

}  // namespace

bool IsPlainNumber(const QString& text) {
  static const QRegularExpression whole(
      QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.?[0-9]*|\\.[0-9]+")));
  return whole.match(text).hasMatch();
}

NumberDelegate::NumberDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex&) const {
  auto* editor = new QLineEdit(parent);
  editor->setObjectName(QStringLiteral("numberEditor"));
  editor->setValidator(new QRegularExpressionValidator(TypingPattern(), editor));
  editor->setFrame(false);
  if (OnEditStarted) OnEditStarted();
  // Every keystroke reaches the model; the view calls setModelData for it.
  connect(editor, &QLineEdit::textEdited, this,
          [this, editor] { emit const_cast<NumberDelegate*>(this)->commitData(editor); });
  return editor;
}

void NumberDelegate::setEditorData(QWidget* widget, const QModelIndex& index) const {
  auto* editor = static_cast<QLineEdit*>(widget);
  const QString value = index.data(Qt::EditRole).toString();
  if (IsPlainNumber(editor->text()) && IsPlainNumber(value) &&
      editor->text().toDouble() == value.toDouble())
    return;
  editor->setText(value);
}

void NumberDelegate::setModelData(QWidget* widget, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
  const QString text = static_cast<QLineEdit*>(widget)->text();
  model->setData(index, text, Qt::EditRole);
}

}  // namespace tilewise
