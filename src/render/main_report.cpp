// SPDX-License-Identifier: MIT
#include "render/main_report.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "chart/qt/image_file.h"
#include "hydraulics/numbers.h"
#include "mainline/main_text.h"

namespace tilewise {

namespace {

using namespace tilewise::mainline;

// The design report's measures, in points.
constexpr double kMargin = 54;  // 0.75 in
constexpr double kTitleSize = 18, kHeadingSize = 12, kBodySize = 10, kTableSize = 8;
constexpr double kGap = 6;
constexpr double kCellPad = 3;
constexpr double kNameMax = 90;    // the section names' column, at most
constexpr double kChecksMin = 70;  // the check codes' column, at least
const QColor kInk(0, 0, 0), kRule(128, 128, 128);
constexpr int kWrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QString Q(const std::string& s) { return QString::fromStdString(s); }

enum class Kind { Title, Heading, Text, TableHead, TableRow };

struct Block {
  Kind K = Kind::Text;
  std::vector<QString> Cells;  // one for a title, heading or text; one per column in a table
  double Height = 0;
};

// Where the blocks go: each page lists its blocks with their tops.
struct Layout {
  QString Date;
  double X = 0, Width = 0, Top = 0, Bottom = 0;
  std::vector<double> ColumnX, ColumnWidth;  // of the section table, from X
  std::vector<Block> Blocks;
  std::size_t Head = 0;  // the block of the table's head, repeated on every page of the table
  std::vector<std::vector<std::pair<std::size_t, double>>> Pages;
};

QFont FontOf(Kind k) {
  switch (k) {
    case Kind::Title:
      return ReportFont(kTitleSize, true);
    case Kind::Heading:
      return ReportFont(kHeadingSize, true);
    case Kind::Text:
      return ReportFont(kBodySize, false);
    case Kind::TableHead:
      return ReportFont(kTableSize, true);
    case Kind::TableRow:
      break;
  }
  return ReportFont(kTableSize, false);
}

// A table head "Area (acre)" set on two lines, the unit below.
QString HeadCell(const std::string& head) {
  QString s = Q(head);
  return s.replace(QStringLiteral(" ("), QStringLiteral("\n("));
}

double TextHeight(const QFont& font, double width, const QString& text) {
  return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), kWrap, text).height();
}

// Numbers right-aligned; the name and the check codes on the left, wrapped.
bool LeftAligned(std::size_t column, std::size_t columns) {
  return column == 0 || column + 1 == columns;
}

void MeasureColumns(Layout& l, const TextTable& table) {
  const QFontMetricsF body(FontOf(Kind::TableRow)), bold(FontOf(Kind::TableHead));
  const std::size_t n = table.Head.size();
  std::vector<double> natural(n, 0);
  for (std::size_t c = 0; c < n; ++c) {
    for (const QString& line : HeadCell(table.Head[c]).split('\n'))
      natural[c] = std::max(natural[c], bold.horizontalAdvance(line));
    for (const auto& row : table.Rows)
      natural[c] = std::max(natural[c], body.horizontalAdvance(Q(row[c])));
    natural[c] += 2 * kCellPad + 1;  // a point to spare, so that a measured cell never wraps
  }
  natural[0] = std::min(natural[0], kNameMax);
  double used = 0;
  for (std::size_t c = 0; c + 1 < n; ++c) used += natural[c];
  // The check codes take what is left; the number columns shrink evenly if that is too little.
  double checks = l.Width - used;
  if (checks < kChecksMin) {
    const double scale = (l.Width - kChecksMin) / used;
    for (std::size_t c = 0; c + 1 < n; ++c) natural[c] *= scale;
    checks = kChecksMin;
  }
  natural[n - 1] = checks;
  double x = l.X;
  for (std::size_t c = 0; c < n; ++c) {
    l.ColumnX.push_back(x);
    l.ColumnWidth.push_back(natural[c]);
    x += natural[c];
  }
}

void Measure(Layout& l, Block& b) {
  const QFont font = FontOf(b.K);
  if (b.K == Kind::TableHead || b.K == Kind::TableRow) {
    double h = 0;
    for (std::size_t c = 0; c < b.Cells.size(); ++c)
      h = std::max(h, TextHeight(font, l.ColumnWidth[c] - 2 * kCellPad, b.Cells[c]));
    b.Height = h + 2 * kCellPad;
    return;
  }
  b.Height = TextHeight(font, l.Width, b.Cells[0]);
  if (b.K == Kind::Heading) b.Height += 1.5 * kGap;
  if (b.K == Kind::Title) b.Height += kGap;
}

