// The quiz-setup window's load on the Photoshop bank, the bank reload
// included, as the start window's Start runs it. Run with
// QT_QPA_PLATFORM=offscreen for a figure without a display server.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "setup/setup_window.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"

#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;

namespace {

// The offscreen platform warns on every raise(); it says nothing here.
QtMessageHandler test_handler = nullptr;
void quiet_raise(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!text.contains(QLatin1String("does not support raise()")))
        test_handler(type, context, text);
}

void flush_unloads()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A started program on fakes, up to its start window.
struct Run {
    explicit Run(bool saved_settings)
    {
        if (saved_settings) {
            // As a student who pressed Save Settings once has them.
            const QString p = QStringLiteral("radorevid/stuff/");
            auto& v = fakes.settings.values;
            v[p + "savesettings"] = "saved";
            v[p + "studentname"] = "STUDENT";
            v[p + "answerwhenwrong"] = "1";
            v[p + "answerwhenright"] = "0";
            v[p + "timedtest"] = "0";
            v[p + "timedminutes"] = "60";
            v[p + "randomanswers1"] = "1";
            v[p + "randomquestions1"] = "1";
            v[p + "scoregraph1"] = "1";
            v[p + "backb"] = "1";
            v[p + "show#answers"] = "1";
            v[p + "radio"] = "1";
            v[p + "EmbedWM"] = "0";
        }
        fakes.services.command_line = QStringLiteral("70171");
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = folder.path();
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_quiz_setup(*shell);
        shell->show_question_window = [] {};
        shell->show_first_question = [] {};
        shell->start();
    }
    ~Run()
    {
        shell.reset();
        flush_unloads();
    }
    SetupWindow* setup() const { return qobject_cast<SetupWindow*>(shell->windows.quiz_setup.data()); }

    QTemporaryDir folder;
    test::FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
};

bool shows_photoshop(const Run& run)
{
    const SetupWindow* w = run.setup();
    return w && w->isVisible() && w->findChild<QSpinBox*>("howmanyq")->value() == 61
           && w->findChild<QLabel*>("howmany")->text() == "246";
}

}  // namespace

class BenchSetupWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test_handler = qInstallMessageHandler(quiet_raise); }
    void cleanupTestCase() { qInstallMessageHandler(test_handler); }

    void settings_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("first run") << false;
        QTest::newRow("saved settings") << true;
    }

    // The start window's Start: the window is built, loaded and shown. The
    // previous iteration's window is deleted in the next one, as a real
    // reopen deletes it too.
    void start_opens_setup_data() { settings_data(); }
    void start_opens_setup()
    {
        QFETCH(bool, saved);
        Run run(saved);
        QVERIFY(run.shell->windows.start);
        QBENCHMARK {
            run.shell->open_quiz_setup();
            flush_unloads();
        }
        QVERIFY(shows_photoshop(run));
    }

    // load() alone on a window that is already built: the bank reload, the
    // reset of every question and the restored options.
    void load_only_data() { settings_data(); }
    void load_only()
    {
        QFETCH(bool, saved);
        Run run(saved);
        run.shell->open_quiz_setup();
        QVERIFY(run.setup());
        QBENCHMARK {
            run.setup()->load();
        }
        QVERIFY(shows_photoshop(run));
    }
};

QTEST_MAIN(BenchSetupWindow)
#include "bench_setup_window.moc"
