// The timed flash cards: one fade of all labels, every colour step painted
// (target: 100 ms, well inside the one-second tick), and a key press until
// the process would end (target: 500 ms). Under an X server
// (xvfb-run -a build/bench/bench_flash_cards) the exit closes other windows
// through the real X11 closer; on the offscreen platform through the fake.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "flashcards/flash_card_window.h"
#include "platform/window_closer.h"
#include "shell/shell_app.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;

namespace {

struct Saver {
    Saver()
    {
        fakes.services.command_line = "aaaa70070";
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = folder.path();
        if (QGuiApplication::platformName() == "xcb")
            fakes.services.closer = &x11_closer;
        fakes.services.end_process = [this](int) { ended.restart(); };
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_flash_cards(*shell);
        shell->start();
    }
    ~Saver()
    {
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FlashCardWindow* cards() const { return qobject_cast<FlashCardWindow*>(shell->windows.flash_cards.data()); }

    QTemporaryDir folder;
    test::FakePlatform fakes;
    X11WindowCloser x11_closer;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
    QElapsedTimer ended;
};

}  // namespace

class BenchFlashCards : public QObject {
    Q_OBJECT
private slots:
    void one_fade_of_all_labels_data()
    {
        QTest::addColumn<bool>("fade_in");
        QTest::newRow("fade-in, 768 colours") << true;
        QTest::newRow("fade-out, 256 colours on 8 labels") << false;
    }
    void one_fade_of_all_labels()
    {
        QFETCH(bool, fade_in);
        Saver saver;
        FlashCardWindow* cards = saver.cards();
        QuestionInfo& q = saver.state->question(1);
        for (int i = 1; i <= kAnswerSlots; ++i)
            q.answers[static_cast<size_t>(i)] = QStringLiteral("An answer of some length, number %1").arg(i);
        q.correct[2] = 1;
        cards->show_saver_answers();
        cards->highlight_saver_answers();
        QWidget* panel = cards->findChild<QWidget*>("Frame1");
        QBENCHMARK {
            const int steps = fade_in ? 768 : 255;
            for (int s = 0; s <= steps; ++s) {
                fade_in ? cards->apply_fade_in(s) : cards->apply_fade_out(s);
                panel->repaint();
            }
        }
    }

    void key_press_to_exit()
    {
        qint64 worst_us = 0;
        qint64 total_us = 0;
        const int runs = 20;
        for (int i = 0; i < runs; ++i) {
            Saver saver;
            QWidget* logo = saver.cards()->findChild<QWidget*>("Picture1");
            QElapsedTimer pressed;
            pressed.start();
            QTest::keyPress(logo, Qt::Key_Escape);
            QVERIFY(saver.ended.isValid());
            const qint64 us = pressed.nsecsElapsed() / 1000 - saver.ended.nsecsElapsed() / 1000;
            worst_us = std::max(worst_us, us);
            total_us += us;
        }
        qInfo("key press to exit over %d runs: mean %.2f ms, worst %.2f ms (%s closer)", runs,
              total_us / 1000.0 / runs, worst_us / 1000.0,
              QGuiApplication::platformName() == "xcb" ? "X11" : "fake");
        QTest::setBenchmarkResult(worst_us / 1000.0, QTest::WalltimeMilliseconds);
        QVERIFY(worst_us < 500 * 1000);
    }
};

QTEST_MAIN(BenchFlashCards)
#include "bench_flash_cards.moc"
