/*
 * Shows the graded quiz in a fixed-size window with two tabs: a score report and the pie charts.
 * load() grades from the shared AppState and fills the figures, score bar, verdict, question list
 * and category list. It also builds the missed list and writes the head of testing.log before
 * grading and its tail after. Each load step goes to the error log's run on its own, while steps
 * outside the load are wrapped in quietly. The handlers refill the question list, open a
 * question's details through the shell's hooks, switch charts, or leave for the retake setup or
 * the menu, with leaving_ guarding against a second exit. install_results_window sets the shell
 * hook that replaces, loads, shows and optionally records the window.
 */
#include "results/results_window.h"

#include "core/app_state.h"
#include "core/error_log.h"
#include "platform/dialogs.h"
#include "platform/document_opener.h"
#include "platform/pdf_export.h"
#include "platform/services.h"
#include "results/chart_slices.h"
#include "results/pie_chart.h"
#include "results/results_report.h"
#include "shell/shell_app.h"
#include "ui/twips.h"
#include "ui/window_keys.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace quoba {

namespace {
// Both the window's objectName and the form name that load() passes to the error log.
const char* const kForm = "finalscore";
const char* const kLoadLabel = "finalscore form Load()";
const char* const kNoSelection = "You must select a question";
const char* const kHistoryTitle = "History Not Saved";

const QColor kBackground(46, 118, 171);
// show_chart indexes option1_ and charts_ by the ChartKind's integer value, so this order and the
// enum's values must agree.
const char* const kChartKinds[] = {"results", "categories", "cat_result"};

// Steps outside the load skip a failure and go on.
void quietly(const std::function<void()>& step)
{
    // Every exception is swallowed, so a failing step leaves whatever state it had already
    // reached.
    try {
        step();
    } catch (...) {
    }
}

QFont fixed_pitch_font()
{
    QFont f(QStringLiteral("Liberation Mono"));
    f.setPointSizeF(8.25);
    f.setStyleHint(QFont::Monospace);
    // Fixed pitch keeps the padded category figures ("  5% (1/20)") lined up in one column.
    f.setFixedPitch(true);
    return f;
}
}  // namespace

ResultsWindow::ResultsWindow(AppState& state, Services& services, Shell& shell, QWidget* parent)
    : Form(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                       | Qt::MSWindowsFixedSizeDialogHint),
      state_(state), services_(services), shell_(shell)
{
    setObjectName(kForm);
    setWindowTitle("Test Results");
    build_controls();
    // In the question list Enter opens the line's details; elsewhere it
    // presses the default button.
    new WindowKeys(this, [this] { return list1_->hasFocus() ? nullptr : static_cast<QAbstractButton*>(command1_); });
    list1_->installEventFilter(this);
}

bool ResultsWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == list1_ && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const int k = key->key();
        // Only Return, Enter or Space, with no modifier other than the keypad one, opens details;
        // keypad Enter carries KeypadModifier, so it is masked out.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space)
            && !(key->modifiers() & ~Qt::KeypadModifier)) {
            // The line with the focus is the one meant, selected or not.
            if (QListWidgetItem* item = list1_->currentItem())
                item->setSelected(true);
            show_question_details();
            // Consumed, so the list does not also act on the key.
            return true;
        }
    }
    return Form::eventFilter(watched, e);
}

// ---- Controls -----------------------------------------------------------------

void ResultsWindow::build_controls()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);
    // The fixed size is given in twips and converted to pixels, as are all geometries below.
    setFixedSize(twips(11685), twips(9000));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("SSTab1");
    tabs_->setAccessibleName("Test results");
    // Its tab bar takes the focus; the frame itself would read as a nameless pane.
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->setGeometry(twips_rect(60, 60, 11535, 8775));
    auto* score = new QWidget;
    score->setObjectName("tab_score");
    auto* graphs = new QWidget;
    graphs->setObjectName("tab_graphs");
    tabs_->addTab(score, "Main Score Report");
    tabs_->addTab(graphs, "Score Graphs");
    build_score_tab(score);
    build_chart_tab(graphs);
    connect(tabs_, &QTabWidget::currentChanged, this, &ResultsWindow::tab_changed);
}

