// Every file the program writes or reads, against what may stand in its
// place: a size limit or a full disk in the middle of a write leaves the old
// student file whole and the failure is reported; a pipe, a link to
// /dev/zero, a dangling link or a link to another file is never written
// through, never hangs a read and never reads without bound.

#include "core/app_state.h"
#include "core/safe_file.h"
#include "fakes/fakes.h"
#include "platform/ini_reader.h"
#include "platform/settings_store.h"
#include "platform/xscreensaver_installer.h"
#include "results/chart_slices.h"
#include "results/score_history.h"
#include "session/answer_check.h"
#include "session/simulators.h"
#include "setup/quiz_selection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quoba;

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

AppState student(int variant)
{
    AppState s;
    s.student_name = "STUDENT";
    s.test_info.bank_key = "70070";
    s.test_info.bank_id = "70070";
    for (int i = 1; i <= kMaxQuestions; ++i)
        s.missed_flags[static_cast<size_t>(i)] = (i + variant) % 3 ? "0" : "1";
    return s;
}

HistoryEntry quiz(int right)
{
    HistoryEntry e;
    e.quiz_kind = 1;
    e.right = right;
    e.total = 10;
    e.when = QDateTime(QDate(2026, 1, 5), QTime(14, 30, 5));
    return e;
}

// The writes of student data, each a real call: true when it reported success.
bool write_student_file(const QString& which, const QString& folder, int variant)
{
    if (which == "results") {
        try {
            write_results_file(student(variant), folder);
            return true;
        } catch (...) {
            return false;
        }
    }
    if (which == "history")
        return save_history(folder, "70070", "STUDENT", "Fixture Test #1", quiz(variant % 10), kUs)
               == HistoryOutcome::Recorded;
    IniSettingsStore store(folder);
    store.set_trouble_handler([](const QString&) {});
    return store.save("quoba", "Options", "studentname", QString(1500, QChar('a' + variant % 26)));
}

QString student_file(const QString& which)
{
    if (which == "results")
        return "70070.STUDENT.results";
    if (which == "history")
        return "history.70070.STUDENT.htm";
    return "quoba.ini";
}

// Runs `step` in a child process: its exit code (0 or 1 from `step`), or
// -1 when it died (a hang ends at the alarm). `limit` caps the size of any
// file the child writes.
int in_child(const std::function<bool()>& step, rlim_t limit = RLIM_INFINITY)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
#if !defined(__SANITIZE_ADDRESS__)
        // Bounds a read that would follow /dev/zero; AddressSanitizer's
        // shadow memory alone is larger.
        const struct rlimit memory {3ul << 30, 3ul << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        if (limit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit size {limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
        ::_exit(step() ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

mode_t kind_of(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A small tmpfs, unmounted when done.
struct SmallDisk {
    explicit SmallDisk(const QString& at) : path(at)
    {
        mounted = ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, "size=256k") == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
    // Takes every free block.
    bool fill() const
    {
        QFile filler(QDir(path).filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) > 0) {
        }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) > 0) {
        }
        return true;
    }
    QString path;
    bool mounted = false;
};

// ---- what stands in a file's place ----------------------------------------------

const QByteArray kTargetText =
    "1,1\r\n[general]\r\nresult=Success\r\n[Options]\r\nstudentname=TARGET\r\nprograms:\t\\n\r\n";

// Puts `kind` at `path`; `target` is the file a link to a file points at.
bool put_in_place(const QString& kind, const QString& path, const QString& target)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == "fifo")
        return ::mkfifo(name.constData(), 0666) == 0;
    if (kind == "link to /dev/zero")
        return ::symlink("/dev/zero", name.constData()) == 0;
    if (kind == "dangling link")
        return ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0;
    return write(target, kTargetText) && ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0;
}

// The program's use of each file, run once: true when it wrote the file or
// read what stands there.
bool use_file(const QString& file, const QString& folder)
{
    if (file == "results")
        return write_student_file("results", folder, 0);
    if (file == "results (read)") {
        AppState s = student(0);
        for (auto& flag : s.missed_flags)
            flag = "7";
        load_missed_flags(s, folder);
        return s.missed_flags[1] != "0";
    }
    if (file == "history")
        return write_student_file("history", folder, 0);
    if (file == "settings") {
        // Told of once, however often it is asked.
        int told = 0;
        IniSettingsStore store(folder);
        store.set_trouble_handler([&told](const QString&) { ++told; });
        const bool read_through = store.get("quoba", "Options", "studentname", "none") != "none";
        store.get("quoba", "Options", "studentname");
        return store.save("quoba", "Options", "studentname", "NEW") || read_through || told != 1;
    }
    if (file == "chart parameters")
        return write_flash_variables(folder, "a=1&b=2");
    if (file == "simulator hand-off") {
        AppState s = student(0);
        s.app_info.answer_input_kind = "Sim";
        s.app_info.app_folder = folder + "/program/";
        s.shown_question.text = "Configure the router.";
        try {
            prepare_simulator_question(s, folder);
            return true;
        } catch (...) {
            return false;
        }
    }
    if (file == "simulator answer")
        return read_ini_value("general", "result", QDir(folder).filePath("out.ini")) == "Success";
    // XScreenSaver's settings, in a home folder with its tool and the launcher.
    const QString tool = QDir(folder).filePath("xscreensaver-settings");
    const QString companion = QDir(folder).filePath("quoba_study_saver");
    write(tool, "#!/bin/sh\nexit 0\n");
    write(companion, "#!/bin/sh\n");
    QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    QFile::setPermissions(companion, QFile::permissions(companion) | QFileDevice::ExeOwner);
    test::FakeProcessLauncher launcher;
    XScreenSaverInstaller installer(folder, tool, launcher);
    QString message;
    return installer.install(companion, &message) == ScreensaverInstaller::Outcome::Installed;
}

