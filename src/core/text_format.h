#pragma once
// Number texts and the percentage shared by grading, results and history.

#include <QString>

namespace quoba {

// A blank (or a minus sign), then the number with a point, no trailing zeros
// and no zero before the point of a number below 1: " 70", " .5", "-2.25".
QString signed_number_text(double value);
// The same without the leading blank.
QString plain_number_text(double value);
// floor((right / asked) * 100), dividing first; 0 when nothing was asked.
int percentage_right(int right, int asked);

}  // namespace quoba
