/*
 * Builds a font from a family, point size and weight, and changes a widget's own font or text
 * colour through copies of its font or palette.
 */
#include "ui/fonts.h"

#include <QPalette>
#include <QWidget>

namespace quoba {

QFont designer_font(const char* family, double points, bool bold)
{
    QFont f{QString::fromLatin1(family)};
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void set_bold(QWidget* w, bool underline)
{
    QFont f = w->font();
    f.setBold(true);
    f.setUnderline(underline);
    w->setFont(f);
}

void set_text_colour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

}  // namespace quoba
