// SPDX-License-Identifier: MIT
// A table model as text: its header row and every row of its display texts, as tab-separated
// text for the clipboard or as CSV (RFC 4180: commas, CRLF line ends, a field with a comma,
// quote or line break quoted, quotes doubled: 8" tile -> "8"" tile").
#pragma once

#include <QString>

class QAbstractItemModel;

namespace tilewise {

enum class TableFormat { TabSeparated, Csv };

QString TableText(const QAbstractItemModel& model, TableFormat format);

}  // namespace tilewise
