// The question window in the real web view: Next -> next page complete over
// a 51-question quiz, and Start Quiz -> first page complete with the engine
// cold and warm. Each figure stands beside a floor from the same run: a bare
// QWebEngineView's setHtml of the same page until loadFinished.
//
// Needs an X display:  xvfb-run -a build/bench/bench_quiz_browser
// (a child copy of this program gives the cold floor: "--cold-floor PAGE BASE").
//
// "--memory" measures memory instead (PSS summed over the process and all its
// descendants, the engine's helpers included): in the quiz-setup window once
// the engine has warmed, beside a bare view of one page; at the first
// question beside a bare QWebEngineView showing the same page in a process
// of its own; after
// 500 questions, each with its answer window; and around one answer window
// and one picture window, opened and closed.

#include "core/app_state.h"
#include "fakes/fakes.h"
#include "platform/web_browser_view.h"
#include "session/answer_window.h"
#include "session/diagram_window.h"
#include "session/page_warm_up.h"
#include "session/question_window.h"
#include "setup/setup_window.h"
#include "shell/shell_app.h"
#include "shell/start_window.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace quoba;

namespace {

constexpr int kWarmStarts = 5;
const char* const kFirstTitle = "Quoba Practice Test for Discontinued - Adobe InDesign 1.5 Test #1 - Question  1 of 51";

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Nearest rank.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * v.size()));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// The real view; it keeps the last page written so the floor can load the
// same, and times its own loads to show where a step's time goes.
class RecordingView : public WebBrowserView {
public:
    RecordingView(QWidget* parent, DocumentOpener* opener, const QString& data_folder)
        : WebBrowserView(parent, opener, data_folder)
    {
        connect(this, &BrowserView::document_complete, this, [this] {
            if (pending_)
                pending_->push_back(ms(since_));
            pending_ = nullptr;
        });
    }
    void navigate(const QString& address) override
    {
        pending_ = &navigate_ms;
        since_.start();
        WebBrowserView::navigate(address);
    }
    void write_page(const QString& html) override
    {
        last_page = html;
        pending_ = &write_ms;
        since_.start();
        WebBrowserView::write_page(html);
    }
    QString last_page;
    std::vector<double> navigate_ms;  // each navigate until document_complete
    std::vector<double> write_ms;     // each write_page until document_complete

private:
    QElapsedTimer since_;
    std::vector<double>* pending_ = nullptr;
};

// A bare view's setHtml until loadFinished, in ms; -1 when it never finished.
double bare_load(QWebEngineView& view, const QString& html, const QUrl& base)
{
    QEventLoop loop;
    bool finished = false;
    auto c = QObject::connect(&view, &QWebEngineView::loadFinished, &loop, [&](bool) {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    view.setHtml(html, base);
    if (!finished)
        loop.exec();
    const double elapsed = ms(t);
    QObject::disconnect(c);
    return finished ? elapsed : -1;
}

// A new bare view, shown, and its first page: the floor of a quiz start.
double fresh_bare_load(const QString& html, const QUrl& base, const QSize& size)
{
    QElapsedTimer t;
    t.start();
    QWebEngineView view;
    view.resize(size);
    view.move(0, 0);
    view.show();
    const double load = bare_load(view, html, base);
    return load < 0 ? -1 : ms(t);
}

// A floor child's arguments: MODE PAGE-FILE BASE-FOLDER WIDTH HEIGHT.
struct FloorPage {
    explicit FloorPage(char** argv)
        : base(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[3]))),
          size(QString::fromLatin1(argv[4]).toInt(), QString::fromLatin1(argv[5]).toInt())
    {
        QFile f(QString::fromLocal8Bit(argv[2]));
        ok = f.open(QIODevice::ReadOnly);
        html = QString::fromUtf8(f.readAll());
    }
    bool ok = false;
    QString html;
    QUrl base;
    QSize size;
};

int cold_floor_main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const FloorPage page(argv);
    if (!page.ok)
        return 1;
    const double v = fresh_bare_load(page.html, page.base, page.size);
    std::printf("%.3f\n", v);
    return v < 0 ? 1 : 0;
}

