// Refilling the category chooser as the quiz-setup window does each time it
// becomes active: both lists emptied, every category on the left, both
// extents fitted. Target: 150 categories in 10 ms or less. Run with
// QT_QPA_PLATFORM=offscreen for a figure without a display server.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "platform/list_extent.h"
#include "setup/setup_window.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;

namespace {

QtMessageHandler test_handler = nullptr;
void quiet_raise(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!text.contains(QLatin1String("does not support raise()")))
        test_handler(type, context, text);
}

struct Run {
    Run()
    {
        fakes.services.command_line = QStringLiteral("70171");
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = folder.path();
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_quiz_setup(*shell);
        shell->start();
        shell->windows.start->start_quiz_click_sub();
    }
    ~Run()
    {
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SetupWindow* setup() const { return qobject_cast<SetupWindow*>(shell->windows.quiz_setup.data()); }

    QTemporaryDir folder;
    test::FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
};

}  // namespace

class BenchCategories : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test_handler = qInstallMessageHandler(quiet_raise); }
    void cleanupTestCase() { qInstallMessageHandler(test_handler); }

    void refill_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("Photoshop's 7") << 0;
        QTest::newRow("150") << kMaxCategories;
    }
    void refill()
    {
        QFETCH(int, count);
        Run run;
        SetupWindow* w = run.setup();
        QVERIFY(w);
        CategoryInfo& cats = run.state->category_info;
        if (count > 0) {
            cats.count = static_cast<int16>(count);
            for (int c = 1; c <= count; ++c)
                cats.names[static_cast<size_t>(c)] =
                    QStringLiteral("Category %1: managing, correcting and exporting colour").arg(c);
        }
        auto* left = w->findChild<QListWidget*>("lst_cats_to_ask");
        auto* right = w->findChild<QListWidget*>("lst_cats_not_to_ask");
        // Start from a mixed arrangement, as a student leaves it.
        w->fill_category_lists();
        w->remove_all_cats();
        QBENCHMARK {
            w->fill_category_lists();
            fit_list_extent(left);
            fit_list_extent(right);
        }
        QCOMPARE(left->count(), int(cats.count));
        QCOMPARE(right->count(), 0);
    }
};

QTEST_MAIN(BenchCategories)
#include "bench_categories.moc"
