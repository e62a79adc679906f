// Student data survives a writer killed at any moment: the results file and
// the settings file hold the old or the new contents, whole, and nothing
// else in them is lost. (The history report has its own such test.)

#include "core/app_state.h"
#include "core/student_files.h"
#include "platform/settings_store.h"
#include "session/answer_check.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>

using namespace quoba;

namespace {

const QString kApp = "Quoba Tests";
constexpr int kRounds = 40;
constexpr int kKeptKeys = 40;

AppState student()
{
    AppState s;
    s.student_name = "STUDENT";
    s.test_info.bank_key = "70070";
    return s;
}

// Two alternating sets of missed-question flags: every write changes every line.
void set_flags(AppState& s, int n)
{
    for (int i = 1; i <= kMaxQuestions; ++i)
        s.missed_flags[static_cast<size_t>(i)] = (i + n) % 2 ? "1" : "0";
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString kept_value(int i)
{
    return QString("value %1 = \"kept\" ; \u00e9").arg(i);
}

// The children: write without end, telling the parent once the first write
// is done so the kill lands in the writing, not in the start-up.
int run_results_writer(const QString& folder)
{
    AppState s = student();
    for (int n = 0;; ++n) {
        set_flags(s, n);
        write_results_file(s, folder);
        if (n == 0) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
}

int run_settings_writer(const QString& folder)
{
    IniSettingsStore store(folder);
    const int first = store.get(kApp, "Quiz", "Counter").toInt() + 1;
    for (int n = first;; ++n) {
        if (!store.save(kApp, "Quiz", "Counter", QString::number(n)))
            return 3;
        if (n == first) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
}

// Starts this program as a writer of `kind` in `folder`, lets it write for
// a random moment and kills it.
bool kill_writer_at_random(const QString& kind, const QString& folder, int* waited_us)
{
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUOBA_CRASH_WRITER", kind + ":" + folder);
    writer.setProcessEnvironment(env);
    writer.start(QCoreApplication::applicationFilePath(), {});
    if (!writer.waitForStarted() || !writer.waitForReadyRead(30000))
        return false;
    *waited_us = static_cast<int>(QRandomGenerator::global()->bounded(20000));
    QThread::usleep(static_cast<unsigned long>(*waited_us));
    writer.kill();  // SIGKILL
    writer.waitForFinished();
    return writer.exitStatus() == QProcess::CrashExit;
}

}  // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT
private slots:
    void results_file_is_old_or_new()
    {
        QTemporaryDir dir;
        AppState s = student();
        QByteArray contents[2];
        for (int n = 0; n < 2; ++n) {
            set_flags(s, n);
            contents[n] = results_file_contents(s);
        }
        QVERIFY(contents[0] != contents[1]);
        const QString path = dir.filePath(results_file_name(s));
        write_results_file(s, dir.path());

        for (int round = 0; round < kRounds; ++round) {
            int waited = 0;
            QVERIFY(kill_writer_at_random("results", dir.path(), &waited));
            const QByteArray now = read(path);
            QVERIFY2(now == contents[0] || now == contents[1],
                     qPrintable(QString("round %1, killed after %2 us: %3 bytes").arg(round).arg(waited).arg(now.size())));
        }
    }

    void settings_file_is_old_or_new()
    {
        QTemporaryDir dir;
        IniSettingsStore store(dir.path());
        for (int i = 0; i < kKeptKeys; ++i)
            QVERIFY(store.save(kApp, "Setup", QString("Key%1").arg(i), kept_value(i)));
        QVERIFY(store.save(kApp, "Quiz", "Counter", "-1"));
        const QString file = dir.filePath(kApp + ".ini");
        QVERIFY(QFile::exists(file));

        int last = -1;
        for (int round = 0; round < kRounds; ++round) {
            int waited = 0;
            QVERIFY(kill_writer_at_random("settings", dir.path(), &waited));
            const QString where = QString("round %1, killed after %2 us").arg(round).arg(waited);
            // Read straight from the file, past any cache of this process.
            const QByteArray text = read(file);
            QVERIFY2(text.endsWith('\n'), qPrintable(where + ": cut off"));
            QSettings ini(file, QSettings::IniFormat);
            QCOMPARE(ini.status(), QSettings::NoError);
            for (int i = 0; i < kKeptKeys; ++i)
                QVERIFY2(store.get(kApp, "Setup", QString("Key%1").arg(i)) == kept_value(i),
                         qPrintable(where + QString(": Key%1 lost").arg(i)));
            bool number = false;
            const int counter = store.get(kApp, "Quiz", "Counter").toInt(&number);
            // The writer's first value was in before the kill.
            QVERIFY2(number && counter > last, qPrintable(where + ": a saved value was lost"));
            last = counter;
        }
    }
};

int main(int argc, char** argv)
{
    const QString writer = qEnvironmentVariable("QUOBA_CRASH_WRITER");
    if (writer.startsWith("results:"))
        return run_results_writer(writer.mid(8));
    if (writer.startsWith("settings:"))
        return run_settings_writer(writer.mid(9));
    QCoreApplication app(argc, argv);
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_safety.moc"
