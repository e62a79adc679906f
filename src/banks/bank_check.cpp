/*
 * Measures and checks a loaded question bank for the people who write banks. bank_stats_json walks
 * every question of the AppState once and counts kinds, categories, pictures and extras. It also
 * measures how often the longest option, or the one option that echoes the stem, is the key, and
 * writes the figures as JSON with its keys in a fixed order. bank_lint walks the same questions
 * and collects one text line per problem: header, answer slots, files in the data folder, stray
 * markup, option wording, and near-duplicate pairs found by the word-set Jaccard index.
 * fair_echoes_of reads the allow-list that turns the key-echo warning of lint_options around.
 */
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
#include <optional>

namespace quoba {

// Exact, case-sensitive comparison against a fixed list of five names, so "XXSIM" is not a marker.
bool is_simulator_marker(const QString& slot)
{
    static const QStringList markers = {"xxsim", "xxxdnd", "xxxmssim", "xxxmssim2", "winsim"};
    return markers.contains(slot);
}

namespace {

// Only the first four characters count, upper-cased: "fill_in", "Fill" and "FILLX" are all fill-in
// kinds, and a kind shorter than four characters never is.
bool is_fill_in(const QString& kind) { return kind.left(4).toUpper() == QLatin1String("FILL"); }

bool has_web_address(const QString& link)
{
    // A scheme anywhere in the text counts, in any case. bank_stats_json counts any other
    // non-empty link as a reference.
    return link.contains(QLatin1String("http://"), Qt::CaseInsensitive) ||
           link.contains(QLatin1String("https://"), Qt::CaseInsensitive);
}

// QJsonDocument serialises only arrays and objects. The value is therefore wrapped in a
// one-element array, and the compact output's leading '[' and trailing ']' are cut off. For
// example, the string a gives ["a"], which becomes "a" with its quotes kept.
QString json_value(const QJsonValue& v)
{
    QJsonArray wrap{v};
    QByteArray s = QJsonDocument(wrap).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(s.mid(1, s.size() - 2));
}

// A question is a choice question unless diagram slot 1 holds a simulator marker or its kind
// begins with FILL.
bool is_choice(const QuestionInfo& q) { return !is_simulator_marker(q.diagrams[1]) && !is_fill_in(q.kind); }

// Beyond this many, one text's stray characters are summed up in one line.
constexpr int kStrayReportsPerField = 3;

// Offsets of '<' and '&' that start neither a tag nor an entity.
QStringList stray_markup(const QString& html)
{
    // A '<' starts a tag only when a letter, "/" plus a letter, or "!" follows it, so "a < b" and
    // "<3" are stray.
    static const QRegularExpression tag(QStringLiteral("^<(/?[A-Za-z]|!)"));
    // Named, decimal and hex entities need their closing semicolon, so "&amp" without ';' is
    // reported as stray.
    static const QRegularExpression entity(QStringLiteral("^&([A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);"));
    QStringList found;
    for (int i = 0; i < html.size(); ++i) {
        const QChar ch = html[i];
        if (ch != '<' && ch != '&')
            continue;
        // The patterns are anchored with ^, so each match starts at the '<' or '&' itself. Only a
        // 40-character window is tested.
        const QString rest = html.mid(i, 40);
        const bool ok = ch == '<' ? tag.match(rest).hasMatch() : entity.match(rest).hasMatch();
        if (!ok)
            found << QString("\"%1\" at %2 (\"%3\")").arg(ch).arg(i).arg(html.mid(i, 12));
    }
    return found;
}

QString strip_tags(const QString& html)
{
    // An unclosed '<' that has no '>' after it is left in place.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString s = html;
    return s.remove(tags);
}

void report_stray(QStringList& out, const QString& at, const char* field, const QString& html)
{
    const QStringList found = stray_markup(html);
    // At most kStrayReportsPerField detailed lines per field. For example, five strays give three
    // lines plus "has 2 more stray characters".
    for (int k = 0; k < found.size() && k < kStrayReportsPerField; ++k)
        out << at + field + " has a stray " + found[k];
    if (found.size() > kStrayReportsPerField)
        out << at + field + QString(" has %1 more stray characters").arg(found.size() - kStrayReportsPerField);
}

// Lower-case words of a text, with tags and entities taken out.
QSet<QString> word_set(const QString& html)
{
    // Entities become a blank, so "a&amp;b" yields the words "a" and "b". Unlike content_words,
    // this keeps short words and stop words and does no stemming.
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
    // The words of the stem plus those of every option marked correct. Wrong options never count,
    // so two questions that differ only in their distractors compare as equal.
    QSet<QString> words = word_set(q.text);
    for (int s = 1; s <= kAnswerSlots; ++s)
        if (q.correct[s] == 1)
            words.unite(word_set(q.answers[s]));
    return words;
}

double jaccard(const QSet<QString>& a, const QSet<QString>& b)
{
    // Two empty sets give 0 rather than a division by zero.
    if (a.isEmpty() && b.isEmpty())
        return 0;
    // The loop runs over the smaller set. The union size follows as |a|+|b|-shared. For example,
    // {x,y,z} and {y,z,w} share 2, their union is 4, and the index is 0.5.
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
    // Rejects absolute paths, a leading slash or backslash, a drive-style colon in second place
    // ("C:pic.png"), and ".." anywhere, even inside a name such as "a..b.png".
    return QDir::isAbsolutePath(name) || name.startsWith('/') || name.startsWith('\\') ||
           (name.size() >= 2 && name[1] == ':') || name.contains(QLatin1String(".."));
}

// The single key's slot of a choice question, or 0.
int single_key(const QuestionInfo& q)
{
    // Returns 0 for questions that are not choice questions and when correct_count() is not 1.
    // Otherwise it returns the first correct slot whose text is not blank, or 0 if that slot is
    // blank.
    if (!is_choice(q) || q.correct_count() != 1)
        return 0;
    for (int s = 1; s <= kAnswerSlots; ++s)
        if (q.correct[s] == 1 && !q.answers[s].trimmed().isEmpty())
            return s;
    return 0;
}

// Plain text of an HTML fragment: tags become blanks, the entities banks use
// become their characters, runs of blanks one blank.
QString plain_text(const QString& html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z]+);"));
    QString s = html;
    // Tags become a blank rather than nothing, so "a<br>b" reads "a b" and not "ab".
    s.replace(tags, QStringLiteral(" "));
    QString out;
    qsizetype from = 0;
    auto it = entity.globalMatch(s);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous entity and this one unchanged.
        out += QStringView(s).mid(from, m.capturedStart() - from);
        const QString name = m.captured(1);
        static const QHash<QString, QString> named = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""},
                                                      {"apos", "'"}, {"nbsp", " "}};
        bool ok = false;
        uint code = 0;
        if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive))
            code = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith('#'))
            code = name.mid(1).toUInt(&ok, 10);
        // A numeric entity becomes its character only when it parses, is non-zero, lies in the
        // Unicode range and is printable. For example, "&#65;" gives "A", while "&#7;" and
        // "&copy;" both fall through to a blank. Named lookup is lower-cased, so "&AMP;" gives
        // "&".
        if (ok && code > 0 && code <= 0x10FFFF && QChar::isPrint(char32_t(code)))
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        else
            out += named.value(name.toLower(), QStringLiteral(" "));
        from = m.capturedEnd();
    }
    out += QStringView(s).mid(from);
    // simplified() trims the ends and turns each run of whitespace, including the blanks left by
    // tags, into one space.
    return out.simplified();
}

