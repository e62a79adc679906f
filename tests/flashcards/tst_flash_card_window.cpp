// The flash-card window on fakes: windowed cards from the quiz-setup window,
// the full-screen timed cards of screensaver mode on an injected clock, the
// ways out of the screensaver, and the study saver's install button.

#include "banks/own_bank.h"
#include "core/app_state.h"
#include "core/chance_and_time.h"
#include "fakes/fakes.h"
#include "flashcards/flash_card_window.h"
#include "setup/setup_window.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"
#include "ui/twips.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

void flush_unloads() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QString saver_key(const char* key) { return QStringLiteral("quoba_study_saver/settings/") + key; }

// One program run on fakes with the flash cards and the quiz setup installed.
struct Run {
    explicit Run(const QString& command_line, const QMap<QString, QString>& stored = {},
                 const QString& own_banks_folder = {})
    {
        fakes.settings.values = stored;
        fakes.services.own_banks_folder = own_banks_folder;
        fakes.services.command_line = command_line;
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = folder.path();
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_quiz_setup(*shell);
        install_flash_cards(*shell);
        shell->start();
    }
    ~Run()
    {
        shell.reset();
        flush_unloads();
    }
    FlashCardWindow* cards() const { return qobject_cast<FlashCardWindow*>(shell->windows.flash_cards.data()); }
    SetupWindow* setup() const { return qobject_cast<SetupWindow*>(shell->windows.quiz_setup.data()); }
    template <typename T>
    T* control(const QString& name) const { return cards()->findChild<T*>(name); }
    QLabel* label(const QString& name) const { return control<QLabel>(name); }
    void open_setup() { shell->windows.start->start_quiz_click_sub(); }
    void open_cards()
    {
        open_setup();
        setup()->findChild<QPushButton*>("cmd_flashcards")->click();
        flush_unloads();
    }
    // One second of the card timer.
    void second(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            fakes.clock.monotonic += 1000;
            ++seconds;
            cards()->fade_timer_tick();
        }
    }
    // The fade animation, run to its end on the clock.
    void fade_to_end()
    {
        fakes.clock.monotonic += FlashCardWindow::kFadeMs;
        cards()->fade_frame();
    }
    QStringList message_texts() const
    {
        QStringList texts;
        for (const ShownMessage& m : fakes.dialogs.messages)
            texts << m.text;
        return texts;
    }

    QTemporaryDir folder;
    FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
    int seconds = 0;
};

QColor text_colour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }
QColor back_colour(const QLabel* l) { return l->palette().color(QPalette::Window); }

}  // namespace

class TestFlashCardWindow : public QObject {
    Q_OBJECT
private slots:
    // ---- Windowed cards -------------------------------------------------------------

    void flash_cards_button_opens_the_cards()
    {
        Run run("70070");
        run.open_cards();
        QCOMPARE(run.fakes.dialogs.messages.size(), 1);
        QCOMPARE(run.fakes.dialogs.messages[0].caption, "Quoba Flash Cards");
        QVERIFY(run.cards());
        QVERIFY(run.cards()->isVisible());
        QCOMPARE(run.cards()->windowTitle(), "Flash Cards");
        QVERIFY(!run.shell->windows.quiz_setup);
        QVERIFY(run.fakes.end_requests.isEmpty());
        QVERIFY(!run.control<QWidget>("Frame1")->isVisible());
        QVERIFY(!run.control<QPushButton>("cmd_next")->isVisible());
        QVERIFY(run.fakes.cursor.visible);
        QCOMPARE(run.control<QPushButton>("cmd_main")->text(), "Show Answer");
        QVERIFY(run.cards()->card_text().startsWith("Question #  "));
    }

