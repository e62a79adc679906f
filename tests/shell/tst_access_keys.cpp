// Every access key of every window, one row per window, tab or menu: the
// keys a window offers at one moment must all differ, and each is listed
// here so a new one is a decision, not an accident.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "flashcards/flash_card_window.h"
#include "results/results_window.h"
#include "session/answer_window.h"
#include "session/question_window.h"
#include "setup/setup_window.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quoba;
using namespace quoba::test;

namespace {

void flush_unloads()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One access key and what carries it.
struct Key {
    QString key;    // "S", "#"
    QString owner;  // "Command1 \"&Start Quiz -A-\""
};

QString key_of(const QKeySequence& sequence)
{
    if (sequence.isEmpty())
        return {};
    const QKeyCombination k = sequence[0];
    if (k.keyboardModifiers() != Qt::AltModifier)
        return {};
    return QKeySequence(k.key()).toString();
}

QString owner_of(const QObject* o, const QString& caption)
{
    return QStringLiteral("%1 \"%2\"").arg(o->objectName(), caption);
}

// False when `w` lies on a page of a stack (a tab widget's) that is not shown.
bool on_the_shown_page(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        if (auto* stack = qobject_cast<const QStackedWidget*>(p->parentWidget()); stack && stack->currentWidget() != p)
            return false;
    }
    return true;
}

// The keys of a window's controls on its shown tab, of its tab bars and of
// its menu bar's titles. Controls hidden for the moment count too: the next
// question or answer may show them.
QList<Key> window_keys(const QWidget* window)
{
    QList<Key> keys;
    auto add = [&keys](const QString& key, const QString& owner) {
        if (!key.isEmpty())
            keys.append({key, owner});
    };
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !on_the_shown_page(w, window))
            continue;
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            QString key = key_of(b->shortcut());
            if (key.isEmpty())
                key = key_of(QKeySequence::mnemonic(b->text()));
            add(key, owner_of(b, b->text()));
        } else if (auto* l = qobject_cast<const QLabel*>(w); l && l->buddy()) {
            add(key_of(QKeySequence::mnemonic(l->text())), owner_of(l, l->text()));
        } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
            add(key_of(QKeySequence::mnemonic(g->title())), owner_of(g, g->title()));
        } else if (auto* t = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    add(key_of(QKeySequence::mnemonic(t->tabText(i))), owner_of(t, t->tabText(i)));
        } else if (auto* bar = qobject_cast<const QMenuBar*>(w)) {
            for (const QAction* a : bar->actions())
                if (a->isVisible())
                    add(key_of(QKeySequence::mnemonic(a->text())), owner_of(a, a->text()));
        }
    }
    return keys;
}

// The keys of one open menu.
QList<Key> menu_keys(const QMenu* menu)
{
    QList<Key> keys;
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        const QString key = key_of(QKeySequence::mnemonic(a->text()));
        if (!key.isEmpty())
            keys.append({key, owner_of(a, a->text())});
    }
    return keys;
}

// Every window of one program run on fakes, each in the state a student
// meets it: the start window, About, the quiz setup, a quiz's question and
// answer windows, the results and the flash cards.
struct Program {
    Program()
    {
        fakes.services.command_line = "70070";
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = folder.path();
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_session_windows(*shell);
        install_quiz_setup(*shell);
        install_flash_cards(*shell);
        install_results_window(*shell);
        shell->start();
    }
    ~Program()
    {
        shell.reset();
        flush_unloads();
    }

