#pragma once
// Window sizes are designed in twips (1/1440 inch) and converted at the
// screen's twips per pixel.

#include <QRect>

class QWidget;

namespace quoba {

// Twips per pixel of the primary screen (15 at 96 dots per inch).
double twips_per_pixel();
int twips(int value);  // twips to pixels
QRect twips_rect(int left, int top, int width, int height);

// Moves the window to the middle of the screen, less the offsets (twips).
void center_form(QWidget* window, int dx = 0, int dy = 0);

}  // namespace quoba
