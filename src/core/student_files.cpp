/*
 * Builds the per-student file names from the typed text so that no typed character can make a name
 * point anywhere else. history_file_name passes the name through normalise_student_name, while
 * results_file_name only blanks out the characters that file names reject.
 */
#include "core/student_files.h"

#include "core/app_state.h"

namespace quoba {

QString normalise_student_name(const QString& typed)
{
    // The cut comes before the mapping; each character maps to exactly one, so the result is at
    // most kMaxStudentName long.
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
    // E.g. "?!" becomes two blanks, any stays false, and the result is "STUDENT".
    return any ? name : QStringLiteral("STUDENT");
}

QString history_file_name(const QString& bank_id, const QString& typed_name)
{
    return QStringLiteral("history.") + bank_id + QLatin1Char('.') + normalise_student_name(typed_name).trimmed() +
           QStringLiteral(".htm");
}

QString results_file_name(const AppState& state)
{
    QString name = state.student_name;
    for (QChar& ch : name)
        if (ch.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(ch))
            ch = QLatin1Char(' ');
    return state.test_info.bank_key + QLatin1Char('.') + name + QStringLiteral(".results");
}

}  // namespace quoba