std::shared_ptr<Layout> LayOut(const MainLineReport& report, PaperSize paper) {
  auto l = std::make_shared<Layout>();
  const QSizeF sheet = QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4)
                           .size(QPageSize::Point);
  l->X = kMargin;
  l->Width = sheet.width() - 2 * kMargin;
  l->Top = kMargin;
  l->Bottom = sheet.height() - kMargin;
  l->Date = report.Date.empty() ? QDate::currentDate().toString(Qt::ISODate) : Q(report.Date);

  const TextTable sections = SectionTable(report.Design, report.Result);
  MeasureColumns(*l, sections);
  const auto add = [&l](Kind k, std::vector<QString> cells) {
    l->Blocks.push_back({k, std::move(cells), 0});
  };
  add(Kind::Title, {QStringLiteral("Tilewise main line report")});
  add(Kind::Text, {Q(MainTitleLine(report.Design))});
  if (report.Design.OutletInvertFt)
    add(Kind::Text, {Q("Outlet invert: " + FormatFixed(*report.Design.OutletInvertFt, 2) + " ft")});
  add(Kind::Heading, {QStringLiteral("Sections, upper end first")});
  l->Head = l->Blocks.size();
  std::vector<QString> head;
  for (const std::string& h : sections.Head) head.push_back(HeadCell(h));
  add(Kind::TableHead, head);
  for (const auto& row : sections.Rows) {
    std::vector<QString> cells;
    for (const std::string& c : row) cells.push_back(Q(c));
    add(Kind::TableRow, cells);
  }
  add(Kind::Heading, {QStringLiteral("Bill of materials")});
  for (const auto& row : BillTable(report.Result).Rows)
    add(Kind::Text, {Q(row[0] + ": " + row[1])});
  add(Kind::Text, {Q(OutletFlowLine(report.Result))});
  const std::vector<std::string> checks = CheckLines(report.Result);
  if (!checks.empty()) {
    add(Kind::Heading, {QStringLiteral("Checks")});
    for (const std::string& c : checks) add(Kind::Text, {Q(c)});
  }
  for (Block& b : l->Blocks) Measure(*l, b);

  // Pages: a block that does not fit starts the next page; a table row there brings the
  // table's head along, and a heading never stays alone at the foot of a page.
  l->Pages.emplace_back();
  double y = l->Top;
  for (std::size_t i = 0; i < l->Blocks.size(); ++i) {
    const Block& b = l->Blocks[i];
    double need = b.Height;
    if (b.K == Kind::Heading && i + 1 < l->Blocks.size()) need += l->Blocks[i + 1].Height;
    if (y + need > l->Bottom && !l->Pages.back().empty()) {
      l->Pages.emplace_back();
      y = l->Top;
      if (b.K == Kind::TableRow) {
        l->Pages.back().push_back({l->Head, y});
        y += l->Blocks[l->Head].Height;
      }
    }
    l->Pages.back().push_back({i, y});
    y += b.Height;
  }
  return l;
}

void PaintBlock(QPainter& painter, const Layout& l, const Block& b, double y) {
  painter.setFont(FontOf(b.K));
  painter.setPen(kInk);
  switch (b.K) {
    case Kind::Title:
      painter.drawText(QRectF(l.X, y, l.Width, b.Height - kGap), kWrap, b.Cells[0]);
      painter.setFont(ReportFont(kBodySize, false));
      painter.drawText(QRectF(l.X, y, l.Width, b.Height - kGap), Qt::AlignRight | Qt::AlignVCenter,
                       l.Date);
      painter.setPen(QPen(kRule, 0.5));
      painter.drawLine(QPointF(l.X, y + b.Height - kGap / 2),
                       QPointF(l.X + l.Width, y + b.Height - kGap / 2));
      return;
    case Kind::Heading:
      painter.drawText(QRectF(l.X, y + kGap, l.Width, b.Height), kWrap, b.Cells[0]);
      return;
    case Kind::Text:
      painter.drawText(QRectF(l.X, y, l.Width, b.Height), kWrap, b.Cells[0]);
      return;
    case Kind::TableHead:
    case Kind::TableRow:
      break;
  }
  const std::size_t n = b.Cells.size();
  for (std::size_t c = 0; c < n; ++c) {
    const QRectF cell(l.ColumnX[c] + kCellPad, y + kCellPad, l.ColumnWidth[c] - 2 * kCellPad,
                      b.Height - 2 * kCellPad);
    const int align = LeftAligned(c, n) ? kWrap : (Qt::AlignRight | Qt::AlignTop);
    painter.drawText(cell, align, b.Cells[c]);
  }
  painter.setPen(QPen(kRule, b.K == Kind::TableHead ? 0.75 : 0.25));
  painter.drawLine(QPointF(l.X, y + b.Height), QPointF(l.X + l.Width, y + b.Height));
}

void PaintPage(QPainter& painter, const Layout& l, std::size_t page) {
  for (const auto& [block, y] : l.Pages[page]) PaintBlock(painter, l, l.Blocks[block], y);
  painter.setFont(ReportFont(kTableSize, false));
  painter.setPen(kInk);
  painter.drawText(QRectF(l.X, l.Bottom + kGap, l.Width, kMargin / 2),
                   Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("Page %1 of %2").arg(page + 1).arg(l.Pages.size()));
}

}  // namespace

std::vector<ReportPage> MainReportPages(const MainLineReport& report, PaperSize paper) {
  const std::shared_ptr<Layout> layout = LayOut(report, paper);
  std::vector<ReportPage> pages;
  for (std::size_t i = 0; i < layout->Pages.size(); ++i)
    pages.push_back(
        [layout, i](QPainter& painter, const QRectF&) { PaintPage(painter, *layout, i); });
  return pages;
}

bool SaveMainReport(const QString& path, const MainLineReport& report, PaperSize paper,
                    QString* error) {
  const QByteArray bytes = RenderReportPdf(MainReportPages(report, paper), paper,
                                           QStringLiteral("Tilewise main line report"));
  return WriteBytes(path, bytes, error);
}

}  // namespace tilewise
