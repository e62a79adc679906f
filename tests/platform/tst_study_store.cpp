// The study database in SQLite: what it keeps, how it is built and
// upgraded, and the one message for each way it cannot be used.

#include "as_user.h"
#include "core/app_state.h"
#include "fakes/fake_study_store.h"
#include "platform/study_store.h"
#include "results/score_history.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace quoba;
using fsrs::Rating;
using fsrs::State;

namespace {

const QDateTime kNow(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);

// A connection of the test's own, beside the store's.
class Side {
public:
    explicit Side(const QString& path) : name_(QStringLiteral("side-%1").arg(++count_))
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        d.setDatabaseName(path);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        d.open();
    }
    ~Side()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlQuery exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        q.exec(sql);
        return q;
    }
    QVariant value(const QString& sql)
    {
        QSqlQuery q = exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }

private:
    static inline int count_ = 0;
    QString name_;
};

ReviewRecord review(int question, Rating rating, const QDateTime& when, ReviewSource source = ReviewSource::Cards)
{
    const fsrs::Scheduler scheduler;
    ReviewRecord r = card_review({{"Ann", "70070", question}, {}}, rating, when, 1500, scheduler, nullptr);
    r.source = source;
    return r;
}

AppState quiz_of_three()
{
    AppState s;
    s.quiz_start = 1;
    s.quiz_step = 1;
    s.quiz_length = 3;
    for (int i = 1; i <= 3; ++i) {
        s.quiz_order[static_cast<size_t>(i)] = static_cast<int16>(i);
        s.question(i).question_id = static_cast<int16>(i);
    }
    s.question(1).answer_state = 2;  // wrong
    s.question(2).answer_state = 1;  // right
    s.question(3).answer_state = 2;
    return s;
}

Attempt attempt(const QString& student, const QDateTime& when, int right, int asked,
                std::vector<CategoryTally> categories = {})
{
    Attempt a;
    a.student = student;
    a.bank = "70070";
    a.time = when;
    a.quiz_kind = 2;
    a.right = right;
    a.asked = asked;
    a.categories = std::move(categories);
    return a;
}

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

}  // namespace

class TstStudyStore : public QObject {
    Q_OBJECT
private slots:
    void keeps_cards_and_the_review_log()
    {
        QTemporaryDir dir;
        const QString path = study_store_path(dir.path());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("study.sqlite"));
        {
            auto store = make_sqlite_study_store(path);
            QVERIFY(store->save({review(7, Rating::Again, kNow.addSecs(-3600), ReviewSource::Quiz),
                                 review(9, Rating::Good, kNow.addSecs(-60))}));
            // A second rating of card 7 updates the card and appends to the log.
            fsrs::Card after;
            QCOMPARE(rate_card(*store, fsrs::Scheduler(), {"Ann", "70070", 7}, Rating::Good, kNow, 2500, nullptr,
                               &after),
                     StudyProblem::None);
            QCOMPARE(after.state, State::Learning);
            QVERIFY(store->save({review(7, Rating::Good, kNow, ReviewSource::Cards)}));
        }
        auto store = make_sqlite_study_store(path);  // reopened
        const auto cards = store->cards("Ann", "70070");
        QVERIFY(cards);
        QCOMPARE(cards->size(), size_t(2));
        QCOMPARE(cards->at(0).key.question, 7);
        QCOMPARE(cards->at(1).card.state, State::Learning);
        QCOMPARE(cards->at(1).card.due, kNow.addSecs(-60 + 600));
        QCOMPARE(cards->at(1).card.stability, 2.3065);
        QVERIFY(store->cards("Bob", "70070")->empty());
        QVERIFY(store->cards("Ann", "70171")->empty());

        const auto log = store->reviews_since("Ann", "70070", kNow.addDays(-1));
        QVERIFY(log);
        QCOMPARE(log->size(), size_t(4));
        QCOMPARE(log->at(0).question, 7);
        QCOMPARE(log->at(0).source, ReviewSource::Quiz);
        QCOMPARE(log->at(0).rating, Rating::Again);
        QCOMPARE(log->at(0).before, State::New);
        QCOMPARE(log->at(0).elapsed_ms, qint64(1500));
        QCOMPARE(log->at(2).elapsed_ms, qint64(2500));
        QCOMPARE(log->at(2).before, State::Learning);
        QCOMPARE(log->at(3).time, kNow);
        QCOMPARE(store->reviews_since("Ann", "70070", kNow)->size(), size_t(2));

