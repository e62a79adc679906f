/*
 * Turns a bank JSON document into the header, category and question records of an AppState.
 * compiled_bank fetches a catalogue bank from the Qt resources, and parse_bank keeps the raw bytes
 * together with the parsed document and its error. load_parsed_bank then fills the header, resets
 * the content, and reads categories and questions through Reader, which converts fields and, when
 * given a problems list, records each fault as "where: what". BankPrefetch runs the fetch and
 * parse on a thread of its own, so that take() later hands the result to load_parsed_bank.
 * load_bank and load_bank_document are the one-step paths from a BankSource or from raw bytes.
 */
#include "banks/bank_loader.h"

#include "core/app_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QResource>
#include <QSet>
#include <QThread>

#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

// The banks live in a static library, whose resources must be registered by hand.
static void init_bank_resources()
{
    // Called outside the quoba namespace: the macro declares the resource's init function, which
    // has to be found at global scope.
    Q_INIT_RESOURCE(banks);
}

namespace quoba {

namespace {

class Reader {
public:
    // A null list means silent loading: faults are skipped, not recorded. The list is not owned.
    explicit Reader(QStringList* problems) : problems_(problems) {}

    void problem(const QString& where, const QString& what)
    {
        if (problems_)
            problems_->append(where + ": " + what);
    }

    // A text is a string, or an array of pieces joined with nothing between.
    std::optional<QString> text(const QJsonValue& v, const QString& where)
    {
        // An array is joined as is, so ["Hello, ", "world"] gives "Hello, world". One non-string
        // piece rejects the whole text. Numbers and null are never texts.
        if (v.isString())
            return v.toString();
        if (v.isArray()) {
            QString joined;
            for (const QJsonValue& piece : v.toArray()) {
                if (!piece.isString()) {
                    problem(where, "a piece of the text is not a string");
                    return std::nullopt;
                }
                joined += piece.toString();
            }
            return joined;
        }
        problem(where, "is not a text");
        return std::nullopt;
    }

    // Only a caller that collects problems needs the checks that find
    // nothing wrong with a good field.
    bool reporting() const { return problems_ != nullptr; }

    // Assigns a text field if the key is present and well formed.
    void assign_text(const QJsonObject& o, const char* key, const QString& where, QString& out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // A missing key leaves the field as it was, which in load_parsed_bank is its reset value.
        // A malformed value is reported and also leaves it unchanged.
        if (v.isUndefined())
            return;
        if (v.isString())  // the common case, without naming the field
            out = v.toString();
        else if (auto t = text(v, where + " " + key))
            out = *t;
    }

    void assign_slots(const QJsonObject& o, const char* key, const QString& where,
                      Slots<QString, kPictureSlots>& out)
    {
        if (!o.contains(QLatin1String(key)))
            return;
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isArray()) {
            problem(where + " " + key, "is not an array");
            return;
        }
        const QJsonArray a = v.toArray();
        // Array position 0 fills slot 1. Entries past kPictureSlots are reported and ignored, and
        // a non-string entry is reported and leaves its slot unchanged.
        if (a.size() > kPictureSlots)
            problem(where + " " + key, QString("has more than %1 slots").arg(kPictureSlots));
        for (int s = 1; s <= kPictureSlots && s <= a.size(); ++s) {
            if (a[s - 1].isString())
                out[s] = a[s - 1].toString();
            else
                problem(where + QString(" %1 slot %2").arg(key).arg(s), "is not a string");
        }
    }

private:
    QStringList* problems_;
};

// QJsonDocument keeps one value of a key written twice in an object and drops
// the other without a word, so the raw text is scanned for such keys.
// Returns one line per repeated key, with its line number.
QStringList repeated_keys(const QByteArray& json)
{
    struct Level {
        bool object;
        bool expect_key;
        QSet<QByteArray> keys;
    };
    QStringList found;
    // One level per open brace or bracket. A string counts as a key only when it is the first
    // string after '{' or ',' inside an object. Strings after ':' are values, since the colon does
    // not set expect_key.
    std::vector<Level> levels;
    int line = 1;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '\n') {
            ++line;
        } else if (c == '{' || c == '[') {
            // Arrays push a level too, so their closing bracket pops the right one and their
            // commas mark no keys.
            levels.push_back({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!levels.empty())
                levels.pop_back();
        } else if (c == ',') {
            if (!levels.empty() && levels.back().object)
                levels.back().expect_key = true;
        } else if (c == '"') {
            const qsizetype start = ++i;
            while (i < json.size() && json[i] != '"') {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // string. Line breaks inside strings still count.
                if (json[i] == '\\')
                    ++i;
                else if (json[i] == '\n')
                    ++line;
                ++i;
            }
            if (!levels.empty() && levels.back().object && levels.back().expect_key) {
                levels.back().expect_key = false;
                const QByteArray key = json.mid(start, i - start);
                if (levels.back().keys.contains(key))
                    found << QString("line %1: key \"%2\" appears twice in one object").arg(line).arg(QString::fromUtf8(key));
                else
                    levels.back().keys.insert(key);
            }
        }
    }
    return found;
}