// A text compared as an option: plain, lower case, without a closing full stop.
QString option_form(const QString& text)
{
    // For example, "<b>Yes</b>..." becomes "yes": every trailing full stop is removed, not just
    // one.
    QString s = plain_text(text).toLower();
    while (s.endsWith('.'))
        s.chop(1);
    return s.trimmed();
}

// Common English words of four letters or more, and the words that only frame
// a question; none of them points at one option.
const QSet<QString>& stop_words()
{
    // Built once. content_words tests a word against this list only after dropping words under
    // four letters, so short words need no entry.
    static const QSet<QString> words = {
        "about", "above", "across", "after", "again", "against", "almost", "along", "already", "also",
        "although", "always", "among", "another", "anything", "around", "because", "been", "before", "behind",
        "being", "below", "beside", "besides", "between", "beyond", "both", "cannot", "could", "does",
        "doing", "done", "down", "during", "each", "either", "else", "enough", "even", "ever",
        "every", "from", "further", "have", "having", "here", "herself", "himself", "however", "into",
        "itself", "just", "least", "less", "like", "many", "might", "more", "most", "much",
        "must", "near", "neither", "never", "none", "nothing", "often", "once", "only", "other",
        "others", "otherwise", "over", "perhaps", "quite", "rather", "same", "shall", "should", "since",
        "some", "something", "still", "such", "than", "that", "their", "theirs", "them", "themselves",
        "then", "there", "therefore", "these", "they", "this", "those", "though", "through", "thus",
        "together", "under", "unless", "until", "upon", "very", "want", "wants", "well", "were",
        "what", "whatever", "when", "whenever", "where", "whether", "which", "while", "whom", "whose",
        "will", "with", "within", "without", "would", "your", "yours", "yourself",
        "choose", "correct", "describes", "following", "statement", "true", "false"};
    return words;
}

