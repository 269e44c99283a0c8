// SPDX-License-Identifier: MIT
// A table model as text: its header row and every row of its display texts, as tab-separated
// text for the clipboard or as CSV (the one CSV writer of batch/csv.h: commas, CRLF line ends,
// quotes doubled: 8" tile -> "8"" tile"). A heading's Qt::UserRole
// text, where the model gives one, stands for its display text: a fuller heading than a view
// has room for.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

class QAbstractItemModel;

namespace tilewise {

enum class TableFormat { TabSeparated, Csv };

QString TableText(const QAbstractItemModel& model, TableFormat format);

class DocumentDialogs;

// File -> Export CSV...: asks for a name proposing proposed, adds ".csv" to a name without it,
// and writes the model as CSV; a failed write is told and leaves any old file as it was.
void ExportCsv(const QAbstractItemModel& model, const QString& proposed, DocumentDialogs& dialogs);

}  // namespace tilewise
