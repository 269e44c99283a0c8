// SPDX-License-Identifier: MIT
// Texts between the controls and the core, which works in UTF-8 std::string.
#pragma once

#include <QLineEdit>
#include <QString>
#include <string>

namespace tilewise {

inline std::string Utf8Text(const QLineEdit* box) { return box->text().toStdString(); }
inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The caption with an & before the first letter, so Alt and that letter choose the control:
// ("Calculate", 'C') gives "&Calculate", ("Exit", 'x') gives "E&xit". A caption without the
// letter stays as it is.
inline QString WithMnemonic(const char* caption, char letter) {
  QString text = QString::fromLatin1(caption);
  const qsizetype at = text.indexOf(QLatin1Char(letter));
  if (at >= 0) text.insert(at, QLatin1Char('&'));
  return text;
}

}  // namespace tilewise