// The cold floor, from a fresh process.
double cold_floor(const QString& html, const QString& base_folder, const QSize& size)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("page.htm");
    QFile f(page);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    f.write(html.toUtf8());
    f.close();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--cold-floor", page, base_folder, QString::number(size.width()), QString::number(size.height())});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const double v = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? v : -1;
}

struct Row {
    QString figure;
    double value;
    double floor;
};

void print_table(const std::vector<Row>& rows)
{
    std::printf("\n%-46s %10s %10s %7s\n", "figure", "value ms", "floor ms", "ratio");
    for (const Row& r : rows) {
        const double ratio = r.floor > 0 ? r.value / r.floor : 0;
        std::printf("%-56s %10.1f %10.1f %7.2f\n", qPrintable(r.figure), r.value, r.floor, ratio);
    }
    std::fflush(stdout);
}

// The program on InDesign, its question window in the real view, the
// dialogs and settings faked so no window waits for a person.
struct Program {
    explicit Program(bool answers = false, bool warm_in_setup = false)
    {
        const QString p = QStringLiteral("radorevid/stuff/");
        auto& v = fakes.settings.values;
        v[p + "savesettings"] = "saved";
        v[p + "studentname"] = "STUDENT";
        v[p + "answerwhenwrong"] = answers ? "1" : "0";
        v[p + "answerwhenright"] = answers ? "1" : "0";
        v[p + "timedtest"] = "0";
        v[p + "randomquestions1"] = "0";
        v[p + "randomanswers1"] = "1";
        v[p + "scoregraph1"] = "1";
        v[p + "backb"] = "1";
        fakes.services.command_line = QStringLiteral("70070");
        fakes.services.current_folder = folder.path();
        fakes.services.program_folder = QStringLiteral(QUOBA_PROGRAM_DIR);
        fakes.services.clock = &clock;  // real deadlines: a hung page must not hang the run
        fakes.services.make_browser_view = [this](QWidget* parent) -> BrowserView* {
            auto* view = new RecordingView(parent, &fakes.opener, state->app_info.data_folder);
            last_view = view;
            return view;
        };
        shell = std::make_unique<Shell>(*state, fakes.services);
        install_session_windows(*shell);
        if (warm_in_setup)
            install_page_warm_up(*shell);
        install_quiz_setup(*shell);
        shell->start();
    }
    ~Program()
    {
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The start window's Start, then Start Quiz; returns the ms of Start Quiz.
    double start_quiz()
    {
        shell->windows.start->start_quiz_click_sub();
        auto* setup = qobject_cast<SetupWindow*>(shell->windows.quiz_setup.data());
        if (!setup)
            return -1;
        QPushButton* start = setup->findChild<QPushButton*>("Command1");
        QElapsedTimer t;
        t.start();
        start->click();
        return ms(t);
    }
    QuestionWindow* window() const { return qobject_cast<QuestionWindow*>(shell->windows.question.data()); }

    QTemporaryDir folder;
    test::FakePlatform fakes;
    Clock clock;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<Shell> shell;
    QPointer<RecordingView> last_view;
};

int fail(const char* what)
{
    std::fprintf(stderr, "bench_quiz_browser: %s\n", what);
    return 1;
}

void settle(int ms);

// The first Start Quiz of a process after the setup window has been open
// 2 s, the engine warming meanwhile; and the longest the event loop was
// held in those 2 s, which is how long a key typed then waits at most.
int warmed_start_main(int argc, char** argv)
{
    prepare_web_engine();
    QApplication app(argc, argv);
    QApplication::setApplicationName("quoba");
    Program program(false, true);
    program.shell->windows.start->start_quiz_click_sub();
    auto* setup = qobject_cast<SetupWindow*>(program.shell->windows.quiz_setup.data());
    if (!setup)
        return fail("the setup window did not show");
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 worst = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    tick.start();
    settle(2000);
    tick.stop();
    QElapsedTimer t;
    t.start();
    setup->findChild<QPushButton*>("Command1")->click();
    const double start = ms(t);
    QuestionWindow* w = program.window();
    if (!w || w->windowTitle() != QLatin1String(kFirstTitle) || !program.last_view || program.last_view->busy())
        return fail("the first question did not show");
    std::printf("%.3f %.3f\n", start, double(worst));
    return 0;
}

// Medians over fresh processes of warmed_start_main's two figures.
std::pair<double, double> warmed_start(int runs)
{
    std::vector<double> starts, stalls;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--warmed-start"});
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            return {-1, -1};
        const QStringList v = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(' ');
        if (v.size() != 2)
            return {-1, -1};
        starts.push_back(v[0].toDouble());
        stalls.push_back(v[1].toDouble());
    }
    return {median(starts), median(stalls)};
}