    void space_alternates_question_and_answer()
    {
        Run run("70070");
        run.open_cards();
        auto* main = run.control<QPushButton>("cmd_main");
        const QString question = run.cards()->card_text();
        QTest::keyClick(main, Qt::Key_Space);
        QCOMPARE(main->text(), "Show Next Question");
        QVERIFY(run.cards()->card_text().startsWith(question + "\r\n"));
        QVERIFY(run.cards()->card_text().contains("\r\n\r\nCorrect answer(s):  "));
        QCOMPARE(run.control<QPlainTextEdit>("Text1")->toPlainText(),
                 QString(run.cards()->card_text()).replace("\r\n", "\n"));
        QTest::keyClick(main, Qt::Key_Space);
        QCOMPARE(main->text(), "Show Answer");
        QVERIFY(run.cards()->card_text() != question);
        QVERIFY(run.cards()->card_text().startsWith("Question #  "));
    }

    void the_deck_ends_with_the_quiz_setup()
    {
        Run run("70070");
        run.open_cards();
        const int n = run.state->test_info.question_count;
        QSet<int> shown;
        auto* main = run.control<QPushButton>("cmd_main");
        for (int i = 0; i < 2 * n; ++i) {
            if (i % 2 == 0)
                shown.insert(run.cards()->current_card());
            main->click();
        }
        QCOMPARE(shown.size(), n);  // every card once
        flush_unloads();
        QCOMPARE(run.fakes.dialogs.messages.last().text, "All flash cards completed");
        QCOMPARE(run.fakes.dialogs.messages.last().caption, "Flash Cards Completed");
        QVERIFY(!run.shell->windows.flash_cards);
        QVERIFY(run.setup() && run.setup()->isVisible());
        QVERIFY(run.fakes.end_requests.isEmpty());
    }

    void exit_shows_the_start_window()
    {
        Run run("70070");
        run.open_cards();
        QVERIFY(!run.shell->windows.start->isVisible());
        run.control<QPushButton>("Command3")->click();
        flush_unloads();
        QVERIFY(!run.shell->windows.flash_cards);
        QVERIFY(run.shell->windows.start->isVisible());
        QVERIFY(run.fakes.end_requests.isEmpty());
    }

    void the_text_box_hands_the_focus_to_the_button()
    {
        Run run("70070");
        run.open_cards();
        auto* text = run.control<QPlainTextEdit>("Text1");
        QTextCursor c = text->textCursor();
        c.select(QTextCursor::Document);
        text->setTextCursor(c);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(text, &in);
        QVERIFY(!text->textCursor().hasSelection());
        QCOMPARE(run.cards()->focusWidget(), run.control<QPushButton>("cmd_main"));
    }

    // ---- Screensaver mode ----------------------------------------------------------------

