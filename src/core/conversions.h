#pragma once
// Number and check-box conversions shared by every window and by the
// settings readers, so each rule lives in one place.

#include "core/bank_model.h"

#include <QString>
#include <Qt>

namespace quoba {

// The leading numeric part of a text: blanks (not tabs) are skipped,
// an optional sign, digits with at most one '.', and an optional exponent.
// No digits gives 0. '.' is the decimal point whatever the locale.
double lenient_number(const QString& text);

// The whole text, trimmed of blanks, as a number; throws error 13 when it is
// not one ("", "abc", "1 2").
double strict_number(const QString& text);

// Rounds to the nearest whole number, halves to the even neighbour.
double round_half_even(double value);

// strict_number rounded to a whole number; throws error 6 outside -32768..32767.
int16 strict_int16(const QString& text);
// Throws error 6 when a whole number leaves the 16-bit range.
int16 to_int16(double whole_number);

// Check-box values: 0 unchecked, 1 checked, 2 greyed.
int16 check_value(Qt::CheckState state);
// The state of a check-box value; throws error 380 for anything but 0, 1, 2.
Qt::CheckState check_state(int value);

}  // namespace quoba
