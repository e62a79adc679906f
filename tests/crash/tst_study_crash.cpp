// A rating killed at any moment: the study database still opens, and every
// review the rater saw committed is in it, with its card.

#include "core/chance_and_time.h"
#include "platform/study_store.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>

using namespace quoba;

namespace {

constexpr int kRounds = 40;
constexpr int kCards = 50;

// The child: rates cards without end, printing the number of each review
// once its transaction has committed.
int run_rater(const QString& path, qint64 start_ms)
{
    auto store = make_sqlite_study_store(path);
    const fsrs::Scheduler scheduler;
    Random random;
    random.reseed(static_cast<quint32>(QCoreApplication::applicationPid()));
    QDateTime now = QDateTime::fromMSecsSinceEpoch(start_ms, Qt::UTC);
    for (qint64 n = 1;; ++n) {
        now = now.addSecs(90);
        const CardKey key{"Ann", "70070", random.draw(kCards)};
        const auto rating = fsrs::rating_from_int(random.draw(4));
        if (rate_card(*store, scheduler, key, *rating, now, n, &random) != StudyProblem::None)
            return 3;
        std::printf("%lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}

struct Killed {
    bool crashed = false;
    qint64 last_committed = 0;  // the highest review number the child printed
};

// Each round starts its clock a year after the one before.
Killed kill_rater_at_random(const QString& path, int round)
{
    const QDateTime start(QDate(2026 + round, 1, 1), QTime(9, 0), Qt::UTC);
    QProcess rater;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUOBA_STUDY_RATER", QString::number(start.toMSecsSinceEpoch()) + ":" + path);
    rater.setProcessEnvironment(env);
    rater.start(QCoreApplication::applicationFilePath(), {});
    Killed k;
    if (!rater.waitForStarted() || !rater.waitForReadyRead(30000))
        return k;
    QThread::usleep(QRandomGenerator::global()->bounded(30000u));
    rater.kill();  // SIGKILL
    rater.waitForFinished();
    k.crashed = rater.exitStatus() == QProcess::CrashExit;
    const QList<QByteArray> lines = rater.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines)
        if (line.toLongLong() > k.last_committed)
            k.last_committed = line.toLongLong();
    return k;
}

}  // namespace

class TstStudyCrash : public QObject {
    Q_OBJECT
private slots:
    void every_committed_review_survives()
    {
        QTemporaryDir dir;
        const QString path = study_store_path(dir.path());
        qint64 total = 0;
        for (int round = 0; round < kRounds; ++round) {
            const Killed k = kill_rater_at_random(path, round);
            QVERIFY2(k.crashed, qPrintable(QString("round %1: the rater was not killed").arg(round)));
            const QString where = QString("round %1").arg(round);
            {
                QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "check");
                d.setDatabaseName(path);
                QVERIFY(d.open());
                QSqlQuery q(d);
                QVERIFY(q.exec("PRAGMA integrity_check") && q.next());
                QVERIFY2(q.value(0).toString() == "ok", qPrintable(where + ": " + q.value(0).toString()));
                // Each review's elapsed_ms is its number within its round.
                QVERIFY(q.exec("SELECT count(*) FROM reviews") && q.next());
                const qint64 reviews = q.value(0).toLongLong();
                QVERIFY2(reviews >= total + k.last_committed,
                         qPrintable(where + QString(": %1 reviews, %2 committed").arg(reviews).arg(total + k.last_committed)));
                // At most the one being committed at the kill beyond what was printed.
                QVERIFY2(reviews <= total + k.last_committed + 1, qPrintable(where));
                total = reviews;
                // Every card holds the time of its last logged review.
                QVERIFY(q.exec("SELECT count(*) FROM cards c WHERE c.last_review <>"
                               " (SELECT max(time) FROM reviews r WHERE r.card = c.id)") && q.next());
                QVERIFY2(q.value(0).toInt() == 0, qPrintable(where + ": a card disagrees with its log"));
                q.finish();
                d.close();
            }
            QSqlDatabase::removeDatabase("check");
            // The program's own store opens it and reads it.
            auto store = make_sqlite_study_store(path);
            QVERIFY2(store->cards("Ann", "70070"), qPrintable(where + ": " + store->problem_text()));
        }
        qInfo("%lld reviews over %d kills", static_cast<long long>(total), kRounds);
        QVERIFY(total > kRounds);
    }
};

int main(int argc, char** argv)
{
    const QString rater = qEnvironmentVariable("QUOBA_STUDY_RATER");
    QCoreApplication app(argc, argv);
    if (!rater.isEmpty())
        return run_rater(rater.section(':', 1), rater.section(':', 0, 0).toLongLong());
    TstStudyCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_study_crash.moc"
