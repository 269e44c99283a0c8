// SPDX-License-Identifier: MIT
#include "render/report.h"

#include <QBuffer>
#include <QDate>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <cctype>

#include "chart/chart.h"
#include "chart/qt/image_file.h"
#include "hydraulics/fault.h"
#include "hydraulics/hydraulics.h"
#include "hydraulics/numbers.h"
#include "render/chart_render.h"
#include "review/review.h"

namespace tilewise {

namespace {

// The page is laid out in points; the writer's own resolution only sets how finely the
// vectors are placed.
constexpr int kPdfDpi = 1200;
constexpr double kMargin = 54;  // 0.75 in
constexpr double kTitleSize = 18, kHeadingSize = 12, kBodySize = 10, kReviewSize = 9;
constexpr double kGap = 6;
constexpr double kColumnGap = 18;
const QColor kInk(0, 0, 0), kRule(128, 128, 128);

QFont ReportFont(double size, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  // Pixel sizes in a painter that works in points: 10 units is 10 pt on paper, on any device.
  font.setPixelSize(static_cast<int>(size));
  font.setBold(bold);
  return font;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

const char* ChoiceCaption(DrainageChoice c) {
  switch (c) {
    case DrainageChoice::ThreeEighths:
      return "3/8";
    case DrainageChoice::OneHalf:
      return "1/2";
    case DrainageChoice::ThreeQuarters:
      return "3/4";
    case DrainageChoice::One:
      return "1";
    case DrainageChoice::Other:
      return "Other";
    case DrainageChoice::None:
      break;
  }
  return "none";
}

std::string RoughnessText(const DesignSettings& settings) {
  switch (settings.CurrentMaterial()) {
    case Material::Plastic:
      return "0.015 up to 8 inch, 0.017 up to 12 inch, 0.02 above";
    case Material::ClayConcrete:
    case Material::SmoothWall:
      return PlainText(Roughness(12, settings));
    case Material::Other:
      break;
  }
  try {
    return PlainText(Roughness(12, settings)) + " (typed \"" + settings.OtherNText() + "\")";
  } catch (const ArithmeticFault&) {
    return "\"" + settings.OtherNText() + "\", which cannot be used";
  }
}

std::string CoefficientText(const DesignSettings& settings) {
  const DrainageChoice choice = settings.CurrentDrainageChoice();
  std::string head = choice == DrainageChoice::Other
                         ? std::string("Other, typed \"") + settings.OtherCoefficientText() + "\""
                         : std::string(ChoiceCaption(choice)) + " in/day";
  try {
    return head + " = " + PlainText(DrainageCoeff(settings)) + " in/day";
  } catch (const ArithmeticFault&) {
    return head + ", which cannot be used";
  }
}

// The paper's size in points.
QSizeF PaperPoints(PaperSize paper) {
  return QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4)
      .size(QPageSize::Point);
}

// Paints lines top-down in a column, wrapping long ones; returns the y below the last.
double PaintLines(QPainter& painter, double x, double y, double width, const QFont& font,
                  const std::vector<std::string>& lines) {
  painter.setFont(font);
  for (const std::string& line : lines) {
    QRectF used;
    painter.drawText(QRectF(x, y, width, 1000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     Q(line), &used);
    y += used.height();
  }
  return y;
}

double PaintHeading(QPainter& painter, double x, double y, double width, const char* text) {
  y += kGap;
  const double below = PaintLines(painter, x, y, width, ReportFont(kHeadingSize, true), {text});
  return below + kGap / 2;
}

void PaintDesignPage(QPainter& painter, const QRectF& paper, const DesignReport& report) {
  const double x = paper.left() + kMargin, width = paper.width() - 2 * kMargin;
  double y = paper.top() + kMargin;
  painter.setPen(kInk);

  const std::string date =
      report.Date.empty() ? QDate::currentDate().toString(Qt::ISODate).toStdString() : report.Date;
  const double top = y;
  y = PaintLines(painter, x, y, width, ReportFont(kTitleSize, true), {"Tilewise design report"});
  painter.setFont(ReportFont(kBodySize, false));
  painter.drawText(QRectF(x, top, width, y - top), Qt::AlignRight | Qt::AlignVCenter, Q(date));
  y += kGap / 2;
  painter.setPen(QPen(kRule, 0.5));
  painter.drawLine(QPointF(x, y), QPointF(x + width, y));
  painter.setPen(kInk);

  // Two columns: what was asked and answered on the left, the review of the answer beside it.
  const double column = (width - kColumnGap) / 2, right = x + column + kColumnGap;
  double left = PaintHeading(painter, x, y, column, "Settings");
  left = PaintLines(painter, x, left, column, ReportFont(kBodySize, false),
                    ReportSettingsLines(report.Settings));
  left = PaintHeading(painter, x, left, column, "Calculation");
  left = PaintLines(painter, x, left, column, ReportFont(kBodySize, false),
                    ReportCalculationLines(report));
  double beside = PaintHeading(painter, right, y, column, "Design review");
  std::vector<std::string> review = ReportReviewLines(report);
  beside =
      PaintLines(painter, right, beside, column, ReportFont(kReviewSize, true), {review.front()});
  review.erase(review.begin());
  beside = PaintLines(painter, right, beside, column, ReportFont(kReviewSize, false), review);
  y = std::max(left, beside);

  y = PaintHeading(painter, x, y, width, "Design chart");
  const QRectF chartArea(x, y, width, paper.bottom() - kMargin - y);
  QString reason;
  if (PictureDraws(report.Chart, &reason)) {
    // The chart and its caption in their own aspect, at the top of what is left of the page.
    RenderCaptionedChart(painter, chartArea, report.Chart);
  } else {
    PaintLines(painter, x, y, width, ReportFont(kBodySize, false),
               {"The chart cannot be drawn with these settings (" + reason.toStdString() + ")."});
  }
}

}  // namespace

PaperSize PaperForLocale(const QLocale& locale) {
  if (locale.language() == QLocale::C) return PaperSize::Letter;
  switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
      return PaperSize::Letter;
    default:
      return PaperSize::A4;
  }
}

std::optional<PaperSize> PaperFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "letter") return PaperSize::Letter;
  if (lower == "a4") return PaperSize::A4;
  return std::nullopt;
}

