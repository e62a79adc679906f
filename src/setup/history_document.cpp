#include "setup/history_document.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStaticText>

#include <algorithm>

namespace quoba {

namespace {

QString decoded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1Char(';'), i);
        if (end < 0 || end - i > 10) {
            out += c;
            continue;
        }
        const QStringView name = text.mid(i + 1, end - i - 1);
        char32_t code = 0;
        bool ok = true;
        if (name.startsWith(QLatin1Char('#'))) {
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
            code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            ok = ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        } else if (name == QLatin1String("nbsp")) {
            code = ' ';
        } else if (name == QLatin1String("amp")) {
            code = '&';
        } else if (name == QLatin1String("lt")) {
            code = '<';
        } else if (name == QLatin1String("gt")) {
            code = '>';
        } else if (name == QLatin1String("quot")) {
            code = '"';
        } else {
            ok = false;
        }
        if (!ok) {
            out += c;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i = end;
    }
    return out;
}

int width_percent(QStringView tag, int fallback)
{
    static const QRegularExpression kWidth(QStringLiteral("\\bwidth\\s*=\\s*\"?(\\d+)%"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = kWidth.match(tag);
    return m.hasMatch() ? std::clamp(m.captured(1).toInt(), 0, 100) : fallback;
}

// Collects the text of one report line into blocks.
class Reader {
public:
    explicit Reader(std::vector<HistoryBlock>& out) : out_(out) {}

    void read(QStringView html)
    {
        qsizetype i = 0;
        while (i < html.size()) {
            const qsizetype lt = html.indexOf(QLatin1Char('<'), i);
            if (lt < 0) {
                text_ += html.mid(i);
                break;
            }
            text_ += html.mid(i, lt - i);
            const qsizetype gt = html.indexOf(QLatin1Char('>'), lt);
            if (gt < 0)
                break;
            tag(html.mid(lt + 1, gt - lt - 1));
            i = gt + 1;
        }
        flush();
    }

private:
    void tag(QStringView t)
    {
        const bool closing = t.startsWith(QLatin1Char('/'));
        const QStringView body = closing ? t.mid(1) : t;
        qsizetype n = 0;
        while (n < body.size() && body[n].isLetterOrNumber())
            ++n;
        const QString name = body.left(n).toString().toLower();
        if (name == QLatin1String("b")) {
            if (!closing)
                bold_ = true;
        } else if (name == QLatin1String("h2") || name == QLatin1String("h3")) {
            flush();
            kind_ = closing ? HistoryBlock::Kind::Text
                            : (name == QLatin1String("h2") ? HistoryBlock::Kind::Heading : HistoryBlock::Kind::Subheading);
        } else if (name == QLatin1String("br") || name == QLatin1String("p") || name == QLatin1String("table")
                   || name == QLatin1String("center") || name == QLatin1String("html")) {
            flush();
        } else if (name == QLatin1String("tr")) {
            flush();
            in_row_ = !closing;
            cells_.clear();
        } else if (name == QLatin1String("td")) {
            if (closing && in_row_) {
                cells_ << decoded(text_).simplified();
                text_.clear();
            } else {
                text_.clear();
            }
        } else if (name == QLatin1String("hr") && !closing) {
            flush();
            HistoryBlock bar;
            bar.kind = HistoryBlock::Kind::Bar;
            bar.percent = width_percent(body, 100);
            bar.red = body.contains(QLatin1String("COLOR=RED"), Qt::CaseInsensitive);
            bar.thin = !body.contains(QLatin1String("size="), Qt::CaseInsensitive);
            out_.push_back(std::move(bar));
        }
    }
    void flush()
    {
        if (in_row_ && !cells_.isEmpty()) {
            HistoryBlock row;
            row.kind = HistoryBlock::Kind::Row;
            row.text = cells_.value(0);
            row.second = cells_.value(1);
            // The table's own heading: "%" over the figures.
            row.bold = row.text == QLatin1String("%");
            out_.push_back(std::move(row));
            cells_.clear();
        }
        const QString text = decoded(text_).simplified();
        text_.clear();
        if (!text.isEmpty()) {
            HistoryBlock block;
            block.kind = kind_;
            block.text = text;
            block.bold = bold_;
            out_.push_back(std::move(block));
        }
        bold_ = false;
    }

    std::vector<HistoryBlock>& out_;
    QString text_;
    QStringList cells_;
    bool in_row_ = false;
    bool bold_ = false;
    HistoryBlock::Kind kind_ = HistoryBlock::Kind::Text;
};

QFont block_font(double points, bool bold)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

std::vector<HistoryBlock> history_blocks(const QString& report_html)
{
    std::vector<HistoryBlock> blocks;
    Reader reader(blocks);
    for (QStringView line : QStringView(report_html).split(u'\n'))
        reader.read(line);
    return blocks;
}

bool paint_history(QPagedPaintDevice& device, const std::vector<HistoryBlock>& blocks)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect page = painter.viewport();
    const QFont fonts[] = {block_font(16, true), block_font(13, true), block_font(10, false), block_font(10, true)};
    const QFontMetricsF metrics[] = {QFontMetricsF(fonts[0], &device), QFontMetricsF(fonts[1], &device),
                                     QFontMetricsF(fonts[2], &device), QFontMetricsF(fonts[3], &device)};
    const double line = metrics[2].lineSpacing();
    const double bar_height = line * 0.6;
    const double figure_width = metrics[2].horizontalAdvance(QStringLiteral("100% (1000/1000)")) + line;
    // Reports repeat their lines (the module table of every quiz): each text
    // is laid out once per font and drawn from that layout after.
    struct Laid {
        QStaticText text;
        double width = 0;  // on this device
    };
    QHash<QString, Laid> laid_out[4];
    auto text_at = [&](int k, const QString& text, double max_width) -> const Laid& {
        auto it = laid_out[k].constFind(text);
        if (it == laid_out[k].constEnd()) {
            const QString shown = metrics[k].horizontalAdvance(text) > max_width
                ? metrics[k].elidedText(text, Qt::ElideRight, max_width)
                : text;
            Laid laid{QStaticText(shown), metrics[k].horizontalAdvance(shown)};
            laid.text.setTextFormat(Qt::PlainText);
            it = laid_out[k].insert(text, laid);
        }
        return *it;
    };
    double y = 0;
    int current_font = -1;
    auto use_font = [&](int k) {
        if (k != current_font) {
            painter.setFont(fonts[k]);
            current_font = k;
        }
    };
    auto room = [&](double h) {
        if (y > 0 && y + h > page.height()) {
            device.newPage();
            y = 0;
        }
    };
    for (const HistoryBlock& b : blocks) {
        switch (b.kind) {
        case HistoryBlock::Kind::Heading:
        case HistoryBlock::Kind::Subheading: {
            const int k = b.kind == HistoryBlock::Kind::Heading ? 0 : 1;
            const double h = metrics[k].lineSpacing();
            room(h);
            use_font(k);
            const Laid& heading = text_at(k, b.text, page.width());
            painter.drawStaticText(QPointF(page.left() + (page.width() - heading.width) / 2, y), heading.text);
            y += h + line * 0.3;
            break;
        }
        case HistoryBlock::Kind::Text: {
            const int k = b.bold ? 3 : 2;
            room(line);
            use_font(k);
            painter.drawStaticText(QPointF(page.left(), y), text_at(k, b.text, page.width()).text);
            y += line;
            break;
        }
        case HistoryBlock::Kind::Row: {
            const int k = b.bold ? 3 : 2;
            room(line);
            use_font(k);
            const Laid& figures = text_at(k, b.text, figure_width - line);
            painter.drawStaticText(QPointF(page.left() + figure_width - line - figures.width, y), figures.text);
            painter.drawStaticText(QPointF(page.left() + figure_width, y),
                                   text_at(k, b.second, page.width() - figure_width).text);
            y += line;
            break;
        }
        case HistoryBlock::Kind::Bar: {
            const double h = b.thin ? std::max(1.0, line / 12) : bar_height;
            room(h + line * 0.4);
            y += line * 0.2;
            painter.fillRect(QRectF(page.left(), y, page.width() * b.percent / 100.0, h),
                             b.thin ? QColor(128, 128, 128) : (b.red ? QColor(255, 0, 0) : QColor(0, 0, 128)));
            y += h + line * 0.2;
            break;
        }
        }
    }
    return painter.end();
}

QByteArray history_pdf(const QString& report_html)
{
    const std::vector<HistoryBlock> blocks = history_blocks(report_html);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly))
            return {};
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Score History"));
        writer.setCreator(QStringLiteral("Quoba Tests"));
        if (!paint_history(writer, blocks))
            return {};
    }
    return bytes;
}

}  // namespace quoba