// A light English stemming: plural and -ed/-ing endings off, a doubled final
// consonant and a final e dropped, so that "drops", "dropped" and "dropping"
// meet "drop", and "images" and "imaging" meet "image"; "bleed" stays.
QString stem(QString w)
{
    // For example, "studies" gives "study", "classes" gives "class" and "drops" gives "drop".
    // Endings in ss, us and is keep their s, so "status" and "analysis" stay as they are.
    if (w.size() > 4 && w.endsWith(QLatin1String("ies")))
        w = w.chopped(3) + 'y';
    else if (w.endsWith(QLatin1String("sses")))
        w.chop(2);
    else if (w.size() > 3 && w.endsWith('s') && !w.endsWith(QLatin1String("ss")) && !w.endsWith(QLatin1String("us")) &&
             !w.endsWith(QLatin1String("is")))
        w.chop(1);
    static const QRegularExpression vowel(QStringLiteral("[aeiouy]"));
    qsizetype cut = 0;
    if (w.size() >= 6 && w.endsWith(QLatin1String("ing")))
        cut = 3;
    else if (w.size() >= 5 && w.endsWith(QLatin1String("ed")) && !w.endsWith(QLatin1String("eed")))
        cut = 2;
    // The part left after the cut must hold a vowel (y counts), which stops "string" from becoming
    // "str".
    if (cut && !w.left(w.size() - cut).contains(vowel))
        cut = 0;  // "string", not "str"
    if (cut) {
        w.chop(cut);
        const QChar last = w.back();
        // A doubled final consonant is undone, so "dropped" goes "dropp" then "drop". Doubled l, s
        // and z are kept, so "filling" gives "fill" and "passed" gives "pass".
        if (w.size() >= 3 && last == w[w.size() - 2] && !QStringLiteral("lsz").contains(last))
            w.chop(1);
    }
    // This step makes "images" (via "image") and "imaging" both end as "imag".
    if (w.size() >= 4 && w.endsWith('e'))
        w.chop(1);
    return w;
}

// Where the key stands among the options that repeat a word of the stem.
struct Echo {
    int key = 0;          // the single key's slot
    int only = 0;         // the one option sharing a content word with the stem, 0 if none or several
    QStringList shared;   // the words it shares
};

// Single-answer questions with three or more options only.
std::optional<Echo> echo_of(const QuestionInfo& q)
{
    const int key = single_key(q);
    if (!key || q.answer_count() < 3)
        return std::nullopt;
    // content_words is the exported function defined below, so stem and options are compared by
    // stems without stop words.
    const QSet<QString> stem_words = content_words(q.text);
    Echo e;
    e.key = key;
    int echoing = 0;
    for (int s = 1; s <= kAnswerSlots; ++s) {
        if (q.answers[s].trimmed().isEmpty())
            continue;
        const QSet<QString> shared = content_words(q.answers[s]) & stem_words;
        if (shared.isEmpty())
            continue;
        ++echoing;
        // Overwritten by each option that shares a word. The value only matters when echoing ends
        // at 1.
        e.only = s;
        // Named as the option writes them.
        e.shared.clear();
        static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
        auto it = word.globalMatch(plain_text(q.answers[s]).toLower());
        while (it.hasNext()) {
            const QString w = it.next().captured();
            // Words are matched by stem but listed as the option spells them. For example, stem
            // "dropping" and option "drops" share "drop", and the report names "drops"; repeats of
            // a word are listed once.
            if (shared.contains(stem(w)) && !stop_words().contains(w) && !e.shared.contains(w))
                e.shared << w;
        }
    }
    // Two or more echoing options point at none of them, so the result carries no option.
    if (echoing != 1) {
        e.only = 0;
        e.shared.clear();
    }
    return e;
}

