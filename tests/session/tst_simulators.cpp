// Simulator hand-off without windows: program names, argument lists, the
// files written for the router simulator and the clearing of old results.

#include "core/app_state.h"
#include "core/error_log.h"
#include "session/simulators.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace quoba;

namespace {

bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

class TestSimulators : public QObject {
    Q_OBJECT
private slots:
    void plain_program_names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << "winprog.exe" << true;
        QTest::newRow("with blanks") << "my prog.exe" << true;
        QTest::newRow("up a folder") << "../x" << false;
        QTest::newRow("absolute") << "/bin/sh" << false;
        QTest::newRow("backslash") << "..\\x" << false;
        QTest::newRow("subfolder") << "Sims/x" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("line feed") << "a\nb" << false;
    }
    void plain_program_names()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(is_plain_program_name(name), plain);
    }

    void router_argument_and_files_data()
    {
        QTest::addColumn<QString>("exhibit2");
        QTest::addColumn<QString>("diagram2");
        QTest::addColumn<QString>("clue");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QByteArray>("showme");
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("noip, clue, config") << " noip " << "r1.txt" << "show run" << QStringList{"noip"}
                                            << QByteArray("noip.jpg\r\n") << QByteArray("show run\r\n")
                                            << QByteArray("adobe/r1.txt\r\n");
        QTest::newRow("device model") << "2950" << "2950" << "" << QStringList{"2950"} << QByteArray("<missing>")
                                      << QByteArray("<missing>") << QByteArray("<missing>");
        QTest::newRow("text exhibit, no argument") << "lab.TXT" << "" << "" << QStringList{}
                                                   << QByteArray("<missing>") << QByteArray("<missing>")
                                                   << QByteArray("<missing>");
    }
    void router_argument_and_files()
    {
        QFETCH(QString, exhibit2);
        QFETCH(QString, diagram2);
        QFETCH(QString, clue);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, picture);
        QFETCH(QByteArray, showme);
        QFETCH(QByteArray, config);
        QTemporaryDir dir;
        AppState state;
        state.app_info.app_folder = dir.path() + "/prog dir/";
        state.app_info.answer_input_kind = "Sim";
        state.data_file_name = "adobe.dat";
        state.shown_question.diagrams[1] = "xxsim";
        state.shown_question.diagrams[2] = diagram2;
        state.shown_question.exhibits[2] = exhibit2;
        state.shown_question.clue = clue;
        const auto c = launch_command(state, dir.path());
        QVERIFY(c);
        QCOMPARE(c->program, dir.path() + "/prog dir/routerlab.exe");
        QCOMPARE(c->arguments, arguments);
        QCOMPARE(c->working_folder, dir.path());
        write_router_launch_files(state, dir.path());
        QCOMPARE(read_file(dir.filePath("picture.txt")), picture);
        QCOMPARE(read_file(dir.filePath("sim_showme.txt")), showme);
        QCOMPARE(read_file(dir.filePath("router_config.txt")), config);
    }

    void no_program_for_other_kinds_and_bad_window_programs()
    {
        AppState state;
        state.app_info.app_folder = "/p/";
        state.app_info.answer_input_kind = "Radio_Button";
        QVERIFY(!launch_command(state, "/w"));
        state.app_info.answer_input_kind = "WinSim";
        state.shown_question.exhibits[2] = "../../bin/sh";
        try {
            launch_command(state, "/w");
            QFAIL("started a program outside the program folder");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number, 53);
        }
        state.shown_question.exhibits[2] = " prog ";
        QCOMPARE(launch_command(state, "/w")->program, "/p/prog");
    }

    void old_results_go_in_every_case_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("cleared");
        QTest::addColumn<QStringList>("kept");
        const QStringList all{"out.ini", "OUT.ini", "Out.Ini", "Sims/OUT.ini", "Sims/out.ini"};
        QTest::newRow("drag and drop") << "Drag_Drop" << QStringList{"out.ini", "OUT.ini", "Out.Ini"}
                                       << QStringList{"Sims/OUT.ini", "Sims/out.ini"};
        QTest::newRow("dialog") << "MS_Sim" << QStringList{"Sims/OUT.ini", "Sims/out.ini"}
                                << QStringList{"out.ini", "OUT.ini", "Out.Ini"};
        QTest::newRow("window") << "WinSim" << QStringList{"out.ini", "OUT.ini", "Out.Ini"}
                                << QStringList{"Sims/OUT.ini", "Sims/out.ini"};
        QTest::newRow("choice") << "Radio_Button" << QStringList{} << all;
    }
    void old_results_go_in_every_case()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, cleared);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        const QString app = dir.path() + "/";
        QDir(app).mkpath("Sims");
        for (const QString& f : cleared + kept)
            QVERIFY(write_file(app + f, "[Answer]\r\nresult=Success\r\n"));
        AppState state;
        state.app_info.app_folder = app;
        state.app_info.answer_input_kind = kind;
        prepare_simulator_question(state, app);
        for (const QString& f : cleared)
            QVERIFY2(!QFile::exists(app + f), qPrintable(f));
        for (const QString& f : kept)
            QVERIFY2(QFile::exists(app + f), qPrintable(f));
        QVERIFY(!QFile::exists(app + "sim.txt"));
    }
};

QTEST_MAIN(TestSimulators)
#include "tst_simulators.moc"