    // Keys by scope: "window", "window / tab" and "window / menu".
    QMap<QString, QList<Key>> scopes()
    {
        QMap<QString, QList<Key>> out;
        auto take = [&out](const QString& name, QWidget* window) {
            QVERIFY2(window, qPrintable(name));
            auto* tabs = window->findChild<QTabWidget*>();
            if (tabs && tabs->window() == window) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (!tabs->isTabVisible(i))
                        continue;
                    tabs->setCurrentIndex(i);
                    out[name + " / " + QString(tabs->tabText(i)).remove('&')] = window_keys(window);
                }
                tabs->setCurrentIndex(0);
            } else {
                out[name] = window_keys(window);
            }
            for (QMenuBar* bar : window->findChildren<QMenuBar*>())
                for (QAction* a : bar->actions())
                    if (QMenu* m = a->menu())
                        out[name + " / " + QString(a->text()).remove('&') + " menu"] = menu_keys(m);
        };

        take("Welcome", shell->windows.start);
        shell->windows.start->about_click();
        take("About", shell->windows.about);
        Shell::unload(shell->windows.about);

        shell->windows.start->start_quiz_click_sub();
        take("Start the QUIZ", shell->windows.quiz_setup);

        qobject_cast<SetupWindow*>(shell->windows.quiz_setup.data())->command1_click();
        auto* question = shell->windows.question.data();
        take("Question", question);
        // The page's answers answer to Alt and their letter too.
        for (int i = 1; i <= kAnswerSlots; ++i) {
            const QString label = state->app_info.answer_labels[static_cast<size_t>(i)];
            out["Question"].append({label.left(1).toUpper(), "answer " + label.trimmed()});
        }

        {
            AnswerWindow answer(*state, fakes.services, *shell);
            take("The Answer", &answer);
        }

        shell->open_results(false);
        take("Results", shell->windows.results);

        shell->open_flash_cards();
        take("Flash Cards", shell->windows.flash_cards);
        return out;
    }

    QTemporaryDir folder;
    FakePlatform fakes;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
};

QString sorted_keys(const QList<Key>& keys)
{
    QStringList out;
    for (const Key& k : keys)
        out << k.key;
    out.sort();
    return out.join(' ');
}

}  // namespace

class TestAccessKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { keys_ = Program().scopes(); }

    void every_scope_is_listed()
    {
        QStringList listed;
        for (const auto& [scope, keys] : kTable)
            listed << scope;
        QStringList missing;
        for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
            if (!listed.contains(it.key()))
                missing << QStringLiteral("{\"%1\", \"%2\"}").arg(it.key(), sorted_keys(it.value()));
        QVERIFY2(missing.isEmpty(), qPrintable("not listed:\n" + missing.join(",\n")));
    }

    void keys_of_one_scope_differ_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("expected");
        for (const auto& [scope, keys] : kTable)
            QTest::newRow(qPrintable(scope)) << QString(scope) << QString(keys);
    }
    void keys_of_one_scope_differ()
    {
        QFETCH(QString, scope);
        QFETCH(QString, expected);
        QVERIFY2(keys_.contains(scope), qPrintable("no such window, tab or menu: " + scope));
        const QList<Key> keys = keys_.value(scope);
        QMap<QString, QStringList> owners;
        for (const Key& k : keys)
            owners[k.key] << k.owner;
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            QVERIFY2(it.value().size() == 1,
                     qPrintable("Alt+" + it.key() + " has " + QString::number(it.value().size()) + " owners: " +
                                it.value().join(", ")));
        QCOMPARE(sorted_keys(keys), expected);
    }

private:
    // Window / tab or menu, and its keys in sorted order.
    static constexpr std::pair<const char*, const char*> kTable[] = {
        {"Welcome", ""},
        {"About", "C E"},
        {"Start the QUIZ / General", "A B C D E F H O Q R S T U V Y"},
        {"Start the QUIZ / Advanced Options", "# E F G H I K L M N O Q R T U V W Y"},
        {"Start the QUIZ / Select Categories", "F H O U Y"},
        {"Start the QUIZ / Quoba Study Saver", "D F H O U Y"},
        {"Start the QUIZ / File menu", "S X"},
        {"Start the QUIZ / History menu", "P"},
        {"Start the QUIZ / Testing Mode menu", ""},
        {"Start the QUIZ / Update menu", ""},
        {"Start the QUIZ / Help menu", "A C"},
        // Answers A to F on the page, the buttons and the menu bar.
        {"Question", "A B C D E F G H I K M N O T"},
        {"Question / File menu", "A E P R X"},
        {"Question / Format Font menu", ""},
        {"Question / Options menu", ""},
        {"Question / Email Settings menu", ""},
        {"Question / Help menu", "A C"},
        {"The Answer", "C E J P S"},
        {"Results / Main Score Report", "A C F G M P Q R"},
        {"Results / Score Graphs", ""},
        {"Flash Cards", ""},
    };
    QMap<QString, QList<Key>> keys_;
};

QTEST_MAIN(TestAccessKeys)
#include "tst_access_keys.moc"
