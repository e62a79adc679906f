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

#include <algorithm>
#include <cmath>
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

bool is_choice(const QuestionInfo& q) { return !is_simulator_marker(q.diagrams[1]) && !is_fill_in(q.kind); }

// Beyond this many, one text's stray characters are summed up in one line.
constexpr int kStrayReportsPerField = 3;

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

void report_stray(QStringList& out, const QString& at, const char* field, const QString& html)
{
    const QStringList found = stray_markup(html);
    for (int k = 0; k < found.size() && k < kStrayReportsPerField; ++k)
        out << at + field + " has a stray " + found[k];
    if (found.size() > kStrayReportsPerField)
        out << at + field + QString(" has %1 more stray characters").arg(found.size() - kStrayReportsPerField);
}

// Lower-case words of a text, with tags and entities taken out.
QSet<QString> word_set(const QString& html)
{
    static const QRegularExpression entity(QStringLiteral("&(#?[A-Za-z0-9]+);"));
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
    QString plain = strip_tags(html);
    plain.replace(entity, QStringLiteral(" "));
    plain = plain.toLower();
    QSet<QString> words;
    auto it = word.globalMatch(plain);
    while (it.hasNext())
        words.insert(it.next().captured());
    return words;
}

QSet<QString> stem_and_key_words(const QuestionInfo& q)
{
    QSet<QString> words = word_set(q.text);
    for (int s = 1; s <= kAnswerSlots; ++s)
        if (q.correct[s] == 1)
            words.unite(word_set(q.answers[s]));
    return words;
}

double jaccard(const QSet<QString>& a, const QSet<QString>& b)
{
    if (a.isEmpty() && b.isEmpty())
        return 0;
    const QSet<QString>& small = a.size() <= b.size() ? a : b;
    const QSet<QString>& large = a.size() <= b.size() ? b : a;
    qsizetype shared = 0;
    for (const QString& w : small)
        shared += large.contains(w);
    return double(shared) / double(a.size() + b.size() - shared);
}

// Names that would reach outside the data folder.
bool escapes_data_folder(const QString& name)
{
    return QDir::isAbsolutePath(name) || name.startsWith('/') || name.startsWith('\\') ||
           (name.size() >= 2 && name[1] == ':') || name.contains(QLatin1String(".."));
}

// The single key's slot of a choice question, or 0.
int single_key(const QuestionInfo& q)
{
    if (!is_choice(q) || q.correct_count() != 1)
        return 0;
    for (int s = 1; s <= kAnswerSlots; ++s)
        if (q.correct[s] == 1 && !q.answers[s].trimmed().isEmpty())
            return s;
    return 0;
}

}  // namespace

QString comparable_text(const QString& html)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString s = strip_tags(html).toLower();
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return s.remove(blanks);
}

