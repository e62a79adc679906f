#include "core/conversions.h"

#include "core/error_log.h"

#include <cmath>
#include <limits>

namespace quoba {

double lenient_number(const QString& text)
{
    QString digits;
    int i = 0;
    const int n = text.size();
    auto skip_blanks = [&] {
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
    };
    skip_blanks();
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        digits += text[i];
        ++i;
    }
    bool seen_digit = false;
    bool seen_point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' '))
            continue;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            seen_digit = true;
        } else if (c == QLatin1Char('.') && !seen_point) {
            digits += c;
            seen_point = true;
        } else {
            break;
        }
    }
    if (!seen_digit)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
            exp += text[j++];
        bool exp_digit = false;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            exp += text[j++];
            exp_digit = true;
        }
        if (exp_digit)
            digits += exp;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);  // QString::toDouble is locale-free
    return ok && std::isfinite(v) ? v : 0;
}

double strict_number(const QString& text)
{
    QString s = text;
    while (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (s.isEmpty() || !ok || !std::isfinite(v))
        throw RuntimeError::type_mismatch();
    return v;
}

double round_half_even(double value)
{
    return std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
}

int16 to_int16(double whole_number)
{
    if (!(whole_number >= std::numeric_limits<int16>::min() && whole_number <= std::numeric_limits<int16>::max()))
        throw RuntimeError::overflow();
    return static_cast<int16>(whole_number);
}

int16 strict_int16(const QString& text)
{
    return to_int16(round_half_even(strict_number(text)));
}

int16 check_value(Qt::CheckState state)
{
    switch (state) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    }
    return 0;
}

Qt::CheckState check_state(int value)
{
    switch (value) {
    case 0:
        return Qt::Unchecked;
    case 1:
        return Qt::Checked;
    case 2:
        return Qt::PartiallyChecked;
    default:
        throw RuntimeError::invalid_property_value();
    }
}

}  // namespace quoba