// True when `part` stands in `text` as whole words.
bool contains_words(const QString& text, const QString& part)
{
    if (part.isEmpty())
        return false;
    auto is_word = [](QChar c) { return c.isLetterOrNumber(); };
    // Every occurrence is tried, starting one character past the previous one, so a later
    // whole-word occurrence is still found. For example, "cat" fails inside "concat" but passes in
    // "a cat.".
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1)) {
        const qsizetype end = at + part.size();
        // A boundary also counts when the part's own edge character is not a letter or digit, so a
        // part such as "(b)" matches next to letters.
        const bool starts = at == 0 || !is_word(text[at - 1]) || !is_word(part.front());
        const bool ends = end == text.size() || !is_word(text[end]) || !is_word(part.back());
        if (starts && ends)
            return true;
    }
    return false;
}

// Option letters an explanation names ("option E", "answers B and D").
QList<QChar> named_letters(const QString& plain)
{
    // Matches option, answer or choice, singular or plural, in any case, followed by a list of
    // capital letters A to F joined by commas, "and" or "or". For example, "answers B and D" gives
    // B and D.
    static const QRegularExpression named(
        QStringLiteral("\\b(?i:options?|answers?|choices?)\\s+([A-F](?:\\s*(?:,|(?i:and|or))\\s*[A-F])*)\\b"));
    static const QRegularExpression letter(QStringLiteral("\\b[A-F]\\b"));
    QList<QChar> found;
    auto it = named.globalMatch(plain);
    while (it.hasNext()) {
        auto letters = letter.globalMatch(it.next().captured(1));
        while (letters.hasNext())
            found << letters.next().captured().front();
    }
    return found;
}

// Texts an explanation puts in double quotes.
QStringList quoted_texts(const QString& plain)
{
    // Straight or curly double quotes around 1 to 80 characters that contain no quote mark. Texts
    // that are blank after trimming are dropped.
    static const QRegularExpression quoted(QStringLiteral("[\"\\x{201C}]([^\"\\x{201C}\\x{201D}]{1,80})[\"\\x{201D}]"));
    QStringList found;
    auto it = quoted.globalMatch(plain);
    while (it.hasNext()) {
        const QString t = it.next().captured(1).trimmed();
        if (!t.isEmpty())
            found << t;
    }
    return found;
}

// The lint lines about how the options of one question read.
void lint_options(QStringList& out, const QString& at, const QuestionInfo& q, int number, const FairEchoes& fair)
{
    // Only choice questions are checked. Options are compared through option_form, so case, markup
    // and closing full stops do not make two options differ.
    if (!is_choice(q))
        return;
    const QString stem_plain = plain_text(q.text).toLower();
    // Indexed by slot from 1. Blank slots stay empty and are skipped by every check below.
    QString forms[kAnswerSlots + 1];
    for (int s = 1; s <= kAnswerSlots; ++s)
        forms[s] = q.answers[s].trimmed().isEmpty() ? QString() : option_form(q.answers[s]);
    for (int s = 1; s <= kAnswerSlots; ++s) {
        if (forms[s].isEmpty())
            continue;
        // Each option is reported once, against the first earlier equal one. For example, three
        // equal options give "1 and 2" and "1 and 3".
        for (int t = 1; t < s; ++t)
            if (forms[t] == forms[s]) {
                out << at + QString("options %1 and %2 have the same text").arg(t).arg(s);
                break;
            }
        // "True or false:" names both options of a true-or-false question.
        const bool true_false = forms[s] == QLatin1String("true") || forms[s] == QLatin1String("false");
        // Only wrong options count: a key that repeats the stem is the echo check's concern.
        if (q.correct[s] != 1 && !true_false && contains_words(stem_plain, forms[s]))
            out << at + QString("wrong option %1 (\"%2\") stands word for word in the question").arg(s).arg(q.answers[s].trimmed());
    }

    const QString explanation = plain_text(q.explanation);
    const int options = q.answer_count();
    QSet<QChar> reported;
    for (const QChar letter : named_letters(explanation)) {
        // The letter maps to a number, so A is 1 and F is 6, and that number is compared with
        // answer_count(). For example, with four options "option E" gives 5 and is reported, each
        // letter once.
        if (letter.unicode() - 'A' + 1 > options && !reported.contains(letter)) {
            out << at + QString("explanation names option %1, but there are %2 options").arg(letter).arg(options);
            reported.insert(letter);
        }
    }
    for (const QString& t : quoted_texts(explanation)) {
        const QString lower = t.toLower();
        // The quote is searched in the option's full plain text, not its option form, so a quote
        // that keeps an option's closing full stop is still found.
        bool found = stem_plain.contains(lower);
        for (int s = 1; s <= kAnswerSlots && !found; ++s)
            found = !forms[s].isEmpty() && plain_text(q.answers[s]).toLower().contains(lower);
        if (!found)
            out << at + "explanation quotes \"" + t + "\", which is neither an option nor in the question";
    }

    const std::optional<Echo> echo = echo_of(q);
    const bool key_echoes = echo && echo->only && echo->only == echo->key;
    // A listed question must still have the key as its lone echo, and must carry a non-blank
    // reason. An unlisted question is reported when it has such an echo.
    if (fair.contains(number)) {
        if (!key_echoes)
            out << at + "listed as a fair echo, but the key is not the only option repeating a word of the question";
        else if (fair.value(number).trimmed().isEmpty())
            out << at + "listed as a fair echo without a reason";
    } else if (key_echoes) {
        out << at + "only the key repeats a word of the question (\"" + echo->shared.join("\", \"") + "\")";
    }
}

}  // namespace

