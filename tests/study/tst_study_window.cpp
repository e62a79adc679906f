// The study window on fakes (and once on a real database): the card's two
// sides, the ratings and their keys, nothing due, new cards, problems.

#include "banks/bank_loader.h"
#include "core/app_state.h"
#include "core/settings_keys.h"
#include "fakes/fakes.h"
#include "platform/study_store.h"
#include "session/question_window.h"
#include "shell/shell_app.h"
#include "shell/startup_logic.h"
#include "study/study_window.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;
using fsrs::Rating;

namespace {

// One answer choice in the bank's JSON form.
QJsonObject answer(const QString& text, bool correct) { return {{"text", text}, {"correct", correct}}; }

// Five single-answer questions, each with its right answer first and an explanation "Because
// <n>."; the bank id matches the one in every CardKey below.
QByteArray fixture_bank()
{
    QJsonArray q;
    const char* texts[] = {"one", "two", "three", "four", "five"};
    for (const char* t : texts)
        q.append(QJsonObject{{"text", QString("Question ") + t},
                             {"kind", "single_answer"},
                             {"explanation", QString("Because ") + t + "."},
                             {"answers", QJsonArray{answer(QString("right ") + t, true), answer("wrong", false)}}});
    const QJsonObject doc{{"bank_id", "70070"}, {"title", "Fixture Test #1"}, {"display_title", "Fixture Test #1"},
                          {"release", "9.9"}, {"description", "A fixture"},
                          {"author_address", "author@example.com"}, {"feedback_address", "author@example.com"},
                          {"categories", QJsonArray{"General"}}, {"questions", q}};
    return QJsonDocument(doc).toJson();
}

struct Studying {
    Studying()
    {
        // The shipped q_bottom.ini is copied into the program folder of the temporary folder,
        // which app_folder points at with its trailing slash.
        QDir(dir.path()).mkpath("program");
        QFile::copy(QStringLiteral(QUOBA_SOURCE_DIR) + "/shipped/q_bottom.ini", dir.path() + "/program/q_bottom.ini");
        load_bank_document(*state, fixture_bank());
        complete_bank_records(*state);
        state->app_info.app_folder = dir.path() + "/program/";
        state->app_info.data_folder = dir.path() + "/";
        state->use_radio_buttons = -1;
        state->student_name = "Mary";
        fakes.services.current_folder = dir.path();
        // A fixed clock, so due times and review times can be compared exactly.
        fakes.clock.time = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_session_windows(*shell);
        install_study_window(*shell);
        // A bare shown widget is registered as the quiz setup window, so tests can see it hide
        // when studying starts and show again when it ends.
        setup = new QWidget;
        shell->windows.quiz_setup = setup;
        setup->show();
    }
    // The shell is destroyed first, and then its pending deleteLater calls run, while the fakes
    // still exist.
    ~Studying()
    {
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A card of question `question` reviewed with Good on `days_ago`, due `due_in_days` from now.
    void add_due_card(int question, int due_in_days)
    {
        // The last review is always three days before the clock, with stability 3 and difficulty
        // 5; a negative due_in_days makes the card overdue.
        CardRecord c{CardKey{"MARY", "70070", question}, {}};
        c.card.state = fsrs::State::Review;
        c.card.stability = 3;
        c.card.difficulty = 5;
        c.card.last_review = fakes.clock.time.addDays(-3);
        c.card.due = fakes.clock.time.addDays(due_in_days);
        fakes.study.stored.push_back(c);
    }
    StudyWindow* open()
    {
        // Returns null when the shell opens no study window, as it does when the store fails at
        // the start; the result of waiting for activation is ignored.
        shell->open_study();
        auto* w = qobject_cast<StudyWindow*>(shell->windows.study.data());
        if (w)
            (void)QTest::qWaitForWindowActive(w);
        return w;
    }
    // window() reads the shell each time, so after the window closes it gives null.
    FakeBrowserView* view() const { return static_cast<FakeBrowserView*>(window()->view()); }
    StudyWindow* window() const { return qobject_cast<StudyWindow*>(shell->windows.study.data()); }
    template <typename T>
    T* child(const char* name) const { return window()->findChild<T*>(name); }

    QTemporaryDir dir;
    FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
    QPointer<QWidget> setup;
};

}  // namespace

class TestStudyWindow : public QObject {
    Q_OBJECT
private slots:
    void a_due_card_front_back_and_rating_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("rating");
        QTest::newRow("1 Again") << int(Qt::Key_1) << int(Rating::Again);
        QTest::newRow("3 Good") << int(Qt::Key_3) << int(Rating::Good);
        QTest::newRow("4 Easy") << int(Qt::Key_4) << int(Rating::Easy);
    }
    // Card 2 is overdue and card 4 is not yet due, so only card 2 is shown and "Due today: 1" is
    // expected.
    void a_due_card_front_back_and_rating()
    {
        QFETCH(int, key);
        QFETCH(int, rating);
        Studying s;
        s.add_due_card(2, -1);
        s.add_due_card(4, 3);  // not due yet
        StudyWindow* w = s.open();
        QVERIFY(w);
        QCOMPARE(w->objectName(), "study");
        QVERIFY(!s.setup->isVisible());
        QCOMPARE(w->current_question(), 2);
        QVERIFY(s.view()->page.contains("Question two"));
        QVERIFY(s.view()->page.contains("right two"));
        // The front shows the question and its answers as text, with no input fields and no
        // explanation.
        QVERIFY(!s.view()->page.contains("<input"));
        QVERIFY(!s.view()->page.contains("Because two."));
        QVERIFY(s.child<QLabel>("lblFigures")->text().contains("Due today: 1"));

        QTest::keyClick(w, Qt::Key_3);  // nothing to rate before the answer shows
        QVERIFY(s.fakes.study.log.empty());
        QTest::keyClick(w, Qt::Key_Space);
        QVERIFY(w->answer_shown());
        QVERIFY(s.view()->page.contains("Because two."));
        QVERIFY(s.view()->page.contains("card_back"));
        QCOMPARE(s.child<QPushButton>("cmdRating_1")->text(), "1 Again\n10 min");
        QVERIFY(s.child<QPushButton>("cmdRating_3")->text().startsWith("3 Good\n"));
        QVERIFY(s.child<QPushButton>("cmdRating_3")->text().endsWith(" d"));

        QTest::keyClick(w, Qt::Key(key));
        // The rating key logs exactly one review, with the card's key, the rating, the Cards
        // source and the clock's time.
        QCOMPARE(s.fakes.study.log.size(), size_t(1));
        const ReviewRecord& r = s.fakes.study.log[0];
        QCOMPARE(r.key, (CardKey{"MARY", "70070", 2}));
        QCOMPARE(int(r.rating), rating);
        QCOMPARE(r.source, ReviewSource::Cards);
        QCOMPARE(r.time, s.fakes.clock.time);

        // Nothing else is due: the next due card's moment, and new cards.
        QLabel* nothing = s.child<QLabel>("lblNothingDue");
        QVERIFY(nothing->isVisible());
        QVERIFY(nothing->text().startsWith("No cards are due. Next card due: "));
        QVERIFY(s.child<QLabel>("lblFigures")->text().contains("Reviewed today: 1"));
        QVERIFY(s.fakes.dialogs.messages.isEmpty());
    }