void ResultsWindow::build_score_tab(QWidget* tab)
{
    auto* picture = new QFrame(tab);
    picture->setObjectName("Picture1");
    picture->setGeometry(twips_rect(240, 240, 10815, 7575));
    picture->setFrameShape(QFrame::Box);
    picture->setAutoFillBackground(true);
    QPalette pal = picture->palette();
    pal.setColor(QPalette::Window, QColor(235, 240, 248));
    picture->setPalette(pal);

    auto label = [picture](const char* name, const QString& text, const QRect& r) {
        auto* l = new QLabel(text, picture);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    auto button = [picture](const char* name, const QString& text, const QRect& r) {
        auto* b = new QPushButton(text, picture);
        b->setObjectName(name);
        b->setGeometry(r);
        return b;
    };

    total_score_ = new QFrame(picture);
    total_score_->setObjectName("total_score");
    total_score_->setGeometry(twips_rect(150, 120, 10515, 495));
    // The selector names the object, so the red background does not cascade to the right_score_
    // child frame.
    total_score_->setStyleSheet("QFrame#total_score { background: rgb(255,0,0); }");
    total_score_->setAccessibleName("Score bar");
    right_score_ = new QFrame(total_score_);
    right_score_->setObjectName("right_score");
    // The blue part starts at zero width and full height; load() sets its width from the percent.
    right_score_->setGeometry(0, 0, 0, total_score_->height());
    right_score_->setStyleSheet("QFrame#right_score { background: rgb(0,0,192); }");

    label("Label1", "Total Right:", twips_rect(150, 780, 1700, 300));
    rig_ = label("rig", QString(), twips_rect(1900, 780, 1000, 300));
    label("Label2", "Total Questions:", twips_rect(150, 1110, 1700, 300));
    tot_ = label("tot", QString(), twips_rect(1900, 1110, 1000, 300));
    label("Label3", "Your Score:", twips_rect(150, 1440, 1700, 300));
    per_ = label("per", QString(), twips_rect(1900, 1440, 1000, 300));
    // The verdict wraps under the figures, leaving the category box the
    // width of its longest lines (category names run to 50 characters).
    label4_ = label("Label4", QString(), twips_rect(150, 1830, 2800, 540));
    label4_->setWordWrap(true);
    label4_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = label4_->font();
    bold.setBold(true);
    label4_->setFont(bold);

    list_cat_ = new QListWidget(picture);
    list_cat_->setObjectName("list_cat");
    list_cat_->setGeometry(twips_rect(3000, 780, 7665, 1590));
    list_cat_->setFont(fixed_pitch_font());
    // Display only: the category lines cannot be selected.
    list_cat_->setSelectionMode(QAbstractItemView::NoSelection);
    list_cat_->setAccessibleName("Results by category");

    command2_ = button("Command2", "View/Print Your Score History", twips_rect(150, 2460, 3400, 420));
    cmd_retake_ = button("cmd_retake", "Retake Quiz Using Incorrect Answers", twips_rect(3650, 2460, 3700, 420));
    command1_ = button("Command1", "&Quit to Menu", twips_rect(7450, 2460, 3215, 420));
    // As the default button it takes Enter anywhere outside the question list, through WindowKeys.
    command1_->setDefault(true);
    connect(command2_, &QPushButton::clicked, this, &ResultsWindow::view_history_click);
    connect(cmd_retake_, &QPushButton::clicked, this, &ResultsWindow::retake_click);
    connect(command1_, &QPushButton::clicked, this, &ResultsWindow::quit_click);

    // The button order (Missed, All, Correct, Flagged) differs from ListFilter's values; calc_list
    // maps each button to its filter explicitly, so reordering one means changing the other.
    const char* filters[] = {"Show &Missed Questions", "Show &All Questions", "Show &Correct Questions",
                             "Show &Flagged Questions"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(filters[i], picture);
        r->setObjectName(QStringLiteral("whichq_%1").arg(i));
        // The buttons sit 2640 twips apart: x = 150, 2790, 5430 and 8070.
        r->setGeometry(twips_rect(150 + i * 2640, 2990, 2580, 300));
        whichq_[static_cast<size_t>(i)] = r;
        connect(r, &QRadioButton::clicked, this, [this, i] { whichq_click(i); });
    }
    // Missed is checked at the start, so the first calc_list lists the missed questions.
    whichq_[0]->setChecked(true);

    list1_ = new QListWidget(picture);
    list1_->setObjectName("List1");
    list1_->setGeometry(twips_rect(150, 3360, 10515, 3690));
    list1_->setAccessibleName("Questions of this quiz");
    list1_->setAccessibleDescription("Enter or a double-click shows the question's details.");
    connect(list1_, &QListWidget::itemDoubleClicked, this, [this] { show_question_details(); });

    label("Label5", "Double-click a line above to view question details.", twips_rect(150, 7130, 7900, 300));

    // Below the report's box: keeping the report as a file or on paper.
    cmd_save_pdf_ = new QPushButton("Save as &PDF\u2026", tab);
    cmd_save_pdf_->setObjectName("cmd_save_pdf");
    cmd_save_pdf_->setGeometry(twips_rect(7255, 7900, 2000, 400));
    cmd_print_ = new QPushButton("P&rint\u2026", tab);
    cmd_print_->setObjectName("cmd_print");
    cmd_print_->setGeometry(twips_rect(9355, 7900, 1700, 400));
    connect(cmd_save_pdf_, &QPushButton::clicked, this, &ResultsWindow::save_pdf_click);
    connect(cmd_print_, &QPushButton::clicked, this, &ResultsWindow::print_click);
    cmd_progress_ = button("cmdProgress", "Pro&gress\u2026", twips_rect(8200, 7070, 2465, 420));
    connect(cmd_progress_, &QPushButton::clicked, this, [this] {
        // When the shell has no progress hook set, the button does nothing.
        if (shell_.open_progress)
            shell_.open_progress(this);
    });
}

void ResultsWindow::build_chart_tab(QWidget* tab)
{
    const char* captions[] = {"Overall Results Pie Chart", "Category Pie Chart ", "Category Results Pie Chart"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(captions[i], tab);
        r->setObjectName(QStringLiteral("Option1_%1").arg(i));
        r->setGeometry(twips_rect(240 + i * 3700, 120, 3500, 300));
        QFont f = r->font();
        f.setBold(true);
        r->setFont(f);
        // The chart options stay hidden until set_up_chart_options or show_chart shows them.
        r->hide();
        option1_[static_cast<size_t>(i)] = r;
        connect(r, &QRadioButton::clicked, this, [this, i] { option1_click(i); });

        // All three charts share one rect; show_chart hides every one before showing the chosen
        // chart.
        auto* chart = new PieChart(tab);
        chart->setObjectName(QStringLiteral("ShockwaveFlash1_%1").arg(i));
        chart->setGeometry(twips_rect(240, 540, 10980, 7700));
        chart->hide();
        charts_[static_cast<size_t>(i)] = chart;
    }
}

// ---- Load ------------------------------------------------------------------------

void ResultsWindow::load()
{
    // Each step goes to the error log's run separately, labelled with kLoadLabel and kForm.
    const ErrorLog log = shell_.error_log();
    auto step = [&log](const std::function<void()>& f) { log.run(kLoadLabel, kForm, f); };
    const QString folder = services_.current_folder;
    // Shared by later steps; if the grading step does not complete, they use its zeros and empty
    // texts.
    ResultFigures figures;

    step([&] { state_.timed_quiz = 99; });
    step([&] {
        // The head truncates the log (append false) before grading; the tail is appended last,
        // after the missed list it reports is built.
        if (!write_testing_log(folder, testing_log_head(state_), false))
            throw RuntimeError::path_file_access();
    });
    // The retake button is shown first and hidden again below when nothing was missed.
    step([&] { cmd_retake_->show(); });
    step([&] { setWindowTitle(QStringLiteral("Practice Test Results for: ") + state_.test_info.title); });
    step([&] { Shell::unload(shell_.windows.question); });
    step([&] { center_form(this); });
    step([&] { figures = grade_figures(state_); });
    step([&] {
        rig_->setText(figures.right_text);
        tot_->setText(figures.total_text);
        per_->setText(figures.percent_text);
        // A value read alone says nothing: each is named by its caption.
        rig_->setAccessibleName("Total Right: " + figures.right_text.trimmed());
        tot_->setAccessibleName("Total Questions: " + figures.total_text.trimmed());
        per_->setAccessibleName("Your Score: " + figures.percent_text.trimmed());
        total_score_->setAccessibleDescription(figures.percent_text.trimmed() + " right");
    });
    // The width comes from the red frame's own width and the graded percent.
    step([&] { right_score_->setFixedWidth(score_bar_width(total_score_->width(), figures.percent)); });
    step([&] { label4_->setText(figures.verdict); });
    // Must come before the next step: calc_list sets missed_total_, which counts wrong answers
    // whatever filter is chosen.
    step([&] { calc_list(); });
    step([&] {
        if (missed_total_ == 0)
            cmd_retake_->hide();
    });
    step([&] {
        category_results_ = category_results(state_.category_info);
        list_cat_->clear();
        // Without categories the list is hidden, and category_results returns no entries to add.
        list_cat_->setVisible(state_.category_info.has_categories != 0);
        for (const CategoryResult& r : category_results_)
            list_cat_->addItem(category_line(r));
    });
    step([&] { build_missed_list(state_); });
    // Only options 1 and 2 are set here; option 0 is shown by show_chart.
    step([&] { set_up_chart_options(); });
    step([&] {
        if (!write_testing_log(folder, testing_log_tail(state_), true))
            throw RuntimeError::path_file_access();
    });
}

void ResultsWindow::calc_list()
{
    // Missed is the default, both when whichq_[0] is checked and when no button is.
    ListFilter filter = ListFilter::Missed;
    if (whichq_[1]->isChecked())
        filter = ListFilter::All;
    else if (whichq_[2]->isChecked())
        filter = ListFilter::Correct;
    else if (whichq_[3]->isChecked())
        filter = ListFilter::Flagged;
    list1_->clear();
    list_positions_.clear();
    // Reset before the guarded call, so a failing question_list leaves an empty list and a zero
    // missed count rather than stale ones.
    missed_total_ = 0;
    QuestionList list;
    quietly([&] { list = question_list(state_, filter); });
    list1_->addItems(list.lines);
    list_positions_ = list.positions;
    missed_total_ = list.missed_total;
}

void ResultsWindow::set_up_chart_options()
{
    const ChartOptions options = chart_options(state_.category_info);
    option1_[1]->setVisible(options.categories);
    option1_[2]->setVisible(options.category_results);
}

QStringList ResultsWindow::category_result_texts() const
{
    QStringList texts;
    for (const CategoryResult& r : category_results_)
        texts << r.text;
    return texts;
}

QStringList ResultsWindow::category_result_names() const
{
    QStringList names;
    for (const CategoryResult& r : category_results_)
        names << r.name;
    return names;
}

// ---- History --------------------------------------------------------------------

HistoryOutcome ResultsWindow::save_history()
{
    HistoryEntry entry;
    entry.quiz_kind = state_.quiz_kind;
    entry.right = state_.right_count;
    entry.total = state_.quiz_length;
    entry.when = services_.clock->now();
    entry.categories = category_results_;
    // The default means an exception inside the save is reported as a history that could not be
    // written.
    HistoryOutcome outcome = HistoryOutcome::NotWritten;
    quietly([&] {
        outcome = quoba::save_history(services_.current_folder, state_.test_info.bank_id, state_.student_name,
                                      state_.test_info.title, entry);
    });
    const QString name = history_file_name(state_.test_info.bank_id, state_.student_name);
    if (outcome == HistoryOutcome::Unreadable) {
        services_.dialogs->message("This quiz was not added to your score history: the history file \"" + name
                                       + "\" could not be read, so it was left as it is.",
                                   MessageButtons::Ok, kHistoryTitle);
    } else if (outcome == HistoryOutcome::NotWritten) {
        services_.dialogs->message("This quiz was not added to your score history: the history file \"" + name
                                       + "\" could not be written.  Please check that the program's folder can "
                                         "be written to.",
                                   MessageButtons::Ok, kHistoryTitle);
    }
    // Any other outcome shows no message.
    return outcome;
}

void ResultsWindow::view_history_click()
{
    quietly([&] {
        const QString name = history_file_name(state_.test_info.bank_id, state_.student_name);
        // The history file is looked up in the current folder and opened maximized; any failure is
        // ignored.
        services_.opener->open_document(this, QDir(services_.current_folder).filePath(name), ShowMode::Maximized);
    });
}

void ResultsWindow::save_pdf_click()
{
    // The date uses the system locale's short format, the same in the PDF and the printout.
    const QString when = QLocale::system().toString(services_.clock->now(), QLocale::ShortFormat);
    save_pdf_with_dialog(*services_.dialogs, services_.current_folder,
                         suggested_pdf_name(QStringLiteral("Results"), state_.student_name),
                         [&] { return results_pdf(make_results_report(state_, category_results_, when)); });
}

void ResultsWindow::print_click()
{
    const QString when = QLocale::system().toString(services_.clock->now(), QLocale::ShortFormat);
    const ResultsReport report = make_results_report(state_, category_results_, when);
    // The printer gets the same painter as the PDF; a false result shows the printing error
    // message.
    if (!print_painted(this, [&report](QPagedPaintDevice& device) { return paint_results_report(device, report); }))
        services_.dialogs->message("Printing Error - 15DEC02.", MessageButtons::Ok, "Printing Error");
}

// ---- Questions --------------------------------------------------------------------

void ResultsWindow::whichq_click(int index)
{
    // An out-of-range index checks no button but still refills the list.
    if (index >= 0 && index < 4)
        whichq_[static_cast<size_t>(index)]->setChecked(true);
    calc_list();
}

void ResultsWindow::show_question_details()
{
    const int row = list1_->currentRow();
    // There must be a current row that is also selected; the size check guards a row that
    // list_positions_ does not cover.
    if (row < 0 || list1_->selectedItems().isEmpty() || row >= static_cast<int>(list_positions_.size())) {
        services_.dialogs->message(kNoSelection);
        return;
    }
    const int index = position_index(state_, list_positions_[static_cast<size_t>(row)]);
    // A position that holds no question (index 0) is ignored without a message.
    if (index == 0)
        return;
    state_.current_question = static_cast<int16>(index);
    state_.shown_question = state_.question(index);
    quietly([&] {
        // When the shell has no show_answer hook set, nothing opens.
        if (shell_.show_answer)
            shell_.show_answer(false, run_answer_modal);
    });
}

// ---- Charts -------------------------------------------------------------------------

void ResultsWindow::show_chart(const QString& kind_name)
{
    const std::optional<ChartKind> kind = chart_kind(kind_name);
    // An unknown kind name changes nothing, not even the visible chart.
    if (!kind)
        return;
    const int k = static_cast<int>(*kind);
    // Every chart is hidden before building, so an unavailable chart leaves none on screen.
    for (PieChart* c : charts_)
        c->hide();
    ChartData chart;
    quietly([&] { chart = build_chart(state_, *kind); });
    if (!chart.available)
        return;
    if (*kind == ChartKind::Results)
        tabs_->setTabEnabled(1, true);
    option1_[static_cast<size_t>(k)]->show();
    // An all-zero chart loses its option button; only the category chart is then left undrawn,
    // while the others are still drawn.
    if (chart.all_zero) {
        option1_[static_cast<size_t>(k)]->hide();
        if (*kind == ChartKind::Categories)
            return;
    }
    write_flash_variables(services_.current_folder, chart.parameters);
    charts_[static_cast<size_t>(k)]->set_chart(chart);
    charts_[static_cast<size_t>(k)]->show();
}

void ResultsWindow::option1_click(int index)
{
    if (index < 0 || index > 2)
        return;
    option1_[static_cast<size_t>(index)]->setChecked(true);
    show_chart(QLatin1String(kChartKinds[index]));
    // The flag makes tab_changed ignore this switch; otherwise a move from tab 0 to tab 1 would
    // call option1_click(0) and replace the chart just chosen.
    selecting_tab_ = true;
    tabs_->setCurrentIndex(1);
    selecting_tab_ = false;
    previous_tab_ = 1;
}

void ResultsWindow::tab_changed(int index)
{
    const int previous = previous_tab_;
    previous_tab_ = index;
    if (selecting_tab_)
        return;
    // Clicking from the score tab to the graphs tab shows the overall results chart; every other
    // tab move does nothing.
    if (previous == 0 && index == 1)
        option1_click(0);
}

void ResultsWindow::stop_charts()
{
    for (PieChart* c : charts_) {
        c->hide();
        c->stop();
    }
}

// ---- Leaving ------------------------------------------------------------------------

void ResultsWindow::retake_click()
{
    // leaving_ stops a second exit, for example when closeEvent fires while this window is being
    // unloaded.
    if (leaving_)
        return;
    leaving_ = true;
    // Prepared before the setup window loads, so that load can read the missed list and quiz kind.
    prepare_retake(state_);
    // Loading the setup window may destroy this window; the guarded pointer tells whether it still
    // exists.
    QPointer<ResultsWindow> self = this;
    quietly([&] { Shell::unload(shell_.windows.quiz_setup); });
    quietly([&] {
        if (shell_.load_quiz_setup)
            shell_.load_quiz_setup();
    });
    if (!self)
        return;
    hide();
    // When this is the shell's registered results window it is unloaded through that slot;
    // otherwise through unload_window.
    if (shell_.windows.results == this)
        Shell::unload(shell_.windows.results);
    else
        Shell::unload_window(this);
}

void ResultsWindow::quit_click()
{
    if (leaving_)
        return;
    leaving_ = true;
    // The charts are stopped before the start window comes up.
    stop_charts();
    quietly([&] {
        shell_.show_start_window();
    });
    hide();
    if (shell_.windows.results == this)
        Shell::unload(shell_.windows.results);
    else
        Shell::unload_window(this);
}

void ResultsWindow::unload_event()
{
    // Marks the window as leaving, so a close during unload does not run quit_click.
    leaving_ = true;
    stop_charts();
}

void ResultsWindow::closeEvent(QCloseEvent* e)
{
    // Closing the window goes back to the menu: the program keeps running.
    e->accept();
    if (!leaving_)
        quit_click();
}

// ---- The shell's hook ----------------------------------------------------------------

void install_results_window(Shell& shell)
{
    shell.open_results = [&shell](bool record) {
        // Any results window already open is unloaded first.
        Shell::unload(shell.windows.results);
        auto* window = new ResultsWindow(shell.state(), shell.services(), shell);
        shell.windows.results = window;
        window->load();
        // If load leaves the shell's results slot pointing elsewhere, the window is neither shown
        // nor recorded.
        if (shell.windows.results != window)
            return;
        window->show();
        // The quiz is recorded only after the window is shown, and only when record is true.
        if (record)
            window->save_history();
    };
}

}  // namespace quoba
