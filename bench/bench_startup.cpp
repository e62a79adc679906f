// Start-up until the start window is shown, on the real banks. Run with
// QT_QPA_PLATFORM=offscreen for a figure without a display server.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class BenchStartup : public QObject {
    Q_OBJECT
private slots:
    void start_to_start_window_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("InDesign 70070") << "70070";
        QTest::newRow("Photoshop 70171") << "70171";
    }
    void start_to_start_window()
    {
        QFETCH(QString, id);
        QTemporaryDir folder;
        QBENCHMARK {
            quoba::test::FakePlatform fakes;
            fakes.services.command_line = id;
            fakes.services.current_folder = folder.path();
            fakes.services.program_folder = folder.path();
            auto state = std::make_unique<quoba::AppState>();
            auto shell = std::make_unique<quoba::Shell>(*state, fakes.services);
            shell->start();
            QVERIFY(shell->windows.start && shell->windows.start->isVisible());
            QVERIFY(fakes.views.isEmpty());
        }
    }
};

QTEST_MAIN(BenchStartup)
#include "bench_startup.moc"
