#pragma once
// Fonts and label styles as the windows were designed: a family at a point
// size, bold or not.

#include <QColor>
#include <QFont>

class QWidget;

namespace quoba {

QFont designer_font(const char* family, double points, bool bold = false);

// Makes the widget's own font bold (and underlined).
void set_bold(QWidget* w, bool underline = false);
void set_text_colour(QWidget* w, const QColor& colour);

}  // namespace quoba
