#include "setup/quiz_options.h"

#include "core/conversions.h"

#include <algorithm>

namespace quoba {

QString normalise_student_name(const QString& typed)
{
    QString name = typed.left(kMaxStudentName);
    bool any = false;
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(u - u'a' + u'A');
        else if (!(u == u' ' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')))
            c = QLatin1Char(' ');
        if (c != QLatin1Char(' '))
            any = true;
    }
    return any ? name : QStringLiteral("STUDENT");
}

QString history_file_name(const QString& bank_id, const QString& typed_name)
{
    return QStringLiteral("history.") + bank_id + QLatin1Char('.') + normalise_student_name(typed_name).trimmed() +
           QStringLiteral(".htm");
}

int16 time_limit_from_text(const QString& text)
{
    const double minutes = round_half_even(lenient_number(text));
    return static_cast<int16>(std::clamp(minutes, 1.0, 32767.0));
}

OptionLocks option_locks(const QString& bank_id, bool at_load)
{
    OptionLocks locks;
    const int id = static_cast<int>(lenient_number(bank_id));
    switch (id) {
    case 25001:
    case 70064:
    case 70069:
    case 70085:
    case 70146:
    case 70148:
    case 70180:
        locks.random_answers = true;
        locks.show_answer_count = true;
        break;
    case 70118:
        locks.show_answer_count = at_load;
        break;
    case 70258:
        locks.random_questions = true;
        break;
    default:
        break;
    }
    return locks;
}

}  // namespace quoba
