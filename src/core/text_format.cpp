#include "core/text_format.h"

#include <cmath>

namespace quoba {

QString plain_number_text(double value)
{
    QString s = QString::number(std::fabs(value), 'f', 6);
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    if (s.isEmpty() || s == QLatin1String("."))
        s = QStringLiteral("0");
    return (value < 0 && s != QLatin1String("0") ? QStringLiteral("-") : QString()) + s;
}

QString signed_number_text(double value)
{
    const QString plain = plain_number_text(value);
    return plain.startsWith('-') ? plain : QStringLiteral(" ") + plain;
}

int percentage_right(int right, int asked)
{
    if (asked == 0)
        return 0;
    const double ratio = static_cast<double>(right) / static_cast<double>(asked);
    return static_cast<int>(std::floor(ratio * 100.0));
}

}  // namespace quoba
