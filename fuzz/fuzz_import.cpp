// One importer (IMPORT_FORMAT, set per target) on any file: whatever it
// reads, every text it keeps is harmless HTML within the bank's limits, and
// the bank document made of it loads.

#include "banks/bank_check.h"
#include "banks/bank_loader.h"
#include "banks/import_bank.h"
#include "core/app_state.h"

#include <QRegularExpression>

#include <cstdlib>

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

void require_harmless(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression allowed(QStringLiteral(
        "^</?(b|i|u|em|strong|sub|sup|br|p|code|pre|ul|ol|li|tr|span)>$|^</?(table)( (border|cellpadding|cellspacing)=\"\\d+\")*>$"
        "|^</?(td|th)( (colspan|rowspan)=\"\\d+\")*>$"));
    auto it = tag.globalMatch(html);
    while (it.hasNext())
        require(allowed.match(it.next().captured()).hasMatch());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    quoba::guess_import_format(QStringLiteral("x.txt"), bytes.left(quoba::kImportSniffBytes));
    const std::optional<QString> text = quoba::decode_import_text(bytes, nullptr);
    if (!text)
        return 0;
    const quoba::ImportResult r = quoba::import_text(quoba::ImportFormat::IMPORT_FORMAT, *text);
    for (const quoba::ImportedQuestion& q : r.questions) {
        require(q.answers.size() == q.correct.size() && q.answers.size() <= quoba::kImportMaxAnswers);
        require(q.correct.contains(true) && !q.text.trimmed().isEmpty());
        require_harmless(q.text);
        require_harmless(q.explanation);
        for (const QString& a : q.answers)
            require_harmless(a);
        require(!q.web_link.contains(QLatin1Char('<')) && !q.web_link.contains(QLatin1Char('\'')) &&
                !q.web_link.contains(QLatin1Char('"')));
        require(!q.category.contains(QLatin1Char('<')) && !q.category.contains(QLatin1Char('>')));
    }
    if (r.questions.isEmpty() || r.questions.size() > quoba::kMaxQuestions)
        return 0;
    const QByteArray doc = quoba::imported_bank_document({QStringLiteral("fuzz"), QStringLiteral("Fuzz")}, r.questions,
                                                         r.categories.mid(0, quoba::kMaxCategories));
    // One record set for every run: a load rewrites what a bank holds.
    static quoba::AppState* state = new quoba::AppState;
    QStringList problems;
    require(quoba::load_bank_document(*state, doc, &problems));
    require(state->test_info.question_count == r.questions.size());
    return 0;
}