    void screensaver_covers_the_screen()
    {
        Run run("aaaa70070");
        QVERIFY(run.cards());
        QVERIFY(run.cards()->isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(run.cards()->geometry(), screen);
        QCOMPARE(run.control<QWidget>("Frame1")->geometry(), QRect(QPoint(0, 0), screen.size()));
        QCOMPARE(run.cards()->screen_class(), screen_class_for(screen.width(), screen.height()));
        QVERIFY(run.cards()->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(run.cards()->windowFlags() & Qt::FramelessWindowHint);
        // The start window never reaches the screen in this mode.
        StartWindow* welcome = run.shell->windows.start;
        QVERIFY(!welcome->isVisible() || welcome->testAttribute(Qt::WA_DontShowOnScreen));
        QVERIFY(!run.fakes.cursor.visible);
        QVERIFY(!run.control<QWidget>("Text1")->isVisible());
        QCOMPARE(run.label("lblTestinfo")->text(), run.state->test_info.display_title);
        QCOMPARE(run.label("lblQuestnum")->text(), " 1. ");
        QCOMPARE(text_colour(run.label("lblQuestion")), QColor(Qt::black));
        QVERIFY(run.fakes.end_requests.isEmpty());
    }

    // A bank of the student's runs as the study saver as a built-in one does,
    // and the install button saves what names it on such a command line.
    void a_students_bank_is_the_study_saver_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed bank") << true;
        QTest::newRow("bank file") << false;
    }
    void a_students_bank_is_the_study_saver()
    {
        QFETCH(bool, installed);
        QTemporaryDir dir;
        const QString own = dir.filePath("banks");
        QVERIFY(QDir().mkpath(own));
        QByteArray gift;
        for (int i = 1; i <= 8; ++i)
            gift += QStringLiteral("Own question %1? {=right %1 ~wrong %1}\n\n").arg(i).toUtf8();
        const QString file = dir.filePath("my quiz.gift");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(gift) == gift.size());
        f.close();
        QString bank = file;
        if (installed) {
            // As quoba-bank install leaves it: the bank document under its identifier.
            const OwnBankDocument doc = read_own_bank(file);
            QFile to(installed_bank_path(own, "my_quiz"));
            QVERIFY(to.open(QIODevice::WriteOnly) && to.write(doc.json) == doc.json.size());
            bank = "my_quiz";
        }

        Run saver("aaaa" + bank, {}, own);
        QVERIFY(saver.cards());
        QVERIFY(saver.cards()->isVisible());
        QCOMPARE(saver.state->test_info.bank_id, QString("my_quiz"));
        QCOMPARE(saver.label("lblTestinfo")->text(), QString("my quiz"));
        QCOMPARE(saver.label("lblQuestion")->text(), QString("Own question 1?"));
        QVERIFY(saver.fakes.end_requests.isEmpty());

        Run run(bank, {}, own);
        run.shell->install_screensaver();
        QCOMPARE(run.fakes.settings.values.value(saver_key("which_test")), bank);
    }

