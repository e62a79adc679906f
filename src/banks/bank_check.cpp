#include "banks/bank_check.h"

#include "core/app_state.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <map>

namespace quoba {

bool is_simulator_marker(const QString& slot)
{
    static const QStringList markers = {"xxsim", "xxxdnd", "xxxmssim", "xxxmssim2", "winsim"};
    return markers.contains(slot);
}

namespace {

bool is_fill_in(const QString& kind) { return kind.left(4).toUpper() == QLatin1String("FILL"); }

bool has_web_address(const QString& link)
{
    return link.contains(QLatin1String("http://"), Qt::CaseInsensitive) ||
           link.contains(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString json_value(const QJsonValue& v)
{
    QJsonArray wrap{v};
    QByteArray s = QJsonDocument(wrap).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(s.mid(1, s.size() - 2));
}

// Offsets of '<' and '&' that start neither a tag nor an entity.
QStringList stray_markup(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("^<(/?[A-Za-z]|!)"));
    static const QRegularExpression entity(QStringLiteral("^&([A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);"));
    QStringList found;
    for (int i = 0; i < html.size(); ++i) {
        const QChar ch = html[i];
        if (ch != '<' && ch != '&')
            continue;
        const QString rest = html.mid(i, 40);
        const bool ok = ch == '<' ? tag.match(rest).hasMatch() : entity.match(rest).hasMatch();
        if (!ok)
            found << QString("\"%1\" at %2 (\"%3\")").arg(ch).arg(i).arg(html.mid(i, 12));
    }
    return found;
}

QString strip_tags(const QString& html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString s = html;
    return s.remove(tags);
}

}  // namespace

QString comparable_text(const QString& html)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString s = strip_tags(html).toLower();
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return s.remove(blanks);
}

QString bank_stats_json(const AppState& state)
{
    const TestInfo& t = state.test_info;
    const int n = t.question_count;
    std::map<QString, int> kinds;
    std::map<int, int> categories;
    int slot[kPictureSlots + 1] = {};
    QSet<QString> files;
    int exhibits = 0, tutor = 0, markers = 0, clues = 0, addresses = 0, references = 0;
    for (int i = 1; i <= n; ++i) {
        const QuestionInfo& q = state.question(i);
        ++kinds[q.kind];
        ++categories[q.category];
        for (int s = 1; s <= kPictureSlots; ++s) {
            if (q.diagrams[s].isEmpty())
                continue;
            ++slot[s];
            if (!(s == 1 && is_simulator_marker(q.diagrams[s])))
                files.insert(q.diagrams[s]);
        }
        bool has_exhibit = false;
        for (int s = 1; s <= kPictureSlots; ++s)
            has_exhibit = has_exhibit || q.exhibits[s].toUpper().contains(QLatin1String(".TXT"));
        exhibits += has_exhibit;
        tutor += !q.tutor.trimmed().isEmpty();
        markers += is_simulator_marker(q.diagrams[1]);
        clues += !q.clue.trimmed().isEmpty();
        if (has_web_address(q.web_link))
            ++addresses;
        else if (!q.web_link.isEmpty())
            ++references;
    }

    QJsonObject kinds_obj, cats_obj;
    for (const auto& [k, v] : kinds)
        kinds_obj.insert(k, v);
    for (const auto& [c, v] : categories)
        cats_obj.insert(QString::number(c), v);
    QJsonArray names;
    for (int c = 1; c <= state.category_info.count; ++c)
        names.append(state.category_info.names[c]);
    QStringList sorted(files.begin(), files.end());
    sorted.sort();

    const QList<std::pair<QString, QJsonValue>> fields = {
        {"bank_id", t.bank_id},
        {"title", t.title},
        {"release", t.release},
        {"description", t.description},
        {"question_count", n},
        {"kinds", kinds_obj},
        {"categories", cats_obj},
        {"category_names", names},
        {"diagrams_slot1", slot[1]},
        {"diagrams_slot2", slot[2]},
        {"diagrams_slot3", slot[3]},
        {"diagram_files", QJsonArray::fromStringList(sorted)},
        {"exhibits", exhibits},
        {"tutor", tutor},
        {"sim_markers", markers},
        {"clues", clues},
        {"web_addresses", addresses},
        {"web_references", references},
    };
    QStringList parts;
    for (const auto& [key, value] : fields)
        parts << json_value(key) + ": " + json_value(value);
    return "{" + parts.join(", ") + "}";
}

QStringList bank_lint(const AppState& state, const QString& data_folder)
{
    QStringList out;
    const QDir data(data_folder);
    const int n = state.test_info.question_count;
    QHash<QString, int> seen;
    static const QRegularExpression diagram_ref(QStringLiteral("diagram\\s*(\\d+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    for (int i = 1; i <= n; ++i) {
        const QuestionInfo& q = state.question(i);
        const QString at = QString("question %1: ").arg(i);
        const bool marker = is_simulator_marker(q.diagrams[1]);
        const bool choice = !marker && !is_fill_in(q.kind);
        const int answers = q.answer_count();
        const int correct = q.correct_count();

        static const QStringList kinds = {"single_answer", "multi_answer", "no_reorder"};
        if (!kinds.contains(q.kind) && !kinds.contains(q.kind.toLower()) && !is_fill_in(q.kind))
            out << at + "unknown kind \"" + q.kind + "\"";
        if (choice && correct == 0)
            out << at + "no correct answer";
        if (choice && answers < 2)
            out << at + QString("only %1 answer(s)").arg(answers);
        if (q.kind == QLatin1String("single_answer") && correct > 1)
            out << at + QString("single_answer with %1 correct answers").arg(correct);
        if (q.kind == QLatin1String("multi_answer") && correct < 2)
            out << at + QString("multi_answer with %1 correct answer(s)").arg(correct);

        bool gap = false;
        for (int s = 1; s <= kAnswerSlots; ++s) {
            const bool empty = q.answers[s].trimmed().isEmpty();
            if (empty && q.correct[s] == 1)
                out << at + QString("answer slot %1 is empty but marked correct").arg(s);
            if (!empty && gap) {
                out << at + QString("answer slot %1 is filled after an empty slot").arg(s);
                break;
            }
            gap = gap || empty;
        }

        if (q.text.trimmed().isEmpty())
            out << at + "empty text";
        const QString key = comparable_text(q.text);
        if (!key.isEmpty()) {
            if (seen.contains(key))
                out << at + QString("same text as question %1").arg(seen.value(key));
            else
                seen.insert(key, i);
        }

        for (int s = 1; s <= kPictureSlots; ++s) {
            const QString& d = q.diagrams[s];
            if (!d.isEmpty() && !(s == 1 && marker) && !data.exists(d))
                out << at + "diagram file \"" + d + "\" is missing from the data folder";
            const QString& e = q.exhibits[s];
            if (!e.isEmpty() && !data.exists(e))
                out << at + "exhibit file \"" + e + "\" is missing from the data folder";
        }
        auto it = diagram_ref.globalMatch(strip_tags(q.text));
        QSet<int> reported;
        while (it.hasNext()) {
            const int slot_no = it.next().captured(1).toInt();
            const bool picture = slot_no >= 1 && slot_no <= kPictureSlots && !q.diagrams[slot_no].isEmpty() &&
                                 !(slot_no == 1 && marker);
            if (!picture && !reported.contains(slot_no)) {
                out << at + QString("refers to diagram %1 but has no picture in slot %1").arg(slot_no);
                reported.insert(slot_no);
            }
        }

        for (const QString& s : stray_markup(q.text))
            out << at + "text has a stray " + s;
        for (const QString& s : stray_markup(q.explanation))
            out << at + "explanation has a stray " + s;
        if (strip_tags(q.explanation).trimmed().isEmpty())
            out << at + "empty explanation";
        if (q.category < 0 || q.category > state.category_info.count)
            out << at + QString("category %1 is outside 0 to %2").arg(q.category).arg(state.category_info.count);
    }
    return out;
}

}  // namespace quoba
