// The shipped study-saver launcher: it reads the saved test and program and
// starts the program with "aaaa" and the test number, or refuses.

#include "platform/settings_store.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace quoba;

class TestStudySaverLauncher : public QObject {
    Q_OBJECT
private slots:
    void starts_the_saved_program_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("program_there");
        QTest::addColumn<QString>("ran_with");  // empty: refused
        QTest::newRow("InDesign") << "70070" << true << "aaaa70070";
        QTest::newRow("not digits") << "70070; touch x" << true << "";
        QTest::newRow("negative") << "-5" << true << "";
        QTest::newRow("nothing saved") << "" << true << "";
        QTest::newRow("program gone") << "70171" << false << "";
        QTest::newRow("installed bank") << "unit-1_b" << true << "aaaaunit-1_b";
        QTest::newRow("bank file") << "@/My \"own\" bank.gift" << true << "aaaa@/My \"own\" bank.gift";
        QTest::newRow("bank file gone") << "@/gone.gift" << true << "";
        QTest::newRow("relative bank file") << "bank.gift" << true << "";
        QTest::newRow("identifier too long") << QString(21, 'x') << true << "";
        QTest::newRow("identifier with a blank") << "unit 1" << true << "";
    }
    void starts_the_saved_program()
    {
        QFETCH(QString, which);
        QFETCH(bool, program_there);
        QFETCH(QString, ran_with);
        QTemporaryDir dir;
        which.replace("@", dir.path());
        ran_with.replace("@", dir.path());
        const QString settings = dir.filePath("settings");
        // A program folder whose name needs care in a shell.
        const QString folder = dir.filePath("Quoba \"Tests\", 1");
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + "/quoba";
        const QString out = dir.filePath("ran.txt");
        if (program_there) {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QString("#!/bin/sh\nprintf '%s|%s' \"$PWD\" \"$*\" > '" + out + "'\n").toUtf8());
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
        QFile bank(dir.filePath("My \"own\" bank.gift"));
        QVERIFY(bank.open(QIODevice::WriteOnly));
        bank.close();
        IniSettingsStore store(settings);
        if (!which.isEmpty())
            QVERIFY(store.save("quoba_study_saver", "settings", "which_test", which));
        QVERIFY(store.save("quoba_study_saver", "settings", "where_test", program));
        QVERIFY(store.save("quoba_study_saver", "settings", "aspeed", "3"));

        QProcess launcher;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUOBA_SETTINGS_DIR", settings);
        launcher.setProcessEnvironment(env);
        launcher.start("/bin/sh", {QUOBA_SOURCE_DIR "/shipped/quoba_study_saver", "-root"});
        QVERIFY(launcher.waitForFinished(10000));
        QFile ran(out);
        if (ran_with.isEmpty()) {
            QCOMPARE(launcher.exitCode(), 1);
            QVERIFY(!ran.exists());
            QVERIFY(!launcher.readAllStandardError().isEmpty());
        } else {
            QCOMPARE(launcher.exitCode(), 0);
            QVERIFY(ran.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(ran.readAll()), folder + "|" + ran_with);
        }
    }

    void without_settings_it_refuses()
    {
        QTemporaryDir dir;
        QProcess launcher;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUOBA_SETTINGS_DIR", dir.path());
        launcher.setProcessEnvironment(env);
        launcher.start("/bin/sh", {QUOBA_SOURCE_DIR "/shipped/quoba_study_saver"});
        QVERIFY(launcher.waitForFinished(10000));
        QCOMPARE(launcher.exitCode(), 1);
    }

    void the_shipped_launcher_is_executable()
    {
        QVERIFY(QFileInfo(QUOBA_SOURCE_DIR "/shipped/quoba_study_saver").isExecutable());
        QVERIFY(QFileInfo(QUOBA_PROGRAM_DIR "/quoba_study_saver").isExecutable());
    }
};

QTEST_GUILESS_MAIN(TestStudySaverLauncher)
#include "tst_study_saver_launcher.moc"