// Keys outside these lists are reported but do not stop loading.
const QStringList kQuestionKeys = {"text", "kind", "answers", "explanation", "web_link", "category",
                                   "diagrams", "exhibits", "clue", "tutor"};
const QStringList kHeaderKeys = {"bank_id", "title", "display_title", "release", "description",
                                 "author_address", "feedback_address", "categories", "questions"};

void load_question(Reader& r, const QJsonObject& o, QuestionInfo& q, const QString& where)
{
    // Unknown keys are looked up only when problems are collected.
    if (r.reporting())
        for (const QString& key : o.keys())
            if (!kQuestionKeys.contains(key))
                r.problem(where, "unknown key \"" + key + "\"");

    r.assign_text(o, "text", where, q.text);
    r.assign_text(o, "explanation", where, q.explanation);
    r.assign_text(o, "clue", where, q.clue);
    r.assign_text(o, "kind", where, q.kind);
    r.assign_text(o, "web_link", where, q.web_link);

    if (const QJsonValue v = o.value(QLatin1String("answers")); !v.isUndefined()) {
        if (!v.isArray()) {
            r.problem(where + " answers", "is not an array");
        } else {
            const QJsonArray a = v.toArray();
            if (a.size() > kAnswerSlots)
                r.problem(where + " answers", QString("has more than %1 slots").arg(kAnswerSlots));
            for (int s = 1; s <= kAnswerSlots && s <= a.size(); ++s) {
                // Named only when there is something to say about it.
                const auto slot = [&where, s] { return where + QString(" answer %1").arg(s); };
                if (!a[s - 1].isObject()) {
                    r.problem(slot(), "is not an object");
                    continue;
                }
                const QJsonObject ans = a[s - 1].toObject();
                if (r.reporting())
                    for (const QString& key : ans.keys())
                        if (key != "text" && key != "correct")
                            r.problem(slot(), "unknown key \"" + key + "\"");
                const QJsonValue text = ans.value(QLatin1String("text"));
                if (text.isString())
                    q.answers[s] = text.toString();
                else if (auto t = r.text(text, slot() + " text"))
                    q.answers[s] = *t;
                if (const QJsonValue correct = ans.value(QLatin1String("correct")); !correct.isUndefined()) {
                    // Only JSON true and false are accepted. A missing "correct" leaves the slot
                    // as it was reset.
                    if (correct.isBool())
                        q.correct[s] = correct.toBool() ? 1 : 0;
                    else
                        r.problem(slot() + " correct", "is not true or false");
                }
            }
        }
    }

    r.assign_slots(o, "diagrams", where, q.diagrams);
    r.assign_slots(o, "exhibits", where, q.exhibits);

    if (const QJsonValue v = o.value(QLatin1String("category")); !v.isUndefined()) {
        // A non-number reads as -1 here, but the isDouble test rejects it anyway. For example,
        // 2.5, "3" and 40000 are reported, and 7 is stored.
        const double d = v.toDouble(-1);
        // Range first: converting a double beyond int's range is undefined.
        if (v.isDouble() && d >= -32768 && d <= 32767 && d == std::trunc(d))
            q.category = static_cast<int16>(d);
        else
            r.problem(where + " category", "is not a whole number");
    }
    r.assign_text(o, "tutor", where, q.tutor);
}

void register_bank_resources()
{
    static std::once_flag registered;
    // The prefetch thread and the loading thread may both get here first. call_once runs the
    // registration exactly once.
    std::call_once(registered, init_bank_resources);
}

}  // namespace

QStringList catalogue_bank_ids()
{
    // The fixed set of bank ids held in the resources. compiled_bank and BankPrefetch refuse any
    // other id.
    return {QStringLiteral("70070"), QStringLiteral("70171")};
}

QString bank_resource_path(const QString& bank_id)
{
    return QStringLiteral(":/banks/") + bank_id + QStringLiteral(".json");
}

std::optional<QByteArray> compiled_bank(const QString& bank_id)
{
    // Ids outside the catalogue are refused before the resources are touched.
    if (!catalogue_bank_ids().contains(bank_id))
        return std::nullopt;
    register_bank_resources();
    // QResource rather than QFile, which is a QObject: this may run on a
    // thread of its own before the application object exists.
    const QResource resource(bank_resource_path(bank_id));
    if (!resource.isValid())
        return std::nullopt;
    return resource.uncompressedData();
}

QByteArray compiled_fair_echoes()
{
    register_bank_resources();
    const QResource resource(QStringLiteral(":/banks/fair_echoes.json"));
    // An empty document when the allow-list resource is absent.
    return resource.isValid() ? resource.uncompressedData() : QByteArray();
}

