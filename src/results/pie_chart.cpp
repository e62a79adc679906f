#include "results/pie_chart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quoba {

namespace {
constexpr int kFullCircle = 360 * 16;
constexpr int kTwelveOClock = 90 * 16;

int title_height_for(const QFontMetrics& fm) { return fm.height() * 2; }
}  // namespace

QColor slice_fill(const ChartSlice& slice, int slot)
{
    const QColor colour(QLatin1Char('#') + slice.colour);
    if (slice.colour.size() == 6 && colour.isValid())
        return colour;
    // Past the table: spread the hues so neighbours differ.
    return QColor::fromHsv((slot * 137) % 360, 150 + (slot * 37) % 90, 160 + (slot * 53) % 90);
}

QRect pie_square(const QRect& area, const QFont& font)
{
    const QRect body = area.adjusted(8, title_height_for(QFontMetrics(font)), -8, -8);
    const int side = std::max(0, std::min(body.height(), body.width() * 55 / 100));
    return QRect(body.left(), body.top() + (body.height() - side) / 2, side, side);
}

void paint_pie_chart(QPainter& painter, const QRect& area, const QString& title,
                     const std::vector<ChartSlice>& slices)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetrics fm = painter.fontMetrics();
    const int title_h = title_height_for(fm);

    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left(), area.top(), area.width(), title_h), Qt::AlignCenter | Qt::TextSingleLine,
                     title);
    bold.setBold(false);
    painter.setFont(bold);

    const QRect pie = pie_square(area, painter.font());
    double total = 0;
    for (const ChartSlice& s : slices)
        total += std::max(0, s.value);

    painter.setPen(QPen(Qt::black, 1));
    if (total <= 0) {
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(pie);
    } else {
        double before = 0;
        for (size_t k = 0; k < slices.size(); ++k) {
            const int value = std::max(0, slices[k].value);
            if (value == 0)
                continue;
            const int start = kTwelveOClock - static_cast<int>(std::lround(before / total * kFullCircle));
            before += value;
            const int end = kTwelveOClock - static_cast<int>(std::lround(before / total * kFullCircle));
            painter.setBrush(slice_fill(slices[k], static_cast<int>(k)));
            if (end - start <= -kFullCircle)
                painter.drawEllipse(pie);
            else
                painter.drawPie(pie, start, end - start);
        }
    }

    // Legend of the slices drawn.
    std::vector<size_t> shown;
    for (size_t k = 0; k < slices.size(); ++k)
        if (slices[k].value > 0)
            shown.push_back(k);
    const QRect legend(pie.right() + 16, area.top() + title_h, std::max(0, area.right() - pie.right() - 24),
                       std::max(0, area.height() - title_h - 8));
    if (shown.empty() || legend.width() <= 0 || legend.height() <= 0) {
        painter.restore();
        return;
    }
    const int row = fm.height() + 2;
    const int per_column = std::max(1, legend.height() / row);
    const int columns = static_cast<int>((shown.size() + per_column - 1) / per_column);
    const int column_width = std::max(1, legend.width() / columns);
    const int swatch = std::max(4, fm.height() - 4);
    for (size_t n = 0; n < shown.size(); ++n) {
        const size_t k = shown[n];
        const int x = legend.left() + static_cast<int>(n / per_column) * column_width;
        const int y = legend.top() + static_cast<int>(n % per_column) * row;
        painter.setBrush(slice_fill(slices[k], static_cast<int>(k)));
        painter.drawRect(x, y + (row - swatch) / 2, swatch, swatch);
        const QString text = slices[k].label + QStringLiteral(" (") + QString::number(slices[k].value) + QLatin1Char(')');
        const int text_width = std::max(0, column_width - swatch - 8);
        painter.drawText(QRect(x + swatch + 4, y, text_width, row), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fm.elidedText(text, Qt::ElideRight, text_width));
    }
    painter.restore();
}

QString text_alternative(const std::vector<ChartSlice>& slices)
{
    QStringList parts;
    for (const ChartSlice& s : slices)
        if (!s.label.trimmed().isEmpty() || s.value != 0)
            parts << s.label.trimmed() + QStringLiteral(": ") + QString::number(s.value);
    return parts.join(QStringLiteral("; "));
}

PieChart::PieChart(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void PieChart::set_chart(const ChartData& chart)
{
    movie_ = chart.movie;
    parameters_ = chart.parameters;
    title_ = chart.title;
    slices_ = chart.slices;
    // The text alternative of the picture: the title, then every slice.
    setAccessibleName(title_.trimmed());
    setAccessibleDescription(text_alternative(slices_));
    update();
}

void PieChart::stop()
{
    title_.clear();
    slices_.clear();
    setAccessibleName(QString());
    setAccessibleDescription(QString());
    update();
}

QImage PieChart::render(const QSize& size) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font());
    paint_pie_chart(painter, image.rect(), title_, slices_);
    return image;
}

void PieChart::paintEvent(QPaintEvent*)
{
    if (title_.isEmpty() && slices_.empty())
        return;
    QPainter painter(this);
    paint_pie_chart(painter, rect(), title_, slices_);
}

}  // namespace quoba
