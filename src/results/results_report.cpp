/*
 * Gathers the quiz just graded into a ResultsReport and draws it on any paged paint device, so the
 * PDF and the printer get the same pages. make_results_report copies the title, student, date,
 * graded figures and category lines, and keeps each chart that build_chart reports available.
 * paint_results_report then works down the pages through a PageFlow, which holds the vertical
 * position and starts a new page when the next block would not fit. results_pdf runs that painter
 * on an A4 QPdfWriter that writes into an in-memory buffer.
 */
#include "results/results_report.h"

#include "core/app_state.h"
#include "results/pie_chart.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace quoba {

namespace {

// Lays text out down the pages, starting a new page when a block would not fit.
class PageFlow {
public:
    // The page rect is read once, from the painter's viewport, so every page is taken to be the
    // same size; y_ restarts at 0 on each new page.
    PageFlow(QPagedPaintDevice& device, QPainter& painter)
        : device_(device), painter_(painter),
          page_(painter.viewport().adjusted(0, 0, 0, 0))
    {
    }
    int width() const { return page_.width(); }
    int left() const { return page_.left(); }
    int y() const { return y_; }
    // Room for `height` more, on this page or the next.
    void need(int height)
    {
        // The y_ > 0 test means a block is never moved off an empty page: a block taller than a
        // whole page is drawn at the top anyway and runs past the bottom.
        if (y_ > 0 && y_ + height > page_.height())
            new_page();
    }
    void new_page()
    {
        device_.newPage();
        y_ = 0;
    }
    void advance(int height) { y_ += height; }
    int page_height() const { return page_.height(); }

    // One block of text, wrapped to the page's width.
    void text(const QString& text, const QFont& font, int flags = Qt::AlignLeft)
    {
        painter_.setFont(font);
        // Measuring against a 100000-high rect leaves wrapping as the only limit on the height;
        // that one height decides the page break, sizes the drawing rect and advances y_.
        const QRect bounds = painter_.fontMetrics().boundingRect(QRect(0, 0, width(), 100000),
                                                                 flags | Qt::TextWordWrap, text);
        need(bounds.height());
        painter_.drawText(QRect(left(), y_, width(), bounds.height()), flags | Qt::TextWordWrap, text);
        y_ += bounds.height();
    }

private:
    QPagedPaintDevice& device_;
    QPainter& painter_;
    QRect page_;
    int y_ = 0;
};

QFont report_font(double points, bool bold = false)
{
    // If this family is missing, the SansSerif style hint lets Qt choose another sans-serif face.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

ResultsReport make_results_report(AppState& state, const std::vector<CategoryResult>& categories,
                                  const QString& when)
{
    ResultsReport report;
    report.title = state.test_info.title;
    report.student = state.student_name;
    report.when = when;
    report.figures = grade_figures(state);
    report.categories = categories;
    for (ChartKind kind : {ChartKind::Results, ChartKind::Categories, ChartKind::CategoryResults}) {
        ChartData chart = build_chart(state, kind);
        // As the window: no category chart of zeros.
        if (!chart.available || (kind == ChartKind::Categories && chart.all_zero))
            continue;
        report.charts.push_back(std::move(chart));
    }
    return report;
}

bool paint_results_report(QPagedPaintDevice& device, const ResultsReport& report)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    PageFlow flow(device, painter);
    // Half the line height of a 10-point font, measured on the device rather than the screen, so
    // the spacing follows the device's resolution (300 dpi for the PDF).
    const int gap = QFontMetrics(report_font(10), &device).height() / 2;

    flow.text(QStringLiteral("Practice Test Results for: ") + report.title, report_font(16, true));
    flow.advance(gap);
    flow.text(QStringLiteral("Student: ") + report.student, report_font(12));
    // With an empty date, the date line is left out altogether.
    if (!report.when.isEmpty())
        flow.text(QStringLiteral("Date: ") + report.when, report_font(10));
    flow.advance(gap * 2);

    const ResultFigures& f = report.figures;
    // The figure texts start with a sign space (" 7", " 70%"), which trimming removes after the
    // caption.
    flow.text(QStringLiteral("Total Right: ") + f.right_text.trimmed(), report_font(12));
    flow.text(QStringLiteral("Total Questions: ") + f.total_text.trimmed(), report_font(12));
    flow.text(QStringLiteral("Your Score: ") + f.percent_text.trimmed(), report_font(12, true));
    flow.advance(gap);

    // The score bar: blue for the right part, red for the rest.
    const int bar_height = gap * 2;
    // need() runs before the rect is taken, so a bar that moves to a new page is drawn at that
    // page's top.
    flow.need(bar_height);
    const QRect bar(flow.left(), flow.y(), flow.width(), bar_height);
    painter.fillRect(bar, QColor(255, 0, 0));
    // The blue part is drawn over the red, starting at the same left edge.
    painter.fillRect(QRect(bar.left(), bar.top(), score_bar_width(bar.width(), f.percent), bar.height()),
                     QColor(0, 0, 192));
    flow.advance(bar_height + gap);
    flow.text(f.verdict, report_font(12, true));
    flow.advance(gap * 2);

    if (!report.categories.empty()) {
        flow.text(QStringLiteral("Results by category"), report_font(13, true));
        flow.advance(gap / 2);
        const QFont row_font = report_font(10);
        painter.setFont(row_font);
        // The figure column fits the widest expected text plus one gap; the figure is
        // right-aligned in figure_width - gap, which leaves one gap before the name.
        const int figure_width = painter.fontMetrics().horizontalAdvance(QStringLiteral("100% (1000/1000)")) + gap;
        for (const CategoryResult& r : report.categories) {
            painter.setFont(row_font);
            const QRect name_bounds = painter.fontMetrics().boundingRect(
                QRect(0, 0, flow.width() - figure_width, 100000), Qt::TextWordWrap, r.name);
            // A row is as tall as its wrapped name, but never less than one line, so an empty name
            // still takes up a row.
            const int h = std::max(name_bounds.height(), painter.fontMetrics().height());
            flow.need(h);
            painter.drawText(QRect(flow.left(), flow.y(), figure_width - gap, h), Qt::AlignRight | Qt::AlignTop,
                             r.text.trimmed());
            painter.drawText(QRect(flow.left() + figure_width, flow.y(), flow.width() - figure_width, h),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, r.name);
            flow.advance(h);
        }
        flow.advance(gap * 2);
    }

    // Two charts to a page.
    const int chart_height = flow.page_height() / 2 - gap;
    for (const ChartData& chart : report.charts) {
        flow.need(chart_height);
        painter.setFont(report_font(10));
        paint_pie_chart(painter, QRect(flow.left(), flow.y(), flow.width(), chart_height), chart.title,
                        chart.slices);
        flow.advance(chart_height + gap);
    }
    // The result of ending the painter is returned, so a device that fails at the end also reports
    // false.
    return painter.end();
}

QByteArray results_pdf(const ResultsReport& report)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly))
            return {};
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        // A4 portrait with 15 mm margins on every side, at 300 dpi.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Practice Test Results"));
        writer.setCreator(QStringLiteral("Quoba Tests"));
        // A failed paint returns an empty array, not a partial PDF.
        if (!paint_results_report(writer, report))
            return {};
    }
    return bytes;
}

}  // namespace quoba
