// SPDX-License-Identifier: MIT
// Texts between the controls and the core, which works in UTF-8 std::string.
#pragma once

#include <QLineEdit>
#include <QString>
#include <string>

namespace tilewise {

inline std::string Utf8Text(const QLineEdit* box) { return box->text().toStdString(); }
inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace tilewise
