#pragma once
// The results as a document of their own: the score, the verdict, the
// category table and the pie charts, drawn with QPainter on PDF pages or on
// the printer, the same way on both.

#include "results/chart_slices.h"
#include "results/results_logic.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QPagedPaintDevice;

namespace quoba {

struct AppState;

struct ResultsReport {
    QString title;    // the test's title
    QString student;  // the student's name, as typed
    QString when;     // date and time of the report
    ResultFigures figures;
    std::vector<CategoryResult> categories;
    std::vector<ChartData> charts;  // the charts the window offers, in order
};

// The report of the quiz just graded: figures and categories as the results
// window shows them, and each chart it would draw.
ResultsReport make_results_report(AppState& state, const std::vector<CategoryResult>& categories,
                                  const QString& when);

// Draws the report on the device's pages, starting on its current page.
// False when nothing could be drawn (the device refused the painter).
bool paint_results_report(QPagedPaintDevice& device, const ResultsReport& report);

// The report as a PDF file's bytes (A4); empty on failure.
QByteArray results_pdf(const ResultsReport& report);

}  // namespace quoba
