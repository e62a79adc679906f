/*
 * Runs the quoba-bank tool's schedule command as a child process on JSON review files written to a
 * temporary folder, and checks its exit status, standard output and standard error. Each test
 * writes a file with write(), hands its path to run(), and compares the results. A valid review
 * list gives status 0 and one card per review as a JSON array. Malformed content gives status 2,
 * empty output and a message on standard error, and bad paths or wrong argument counts give status
 * 2.
 */
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

namespace {

// The folder comes from the build as a string literal, joined to the tool name at compile time.
const QString kTool = QStringLiteral(QUOBA_PROGRAM_DIR "/quoba-bank");

// status stays -1 when the tool hangs past 30 seconds or does not exit normally, so neither can
// pass as 0 or 2.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QStringList& args)
{
    QProcess p;
    p.start(kTool, args);
    Run r;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

}  // namespace

class TstScheduleCommand : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

    // The static counter gives every call its own file name, so data rows never overwrite each
    // other's files; an empty string means the write failed.
    QString write(const QByteArray& bytes)
    {
        static int n = 0;
        const QString path = dir_.filePath(QStringLiteral("reviews%1.json").arg(++n));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

private slots:
    // One card: Good, Good ten minutes later, Again two days on at its due,
    // Hard while relearning (same day: stability kept, 15 minutes).
    void prints_the_card_after_each_review()
    {
        const QString path = write(R"({"reviews": [
            {"time": "2026-01-01T09:00:00Z", "rating": 3},
            {"time": "2026-01-01T09:10:00Z", "rating": 3},
            {"time": "2026-01-03T09:10:00Z", "rating": 1},
            {"time": "2026-01-03T09:20:00Z", "rating": 2}]})");
        const Run r = run({"schedule", path});
        QCOMPARE(r.status, 0);
        // Each Good or Again sets the next due time, and the same-day Hard at 09:20 keeps the
        // 0.6077 stability of the Again before it while its due moves 15 minutes on.
        QCOMPARE(r.out,
                 QByteArray("[\n"
                            "  {\"state\": \"Learning\", \"stability\": 2.3065, \"difficulty\": 2.1181, \"due\": \"2026-01-01T09:10:00Z\"},\n"
                            "  {\"state\": \"Review\", \"stability\": 2.3065, \"difficulty\": 2.1112, \"due\": \"2026-01-03T09:10:00Z\"},\n"
                            "  {\"state\": \"Relearning\", \"stability\": 0.6077, \"difficulty\": 7.3922, \"due\": \"2026-01-03T09:20:00Z\"},\n"
                            "  {\"state\": \"Relearning\", \"stability\": 0.6077, \"difficulty\": 8.2541, \"due\": \"2026-01-03T09:35:00Z\"}\n"
                            "]\n"));
        // Besides matching the exact text, the output must parse as a JSON array with one card per
        // review.
        const QJsonDocument doc = QJsonDocument::fromJson(r.out);
        QVERIFY(doc.isArray());
        QCOMPARE(doc.array().size(), 4);
    }

    void no_reviews_no_cards()
    {
        // An empty review list is no error: status 0 and an empty array.
        const Run r = run({"schedule", write(R"({"reviews": []})")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("[]\n"));
    }

    // Each row breaks one rule: an object holding a reviews array of objects, an integer rating
    // from 1 to 4, a dated time marked Z for UTC, and times that never go back.
    void malformed_input_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{\"reviews\": [");
        QTest::newRow("an array at the top") << QByteArray("[]");
        QTest::newRow("no reviews") << QByteArray("{\"review\": []}");
        QTest::newRow("reviews not an array") << QByteArray("{\"reviews\": {}}");
        QTest::newRow("a review not an object") << QByteArray("{\"reviews\": [3]}");
        QTest::newRow("rating 0") << QByteArray(R"({"reviews": [{"time": "2026-01-01T09:00:00Z", "rating": 0}]})");
        QTest::newRow("rating 5") << QByteArray(R"({"reviews": [{"time": "2026-01-01T09:00:00Z", "rating": 5}]})");
        QTest::newRow("rating 2.5") << QByteArray(R"({"reviews": [{"time": "2026-01-01T09:00:00Z", "rating": 2.5}]})");
        QTest::newRow("rating as text") << QByteArray(R"({"reviews": [{"time": "2026-01-01T09:00:00Z", "rating": "3"}]})");
        QTest::newRow("no rating") << QByteArray(R"({"reviews": [{"time": "2026-01-01T09:00:00Z"}]})");
        QTest::newRow("local time") << QByteArray(R"({"reviews": [{"time": "2026-01-01T09:00:00", "rating": 3}]})");
        QTest::newRow("an offset") << QByteArray(R"({"reviews": [{"time": "2026-01-01T09:00:00+01:00", "rating": 3}]})");
        QTest::newRow("no date") << QByteArray(R"({"reviews": [{"time": "yesterday Z", "rating": 3}]})");
        QTest::newRow("time runs back") << QByteArray(R"({"reviews": [{"time": "2026-01-02T09:00:00Z", "rating": 3},
                                                                          {"time": "2026-01-01T09:00:00Z", "rating": 3}]})");
    }
    void malformed_input()
    {
        QFETCH(QByteArray, json);
        const Run r = run({"schedule", write(json)});
        // Every refusal exits 2, prints nothing on standard output and writes a message led by the
        // tool's name to standard error.
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.contains("quoba-bank:"));
    }

    void unreadable_file_or_wrong_arguments()
    {
        // A missing file, a folder, no file and two files each exit 2.
        QCOMPARE(run({"schedule", dir_.filePath("missing.json")}).status, 2);
        QCOMPARE(run({"schedule", dir_.path()}).status, 2);
        QCOMPARE(run({"schedule"}).status, 2);
        QCOMPARE(run({"schedule", "a.json", "b.json"}).status, 2);
    }
};

QTEST_GUILESS_MAIN(TstScheduleCommand)
#include "tst_schedule_command.moc"