double question_similarity(const QuestionInfo& a, const QuestionInfo& b)
{
    return jaccard(stem_and_key_words(a), stem_and_key_words(b));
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
    // What always picking the longest option would score (ties split evenly),
    // and where the keys sit, per number of options.
    double longest_sum = 0;
    int longest_asked = 0;
    std::map<int, std::vector<int>> positions;
    for (int i = 1; i <= n; ++i) {
        const QuestionInfo& q = state.question(i);
        if (const int key = single_key(q)) {
            const int options = q.answer_count();
            auto& at = positions[options];
            at.resize(std::max<size_t>(at.size(), options));
            if (key <= options)
                ++at[key - 1];
            if (options >= 3) {
                qsizetype longest = 0;
                for (int s = 1; s <= kAnswerSlots; ++s)
                    longest = std::max(longest, q.answers[s].trimmed().size());
                int tied = 0;
                for (int s = 1; s <= kAnswerSlots; ++s)
                    tied += !q.answers[s].trimmed().isEmpty() && q.answers[s].trimmed().size() == longest;
                ++longest_asked;
                if (q.answers[key].trimmed().size() == longest)
                    longest_sum += 1.0 / tied;
            }
        }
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
    QJsonObject positions_obj;
    for (const auto& [options, at] : positions) {
        QJsonArray counts;
        for (int c : at)
            counts.append(c);
        positions_obj.insert(QString::number(options), counts);
    }
    const double longest_rate =
        longest_asked ? std::round(longest_sum / longest_asked * 10000.0) / 10000.0 : 0.0;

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
        {"longest_answer_rate", longest_rate},
        {"key_positions", positions_obj},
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
    const TestInfo& t = state.test_info;
    const int n = t.question_count;
    QHash<QString, int> seen;

    auto no_nul = [&out](const QString& at, const QString& field, const QString& value) {
        if (value.contains(QChar(0)))
            out << at + field + " has a NUL character";
    };
    const QList<std::pair<const char*, const QString*>> header = {
        {"bank_id", &t.bank_id}, {"title", &t.title}, {"display_title", &t.display_title},
        {"release", &t.release}, {"description", &t.description},
        {"author_address", &t.author_address}, {"feedback_address", &t.feedback_address}};
    for (const auto& [field, value] : header) {
        no_nul("header: ", field, *value);
        const QString name(field);
        if ((name == "bank_id" || name == "title" || name == "release") && value->trimmed().isEmpty())
            out << "header: empty " + name;
    }
    for (int c = 1; c <= state.category_info.count; ++c)
        no_nul(QString("category %1: ").arg(c), "name", state.category_info.names[c]);
    if (n <= 0)
        out << "header: the bank has no questions";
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

        no_nul(at, "text", q.text);
        no_nul(at, "explanation", q.explanation);
        no_nul(at, "kind", q.kind);
        no_nul(at, "clue", q.clue);
        no_nul(at, "web_link", q.web_link);
        no_nul(at, "tutor", q.tutor);
        for (int s = 1; s <= kAnswerSlots; ++s)
            no_nul(at, QString("answer %1").arg(s), q.answers[s]);
        for (int s = 1; s <= kPictureSlots; ++s) {
            no_nul(at, QString("diagram %1").arg(s), q.diagrams[s]);
            no_nul(at, QString("exhibit %1").arg(s), q.exhibits[s]);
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
            // A name that leaves the data folder is not looked up at all.
            const QString& d = q.diagrams[s];
            if (!d.isEmpty() && !(s == 1 && marker)) {
                if (escapes_data_folder(d))
                    out << at + "diagram file \"" + d + "\" is not a name inside the data folder";
                else if (!data.exists(d))
                    out << at + "diagram file \"" + d + "\" is missing from the data folder";
            }
            const QString& e = q.exhibits[s];
            if (!e.isEmpty()) {
                if (escapes_data_folder(e))
                    out << at + "exhibit file \"" + e + "\" is not a name inside the data folder";
                else if (!data.exists(e))
                    out << at + "exhibit file \"" + e + "\" is missing from the data folder";
            }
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

        report_stray(out, at, "text", q.text);
        report_stray(out, at, "explanation", q.explanation);
        if (strip_tags(q.explanation).trimmed().isEmpty())
            out << at + "empty explanation";
        if (q.category < 0 || q.category > state.category_info.count)
            out << at + QString("category %1 is outside 0 to %2").arg(q.category).arg(state.category_info.count);
    }

    // Near-duplicates: the same point asked twice in other words. Pairs with
    // the same text are reported above already.
    std::vector<QSet<QString>> words(n + 1);
    std::vector<QString> texts(n + 1);
    for (int i = 1; i <= n; ++i) {
        words[i] = stem_and_key_words(state.question(i));
        texts[i] = comparable_text(state.question(i).text);
    }
    for (int j = 2; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            if (words[i].isEmpty() || words[j].isEmpty() || (!texts[i].isEmpty() && texts[i] == texts[j]))
                continue;
            const double sim = jaccard(words[i], words[j]);
            if (sim >= kNearDuplicateThreshold)
                out << QString("question %1: near-duplicate of question %2 (similarity %3)")
                           .arg(j)
                           .arg(i)
                           .arg(sim, 0, 'f', 2);
        }
    }
    return out;
}

}  // namespace quoba
