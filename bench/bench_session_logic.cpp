// The session's work that needs no window: building the pages of a bank,
// and grading a long quiz.

#include "banks/bank_loader.h"
#include "core/app_state.h"
#include "core/error_log.h"
#include "session/answer_check.h"
#include "session/answer_page.h"
#include "session/question_page.h"
#include "shell/startup_logic.h"

#include <QtTest>

#include <memory>

using namespace quoba;

namespace {

// The Photoshop bank as start-up leaves it, with the folders of the built program.
std::unique_ptr<AppState> loaded_photoshop_bank()
{
    auto state = std::make_unique<AppState>();
    if (!load_bank(*state, QStringLiteral("70171")))
        return nullptr;
    complete_bank_records(*state);
    state->app_info.app_folder = QStringLiteral(QUOBA_PROGRAM_DIR "/");
    state->app_info.data_folder = QStringLiteral(QUOBA_PROGRAM_DIR "/adobe/");
    state->app_info.font_name = QStringLiteral("Arial");
    state->show_answer_count = -1;
    state->test_info.answer_position = QStringLiteral("top");
    return state;
}

// One question and its answer page, as a quiz shows them.
qsizetype build_pages_of(AppState& state, int index, bool with_prologue)
{
    state.current_question = static_cast<int16>(index);
    state.quiz_position = static_cast<int16>(index);
    QuestionInfo& record = state.question(index);
    state.shown_question = record;
    state.answer_count = static_cast<int16>(record.answer_count());
    state.app_info.correct_answer_count = static_cast<int16>(record.correct_count());
    state.app_info.answer_input_kind = record.correct_count() > 1 ? QStringLiteral("Check_Box")
                                                                  : QStringLiteral("Radio_Button");
    QString page;
    if (with_prologue) {
        try {
            page = read_page_prologue(state.app_info.app_folder);
        } catch (const RuntimeError&) {
        }
    }
    page += build_question_page(state, state.shown_question);

    record.answer_state = 2;
    state.given_answers[static_cast<size_t>(index)] = QStringLiteral(" A");
    const QString answer = build_answer_page(state, build_answer_content(state));
    return page.size() + answer.size() + last_web_address(answer).size();
}

}  // namespace

class BenchSessionLogic : public QObject {
    Q_OBJECT
private slots:
    void build_every_page_of_photoshop_bank_data()
    {
        QTest::addColumn<bool>("with_prologue");
        QTest::newRow("pages") << false;
        QTest::newRow("pages with q_bottom.ini read each time") << true;
    }
    void build_every_page_of_photoshop_bank()
    {
        QFETCH(bool, with_prologue);
        auto state = loaded_photoshop_bank();
        QVERIFY(state);
        const int count = state->test_info.question_count;
        QVERIFY(count > 0);
        qsizetype total = 0;
        QBENCHMARK {
            for (int i = 1; i <= count; ++i)
                total += build_pages_of(*state, i, with_prologue);
        }
        QVERIFY(total > 0);
    }

    // Every position graded, then the score and the category tallies.
    void grading_plus_score_1000_positions()
    {
        auto state = std::make_unique<AppState>();
        state->category_info.count = 4;
        for (int i = 1; i <= kMaxQuestions; ++i) {
            QuestionInfo& q = state->question(i);
            q.question_id = static_cast<int16>(i);
            q.category = static_cast<int16>(i % 5);
            for (int s = 1; s <= 4; ++s)
                q.answers[static_cast<size_t>(s)] = QStringLiteral("Answer %1").arg(s);
            q.correct[1] = 1;
            q.chosen[static_cast<size_t>(1 + i % 2)] = 1;
            state->quiz_order[static_cast<size_t>(i)] = static_cast<int16>(i);
        }
        state->quiz_start = 1;
        state->quiz_step = 1;
        state->quiz_length = kMaxQuestions;
        const IniValueReader no_files = [](const QString&, const QString&, const QString&) { return QString(); };
        LiveScore score;
        QBENCHMARK {
            for (int k = 1; k <= kMaxQuestions; ++k) {
                state->current_question = static_cast<int16>(k);
                state->shown_question = state->question(k);
                check_answer(*state, QString(), no_files);
            }
            score = calculate_score(*state);
            count_asked_by_category(*state);
        }
        QCOMPARE(score.graded, kMaxQuestions);
    }
};

QTEST_GUILESS_MAIN(BenchSessionLogic)
#include "bench_session_logic.moc"