    void new_cards_by_the_day_data()
    {
        QTest::addColumn<QString>("per_day");
        QTest::addColumn<int>("offered");
        QTest::newRow("default 20: all without a card") << QString() << -1;
        QTest::newRow("2 a day") << "2" << 2;
        QTest::newRow("none") << "0" << 0;
    }
    // Cards exist for questions 1 and 3, and neither is due yet, so the window opens with no card
    // shown (question 0).
    void new_cards_by_the_day()
    {
        QFETCH(QString, per_day);
        QFETCH(int, offered);
        Studying s;
        if (!per_day.isEmpty())
            s.fakes.settings.values[QString("%1/%2/%3").arg(keys::kOptionsApp, keys::kStudySection, keys::kNewCardsPerDay)] = per_day;
        s.add_due_card(1, 2);
        s.add_due_card(3, 5);
        StudyWindow* w = s.open();
        QVERIFY(w);
        QCOMPARE(w->current_question(), 0);
        // The next due moment is shown in local time, minutes included.
        const QString expected = "No cards are due. Next card due: "
            + s.fakes.clock.time.addDays(2).toLocalTime().toString("yyyy-MM-dd hh:mm");
        QCOMPARE(s.child<QLabel>("lblNothingDue")->text(), expected);
        if (offered < 0)
            offered = s.state->test_info.question_count - 2;
        auto* fresh = s.child<QPushButton>("cmdStudyNew");
        QCOMPARE(fresh->text(), QString("Study &New Cards (%1)").arg(offered));
        QCOMPARE(fresh->isEnabled(), offered > 0);
        if (offered == 0)
            return;
        fresh->click();
        QCOMPARE(w->current_question(), 2);  // bank order, past those with a card
        // Return, like Space, shows the back; 3 then rates it Good.
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_3);
        // With more than one new card offered the next one is question 4, and with just one the
        // window returns to question 0.
        QCOMPARE(w->current_question(), offered > 1 ? 4 : 0);
        QCOMPARE(s.fakes.study.log.size(), size_t(1));
        QCOMPARE(s.fakes.study.log[0].before, fsrs::State::New);
    }

    // The forecast holds 30 days, counted from today: one card due today and two due in two days.
    void forecast_counts_the_next_days()
    {
        Studying s;
        s.add_due_card(1, 0);
        s.add_due_card(2, 2);
        s.add_due_card(3, 2);
        StudyWindow* w = s.open();
        QVERIFY(w);
        const std::vector<int>& counts = w->findChild<ForecastChart*>("forecast")->counts();
        QCOMPARE(counts.size(), size_t(30));
        QCOMPARE(counts[0], 1);
        QCOMPARE(counts[2], 2);
        QVERIFY(!w->grab().isNull());  // paints
    }

    // Escape closes the study window without rating anything and brings the setup window back.
    void escape_goes_back_to_the_setup()
    {
        Studying s;
        s.add_due_card(1, -1);
        StudyWindow* w = s.open();
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!s.shell->windows.study);
        QVERIFY(s.setup->isVisible());
        QVERIFY(s.fakes.study.log.empty());
    }

    void a_problem_is_told_once_and_the_window_goes_data()
    {
        QTest::addColumn<int>("problem_number");
        QTest::addColumn<bool>("at_rating");
        QTest::newRow("locked at the start") << int(StudyProblem::Locked) << false;
        QTest::newRow("corrupt at the start") << int(StudyProblem::Corrupt) << false;
        QTest::newRow("newer at the start") << int(StudyProblem::Newer) << false;
        QTest::newRow("read-only at a rating") << int(StudyProblem::ReadOnly) << true;
    }
    void a_problem_is_told_once_and_the_window_goes()
    {
        QFETCH(int, problem_number);
        QFETCH(bool, at_rating);
        const auto problem = static_cast<StudyProblem>(problem_number);
        Studying s;
        s.add_due_card(1, -1);
        // A problem at a rating comes after the back is shown, so it fails the write that rating
        // key 2 makes.
        if (at_rating) {
            QVERIFY(s.open());
            QTest::keyClick(s.window(), Qt::Key_Space);
            s.fakes.study.failure = problem;
            QTest::keyClick(s.window(), Qt::Key_2);
        } else {
            // A problem at the start makes opening fail, so no window appears.
            s.fakes.study.failure = problem;
            QVERIFY(!s.open());
        }
        QVERIFY(!s.shell->windows.study);
        QVERIFY(s.setup->isVisible());
        // Exactly one message with the problem's own text, and no review logged.
        QCOMPARE(s.fakes.dialogs.messages.size(), 1);
        QCOMPARE(s.fakes.dialogs.messages[0].text, study_problem_text(problem));
        QVERIFY(s.fakes.study.log.empty());
    }

    void a_real_database_keeps_the_ratings()
    {
        Studying s;
        const QString path = study_store_path(s.dir.path());
        // A real SQLite store at its usual path in the temporary folder, with no stored cards, so
        // the new cards start at question 1.
        std::unique_ptr<StudyStore> store = make_sqlite_study_store(path);
        s.fakes.services.study = store.get();
        StudyWindow* w = s.open();
        QVERIFY(w);
        s.child<QPushButton>("cmdStudyNew")->click();
        QCOMPARE(w->current_question(), 1);
        QTest::keyClick(w, Qt::Key_Space);
        QTest::keyClick(w, Qt::Key_1);
        QCOMPARE(w->current_question(), 2);
        QTest::keyClick(w, Qt::Key_Space);
        QTest::keyClick(w, Qt::Key_4);
        QTest::keyClick(w, Qt::Key_Escape);
        // Closes the database before it is opened again below, so the reviews are read from the
        // file.
        store.reset();

        QVERIFY(QFile::exists(path));
        std::unique_ptr<StudyStore> again = make_sqlite_study_store(path);
        // Both reviews come back in the order they were made.
        const auto reviews = again->reviews_since("MARY", "70070", s.fakes.clock.time.addDays(-1));
        QVERIFY(reviews);
        QCOMPARE(reviews->size(), size_t(2));
        QCOMPARE((*reviews)[0].question, 1);
        QCOMPARE((*reviews)[0].rating, Rating::Again);
        QCOMPARE((*reviews)[1].question, 2);
        QCOMPARE((*reviews)[1].rating, Rating::Easy);
        // Exactly one of the two cards counts as due 61 seconds after the clock.
        QCOMPARE(again->due_count("MARY", "70070", s.fakes.clock.time.addSecs(61)), 1);
    }
};

// QTEST_MAIN creates the application object and runs every slot of TestStudyWindow.
QTEST_MAIN(TestStudyWindow)
#include "tst_study_window.moc"
