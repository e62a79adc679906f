// Moodle XML: multiple choice (single and multiple), true/false, short
// answer and categories; other question types are skipped by name.

#include "banks/import_common.h"

#include <QXmlStreamReader>

namespace quoba {

using namespace import_detail;

namespace {

struct Text {
    QString text;
    QString format;
};

struct Answer {
    double fraction = 0;
    Text text;
    Text feedback;
};

class XmlReader {
public:
    explicit XmlReader(const QString& source) : xml_(source) {}

    ImportResult run()
    {
        if (!xml_.readNextStartElement() || xml_.name() != QLatin1String("quiz")) {
            result_.error = xml_.hasError()
                                ? QStringLiteral("line %1: not XML: %2").arg(xml_.lineNumber()).arg(xml_.errorString())
                                : QStringLiteral("not a Moodle XML quiz (the document does not start with <quiz>)");
            return std::move(result_);
        }
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("question"))
                read_question();
            else
                xml_.skipCurrentElement();
        }
        if (xml_.hasError())
            note(result_, static_cast<int>(xml_.lineNumber()),
                 QStringLiteral("the XML breaks off here (%1); the questions after it are not read").arg(xml_.errorString()));
        return std::move(result_);
    }

private:
    // An element holding a <text> child, such as <questiontext format="html">.
    Text read_holder()
    {
        Text t;
        t.format = xml_.attributes().value(QLatin1String("format")).toString();
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("text"))
                t.text = xml_.readElementText(QXmlStreamReader::SkipChildElements);
            else
                xml_.skipCurrentElement();
        }
        return t;
    }

    QString convert(const Text& t, Bare bare = Bare::Escaped) const
    {
        const QString f = t.format.isEmpty() ? default_format_ : t.format;
        QString s = t.text.trimmed();
        if (f == QLatin1String("moodle_auto_format"))
            s.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        return html_text(s, f == QLatin1String("plain_text") || f == QLatin1String("markdown"), bare);
    }

    void read_question()
    {
        const int line = static_cast<int>(xml_.lineNumber());
        const QString type = xml_.attributes().value(QLatin1String("type")).toString();
        Text name, text, general;
        QList<Answer> answers;
        bool single = true;
        QString category;
        while (xml_.readNextStartElement()) {
            const auto tag = xml_.name();
            if (tag == QLatin1String("name")) {
                name = read_holder();
            } else if (tag == QLatin1String("questiontext")) {
                text = read_holder();
            } else if (tag == QLatin1String("generalfeedback")) {
                general = read_holder();
            } else if (tag == QLatin1String("category")) {
                category = read_holder().text;
            } else if (tag == QLatin1String("single")) {
                const QString v = xml_.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toLower();
                single = v == QLatin1String("true") || v == QLatin1String("1");
            } else if (tag == QLatin1String("answer")) {
                Answer a;
                a.fraction = xml_.attributes().value(QLatin1String("fraction")).toDouble();
                a.text.format = xml_.attributes().value(QLatin1String("format")).toString();
                while (xml_.readNextStartElement()) {
                    if (xml_.name() == QLatin1String("text"))
                        a.text.text = xml_.readElementText(QXmlStreamReader::SkipChildElements);
                    else if (xml_.name() == QLatin1String("feedback"))
                        a.feedback = read_holder();
                    else
                        xml_.skipCurrentElement();
                }
                answers << a;
            } else {
                xml_.skipCurrentElement();
            }
        }
        if (xml_.hasError())
            return;

        if (type == QLatin1String("category")) {
            category_ = category_from_path(category);
            if (!category_.isEmpty() && !result_.categories.contains(category_))
                result_.categories << category_;
            return;
        }
        auto skip = [&](const QString& why) { note(result_, line, QStringLiteral("skipped: ") + why); };
        default_format_ = text.format.isEmpty() ? QStringLiteral("html") : text.format;

        ImportedQuestion q;
        q.line = line;
        q.category = category_;
        q.text = convert(text.text.trimmed().isEmpty() ? name : text);
        QList<Text> feedback;
        if (type == QLatin1String("truefalse")) {
            bool truth = false;
            Text on_true, on_false;
            for (const Answer& a : answers) {
                const bool is_true = a.text.text.trimmed().toLower() == QLatin1String("true");
                if (is_true && a.fraction > 0)
                    truth = true;
                (is_true ? on_true : on_false) = a.feedback;
            }
            q.kind = QStringLiteral("single_answer");
            q.answers = {QStringLiteral("True"), QStringLiteral("False")};
            q.correct = {truth, !truth};
            feedback = {on_true, on_false};
        } else if (type == QLatin1String("shortanswer")) {
            q.kind = QStringLiteral("fill_in_the_blank");
            int dropped = 0;
            for (const Answer& a : answers) {
                if (a.fraction < 99.99) {
                    ++dropped;
                    continue;
                }
                q.answers << convert(a.text, Bare::Kept);
                q.correct << true;
                feedback << a.feedback;
            }
            if (dropped)
                note(result_, line, QStringLiteral("short answer: %1 answer(s) below 100 % left out").arg(dropped));
        } else if (type == QLatin1String("multichoice")) {
            int keys = 0;
            bool partial = false;
            for (const Answer& a : answers) {
                const bool right = single ? a.fraction >= 99.99 : a.fraction > 0;
                partial = partial || (single && !right && a.fraction > 0);
                q.answers << convert(a.text, Bare::Kept);
                q.correct << right;
                keys += right;
                feedback << a.feedback;
            }
            if (partial)
                note(result_, line, QStringLiteral("partial-credit weights dropped: only the 100 % answer counts as correct"));
            q.kind = keys > 1 ? QStringLiteral("multi_answer") : QStringLiteral("single_answer");
        } else {
            return skip(QStringLiteral("%1 question").arg(type.isEmpty() ? QStringLiteral("untyped") : safe_caption(type, 40)));
        }

        QStringList parts;
        if (!general.text.trimmed().isEmpty())
            parts << convert(general);
        for (qsizetype i = 0; i < feedback.size(); ++i)
            if (!feedback[i].text.trimmed().isEmpty())
                parts << answer_letter(static_cast<int>(i)) + QStringLiteral(": ") + convert(feedback[i]);
        q.explanation = parts.join(QStringLiteral("<br><br>"));
        accept_question(result_, q);
    }

    QXmlStreamReader xml_;
    ImportResult result_;
    QString category_;
    QString default_format_ = QStringLiteral("html");
};

}  // namespace

ImportResult import_moodle_xml(const QString& text) { return XmlReader(text).run(); }

}  // namespace quoba
