// The XScreenSaver installer on a temporary home folder, with a settings
// tool that is never run: the launcher is a fake.

#include "fakes/fakes.h"
#include "platform/xscreensaver_installer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace quoba;
using namespace quoba::test;

namespace {

const char* const kPreferences =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "mode:\t\trandom\n"
    "selected:\t-1\n"
    "\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
    "  GL:\t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
    "-\t\t\t\txlyap -root -random\t\t\t    \\n\\\n"
    "\n"
    "pointerHysteresis:\t10\n";

QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void write(const QString& path, const QByteArray& text, bool executable = false)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// A home folder, a settings tool and a companion launcher.
struct Home {
    Home()
    {
        write(tool(), "#!/bin/sh\nexit 0\n", true);
        write(companion(), "#!/bin/sh\n", true);
    }
    QString tool() const { return dir.filePath("xscreensaver-settings"); }
    QString companion() const { return dir.filePath("quoba_study_saver"); }
    QString preferences() const { return dir.filePath(".xscreensaver"); }
    ScreensaverInstaller::Outcome install(const QString& tool_path, const QString& companion_path)
    {
        XScreenSaverInstaller installer(dir.path(), tool_path, launcher);
        message.clear();
        return installer.install(companion_path, &message);
    }
    QTemporaryDir dir;
    FakeProcessLauncher launcher;
    QString message;
};

}  // namespace

class TestXScreenSaverInstaller : public QObject {
    Q_OBJECT
private slots:
    void without_xscreensaver_nothing_changes()
    {
        Home home;
        write(home.preferences(), kPreferences);
        QCOMPARE(home.install(QString(), home.companion()), ScreensaverInstaller::Outcome::NotAvailable);
        QVERIFY(home.message.contains("Install the package \"xscreensaver\""));
        QCOMPARE(read(home.preferences()), QString(kPreferences));
        QVERIFY(home.launcher.launched.isEmpty());
    }

    void without_a_program_list_the_settings_open_first()
    {
        Home home;
        QCOMPARE(home.install(home.tool(), home.companion()), ScreensaverInstaller::Outcome::Failed);
        QVERIFY(!QFile::exists(home.preferences()));
        QCOMPARE(home.launcher.launched.size(), 1);
        QVERIFY(home.message.contains("Nothing was changed"));
    }

    void the_launcher_is_added_and_chosen()
    {
        Home home;
        write(home.preferences(), kPreferences);
        QCOMPARE(home.install(home.tool(), home.companion()), ScreensaverInstaller::Outcome::Installed);
        const QString after = read(home.preferences());
        const QString entry = "\t\t\t\t\"Quoba Study Saver\" '" + home.companion() + "' \\n\\\n";
        QVERIFY(after.contains("xlyap -root -random\t\t\t    \\n\\\n" + entry + "\npointerHysteresis:\t10\n"));
        QVERIFY(after.contains("\nmode:\t\tone\n"));
        QVERIFY(after.contains("\nselected:\t\t3\n"));  // after the three entries already there
        QCOMPARE(read(home.preferences() + ".quoba-backup"), QString(kPreferences));
        QCOMPARE(home.launcher.launched.size(), 1);
        QCOMPARE(home.launcher.launched[0].program, home.tool());
        QVERIFY(home.launcher.launched[0].arguments.isEmpty());
        QVERIFY(home.message.contains(home.preferences()));

        // Installing again keeps one entry and chooses it again.
        QCOMPARE(home.install(home.tool(), home.companion()), ScreensaverInstaller::Outcome::Installed);
        QCOMPARE(read(home.preferences()), after);
    }

    void a_list_ending_in_an_entry_is_continued()
    {
        Home home;
        write(home.preferences(), "programs:\t\\\n\t\tmaze -root \\n\\\n\t\txlyap -root \\n\n");
        QCOMPARE(home.install(home.tool(), home.companion()), ScreensaverInstaller::Outcome::Installed);
        QCOMPARE(read(home.preferences()),
                 "programs:\t\\\n\t\tmaze -root \\n\\\n\t\txlyap -root \\n\\\n\t\t\t\t\"Quoba Study Saver\" '" +
                     home.companion() + "' \\n\nmode:\t\tone\nselected:\t\t2\n");
    }

    void the_path_is_quoted_for_the_shell()
    {
        Home home;
        QVERIFY(QDir(home.dir.path()).mkdir("it's here"));
        const QString companion = home.dir.filePath("it's here/quoba_study_saver");
        write(companion, "#!/bin/sh\n", true);
        write(home.preferences(), kPreferences);
        QCOMPARE(home.install(home.tool(), companion), ScreensaverInstaller::Outcome::Installed);
        QString quoted = companion;
        quoted.replace("'", "'\\''");
        QVERIFY(read(home.preferences()).contains("\"Quoba Study Saver\" '" + quoted + "' \\n"));
    }

    void a_launcher_that_cannot_run_is_refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "absent";
        QTest::newRow("backslash in the folder") << "back\\slash";
    }
    void a_launcher_that_cannot_run_is_refused()
    {
        QFETCH(QString, name);
        Home home;
        write(home.preferences(), kPreferences);
        QString companion = home.dir.filePath(name + "/quoba_study_saver");
        if (name != "absent") {
            QVERIFY(QDir(home.dir.path()).mkdir(name));
            write(companion, "#!/bin/sh\n", true);
        }
        QCOMPARE(home.install(home.tool(), companion), ScreensaverInstaller::Outcome::Failed);
        QCOMPARE(read(home.preferences()), QString(kPreferences));
        QVERIFY(home.launcher.launched.isEmpty());
        QVERIFY(home.message.contains("Nothing was changed"));
    }
};

QTEST_GUILESS_MAIN(TestXScreenSaverInstaller)
#include "tst_xscreensaver_installer.moc"
