#include "study/study_window.h"

#include "core/app_state.h"
#include "core/error_log.h"
#include "core/student_files.h"
#include "platform/browser_view.h"
#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/study_settings.h"
#include "platform/study_store.h"
#include "shell/shell_app.h"
#include "ui/twips.h"
#include "ui/window_access.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace quoba {

namespace {

const char* const kForm = "study";
const char* const kCaption = "Study Due Cards";
// More than a day of reviews at once is never asked for.
constexpr int kQueueLimit = 1000;

const char* const kRatingNames[] = {"Again", "Hard", "Good", "Easy"};

QString moment_text(const QDateTime& moment)
{
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

}  // namespace

// ---- the forecast ------------------------------------------------------------------

ForecastChart::ForecastChart(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Cards due on each of the next 30 days"));
}

void ForecastChart::set_counts(std::vector<int> counts)
{
    counts_ = std::move(counts);
    QStringList words;
    for (int n : counts_)
        words << QString::number(n);
    setAccessibleDescription(words.join(QStringLiteral(", ")));
    setToolTip(QStringLiteral("Cards due on each of the next %1 days, today first: %2")
                   .arg(counts_.size())
                   .arg(words.join(QStringLiteral(", "))));
    update();
}

void ForecastChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (counts_.empty())
        return;
    const int most = std::max(1, *std::max_element(counts_.begin(), counts_.end()));
    const int text_height = fontMetrics().height();
    const QRect area = rect().adjusted(3, text_height + 2, -3, -3);
    const double slot = double(area.width()) / double(counts_.size());
    p.setPen(Qt::NoPen);
    for (size_t i = 0; i < counts_.size(); ++i) {
        const int h = int(double(area.height()) * counts_[i] / most + 0.5);
        const int x = area.left() + int(slot * double(i));
        const int w = std::max(1, int(slot) - 1);
        p.setBrush(i == 0 ? QColor(0xc0, 0x30, 0x30) : QColor(0x10, 0x3a, 0x8c));
        p.drawRect(x, area.bottom() - h + 1, w, h);
    }
    p.setPen(Qt::black);
    p.drawText(rect().adjusted(3, 1, -3, 0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Next 30 days (most: %1)").arg(most));
}

// ---- the window --------------------------------------------------------------------

StudyWindow::StudyWindow(AppState& state, Services& services, Shell& shell, QWidget* parent)
    : Form(parent), state_(state), services_(services), shell_(shell)
{
    setObjectName(kForm);
    setAttribute(Qt::WA_DeleteOnClose, false);
    build_controls();
}

StudyWindow::~StudyWindow() = default;

void StudyWindow::build_controls()
{
    setFixedSize(twips(9780), twips(7500));
    setWindowTitle(QString::fromLatin1(kCaption));

    figures_label_ = new QLabel(this);
    figures_label_->setObjectName("lblFigures");
    figures_label_->setGeometry(twips_rect(120, 60, 6200, 900));
    figures_label_->setTextFormat(Qt::PlainText);
    figures_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    forecast_ = new ForecastChart(this);
    forecast_->setObjectName("forecast");
    forecast_->setGeometry(twips_rect(6400, 60, 3260, 900));

    view_ = services_.make_browser_view ? services_.make_browser_view(this) : nullptr;
    if (view_) {
        view_->setObjectName("body");
        view_->setGeometry(twips_rect(120, 1020, 9540, 5000));
    }

    nothing_due_ = new QLabel(this);
    nothing_due_->setObjectName("lblNothingDue");
    nothing_due_->setGeometry(twips_rect(120, 2400, 9540, 600));
    nothing_due_->setAlignment(Qt::AlignCenter);
    nothing_due_->setTextFormat(Qt::PlainText);
    nothing_due_->setWordWrap(true);
    nothing_due_->hide();

    study_new_ = new QPushButton("Study &New Cards", this);
    study_new_->setObjectName("cmdStudyNew");
    study_new_->setGeometry(twips_rect(3390, 3200, 3000, 495));
    study_new_->hide();
    connect(study_new_, &QPushButton::clicked, this, &StudyWindow::study_new_cards);

    show_answer_ = new QPushButton("&Show Answer", this);
    show_answer_->setObjectName("cmdShowAnswer");
    show_answer_->setGeometry(twips_rect(3390, 6150, 3000, 700));
    show_answer_->setToolTip("Space or Enter");
    connect(show_answer_, &QPushButton::clicked, this, &StudyWindow::show_answer);

    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QStringLiteral("%1 %2").arg(i + 1).arg(kRatingNames[i]), this);
        b->setObjectName(QStringLiteral("cmdRating_%1").arg(i + 1));
        b->setGeometry(twips_rect(120 + i * 2400, 6150, 2340, 700));
        b->setToolTip(QStringLiteral("Key %1").arg(i + 1));
        b->hide();
        const auto rating = static_cast<fsrs::Rating>(i + 1);
        connect(b, &QPushButton::clicked, this, [this, rating] { rate(rating); });
        ratings_[size_t(i)] = b;
    }
    // The keys act whatever holds the focus, the page included; no button
    // takes the focus, so Space never presses one by mistake.
    for (QPushButton* b : {study_new_, show_answer_})
        b->setFocusPolicy(Qt::NoFocus);
    for (QPushButton* b : ratings_)
        b->setFocusPolicy(Qt::NoFocus);
    for (int key : {int(Qt::Key_Space), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* s = new QShortcut(QKeySequence(key), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, &StudyWindow::show_answer);
    }
    for (int i = 0; i < 4; ++i) {
        auto* s = new QShortcut(QKeySequence(Qt::Key_1 + i), this);
        s->setContext(Qt::WindowShortcut);
        const auto rating = static_cast<fsrs::Rating>(i + 1);
        connect(s, &QShortcut::activated, this, [this, rating] { rate(rating); });
    }
    close_on_escape(this, [this] { leave(); });
}

StudyStore& StudyWindow::store() const { return *services_.study; }

fsrs::Scheduler StudyWindow::scheduler() const { return study_scheduler(*services_.settings); }

bool StudyWindow::load()
{
    student_ = normalise_student_name(state_.student_name);
    bank_ = state_.test_info.bank_id;
    setWindowTitle(QString::fromLatin1(kCaption) + QStringLiteral(" - ") + state_.test_info.display_title);
    if (!services_.study)
        return give_up(StudyProblem::Failed);
    const StudyProblem opened = store().open();
    if (opened != StudyProblem::None)
        return give_up(opened);
    if (!refresh_figures() || !fill_queue())
        return give_up(store().problem());
    show_next_card();
    return !gone_;
}

bool StudyWindow::give_up(StudyProblem problem)
{
    if (gone_)
        return false;
    gone_ = true;
    if (problem == StudyProblem::None)
        problem = StudyProblem::Failed;
    const QString text = study_problem_text(problem);
    shell_.error_log().append(QStringLiteral("study"), kForm, RuntimeError::path_file_access().number, text);
    services_.dialogs->message(text, MessageButtons::Ok, QString::fromLatin1(kCaption));
    leave();
    return false;
}

bool StudyWindow::refresh_figures()
{
    const QDateTime now = services_.clock->now();
    const auto cards = store().cards(student_, bank_);
    if (!cards)
        return false;
    const auto reviews = store().reviews_since(student_, bank_, now.addDays(-31));
    if (!reviews)
        return false;
    figures_ = study_figures(*cards, *reviews, now);
    new_left_today_ = std::max(0, study_new_cards_per_day(*services_.settings) - figures_.new_today);
    const QString retention = figures_.retention_30_days
        ? QStringLiteral("%1%").arg(*figures_.retention_30_days * 100.0, 0, 'f', 0)
        : QStringLiteral("none yet");
    figures_label_->setText(QStringLiteral("Due today: %1\nReviewed today: %2\nRemembered over the last 30 days: %3")
                                .arg(figures_.due_today)
                                .arg(figures_.reviewed_today)
                                .arg(retention));
    forecast_->set_counts(figures_.forecast);
    return true;
}

bool StudyWindow::fill_queue()
{
    const auto due = store().due_cards(student_, bank_, services_.clock->now(), kQueueLimit);
    if (!due)
        return false;
    queue_.assign(due->begin(), due->end());
    return true;
}

void StudyWindow::show_next_card()
{
    if (gone_)
        return;
    if (queue_.empty() && !fill_queue()) {
        give_up(store().problem());
        return;
    }
    if (queue_.empty()) {
        show_nothing_due();
        return;
    }
    current_ = queue_.front();
    queue_.pop_front();
    answer_shown_ = false;
    nothing_due_->hide();
    study_new_->hide();
    for (QPushButton* b : ratings_)
        b->hide();
    show_answer_->show();
    if (view_)
        view_->show();
    write_card(false);
    shown_at_ms_ = services_.clock->monotonic_ms();
}

void StudyWindow::show_nothing_due()
{
    current_.reset();
    answer_shown_ = false;
    show_answer_->hide();
    for (QPushButton* b : ratings_)
        b->hide();
    if (view_)
        view_->hide();
    QString text = QStringLiteral("No cards are due.");
    if (figures_.next_due)
        text += QStringLiteral(" Next card due: ") + moment_text(*figures_.next_due);
    nothing_due_->setText(text);
    nothing_due_->show();

    int fresh = 0;
    if (const auto cards = store().cards(student_, bank_))
        fresh = int(new_questions(*cards, state_.test_info.question_count, new_left_today_).size());
    study_new_->setText(QStringLiteral("Study &New Cards (%1)").arg(fresh));
    study_new_->setEnabled(fresh > 0);
    study_new_->show();
}

void StudyWindow::write_card(bool answer_side)
{
    if (!view_ || !current_)
        return;
    const int question = current_->key.question;
    shell_.error_log().run(QStringLiteral("write_card"), kForm, [&] {
        const QString page = shell_.card_page ? shell_.card_page(question, answer_side) : QString();
        view_->write_page(page);
    });
}

void StudyWindow::show_answer()
{
    if (gone_ || !current_ || answer_shown_)
        return;
    answer_shown_ = true;
    write_card(true);
    const QDateTime now = services_.clock->now();
    const fsrs::Scheduler s = scheduler();
    for (int i = 0; i < 4; ++i) {
        const fsrs::Card after = s.review(current_->card, static_cast<fsrs::Rating>(i + 1), now);
        ratings_[size_t(i)]->setText(QStringLiteral("%1 %2\n%3")
                                         .arg(i + 1)
                                         .arg(kRatingNames[i])
                                         .arg(fsrs::interval_text(now.secsTo(after.due))));
        ratings_[size_t(i)]->show();
    }
    show_answer_->hide();
}

void StudyWindow::rate(fsrs::Rating rating)
{
    if (gone_ || !current_ || !answer_shown_)
        return;
    const qint64 elapsed = std::max<qint64>(0, services_.clock->monotonic_ms() - shown_at_ms_);
    const StudyProblem problem = rate_card(store(), scheduler(), current_->key, rating, services_.clock->now(),
                                           elapsed, services_.random);
    if (problem != StudyProblem::None) {
        give_up(problem);
        return;
    }
    current_.reset();
    if (!refresh_figures()) {
        give_up(store().problem());
        return;
    }
    show_next_card();
}

void StudyWindow::study_new_cards()
{
    if (gone_)
        return;
    const auto cards = store().cards(student_, bank_);
    if (!cards) {
        give_up(store().problem());
        return;
    }
    queue_.clear();
    for (int question : new_questions(*cards, state_.test_info.question_count, new_left_today_))
        queue_.push_back(CardRecord{CardKey{student_, bank_, question}, {}});
    show_next_card();
}

void StudyWindow::leave()
{
    gone_ = true;
    if (shell_.windows.quiz_setup)
        shell_.windows.quiz_setup->show();
    else
        shell_.show_start_window();
    hide();
    if (shell_.windows.study == this)
        Shell::unload(shell_.windows.study);
    else
        Shell::unload_window(this);
}

void StudyWindow::closeEvent(QCloseEvent* e)
{
    e->accept();
    if (!gone_)
        leave();
}

void StudyWindow::unload_event() { gone_ = true; }

void install_study_window(Shell& shell)
{
    shell.open_study = [&shell] {
        Shell::unload(shell.windows.study);
        auto* window = new StudyWindow(shell.state(), shell.services(), shell);
        shell.windows.study = window;
        if (!window->load())
            return;
        center_form(window);
        window->show();
        window->activateWindow();
        if (shell.windows.quiz_setup)
            shell.windows.quiz_setup->hide();
    };
}

}  // namespace quoba
