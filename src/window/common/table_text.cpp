// SPDX-License-Identifier: MIT
#include "window/common/table_text.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QStringList>

#include "batch/csv.h"
#include "chart/qt/image_file.h"
#include "window/common/document_dialogs.h"

namespace tilewise {

namespace {

QString Field(QString text, TableFormat format) {
  if (format == TableFormat::TabSeparated) {
    // A tab or line break inside a cell would split it; a space keeps the columns.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
  }
  std::string field;
  AppendCsvField(field, text.toStdString());
  return QString::fromStdString(field);
}

}  // namespace

QString TableText(const QAbstractItemModel& model, TableFormat format) {
  const QString separator = format == TableFormat::Csv ? QStringLiteral(",") : QStringLiteral("\t");
  const QString end = format == TableFormat::Csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
  QString text;
  QStringList fields;
  for (int c = 0; c < model.columnCount(); ++c) {
    const QVariant full = model.headerData(c, Qt::Horizontal, Qt::UserRole);
    fields << Field(full.isValid()
                        ? full.toString()
                        : model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                    format);
  }
  text += fields.join(separator) + end;
  for (int r = 0; r < model.rowCount(); ++r) {
    fields.clear();
    for (int c = 0; c < model.columnCount(); ++c)
      fields << Field(model.index(r, c).data(Qt::DisplayRole).toString(), format);
    text += fields.join(separator) + end;
  }
  return text;
}

void ExportCsv(const QAbstractItemModel& model, const QString& proposed, DocumentDialogs& dialogs) {
  QString path = dialogs.SaveFileName(QStringLiteral("Export CSV"),
                                      QStringLiteral("CSV files (*.csv);;All files (*)"), proposed);
  if (path.isEmpty()) return;
  if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) path += QStringLiteral(".csv");
  QString error;
  if (!WriteBytes(path, TableText(model, TableFormat::Csv).toUtf8(), &error))
    dialogs.ShowWarning(QStringLiteral("Export CSV"),
                        QStringLiteral("The table was not exported.\n%1").arg(error));
}

}  // namespace tilewise