// ---- memory ----------------------------------------------------------------

// PSS in MB of `pid` and every process below it, but for `skip`'s tree.
double tree_pss_mb(qint64 pid, qint64 skip = -1)
{
    QMap<qint64, qint64> parent;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        bool ok = false;
        const qint64 p = it.next().section('/', -1).toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(p));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1)
                parent[p] = fields[1].toLongLong();
        }
    }
    QList<qint64> tree{pid};
    for (int i = 0; i < tree.size(); ++i)
        for (auto c = parent.cbegin(); c != parent.cend(); ++c)
            if (c.value() == tree[i] && c.key() != skip && !tree.contains(c.key()))
                tree << c.key();
    qint64 kb = 0;
    for (qint64 p : tree) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(p));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:")) {
                const qint64 one = line.mid(4).trimmed().split(' ').value(0).toLongLong();
                kb += one;
                if (qEnvironmentVariableIsSet("QUOBA_BENCH_PSS_DETAIL")) {
                    QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(p));
                    cmd.open(QIODevice::ReadOnly);
                    QFile again(QStringLiteral("/proc/%1/smaps_rollup").arg(p));
                    again.open(QIODevice::ReadOnly);
                    qint64 priv = 0;
                    for (const QByteArray& l : again.readAll().split('\n'))
                        if (l.startsWith("Private_"))
                            priv += l.mid(l.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
                    std::fprintf(stderr, "  pss %lld: %.1f MB private %.1f MB %s\n", p, one / 1024.0, priv / 1024.0,
                                 cmd.readAll().replace('\0', ' ').mid(0, 60).constData());
                }
            }
    }
    return kb / 1024.0;
}

double own_pss_mb(qint64 skip = -1) { return tree_pss_mb(QCoreApplication::applicationPid(), skip); }


// The least of three looks half a second apart: collections and helpers
// that come and go only ever add to a figure.
double steady_pss_mb()
{
    double least = own_pss_mb();
    for (int i = 0; i < 2; ++i) {
        settle(500);
        least = std::min(least, own_pss_mb());
    }
    return least;
}

// Lets the engine and its helpers finish their work before a figure is taken.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

constexpr int kSettleMs = 1500;
// A student's pause between two quizzes (results, start window, quiz set-up)
// takes seconds; a third of one is enough here.
constexpr int kBetweenQuizzesMs = 300;

// A bare view showing the page, in this (child) process: the memory floor.
int memory_floor_main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const FloorPage page(argv);
    if (!page.ok)
        return 1;
    QWebEngineView view;
    view.resize(page.size);
    view.move(0, 0);
    view.show();
    if (bare_load(view, page.html, page.base) < 0)
        return 1;
    settle(kSettleMs);
    // Both figures are taken while both processes live, so the libraries
    // they share are split between them alike.
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    std::printf("%.3f\n", own_pss_mb());
    return 0;
}

// The floor, from a child process, and this process's own figure taken
// while the child shows its page: {own, floor}; floor -1 on failure.
std::pair<double, double> memory_beside_floor(const QString& html, const QString& base_folder, const QSize& size)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("page.htm"));
    if (!f.open(QIODevice::WriteOnly))
        return {-1, -1};
    f.write(html.toUtf8());
    f.close();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--memory-floor", f.fileName(), base_folder,
                                                          QString::number(size.width()), QString::number(size.height())});
    QElapsedTimer waited;
    waited.start();
    while (!child.canReadLine() && child.state() != QProcess::NotRunning && waited.elapsed() < 60000)
        child.waitForReadyRead(1000);
    if (child.readLine().trimmed() != "ready")
        return {-1, -1};
    const double own = own_pss_mb(child.processId());
    child.write("go\n");
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return {own, -1};
    bool ok = false;
    const double v = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    return {own, ok ? v : -1};
}