bool load_bank(AppState& state, const QString& bank_id, QStringList* problems, const BankSource& source)
{
    // The source decides where the document comes from. An empty result is reported as not found
    // and loads nothing.
    const std::optional<QByteArray> doc = source(bank_id);
    if (!doc) {
        if (problems)
            problems->append("bank \"" + bank_id + "\": not found");
        return false;
    }
    return load_bank_document(state, *doc, problems);
}

bool load_bank_document(AppState& state, const QByteArray& json, QStringList* problems)
{
    return load_parsed_bank(state, parse_bank(json), problems);
}

ParsedBank parse_bank(const QByteArray& json)
{
    ParsedBank bank;
    // The raw bytes are kept for repeated_keys, which works on the text that QJsonDocument has
    // already merged.
    bank.json = json;
    bank.document = QJsonDocument::fromJson(json, &bank.error);
    return bank;
}

BankPrefetch::BankPrefetch(const QString& bank_id) : bank_id_(bank_id)
{
    // Qt takes the first thread that makes a QObject for its main thread:
    // make that this one, whatever the other thread does first.
    QThread::currentThread();
    // Only catalogue ids start a task. For any other id result_ stays invalid, and take() returns
    // nothing.
    if (catalogue_bank_ids().contains(bank_id))
        result_ = std::async(std::launch::async, [bank_id]() -> std::optional<ParsedBank> {
            if (auto json = compiled_bank(bank_id))
                return parse_bank(*json);
            return std::nullopt;
        });
}

std::optional<ParsedBank> BankPrefetch::take(const QString& bank_id)
{
    // One use only: get() waits for the task and leaves the future invalid, so a second take()
    // returns nothing, as does a different id.
    if (bank_id != bank_id_ || !result_.valid())
        return std::nullopt;
    return result_.get();
}

bool load_parsed_bank(AppState& state, const ParsedBank& bank, QStringList* problems)
{
    Reader r(problems);
    const QJsonParseError& err = bank.error;
    const QJsonDocument& doc = bank.document;
    // This is the only failure. Every later fault is reported while loading goes on, and the call
    // returns true.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        r.problem("document", err.error != QJsonParseError::NoError
                                  ? QString("not valid JSON at offset %1: %2").arg(err.offset).arg(err.errorString())
                                  : QString("is not a JSON object"));
        return false;
    }
    if (problems)  // the scan only finds problems to report
        for (const QString& p : repeated_keys(bank.json))
            r.problem("document", p);
    const QJsonObject root = doc.object();
    for (const QString& key : root.keys())
        if (!kHeaderKeys.contains(key))
            r.problem("header", "unknown key \"" + key + "\"");

    // 1. Header.
    TestInfo& t = state.test_info;
    r.assign_text(root, "author_address", "header", t.author_address);
    r.assign_text(root, "feedback_address", "header", t.feedback_address);
    r.assign_text(root, "description", "header", t.description);
    // The same bank_id value fills both bank_key and bank_id.
    r.assign_text(root, "bank_id", "header", t.bank_key);
    r.assign_text(root, "bank_id", "header", t.bank_id);
    r.assign_text(root, "title", "header", t.title);
    r.assign_text(root, "release", "header", t.release);
    r.assign_text(root, "display_title", "header", t.display_title);

    // 2. Reset.
    reset_bank_content(state.questions, state.category_info);

    // 3. Categories.
    CategoryInfo& c = state.category_info;
    const QJsonArray names = root.value("categories").toArray();
    // A missing key also reads as an empty array, so a bank without categories is reported and
    // loads with a count of 0.
    if (!root.value("categories").isArray())
        r.problem("header categories", "is not an array");
    if (names.size() > kMaxCategories)
        r.problem("header categories", QString("more than %1 categories").arg(kMaxCategories));
    int count = 0;
    for (int i = 1; i <= kMaxCategories && i <= names.size(); ++i) {
        if (auto n = r.text(names[i - 1], QString("category %1").arg(i)))
            c.names[i] = *n;
        // The count counts every position read, even a name that is not a text, which then keeps
        // its reset value. The count is therefore the array size, capped at kMaxCategories.
        count = i;
    }
    c.has_categories = -1;
    c.count = static_cast<int16>(count);

    // 4. Questions in index order.
    const QJsonValue qv = root.value("questions");
    if (!qv.isArray())
        r.problem("header questions", "is not an array");
    const QJsonArray list = qv.toArray();
    if (list.size() > kMaxQuestions)
        r.problem("header questions", QString("more than %1 questions; the rest are left out").arg(kMaxQuestions));
    int loaded = 0;
    for (int i = 1; i <= kMaxQuestions && i <= list.size(); ++i) {
        const QString where = QString("question %1").arg(i);
        if (list[i - 1].isObject())
            load_question(r, list[i - 1].toObject(), state.question(i), where);
        else
            r.problem(where, "is not an object");
        // Positions that are not objects still count. question_count becomes the array size,
        // capped at kMaxQuestions, and such a slot keeps its reset contents.
        loaded = i;
    }

    // 5. The count.
    t.question_count = static_cast<int16>(loaded);
    return true;
}

}  // namespace quoba