std::vector<std::string> ReportSettingsLines(const DesignSettings& settings) {
  std::string sediment = settings.SedimentPercentText();
  try {
    sediment = PlainText(ReadNumber(sediment));
  } catch (const ArithmeticFault&) {
  }
  return {
      std::string("Material: ") + MaterialCaption(settings.CurrentMaterial()),
      "Manning's n: " + RoughnessText(settings),
      "Drainage coefficient: " + CoefficientText(settings),
      "Sediment: " + sediment + " % of the inside diameter",
  };
}

std::vector<std::string> ReportCalculationLines(const DesignReport& report) {
  if (!report.Outcome) {
    return {
        "No result: no calculation has been run for these settings and inputs, so this "
        "report gives none."};
  }
  const CalculationOutcome& o = *report.Outcome;
  std::vector<std::string> lines;
  std::string what = std::string(ResultKindCaption(o.Kind));
  if (const InputCombination* c = FindCombination(o.Combination); c && o.CombinationRan)
    what += std::string(" from ") + c->Caption;
  lines.push_back("Calculated: " + what);
  if (o.Faulted() || o.Text->empty()) {
    lines.push_back(o.Faulted() ? "The calculation failed: there is no result to report."
                                : "The calculation gave no result.");
    for (const std::string& m : report.Messages) lines.push_back(m);
    return lines;
  }
  // The inputs in the order of their rows, as read, in the units of their captions.
  std::vector<Quantity> order;
  if (const InputCombination* c = FindCombination(o.Combination)) {
    order.push_back(c->First);
    if (c->HasSecond) order.push_back(c->Second);
  }
  for (int q = 0; q < kQuantityCount; ++q) {
    if (std::find(order.begin(), order.end(), static_cast<Quantity>(q)) == order.end())
      order.push_back(static_cast<Quantity>(q));
  }
  for (Quantity q : order) {
    if (const auto& v = o.Input(q))
      lines.push_back(std::string("Input ") + QuantityCaption(q) + ": " + PlainText(*v));
  }
  if (o.CoefficientInPerDay)
    lines.push_back("Drainage coefficient used (in/day): " + PlainText(*o.CoefficientInPerDay));
  if (o.SearchedTileInch)
    lines.push_back("Tile size searched (inch): " + PlainText(*o.SearchedTileInch));
  if (o.VelocitySlopePercent)
    lines.push_back("Slope at that velocity (%): " + PlainText(*o.VelocitySlopePercent));
  lines.push_back("Result " + ResultCaption(o.Kind) + ": " + *o.Text);
  return lines;
}

std::vector<std::string> ReportReviewLines(const DesignReport& report) {
  if (!report.Outcome || report.Outcome->Faulted() || report.Outcome->Text->empty())
    return {"No review: there is no result to review."};
  const Review review = ReviewOutcome(*report.Outcome, report.Settings, report.Soil);
  const std::string text = ReviewQuantitiesText(review);
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
    lines.push_back(text.substr(begin, end - begin));
  if (begin < text.size()) lines.push_back(text.substr(begin));
  // The checks in words: the severity and the sentence, not the code scripts read.
  for (const Check& c : review.Checks) lines.push_back(WordedCheck(c));
  return lines;
}

std::vector<ReportPage> DesignReportPages(const DesignReport& report) {
  return {[&report](QPainter& painter, const QRectF& paper) {
    PaintDesignPage(painter, paper, report);
  }};
}

QByteArray RenderReportPdf(const std::vector<ReportPage>& pages, PaperSize paper,
                           const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setCreator(QStringLiteral("Tilewise"));
  writer.setTitle(title);
  writer.setResolution(kPdfDpi);
  writer.setPageLayout(
      QPageLayout(QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4),
                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  const QRectF sheet(QPointF(0, 0), PaperPoints(paper));
  QPainter painter;
  if (!painter.begin(&writer)) return {};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) writer.newPage();
    painter.save();
    painter.scale(kPdfDpi / 72.0, kPdfDpi / 72.0);
    pages[i](painter, sheet);
    painter.restore();
  }
  painter.end();
  return bytes;
}

bool SaveReport(const QString& path, const DesignReport& report, PaperSize paper, QString* error) {
  const QByteArray bytes =
      RenderReportPdf(DesignReportPages(report), paper, QStringLiteral("Tilewise design report"));
  if (bytes.isEmpty()) {
    if (error) *error = QStringLiteral("cannot write %1: the PDF painter did not start").arg(path);
    return false;
  }
  return WriteBytes(path, bytes, error);
}

}  // namespace tilewise