// In setup once the engine has warmed, beside a bare view of one page, in
// a fresh process: "own floor".
int warmed_memory_main(int argc, char** argv)
{
    prepare_web_engine();
    QApplication app(argc, argv);
    QApplication::setApplicationName("quoba");
    Program program(false, true);
    program.shell->windows.start->start_quiz_click_sub();
    if (!program.shell->windows.quiz_setup)
        return fail("the setup window did not show");
    settle(2000);
    settle(kSettleMs);
    if (!program.last_view.isNull())
        return fail("the warm-up did not finish");
    const auto [own, floor] = memory_beside_floor("<html><body><p>One page.</p></body></html>",
                                                  program.state->app_info.data_folder, QSize(640, 480));
    if (floor < 0)
        return fail("the bare view's memory could not be taken");
    std::printf("%.3f %.3f\n", own, floor);
    return 0;
}

int memory_main(int argc, char** argv)
{
    prepare_web_engine();
    QApplication app(argc, argv);
    QApplication::setApplicationName("quoba");
    cold_floor("<html><body>warm-up</body></html>", QDir::tempPath(), QSize(640, 480));
    double warmed = -1;
    double warmed_floor = -1;
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--warmed-memory"});
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            return fail("the warmed setup's memory could not be taken");
        const QStringList v = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(' ');
        if (v.size() == 2) {
            warmed = v[0].toDouble();
            warmed_floor = v[1].toDouble();
        }
    }

    Program program(true);
    bool measure_open = false;
    double answer_open = -1;
    int answers = 0;
    auto close_answer = [&](AnswerWindow& a) {
        ++answers;
        if (measure_open) {
            settle(kSettleMs);
            answer_open = steady_pss_mb();
            measure_open = false;
        }
        a.findChild<QPushButton*>("Command1")->click();
    };
    auto start = [&]() -> QuestionWindow* {
        program.start_quiz();
        QuestionWindow* w = program.window();
        if (w)
            w->run_answer_modal = close_answer;
        return w && !program.last_view->busy() ? w : nullptr;
    };
    QuestionWindow* w = start();
    if (!w)
        return fail("the first question did not show");
    settle(kSettleMs);
    const auto [first, floor] = memory_beside_floor(program.last_view->last_page, program.state->app_info.data_folder,
                                                    program.last_view->size());
    if (floor < 0)
        return fail("the bare view's memory could not be taken");
    // The baseline for growth, alone again: shared libraries count in full.
    settle(kSettleMs);
    const double baseline = steady_pss_mb();

    // One answer window, opened and closed, after two that warm it up.
    int steps = 0;
    auto next = [&] {
        w->next_button()->click();
        ++steps;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!program.window()) {  // the quiz ended: the next one, after a student's pause
            settle(kBetweenQuizzesMs);
            w = start();
            ++steps;
        }
    };
    next();
    next();
    settle(kSettleMs);
    const double answer_before = steady_pss_mb();
    measure_open = true;
    next();
    settle(kSettleMs);
    const double answer_after = steady_pss_mb();
    if (!w || answer_open < 0)
        return fail("the answer window did not show");

    // One picture window: on to a question with a picture.
    QPushButton* picture = nullptr;
    for (int i = 0; i < 300 && w; ++i) {
        picture = w->findChild<QPushButton*>("diagrambutton_0");
        if (picture && picture->isVisibleTo(w))
            break;
        picture = nullptr;
        next();
    }
    if (!w || !picture)
        return fail("no question with a picture came up");
    settle(kSettleMs);
    const double picture_before = steady_pss_mb();
    picture->click();
    auto* diagram = qobject_cast<DiagramWindow*>(program.shell->windows.diagram.data());
    if (!diagram)
        return fail("the picture window did not show");
    settle(kSettleMs);
    const double picture_open = steady_pss_mb();
    Shell::unload(program.shell->windows.diagram);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle(kSettleMs);
    const double picture_after = steady_pss_mb();

    // On to 500 questions, each with its answer window; then the first
    // question of a new quiz, as at the start.
    std::vector<std::pair<int, double>> series;
    while (steps < 500 && w) {
        next();
        if (steps % 100 == 0) {
            settle(kSettleMs);
            series.push_back({steps, steady_pss_mb()});
        }
    }
    if (!w)
        return fail("a quiz did not start");
    w->end_and_grade_click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle(kBetweenQuizzesMs);
    w = start();
    if (!w)
        return fail("the last quiz did not start");
    settle(kSettleMs);
    const double after_500 = steady_pss_mb();

    std::printf("memory (MB, PSS of the process tree); %d questions, %d answer windows\n", steps, answers);
    std::printf("\n%-56s %10s %10s %7s\n", "figure", "value MB", "floor MB", "ratio");
    auto row = [](const char* figure, double value, double base) {
        std::printf("%-56s %10.1f %10.1f %7.2f\n", figure, value, base, base > 0 ? value / base : 0);
    };
    row("at the first question, beside a bare view of it", first, floor);
    row("in setup after the warm-up, beside a bare view of one page", warmed, warmed_floor);
    row("after 500 questions with answer windows", after_500, baseline);
    row("answer window closed, beside before it opened", answer_after, answer_before);
    row("picture window closed, beside before it opened", picture_after, picture_before);
    std::printf("\n  answer window open: %.1f MB (+%.1f); picture window open: %.1f MB (+%.1f)\n", answer_open,
                answer_open - answer_before, picture_open, picture_open - picture_before);
    std::printf("  the first question alone: %.1f MB; on the way:", baseline);
    for (const auto& [at, mb] : series)
        std::printf(" %d: %.1f", at, mb);
    std::printf("\n");
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr,
                     "bench_quiz_browser measures the real web view and needs an X display.\n"
                     "Run it under Xvfb:  xvfb-run -a build/bench/bench_quiz_browser\n");
        return 2;
    }
    // The figures are for the X display, whatever a shell left set.
    qputenv("QT_QPA_PLATFORM", "xcb");

    if (argc == 6 && qstrcmp(argv[1], "--cold-floor") == 0)
        return cold_floor_main(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], "--memory-floor") == 0)
        return memory_floor_main(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--warmed-memory") == 0)
        return warmed_memory_main(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--memory") == 0)
        return memory_main(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--warmed-start") == 0)
        return warmed_start_main(argc, argv);

    prepare_web_engine();  // as the program starts
    QApplication app(argc, argv);
    QApplication::setApplicationName("quoba");

    // A throw-away bare start first, so both cold figures find the engine's
    // files in the disk cache.
    cold_floor("<html><body>warm-up</body></html>", QDir::tempPath(), QSize(640, 480));

    auto program = std::make_unique<Program>();
    std::vector<Row> rows;

    // Start Quiz with the engine cold: the first page in this process.
    const double cold = program->start_quiz();
    QuestionWindow* w = program->window();
    if (!w || w->windowTitle() != QLatin1String(kFirstTitle) || !program->last_view || program->last_view->busy())
        return fail("the first question did not show");
    const QUrl base = QUrl::fromLocalFile(program->state->app_info.data_folder);
    const QSize view_size = program->last_view->size();
    const QString first_page = program->last_view->last_page;
    RecordingView* quiz_view = program->last_view;
    const double cold_priming = quiz_view->navigate_ms.empty() ? 0 : quiz_view->navigate_ms.front();
    const double cold_write = quiz_view->write_ms.empty() ? 0 : quiz_view->write_ms.front();
    const double cold_bare = cold_floor(first_page, program->state->app_info.data_folder, view_size);

    // Next over the whole quiz; each page's floor is taken right after it,
    // on one bare view beside the window.
    QWebEngineView bare;
    bare.resize(view_size);
    bare.move(0, 0);
    bare.show();
    bare_load(bare, first_page, base);  // its first page is a start, not a step

    std::vector<double> next, next_floor;
    const int length = program->state->quiz_length;
    for (int position = 1; position < length; ++position) {
        QElapsedTimer t;
        t.start();
        w->next_button()->click();
        const double elapsed = ms(t);
        if (w->busy() || program->last_view->busy() || program->state->quiz_position != position + 1)
            return fail("Next did not complete the next page");
        next.push_back(elapsed);
        const double floor = bare_load(bare, program->last_view->last_page, base);
        if (floor < 0)
            return fail("the bare view never finished a page");
        next_floor.push_back(floor);
    }
    const std::vector<double> next_write(quiz_view->write_ms.begin() + 1, quiz_view->write_ms.end());
    // The last Next ends the quiz and brings back the start window.
    w->next_button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (program->window() || !program->shell->windows.start->isVisible())
        return fail("the quiz did not end after its last question");
    if (!program->fakes.dialogs.messages.isEmpty() || program->shell->windows.answer)
        return fail("a dialog or the answer window showed during the quiz");

    // Start Quiz again, the engine warm; each start on a fresh view, as a
    // second quiz gets one, and its floor is a fresh bare view.
    std::vector<double> warm, warm_floor, warm_priming, warm_write;
    for (int i = 0; i < kWarmStarts; ++i) {
        settle(kBetweenQuizzesMs);
        warm.push_back(program->start_quiz());
        QuestionWindow* again = program->window();
        if (!again || again->windowTitle() != QLatin1String(kFirstTitle) || program->last_view->busy())
            return fail("a second quiz did not show its first question");
        warm_floor.push_back(fresh_bare_load(program->last_view->last_page, base, view_size));
        if (!program->last_view->navigate_ms.empty() && !program->last_view->write_ms.empty()) {
            warm_priming.push_back(program->last_view->navigate_ms.front());
            warm_write.push_back(program->last_view->write_ms.front());
        }
        again->end_and_grade_click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    constexpr int kWarmedStarts = 3;
    const auto [warmed, stall] = warmed_start(kWarmedStarts);
    if (warmed < 0)
        return fail("a quiz after the warm-up did not show its first question");

    std::printf("InDesign, Quiz A: %d questions, %d Next steps, %d warm starts; view %dx%d\n", length,
                int(next.size()), kWarmStarts, view_size.width(), view_size.height());
    rows.push_back({"Next -> next page complete, median", median(next), median(next_floor)});
    rows.push_back({"Next -> next page complete, 95th percentile", percentile(next, 95), percentile(next_floor, 95)});
    rows.push_back({"Start Quiz -> first page complete, cold", cold, cold_bare});
    // The first of them follows the whole quiz, whose page process the kept
    // view has replaced in the pause.
    rows.push_back({"Start Quiz -> first page complete, right after the long quiz", warm.front(), warm_floor.front()});
    rows.push_back({QString("Start Quiz -> first page complete, warm (median of %1)").arg(kWarmStarts),
                    median(warm), median(warm_floor)});
    // Against the targets, not a floor.
    rows.push_back({QString("Start Quiz -> first page complete, first quiz after 2 s in setup (median of %1)")
                        .arg(kWarmedStarts),
                    warmed, 100.0});
    rows.push_back({QString("setup window: longest event-loop hold while the engine starts (median of %1)")
                        .arg(kWarmedStarts),
                    stall, 50.0});
    print_table(rows);
    std::printf("\nWhere the time goes (in the real view: its load until document_complete):\n");
    std::printf("  Next, median: the page's own load %.1f ms; read-back, grading, page build and the rest %.1f ms\n",
                median(next_write), median(next) - median(next_write));
    std::printf("  Start, cold: priming blank.htm %.1f ms, first page %.1f ms, the rest %.1f ms\n", cold_priming,
                cold_write, cold - cold_priming - cold_write);
    std::printf("  Start, warm (medians): priming blank.htm %.1f ms, first page %.1f ms, the rest %.1f ms\n",
                median(warm_priming), median(warm_write), median(warm) - median(warm_priming) - median(warm_write));
    const double ratio = median(next) / median(next_floor);
    std::printf("\nTarget: Next median <= 1.2x floor: %s (%.2fx)\n", ratio <= 1.2 ? "met" : "NOT met", ratio);
    return 0;
}
