/*
 * Checks that every catalogue bank can be exported in GIFT, CSV and Aiken, decoded, imported and
 * loaded again without problems, and still holds the same questions. The bytes from export_bank go
 * through decode_import_text, then import_text, then imported_bank_document and
 * load_bank_document, in that order. The reloaded bank is then compared with the original question
 * by question. A second test does the same for a fill-in question built from GIFT text.
 */
#include "banks/bank_loader.h"
#include "banks/export_bank.h"
#include "banks/import_bank.h"
#include "core/app_state.h"

#include <QtTest>

#include <memory>

using namespace quoba;

namespace {

// Looks the category up by name through effective_category. The round trip is checked on names,
// not numbers, so it passes even if the categories are renumbered on import.
QString category_name(const AppState& s, const QuestionInfo& q)
{
    return s.category_info.names[static_cast<size_t>(effective_category(q))];
}

// Returns the non-blank answers in slot order. For each correct one it appends to keys, which must
// not be null, a letter for its place among the kept answers, not its slot. Example: slot 1 blank,
// slot 2 correct, slot 3 wrong gives two answers and the key "A".
QStringList filled(const QuestionInfo& q, QString* keys)
{
    QStringList out;
    for (int s = 1; s <= kAnswerSlots; ++s) {
        if (q.answers[static_cast<size_t>(s)].trimmed().isEmpty())
            continue;
        if (q.correct[static_cast<size_t>(s)] == 1)
            *keys += QChar(char16_t('A' + out.size()));
        out << q.answers[static_cast<size_t>(s)];
    }
    return out;
}

}  // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    // Exported and imported again, each built-in bank gives the same
    // questions back, as far as the format holds them.
    void round_trip_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<int>("format");
        for (const QString& bank : catalogue_bank_ids())
            for (ImportFormat f : {ImportFormat::Gift, ImportFormat::Csv, ImportFormat::Aiken})
                QTest::newRow(qPrintable(bank + " " + import_format_name(f))) << bank << int(f);
    }

    void round_trip()
    {
        QFETCH(QString, bank);
        QFETCH(int, format);
        const ImportFormat f = ImportFormat(format);
        auto original = std::make_unique<AppState>();
        QVERIFY(load_bank(*original, bank));
        const ExportResult exported = export_bank(*original, f);
        QString why;
        const std::optional<QString> text = decode_import_text(exported.bytes, &why);
        QVERIFY(text);
        const ImportResult imported = import_text(f, *text);
        QVERIFY(imported.error.isEmpty());
        QCOMPARE(imported.notes.size(), 0);
        ImportedBankHeader header;
        header.bank_id = "again";
        header.title = "Again";
        auto again = std::make_unique<AppState>();
        QStringList problems;
        QVERIFY(load_bank_document(*again, imported_bank_document(header, imported.questions, imported.categories), &problems));
        QCOMPARE(problems, QStringList());

        // Aiken holds only single-answer questions, without explanation or category.
        const bool aiken = f == ImportFormat::Aiken;
        int j = 0;
        int multi = 0;
        // Under Aiken, each question with other than one key must appear in exported.skipped with
        // its key count. j moves on only for exported questions, so the reloaded bank's j-th
        // question is matched with the original i-th.
        for (int i = 1; i <= original->test_info.question_count; ++i) {
            const QuestionInfo& q = original->question(i);
            if (aiken && q.correct_count() != 1) {
                ++multi;
                QVERIFY(exported.skipped.contains(QString("question %1: %2 correct answers (Aiken holds one)").arg(i).arg(q.correct_count())));
                continue;
            }
            const QuestionInfo& r = again->question(++j);
            const QString at = QString("question %1").arg(i);
            QVERIFY2(r.text == q.text, qPrintable(at + ": " + r.text));
            QVERIFY2(r.kind == q.kind, qPrintable(at));
            QString keys, keys_again;
            QCOMPARE(filled(r, &keys_again), filled(q, &keys));
            QVERIFY2(keys_again == keys, qPrintable(at));
            if (!aiken) {
                QVERIFY2(r.explanation == q.explanation, qPrintable(at + ": " + r.explanation));
                QVERIFY2(category_name(*again, r) == category_name(*original, q), qPrintable(at));
            }
        }
        // Every exported question came back, and nothing more. The skipped count matches the
        // multi-key questions, which is zero for GIFT and CSV.
        QCOMPARE(j, again->test_info.question_count);
        QCOMPARE(exported.exported, j);
        QCOMPARE(exported.skipped.size(), multi);
        // Only GIFT carries the whole category table in order.
        if (f == ImportFormat::Gift)  // the whole category table, in order
            for (int c = 1; c <= original->category_info.count; ++c)
                QCOMPARE(again->category_info.names[static_cast<size_t>(c)], original->category_info.names[static_cast<size_t>(c)]);
    }

    void fill_in_questions_round_trip_through_gift()
    {
        // A GIFT question whose braces hold only "=" answers imports as fill_in_the_blank. It
        // keeps both answers through a GIFT round trip, while the CSV export skips it with a note.
        const ImportResult first = import_gift("Name a colour of the flag. {=red =white}\n");
        QCOMPARE(first.questions.size(), 1);
        auto state = std::make_unique<AppState>();
        ImportedBankHeader header{"x", "X"};
        QVERIFY(load_bank_document(*state, imported_bank_document(header, first.questions)));
        const ImportResult again = import_gift(QString::fromUtf8(export_bank(*state, ImportFormat::Gift).bytes));
        QCOMPARE(again.questions.size(), 1);
        QCOMPARE(again.questions[0].kind, QString("fill_in_the_blank"));
        QCOMPARE(again.questions[0].answers, (QStringList{"red", "white"}));
        QCOMPARE(export_bank(*state, ImportFormat::Csv).skipped,
                 QStringList{"question 1: a fill-in question (the CSV columns hold choice questions only)"});
    }
};

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