QString comparable_text(const QString& html)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Tags are removed without a blank and only &nbsp; is decoded, then all whitespace is removed.
    // For example, "Foo <b>bar</b>" and "foobar" compare equal.
    QString s = strip_tags(html).toLower();
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return s.remove(blanks);
}

QSet<QString> content_words(const QString& html)
{
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
    QSet<QString> words;
    // For example, "The images and imaging" gives {"imag"}: "the" and "and" are too short, and
    // both long words stem alike.
    auto it = word.globalMatch(plain_text(html).toLower());
    while (it.hasNext()) {
        const QString w = it.next().captured();
        if (w.size() >= 4 && !stop_words().contains(w))
            words.insert(stem(w));
    }
    return words;
}

FairEchoes fair_echoes_of(const QByteArray& json, const QString& bank_id, QStringList* problems)
{
    FairEchoes fair;
    // Problems are optional. Each one is prefixed so that it stands apart from bank problems.
    auto problem = [problems](const QString& p) {
        if (problems)
            problems->append("fair echoes: " + p);
    };
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (!doc.isObject()) {
        // A document that parses but is not an object, such as an array, gets "not a JSON object".
        problem(error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a JSON object"));
        return fair;
    }
    const QJsonValue bank = doc.object().value(bank_id);
    // A bank with no entry has nothing allowed. This is not a problem.
    if (bank.isUndefined())
        return fair;
    if (!bank.isObject()) {
        problem("bank \"" + bank_id + "\" is not an object");
        return fair;
    }
    const QJsonObject entries = bank.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        bool ok = false;
        const int number = it.key().toInt(&ok);
        // Keys must read as whole numbers from 1. A bad entry is reported and skipped while the
        // other entries are kept.
        if (!ok || number < 1)
            problem("bank \"" + bank_id + "\": \"" + it.key() + "\" is not a question number");
        else if (!it.value().isString())
            problem(QString("bank \"%1\": the reason for question %2 is not a text").arg(bank_id).arg(number));
        else
            fair.insert(number, it.value().toString());
    }
    return fair;
}

double question_similarity(const QuestionInfo& a, const QuestionInfo& b)
{
    // Uses the same measure as bank_lint's near-duplicate pass.
    return jaccard(stem_and_key_words(a), stem_and_key_words(b));
}