        // Due: card 7 (Again, 1 min) is due an hour later; card 9 in ten minutes.
        QCOMPARE(store->due_count("Ann", "70070", kNow.addSecs(-3600 + 30)), std::optional<int>(0));
        QCOMPARE(store->due_count("Ann", "70070", kNow.addDays(3)), std::optional<int>(2));
        const auto due = store->due_cards("Ann", "70070", kNow.addDays(3), 1);
        QCOMPARE(due->size(), size_t(1));
    }

    void built_in_wal_mode_with_a_schema_version()
    {
        QTemporaryDir dir;
        const QString path = study_store_path(dir.path());
        auto store = make_sqlite_study_store(path);
        QVERIFY2(!QFile::exists(path), "opened before it was needed");
        QCOMPARE(store->open(), StudyProblem::None);
        Side side(path);
        QCOMPARE(side.value("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
        QCOMPARE(side.value("PRAGMA user_version").toInt(), 2);
        QCOMPARE(side.value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    }

    // An empty file is version 0: the migration builds the tables in it.
    void migrates_an_older_file()
    {
        QTemporaryDir dir;
        const QString path = study_store_path(dir.path());
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        auto store = make_sqlite_study_store(path);
        QVERIFY(store->save({review(1, Rating::Good, kNow)}));
        Side side(path);
        QCOMPARE(side.value("PRAGMA user_version").toInt(), 2);
        QCOMPARE(side.value("SELECT count(*) FROM reviews").toInt(), 1);
    }

    void the_review_log_is_append_only()
    {
        QTemporaryDir dir;
        const QString path = study_store_path(dir.path());
        auto store = make_sqlite_study_store(path);
        QVERIFY(store->save({review(1, Rating::Good, kNow)}));
        Side side(path);
        QVERIFY(side.exec("UPDATE reviews SET rating = 4").lastError().isValid());
        QVERIFY(side.exec("DELETE FROM reviews").lastError().isValid());
        QCOMPARE(side.value("SELECT rating FROM reviews").toInt(), 3);
    }

    // A batch is one transaction: a record the log refuses leaves nothing.
    void a_failed_save_stores_nothing()
    {
        QTemporaryDir dir;
        auto store = make_sqlite_study_store(study_store_path(dir.path()));
        ReviewRecord bad = review(2, Rating::Good, kNow);
        bad.rating = static_cast<Rating>(9);
        QVERIFY(!store->save({review(1, Rating::Good, kNow), bad}));
        QVERIFY(store->cards("Ann", "70070")->empty());
        QVERIFY(store->reviews_since("Ann", "70070", kNow.addDays(-1))->empty());
        QVERIFY(store->save({review(1, Rating::Good, kNow)}));
    }

    void newer_version_is_left_alone()
    {
        QTemporaryDir dir;
        const QString path = study_store_path(dir.path());
        {
            Side side(path);
            side.exec("CREATE TABLE later (x)");
            side.exec("PRAGMA user_version = 3");
        }
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        auto store = make_sqlite_study_store(path);
        QVERIFY(!store->due_count("Ann", "70070", kNow));
        QCOMPARE(store->problem(), StudyProblem::Newer);
        QVERIFY(store->problem_text().contains("newer version"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void damaged_files_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("not a database") << QByteArray("results of quiz A\r\n").repeated(300);
        QByteArray header("SQLite format 3");
        header.append('\0');
        // A database header whose page size is nonsense and whose pages are noise.
        QByteArray noise = header + QByteArray("\x10\x00\x01\x01\x00\x40\x20\x20", 8);
        noise.append(QByteArray(4096 * 4 - noise.size(), '\x5a'));
        QTest::newRow("damaged pages") << noise;
    }
    void damaged_files()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString path = study_store_path(dir.path());
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        auto store = make_sqlite_study_store(path);
        QVERIFY(!store->save({review(1, Rating::Good, kNow)}));
        QCOMPARE(store->problem(), StudyProblem::Corrupt);
        QCOMPARE(store->problem_text(),
                 QStringLiteral("The study database \"study.sqlite\" is damaged. Studying is not available; quizzes "
                                "work as before."));
        // The quiz goes on: grading it reports the problem and changes nothing.
        AppState quiz = quiz_of_three();
        QCOMPARE(log_graded_quiz(*store, fsrs::Scheduler(), quiz, "Ann", "70070", kNow), StudyProblem::Corrupt);
        QCOMPARE(quiz.question(1).answer_state, int16(2));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), contents);
    }

    // Another program holds the write lock: a clear message, no wait beyond
    // a moment, and the store works again once the lock is gone.
    void locked_database()
    {
        QTemporaryDir dir;
        const QString path = study_store_path(dir.path());
        make_sqlite_study_store(path)->open();
        auto store = make_sqlite_study_store(path);
        {
            Side other(path);
            QVERIFY(!other.exec("BEGIN EXCLUSIVE").lastError().isValid());
            QElapsedTimer timer;
            timer.start();
            QCOMPARE(store->open(), StudyProblem::Locked);
            QVERIFY(store->problem_text().contains("in use by another program"));
            AppState quiz = quiz_of_three();
            QCOMPARE(log_graded_quiz(*store, fsrs::Scheduler(), quiz, "Ann", "70070", kNow), StudyProblem::Locked);
            QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
            other.exec("ROLLBACK");
        }
        AppState quiz = quiz_of_three();
        QCOMPARE(log_graded_quiz(*store, fsrs::Scheduler(), quiz, "Ann", "70070", kNow), StudyProblem::None);
        QCOMPARE(store->cards("Ann", "70070")->size(), size_t(3));
    }

    void read_only_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("read-only file") << true;
        QTest::newRow("read-only folder, no file yet") << false;
    }
    void read_only()
    {
        if (test::running_as_root())
            return test::rerun_as_nobody();
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QString path = study_store_path(dir.path());
        if (existing) {
            auto store = make_sqlite_study_store(path);
            QVERIFY(store->save({review(1, Rating::Good, kNow)}));
        }
        if (existing) {
            // Folded back to one file, then made read-only.
            Side(path).exec("PRAGMA wal_checkpoint(TRUNCATE)");
            QFile::remove(path + "-wal");
            QFile::remove(path + "-shm");
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        }
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        auto store = make_sqlite_study_store(path);
        const bool saved = store->save({review(2, Rating::Good, kNow)});
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        QVERIFY(!saved);
        QCOMPARE(store->problem(), StudyProblem::ReadOnly);
        QVERIFY(store->problem_text().contains("read-only"));
    }

    void graded_quiz_becomes_reviews()
    {
        test::FakeStudyStore store;
        AppState quiz = quiz_of_three();
        quiz.question(3).answer_state = 0;  // not answered: not graded
        QCOMPARE(log_graded_quiz(store, fsrs::Scheduler(), quiz, "Ann", "70070", kNow), StudyProblem::None);
        QCOMPARE(store.log.size(), size_t(2));
        QCOMPARE(store.log[0].rating, Rating::Again);
        QCOMPARE(store.log[1].rating, Rating::Good);
        QCOMPARE(store.log[0].source, ReviewSource::Quiz);
        // The same quiz again that day adds nothing.
        QCOMPARE(log_graded_quiz(store, fsrs::Scheduler(), quiz, "Ann", "70070", kNow.addSecs(3600)),
                 StudyProblem::None);
        QCOMPARE(store.log.size(), size_t(2));
        store.failure = StudyProblem::Locked;
        QCOMPARE(log_graded_quiz(store, fsrs::Scheduler(), quiz, "Ann", "70070", kNow.addDays(1)),
                 StudyProblem::Locked);
    }

    void keeps_attempts_in_order_with_their_categories()
    {
        QTemporaryDir dir;
        auto store = make_sqlite_study_store(study_store_path(dir.path()));
        const Attempt first = attempt("ANN", kNow.addDays(-1), 3, 4, {{"Type", 2, 1}, {"Color", 2, 2}});
        const Attempt second = attempt("ANN", kNow, 1, 4, {{"Color", 4, 1}});
        QVERIFY(store->record_attempt(first));
        QVERIFY(store->record_attempt(attempt("BOB", kNow, 4, 4)));
        QVERIFY(store->record_attempt(second));
        QCOMPARE(*store->attempts("ANN", "70070"), (std::vector<Attempt>{first, second}));
        // One refused category refuses the whole attempt.
        QVERIFY(!store->record_attempt(attempt("ANN", kNow, 1, 4, {{"Type", 1, 1}, {"Color", 1, 2}})));
        QCOMPARE(store->attempts("ANN", "70070")->size(), size_t(2));
    }

    void seeds_from_the_history_report_once()
    {
        QTemporaryDir dir;
        const QDateTime days[] = {QDateTime(QDate(2025, 6, 1), QTime(10, 0)), QDateTime(QDate(2025, 6, 1), QTime(11, 30)),
                                  QDateTime(QDate(2025, 6, 3), QTime(8, 5))};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(save_history(dir.path(), "70070", "ANN", "Fixture",
                                  {1 + i, 2 + i, 5, days[i], {{" 50% (1/2)", "Type"}}}, kUs),
                     HistoryOutcome::Recorded);
        const QString path = study_store_path(dir.path());
        QString skipped;
        {
            auto store = make_sqlite_study_store(path);
            QCOMPARE(record_quiz_attempt(*store, dir.path(), attempt("ANN", kNow, 5, 5), &skipped, kUs),
                     StudyProblem::None);
        }
        auto store = make_sqlite_study_store(path);
        const auto read = progress_attempts(*store, dir.path(), "ANN", "70070", &skipped, kUs);
        QVERIFY(skipped.isEmpty());
        QVERIFY(read);
        QCOMPARE(read->size(), size_t(4));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(read->at(size_t(i)).time, days[i]);
            QCOMPARE(read->at(size_t(i)).quiz_kind, 1 + i);
            QCOMPARE(read->at(size_t(i)).right, 2 + i);
            QCOMPARE(read->at(size_t(i)).categories, (std::vector<CategoryTally>{{"Type", 2, 1}}));
        }
        QCOMPARE(read->at(3).right, 5);
        // Another student's report is another student's.
        QVERIFY(progress_attempts(*store, dir.path(), "BOB", "70070", &skipped, kUs)->empty());
    }

    void a_report_that_does_not_read_is_skipped_once()
    {
        QTemporaryDir dir;
        QFile report(QDir(dir.path()).filePath(history_file_name("70070", "ANN")));
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write("<html>not a history</html>\r\n");
        report.close();
        auto store = make_sqlite_study_store(study_store_path(dir.path()));
        QString skipped;
        const auto read = progress_attempts(*store, dir.path(), "ANN", "70070", &skipped, kUs);
        QVERIFY(read && read->empty());
        QVERIFY(skipped.contains("history.70070.ANN.htm"));
        skipped.clear();
        QVERIFY(progress_attempts(*store, dir.path(), "ANN", "70070", &skipped, kUs));
        QVERIFY(skipped.isEmpty());
    }

    // The first version's file keeps its reviews and gains the attempts.
    void upgrades_the_first_version()
    {
        QTemporaryDir dir;
        const QString path = study_store_path(dir.path());
        {
            Side side(path);
            side.exec("CREATE TABLE cards (id INTEGER PRIMARY KEY, student TEXT)");
            side.exec("INSERT INTO cards (student) VALUES ('ANN')");
            side.exec("PRAGMA user_version = 1");
        }
        auto store = make_sqlite_study_store(path);
        QVERIFY(store->record_attempt(attempt("ANN", kNow, 1, 2)));
        Side side(path);
        QCOMPARE(side.value("PRAGMA user_version").toInt(), 2);
        QCOMPARE(side.value("SELECT student FROM cards").toString(), QStringLiteral("ANN"));
        QCOMPARE(side.value("SELECT count(*) FROM attempts").toInt(), 1);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TstStudyStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_study_store.moc"