QString file_name_of(const QString& file)
{
    if (file == "results" || file == "results (read)")
        return student_file("results");
    if (file == "history")
        return student_file("history");
    if (file == "settings")
        return "quoba.ini";
    if (file == "chart parameters")
        return "flashvariables.txt";
    if (file == "simulator hand-off")
        return "sim.txt";
    if (file == "simulator answer")
        return "out.ini";
    return ".xscreensaver";
}

}  // namespace

class TestFileSafety : public QObject {
    Q_OBJECT
private slots:
    void student_data_survives_a_size_limit_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("results") << "results";
        QTest::newRow("history") << "history";
        QTest::newRow("settings") << "settings";
    }
    void student_data_survives_a_size_limit()
    {
        QFETCH(QString, which);
        QTemporaryDir dir;
        for (int n = 1; n <= 8; ++n)
            QVERIFY(write_student_file(which, dir.path(), n));
        const QString path = dir.filePath(student_file(which));
        const QByteArray old = read(path);
        QVERIFY(old.size() > 1024);

        // The limit lies below the size of the new file: the write fails.
        QCOMPARE(in_child([&] { return write_student_file(which, dir.path(), 9); }, 1024), 0);
        QCOMPARE(read(path), old);
        // Nothing of the failed write is left beside it.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeAll("temp.hist");
        QCOMPARE(left, QStringList{student_file(which)});
        // And without the limit the same write goes in.
        QVERIFY(write_student_file(which, dir.path(), 9));
        QVERIFY(read(path) != old);
    }

    void student_data_survives_a_full_disk_data() { student_data_survives_a_size_limit_data(); }
    void student_data_survives_a_full_disk()
    {
        QFETCH(QString, which);
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        QTemporaryDir dir;
        SmallDisk disk(dir.path());
        if (!disk.mounted)
            QSKIP("no tmpfs could be mounted here");
        for (int n = 1; n <= 8; ++n)
            QVERIFY(write_student_file(which, dir.path(), n));
        const QString path = dir.filePath(student_file(which));
        const QByteArray old = read(path);
        QVERIFY(disk.fill());

        QVERIFY(!write_student_file(which, dir.path(), 9));
        QCOMPARE(read(path), old);
    }

    void nothing_in_a_files_place_is_followed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        // Chart parameters are scratch: a link in their place is removed.
        QTest::addColumn<bool>("link_is_replaced");
        const QStringList files{"results",          "results (read)",     "history",          "settings",
                                "chart parameters", "simulator hand-off", "simulator answer", "screensaver settings"};
        for (const QString& file : files)
            for (const char* kind : {"fifo", "link to /dev/zero", "dangling link", "link to a file"})
                QTest::newRow(qPrintable(file + ": " + kind)) << file << QString(kind) << (file == "chart parameters");
    }
    void nothing_in_a_files_place_is_followed()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(bool, link_is_replaced);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("program")));
        const QString path = dir.filePath(file_name_of(file));
        const QString target = dir.filePath("elsewhere");
        QVERIFY(put_in_place(kind, path, target));
        const mode_t before = kind_of(path);

        // In a child: a read that blocks or never ends fails the row, not the run.
        const int used = in_child([&] { return use_file(file, dir.path()); });
        const bool replaced = link_is_replaced && kind != "fifo";
        QCOMPARE(used, replaced ? 1 : 0);
        QCOMPARE(kind_of(path), replaced ? mode_t(S_IFREG) : before);
        if (kind == "link to a file")
            QCOMPARE(read(target), kTargetText);
        if (kind == "dangling link")
            QVERIFY(!QFile::exists(target));
    }

    void reads_are_capped_and_plain_only()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("file");
        QVERIFY(write(path, "12345"));
        QCOMPARE(read_plain_file(path, 5).bytes, "12345");
        QCOMPARE(read_plain_file(path, 4).status, ReadStatus::TooLarge);
        QCOMPARE(read_plain_file(dir.filePath("none"), 5).status, ReadStatus::Missing);
        QCOMPARE(read_plain_file(dir.path(), 5).status, ReadStatus::NotPlain);
    }
};

QTEST_GUILESS_MAIN(TestFileSafety)
#include "tst_file_safety.moc"