QString bank_stats_json(const AppState& state)
{
    const TestInfo& t = state.test_info;
    const int n = t.question_count;
    std::map<QString, int> kinds;
    std::map<int, int> categories;
    // Indexed by slot from 1. Only slots 1 to 3 are written out.
    int slot[kPictureSlots + 1] = {};
    QSet<QString> files;
    int exhibits = 0, tutor = 0, markers = 0, clues = 0, addresses = 0, references = 0;
    // What always picking the longest option would score (ties split evenly),
    // and where the keys sit, per number of options.
    double longest_sum = 0;
    int longest_asked = 0;
    std::map<int, std::vector<int>> positions;
    // Of the questions where one option alone repeats a word of the stem, how
    // often that option is the key.
    int echo_asked = 0, echo_keys = 0;
    for (int i = 1; i <= n; ++i) {
        const QuestionInfo& q = state.question(i);
        // Counted only when exactly one option echoes the stem. echo_keys counts the questions
        // where that option is also the key.
        if (const std::optional<Echo> echo = echo_of(q); echo && echo->only) {
            ++echo_asked;
            echo_keys += echo->only == echo->key;
        }
        if (const int key = single_key(q)) {
            const int options = q.answer_count();
            auto& at = positions[options];
            // The vector is grown to at least the option count, and key slot s counts at index
            // s-1. For example, key 3 of 4 options adds one to positions[4][2]. A key past
            // answer_count() is not counted.
            at.resize(std::max<size_t>(at.size(), options));
            if (key <= options)
                ++at[key - 1];
            if (options >= 3) {
                // Length is the trimmed raw text, markup included.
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
            // A simulator marker in slot 1 counts toward the slot tally but is not listed as a
            // file.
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
    // Rounded to four decimals, and 0 when no question was counted. For example, 2 of 3 gives
    // 0.6667.
    auto rate = [](double part, int whole) { return whole ? std::round(part / whole * 10000.0) / 10000.0 : 0.0; };

    // QJsonObject keeps its keys sorted, so the top level is joined by hand to keep this order.
    // Nested objects such as kinds and categories still come out with sorted keys, and number keys
    // sort as text ("10" before "2").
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
        {"longest_answer_rate", rate(longest_sum, longest_asked)},
        {"echo_rate", rate(echo_keys, echo_asked)},
        {"key_positions", positions_obj},
    };
    QStringList parts;
    for (const auto& [key, value] : fields)
        parts << json_value(key) + ": " + json_value(value);
    return "{" + parts.join(", ") + "}";
}

QStringList bank_lint(const AppState& state, const QString& data_folder, const FairEchoes& fair)
{
    QStringList out;
    const QDir data(data_folder);
    const TestInfo& t = state.test_info;
    const int n = t.question_count;
    // Maps a question's comparable text to the first question number that has it.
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
        // Only these three header fields must be non-blank. All seven fields are checked for NUL.
        if ((name == "bank_id" || name == "title" || name == "release") && value->trimmed().isEmpty())
            out << "header: empty " + name;
    }
    for (int c = 1; c <= state.category_info.count; ++c)
        no_nul(QString("category %1: ").arg(c), "name", state.category_info.names[c]);
    // With no questions the per-question loop and the pair scan do nothing. Fair-echo entries are
    // all reported as past the end.
    if (n <= 0)
        out << "header: the bank has no questions";
    // Matches "diagram 2", "Diagram2" and the like, in any case.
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
        // The kind is accepted here in any case, but the single_answer and multi_answer checks
        // below compare it exactly.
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

        // Once an empty slot is seen, the first filled slot after it is reported and the scan
        // stops. For example, slots "a", "", "c", "d" give one line, for slot 3.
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
            // Only exact matches of comparable text are reported here, each against the first
            // question that had the text.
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
            // A number outside 1 to kPictureSlots, an empty slot, or the marker in slot 1 counts
            // as no picture. Each number is reported once per question.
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
        // 0 is accepted alongside the numbered categories.
        if (q.category < 0 || q.category > state.category_info.count)
            out << at + QString("category %1 is outside 0 to %2").arg(q.category).arg(state.category_info.count);
        lint_options(out, at, q, i, fair);
    }
    // Fair entries past the last question can match no question, so they are reported here.
    for (auto it = fair.begin(); it != fair.end(); ++it)
        if (it.key() > n)
            out << QString("question %1: listed as a fair echo, but the bank has %2 questions").arg(it.key()).arg(n);

    // Near-duplicates: the same point asked twice in other words. Pairs with
    // the same text are reported above already.
    std::vector<QSet<QString>> words(n + 1);
    // Both vectors are indexed by question number from 1.
    std::vector<QString> texts(n + 1);
    for (int i = 1; i <= n; ++i) {
        words[i] = stem_and_key_words(state.question(i));
        texts[i] = comparable_text(state.question(i).text);
    }
    for (int j = 2; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            // Every pair is compared once, so the work grows with the square of the question
            // count. Pairs with empty word sets or equal comparable texts are skipped, since the
            // exact-text check above already reports the latter.
            if (words[i].isEmpty() || words[j].isEmpty() || (!texts[i].isEmpty() && texts[i] == texts[j]))
                continue;
            const double sim = jaccard(words[i], words[j]);
            // A pair is reported on its later question, with the similarity to two decimals.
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
