// The page engine warmed out of sight while the quiz-setup window shows: when
// it starts, that a quiz start hands the view over before the question
// window makes its own, and that leaving setup or never reaching it starts
// nothing.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "session/page_warm_up.h"
#include "session/question_window.h"
#include "setup/setup_window.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

struct Run {
    explicit Run(const QString& command_line = "70070")
    {
        fakes.services.command_line = command_line;
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = folder.path();
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_session_windows(*shell);
        install_page_warm_up(*shell);
        install_quiz_setup(*shell);
        shell->open_flash_cards = [] {};
        shell->start();
    }
    ~Run()
    {
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open_setup() { shell->windows.start->start_quiz_click_sub(); }
    QPushButton* setup_button(const char* name) const
    {
        return shell->windows.quiz_setup->findChild<QPushButton*>(name);
    }

    QTemporaryDir folder;
    FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
};

// Long enough for the warm-up's start and a few of its looks at the load.
constexpr int kSettleMs = 2500;

}  // namespace

class TestPageWarmUp : public QObject {
    Q_OBJECT
private slots:
    void the_blank_page_loads_hidden_once_setup_shows_and_the_view_closes()
    {
        Run run;
        run.open_setup();
        QVERIFY(run.fakes.views.isEmpty());  // nothing before the window is up
        QTRY_COMPARE_WITH_TIMEOUT(run.fakes.views.size(), 1, kSettleMs);
        QPointer<FakeBrowserView> view = run.fakes.views[0];
        QCOMPARE(view->addresses.size(), 1);
        QVERIFY2(view->addresses[0].endsWith("/blank.htm"), qPrintable(view->addresses[0]));
        QVERIFY(!view->isVisible());
        // What the view was asked, looked at while it lives.
        QStringList addresses;
        int pages_written = -1;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            if (view) {
                addresses = view->addresses;
                pages_written = view->pages_written;
            }
        });
        look.start(1);
        // Loaded: closed, so the next view made takes its engine over.
        QTRY_VERIFY_WITH_TIMEOUT(view.isNull(), kSettleMs);
        // A sample page laid out in between, and the blank page again, where
        // a quiz starts from.
        QCOMPARE(pages_written, 1);
        QCOMPARE(addresses.size(), 2);
        QCOMPARE(addresses[1], addresses[0]);
        QTest::qWait(kSettleMs);
        QCOMPARE(run.fakes.views.size(), 1);
    }

    void the_module_maps_off_the_event_loop_before_the_view_is_made()
    {
        Run run;
        std::atomic<QThread*> mapped_on = nullptr;
        std::atomic<int> views_then = -1;
        run.fakes.services.load_page_module = [&] {
            views_then = static_cast<int>(run.fakes.views.size());
            QThread::msleep(400);
            mapped_on = QThread::currentThread();
        };
        run.open_setup();
        // Mid-mapping the event loop still turns.
        QTRY_VERIFY_WITH_TIMEOUT(views_then == 0, kSettleMs);
        QElapsedTimer turns;
        turns.start();
        QTest::qWait(100);
        QVERIFY(turns.elapsed() < 300);
        QTRY_COMPARE_WITH_TIMEOUT(run.fakes.views.size(), 1, kSettleMs);
        QVERIFY(mapped_on.load() && mapped_on.load() != QThread::currentThread());
    }

    void a_student_typing_puts_it_off()
    {
        Run run;
        run.open_setup();
        QWidget* name = run.shell->windows.quiz_setup->findChild<QWidget*>("txtstudentname");
        QVERIFY(name);
        for (int i = 0; i < 8; ++i) {  // 2 s of typing, never half a second apart
            QTest::keyClick(name, Qt::Key_A);
            QTest::qWait(250);
        }
        QVERIFY(run.fakes.views.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(run.fakes.views.size(), 1, kSettleMs);
    }

    void a_quiz_start_hands_a_loading_view_over_before_its_own_is_made()
    {
        Run run;
        run.open_setup();
        QTRY_COMPARE_WITH_TIMEOUT(run.fakes.views.size(), 1, kSettleMs);
        QPointer<FakeBrowserView> warm = run.fakes.views[0];
        warm->busy_polls = 1000000;  // still loading when the student starts
        int views_when_closed = -1;
        connect(warm, &QObject::destroyed, this, [&] { views_when_closed = static_cast<int>(run.fakes.views.size()); });
        run.setup_button("Command1")->click();
        QVERIFY(run.shell->windows.question);
        QCOMPARE(views_when_closed, 1);
        QCOMPARE(run.fakes.views.size(), 2);
    }

    void nothing_warms_without_the_setup_window_or_after_leaving_it_data()
    {
        QTest::addColumn<QString>("command_line");
        QTest::addColumn<bool>("open_setup");
        QTest::addColumn<bool>("leave_for_flash_cards");
        QTest::newRow("start window only") << "70070" << false << false;
        QTest::newRow("study saver") << "aaaa70070" << false << false;
        QTest::newRow("setup left for the flash cards") << "70070" << true << true;
    }
    void nothing_warms_without_the_setup_window_or_after_leaving_it()
    {
        QFETCH(QString, command_line);
        QFETCH(bool, open_setup);
        QFETCH(bool, leave_for_flash_cards);
        Run run(command_line);
        if (open_setup)
            run.open_setup();
        if (leave_for_flash_cards)
            run.setup_button("cmd_flashcards")->click();
        QTest::qWait(kSettleMs);
        QVERIFY(run.fakes.views.isEmpty());
    }
};

QTEST_MAIN(TestPageWarmUp)
#include "tst_page_warm_up.moc"
