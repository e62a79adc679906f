#include "shell/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quoba {

namespace {
const QColor kDeepBlue(0x10, 0x3a, 0x8c);
const QColor kBlue(0x2f, 0x6f, 0xd6);
const QColor kPaleBlue(0xe4, 0xee, 0xfb);
}  // namespace

namespace {

QImage background_image(const QSize& size)
{
    QImage pm(size, QImage::Format_RGB32);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    // A blue band across the top, fading into white.
    const int band = size.height() / 5;
    QLinearGradient top(0, 0, 0, band);
    top.setColorAt(0, kDeepBlue);
    top.setColorAt(1, kBlue);
    p.fillRect(0, 0, size.width(), band, top);

    // A soft wave under the band.
    QPainterPath wave;
    wave.moveTo(0, band);
    wave.cubicTo(size.width() * 0.3, band + band * 0.6, size.width() * 0.7, band - band * 0.3, size.width(), band + band * 0.2);
    wave.lineTo(size.width(), band);
    wave.closeSubpath();
    p.fillPath(wave, kBlue);

    // A pale panel on the left behind the buttons.
    p.setPen(Qt::NoPen);
    p.setBrush(kPaleBlue);
    p.drawRoundedRect(QRectF(size.width() * 0.03, band * 1.55, size.width() * 0.27, size.height() * 0.62), 10, 10);

    // The mark: a ringed "Q" in the band.
    const int r = band / 3;
    const QPointF c(size.width() * 0.07 + r, band / 2.0);
    p.setPen(QPen(Qt::white, r / 4.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    p.drawLine(c + QPointF(r * 0.4, r * 0.4), c + QPointF(r * 1.1, r * 1.1));
    QFont f("Arial");
    f.setBold(true);
    f.setPixelSize(band / 3);
    p.setFont(f);
    p.drawText(QRectF(c.x() + r * 1.6, 0, size.width(), band), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Quoba Tests"));

    // The guarantee seal at the lower left.
    const QPointF seal(size.width() * 0.1, size.height() * 0.9);
    p.setPen(QPen(kBlue, 2));
    p.setBrush(kPaleBlue);
    p.drawEllipse(seal, band * 0.36, band * 0.36);
    QFont small("Arial");
    small.setBold(true);
    small.setPixelSize(qMax(7, band / 12));
    p.setFont(small);
    p.setPen(kDeepBlue);
    p.drawText(QRectF(seal.x() - band * 0.32, seal.y() - band * 0.32, band * 0.64, band * 0.64), Qt::AlignCenter,
               QStringLiteral("PASS\nGUARANTEE"));
    return pm;
}

QImage face_image(const QString& caption, const QSize& size, bool down)
{
    QImage pm(size, QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pm.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient g(0, 0, 0, size.height());
    if (down) {
        g.setColorAt(0, kBlue);
        g.setColorAt(1, kDeepBlue);
    } else {
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, kPaleBlue);
    }
    p.setBrush(g);
    p.setPen(QPen(kDeepBlue, 2));
    p.drawRoundedRect(r, size.height() / 4.0, size.height() / 4.0);
    QFont f("Arial");
    f.setBold(true);
    f.setPixelSize(qMax(9, size.height() * 2 / 5));
    p.setFont(f);
    p.setPen(down ? Qt::white : kDeepBlue);
    p.drawText(r, Qt::AlignCenter, caption);
    return pm;
}

StartPictures paint_welcome_pictures(const QSize& window, const QSize& button, const QStringList& captions)
{
    StartPictures all;
    all.background = background_image(window);
    for (const QString& caption : captions) {
        all.normal.push_back(face_image(caption, button, false));
        all.down.push_back(face_image(caption, button, true));
    }
    return all;
}

}  // namespace

std::future<StartPictures> paint_welcome_pictures_async(const QSize& window, const QSize& button,
                                                          const QStringList& captions)
{
    return std::async(std::launch::async, paint_welcome_pictures, window, button, captions);
}

}  // namespace quoba
