#pragma once
// Our own pie chart: draws a chart's slice array with QPainter. Labels are
// drawn as plain text; only slices with a value are drawn; a chart of
// zeros is an empty circle.

#include "results/chart_slices.h"

#include <QImage>
#include <QWidget>

class QPainter;

namespace quoba {

// The fill of slice `slot`: its table colour, or a colour of its own for
// slots past the table.
QColor slice_fill(const ChartSlice& slice, int slot);

// Paints the chart into `area`: the title on top, the pie at the left,
// a legend of the drawn slices at the right. The pie starts at twelve
// o'clock and runs clockwise.
void paint_pie_chart(QPainter& painter, const QRect& area, const QString& title,
                     const std::vector<ChartSlice>& slices);
// The pie's own square inside `area`, as paint_pie_chart lays it out with
// this font.
QRect pie_square(const QRect& area, const QFont& font);

// What a screen reader reads for the slices: "label: value" each, in order,
// joined by "; "; named slices of zero are said too, unnamed empty slots not.
QString text_alternative(const std::vector<ChartSlice>& slices);

class PieChart : public QWidget {
    Q_OBJECT
    // The movie the chart would have been played with, and its parameter text.
    Q_PROPERTY(QString movie READ movie)
    Q_PROPERTY(QString parameters READ parameters)
public:
    explicit PieChart(QWidget* parent = nullptr);

    void set_chart(const ChartData& chart);
    // Stops the chart; it draws nothing until it gets a new one.
    void stop();

    QString movie() const { return movie_; }
    QString parameters() const { return parameters_; }
    const std::vector<ChartSlice>& slices() const { return slices_; }
    QString title() const { return title_; }

    QImage render(const QSize& size) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString movie_;
    QString parameters_;
    QString title_;
    std::vector<ChartSlice> slices_;
};

}  // namespace quoba