    void keys_end_the_screensaver_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("letter") << int(Qt::Key_A);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Shift") << int(Qt::Key_Shift);
    }
    void keys_end_the_screensaver()
    {
        QFETCH(int, key);
        Run run("aaaa70070");
        QTest::keyPress(run.control<QWidget>("Picture1"), Qt::Key(key));
        QCOMPARE(run.fakes.closer.fragments, QStringList{"quoba_study_saver"});
        QCOMPARE(run.fakes.end_requests, QList<int>{0});
        QVERIFY(run.fakes.cursor.visible);
        QVERIFY(!run.shell->windows.flash_cards);
    }

    void mouse_moves_end_the_screensaver_data()
    {
        QTest::addColumn<QList<QPoint>>("moves");  // twips on the panel
        QTest::addColumn<bool>("ended");
        QTest::newRow("first move records") << QList<QPoint>{{300, 450}} << false;
        QTest::newRow("4 twips both ways") << QList<QPoint>{{300, 450}, {304, 454}} << false;
        QTest::newRow("creeping by 4") << QList<QPoint>{{300, 450}, {304, 454}, {308, 458}, {312, 462}} << false;
        QTest::newRow("5 twips across") << QList<QPoint>{{300, 450}, {305, 450}} << true;
        QTest::newRow("5 twips down") << QList<QPoint>{{300, 450}, {300, 445}} << true;
    }
    void mouse_moves_end_the_screensaver()
    {
        QFETCH(QList<QPoint>, moves);
        QFETCH(bool, ended);
        Run run("aaaa70070");
        for (const QPoint& p : moves)
            run.cards()->panel_mouse_move(p.x(), p.y());
        QCOMPARE(run.fakes.end_requests, ended ? QList<int>{0} : QList<int>{});
        QCOMPARE(run.fakes.closer.fragments, ended ? QStringList{"quoba_study_saver"} : QStringList{});
    }

    void pointer_events_over_the_labels_count()
    {
        Run run("aaaa70070");
        QLabel* question = run.label("lblQuestion");
        auto move = [&](QPoint at) {
            QMouseEvent e(QEvent::MouseMove, at, question->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(question, &e);
        };
        move(QPoint(10, 10));
        QVERIFY(run.fakes.end_requests.isEmpty());
        move(QPoint(12, 12));  // 2 pixels: 30 twips at 96 dpi
        QCOMPARE(run.fakes.end_requests, QList<int>{0});
    }

    void timed_cards_follow_the_clock_data()
    {
        QTest::addColumn<QString>("aspeed");
        QTest::addColumn<QString>("cspeed");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("card_seconds");
        QTest::newRow("defaults") << QString() << QString() << 3 << 6 << 16;
        QTest::newRow("5 and 10") << "5" << "10" << 5 << 10 << 22;
    }
    void timed_cards_follow_the_clock()
    {
        QFETCH(QString, aspeed);
        QFETCH(QString, cspeed);
        QFETCH(int, a);
        QFETCH(int, c);
        QFETCH(int, card_seconds);
        QMap<QString, QString> stored;
        if (!aspeed.isNull()) {
            stored[saver_key("aspeed")] = aspeed;
            stored[saver_key("cspeed")] = cspeed;
        }
        Run run("aaaa70070", stored);
        QuestionInfo& first = run.state->question(1);
        // Three answers, the second one correct.
        first.answers = {};
        first.answers[1] = "One";
        first.answers[2] = "Two &amp; more";
        first.answers[3] = "Three";
        first.correct = {};
        first.correct[2] = 1;
        QLabel* question = run.label("lblQuestion");
        QLabel* answer2 = run.label("lblAnswer_2");

        run.second(2);
        QCOMPARE(text_colour(question), QColor(Qt::black));
        run.second();  // tick 3: the fade-in starts black and ends white
        QVERIFY(run.cards()->fading());
        QCOMPARE(text_colour(question), QColor(Qt::black));
        run.fade_to_end();
        QVERIFY(!run.cards()->fading());
        QCOMPARE(text_colour(question), QColor(Qt::white));
        QCOMPARE(text_colour(run.label("lblQuestnum")), QColor(Qt::white));
        QVERIFY(!answer2->isVisible());

        run.second(a - 1);
        QVERIFY(!answer2->isVisible());
        run.second();  // tick a + 3
        QCOMPARE(answer2->text(), "B.  Two & more");
        QVERIFY(answer2->isVisible());
        QCOMPARE(text_colour(answer2), QColor(Qt::white));
        QVERIFY(!run.label("lblAnswer_4")->isVisible());
        QVERIFY(answer2->y() > question->y() + question->height());

        run.second(c - 1);
        QCOMPARE(back_colour(answer2), QColor(Qt::black));
        run.second();  // tick a + c + 3
        QCOMPARE(back_colour(answer2), FlashCardWindow::kHighlight);
        QCOMPARE(back_colour(run.label("lblAnswer_1")), QColor(Qt::black));

        run.second(2);
        QCOMPARE(text_colour(question), QColor(Qt::white));
        run.second();  // the cycle's last tick: everything fades to black
        run.fade_to_end();
        for (const char* name : {"lblQuestion", "lblQuestnum", "lblAnswer_1", "lblAnswer_2"}) {
            QCOMPARE(text_colour(run.label(name)), QColor(Qt::black));
            QCOMPARE(back_colour(run.label(name)), QColor(Qt::black));
        }
        QCOMPARE(run.cards()->current_card(), 1);
        run.second();
        QCOMPARE(run.cards()->current_card(), 2);
        QCOMPARE(run.seconds, card_seconds);
        QCOMPARE(run.label("lblQuestnum")->text(), " 2. ");
        QVERIFY(!answer2->isVisible());

        // A late timer catches up with the clock: three seconds in one call.
        run.fakes.clock.monotonic = (run.seconds + 3) * 1000;
        run.cards()->fade_timer_tick();
        QCOMPARE(run.cards()->cycle().tick_count(), 3);
        QVERIFY(run.cards()->fading());
    }

    void stored_settings_are_read_safely_data()
    {
        QTest::addColumn<QString>("aspeed");
        QTest::addColumn<QString>("cspeed");
        QTest::addColumn<QString>("rand");
        QTest::addColumn<int>("cycle_length");
        QTest::addColumn<int>("random_order");
        QTest::newRow("abc and -5") << "abc" << "-5" << "0" << 10 << 0;
        QTest::newRow("40000") << "40000" << "6" << "abc" << 3612 << 0;
        QTest::newRow("RandQuestions=2") << "3" << "6" << "2" << 15 << 1;
    }
    void stored_settings_are_read_safely()
    {
        QFETCH(QString, aspeed);
        QFETCH(QString, cspeed);
        QFETCH(QString, rand);
        QFETCH(int, cycle_length);
        QFETCH(int, random_order);
        Run run("aaaa70070", {{saver_key("aspeed"), aspeed}, {saver_key("cspeed"), cspeed},
                              {saver_key("RandQuestions"), rand}});
        QCOMPARE(run.cards()->cycle().cycle_length(), cycle_length);
        QCOMPARE(run.cards()->cycle().settings().random_order, random_order);
        int first = 1;
        if (random_order) {
            // Shuffled from the clock at load.
            Random expected;
            expected.reseed_from(run.fakes.clock.time);
            first = shuffle_cards(run.state->test_info.question_count, expected)[1];
        }
        QCOMPARE(run.cards()->current_card(), first);
    }

    void an_unknown_bank_is_refused()
    {
        Run run("aaaa12345");
        QCOMPARE(run.message_texts(), QStringList{"Please Use the Shortcuts on the Start Menu to run the Practice tests."});
        QCOMPARE(run.fakes.end_requests, QList<int>{0});
        QVERIFY(!run.cards());
    }

    // ---- Installing the study saver ------------------------------------------------------

    void the_install_button_saves_and_installs_data()
    {
        QTest::addColumn<bool>("companion");
        QTest::addColumn<bool>("folder_slash");
        QTest::newRow("companion beside the program") << true << false;
        QTest::newRow("folder already ends in a slash") << true << true;
        QTest::newRow("companion missing") << false << false;
    }
    void the_install_button_saves_and_installs()
    {
        QFETCH(bool, companion);
        QFETCH(bool, folder_slash);
        Run run("70070");
        QTemporaryDir program;
        const QString launcher = program.filePath("quoba_study_saver");
        if (companion) {
            QFile f(launcher);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
        run.fakes.services.program_folder = program.path() + (folder_slash ? "/" : "");
        run.fakes.screensaver_installer.outcome_message = "Installed for you.";
        run.open_setup();
        run.setup()->findChild<QPushButton*>("cmdSet")->click();

        QCOMPARE(run.fakes.settings.values.value(saver_key("which_test")), "70070");
        QCOMPARE(run.fakes.settings.values.value(saver_key("where_test")), program.path() + "/quoba");
        if (companion) {
            QCOMPARE(run.fakes.screensaver_installer.installed, QStringList{launcher});
            QCOMPARE(run.fakes.dialogs.messages.last().text, "Installed for you.");
        } else {
            QVERIFY(run.fakes.screensaver_installer.installed.isEmpty());
            QVERIFY(run.fakes.dialogs.messages.last().text.contains("\"quoba_study_saver\" was not found"));
        }
        QVERIFY(run.fakes.end_requests.isEmpty());
    }

    void nothing_is_installed_when_the_settings_cannot_be_saved()
    {
        Run run("70070");
        run.fakes.settings.fail_writes = true;
        run.shell->install_screensaver();
        QVERIFY(run.fakes.screensaver_installer.installed.isEmpty());
        QVERIFY(run.fakes.dialogs.messages.last().text.contains("could not be saved"));
    }
};

QTEST_MAIN(TestFlashCardWindow)
#include "tst_flash_card_window.moc"
