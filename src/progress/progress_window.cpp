#include "progress/progress_window.h"

#include "core/app_state.h"
#include "core/error_log.h"
#include "core/settings_keys.h"
#include "core/student_files.h"
#include "core/text_format.h"
#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/study_store.h"
#include "shell/shell_app.h"
#include "ui/twips.h"
#include "ui/window_access.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quoba {

namespace {

const char* const kForm = "progress";
const char* const kCaption = "Progress";
constexpr double kMarkRadius = 4.5;
// Fewer pixels than this between attempts: lines only, no marks on categories.
constexpr double kRoomForMarks = 6;

QColor score_line_colour() { return QColor(0x5a, 0x82, 0xd2); }

QPolygonF series_polygon(const ChartGeometry& g, const std::vector<SeriesPoint>& points)
{
    QPolygonF poly;
    poly.reserve(qsizetype(points.size()));
    for (const SeriesPoint& s : points)
        poly << g.at(s);
    return poly;
}

QString category_cell(const Attempt& a, const QString& category)
{
    for (const CategoryTally& t : a.categories)
        if (t.name == category)
            return QStringLiteral("%1% (%2/%3)").arg(percentage_right(t.right, t.asked)).arg(t.right).arg(t.asked);
    return {};
}

}  // namespace

// ---- the chart -------------------------------------------------------------------

ChartGeometry progress_chart_geometry(const QRect& area, const QFontMetrics& metrics, int count)
{
    return chart_geometry(QRectF(area), count, metrics.horizontalAdvance(QStringLiteral("100%")) + 6,
                          metrics.height() + 4);
}

QColor score_mark_colour() { return QColor(0x00, 0x10, 0x70); }
QColor pass_mark_colour() { return QColor(0xd0, 0x10, 0x10); }

QColor category_colour(int n)
{
    // Hues a golden angle apart, kept off the score's blue and the pass mark's red.
    const int hue = 30 + int(std::fmod(n * 137.508, 180.0));
    return QColor::fromHsv(hue, 200, n % 2 ? 150 : 190);
}

void draw_progress_chart(QPainter& p, const QRect& area, const ProgressChartData& data)
{
    p.save();
    p.fillRect(area, Qt::white);
    const int n = int(data.attempts.size());
    const QFontMetrics fm = p.fontMetrics();
    const ChartGeometry g = progress_chart_geometry(area, fm, n);
    const QRectF plot = g.plot;
    const bool room = n <= 1 || plot.width() / (n - 1) >= kRoomForMarks;

    // Grid and the percent axis.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int pc = 0; pc <= 100; pc += 25) {
        const double y = g.y(pc);
        p.setPen(pc == 0 ? QColor(0x60, 0x60, 0x60) : QColor(0xdd, 0xdd, 0xdd));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), y - fm.height() / 2.0, plot.left() - area.left() - 6, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(pc));
    }
    // Attempt numbers, as many as fit.
    if (n > 0) {
        const double label = fm.horizontalAdvance(QStringLiteral("0000")) + 8;
        const int fit = std::max(1, int(plot.width() / label));
        const int step = std::max(1, (n + fit - 1) / fit);
        for (int i = 0; i < n; i += step) {
            const double x = g.x(i);
            p.drawText(QRectF(x - label / 2, plot.bottom() + 8, label, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                       QString::number(i + 1));
        }
    }

    // The pass mark.
    const double pass_y = g.y(std::clamp(data.pass_mark, 0, 100));
    p.setPen(QPen(pass_mark_colour(), 2, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), pass_y), QPointF(plot.right(), pass_y));
    p.drawText(QRectF(plot.left() + 4, pass_y - fm.height() - 1, plot.width() - 8, fm.height()),
               Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Pass mark %1%").arg(data.pass_mark));

    if (n == 0) {
        p.restore();
        return;
    }
    // Many lines of many points: smoothing them costs more than it shows.
    p.setRenderHint(QPainter::Antialiasing, room && data.categories.size() <= 20);
    // Category lines of more attempts than pixels show their trend: the
    // mean of each few attempts. The score keeps every point.
    const int group = room ? 1 : int(std::ceil(kRoomForMarks * n / std::max(1.0, plot.width())));
    const auto lines = category_series(data.attempts, data.categories);
    for (qsizetype c = 0; c < data.categories.size(); ++c) {
        const QColor colour = size_t(c) < data.colours.size() ? data.colours[size_t(c)] : category_colour(int(c));
        const QPolygonF line = series_polygon(g, grouped_series(lines[size_t(c)], group));
        // A wide pen over a long zigzag costs seconds; a thin one stays linear.
        p.setPen(room ? QPen(colour, 1.5) : QPen(colour, 0));
        p.drawPolyline(line);
        if (room) {
            p.setBrush(colour);
            p.setPen(Qt::NoPen);
            for (const QPointF& pt : line)
                p.drawRect(QRectF(pt.x() - 2.5, pt.y() - 2.5, 5, 5));
            p.setBrush(Qt::NoBrush);
        }
    }

    p.setRenderHint(QPainter::Antialiasing, true);
    const QPolygonF score = series_polygon(g, score_series(data.attempts));
    p.setRenderHint(QPainter::Antialiasing, room);
    p.setPen(room ? QPen(score_line_colour(), 2.5) : QPen(score_line_colour(), 0));
    p.drawPolyline(score);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(score_mark_colour());
    const double r = room ? kMarkRadius : 2;
    for (const QPointF& pt : score)
        p.drawEllipse(pt, r, r);
    if (data.current >= 0 && data.current < n) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 2));
        p.drawEllipse(score[data.current], kMarkRadius + 4, kMarkRadius + 4);
    }
    p.restore();
}

ProgressChart::ProgressChart(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Score of each quiz, in the order taken"));
    setAccessibleDescription(QStringLiteral("Left and Right move between quizzes."));
    setMouseTracking(false);
}

void ProgressChart::set_data(ProgressChartData data)
{
    data_ = std::move(data);
    data_.current = std::clamp(data_.current, -1, int(data_.attempts.size()) - 1);
    update();
}

void ProgressChart::set_current(int index)
{
    if (data_.attempts.empty())
        return;
    index = std::clamp(index, 0, int(data_.attempts.size()) - 1);
    if (index == data_.current)
        return;
    data_.current = index;
    update();
    emit current_changed(index);
}

void ProgressChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    draw_progress_chart(p, rect(), data_);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ProgressChart::keyPressEvent(QKeyEvent* e)
{
    const int last = int(data_.attempts.size()) - 1;
    switch (e->key()) {
    case Qt::Key_Left: set_current(data_.current < 0 ? last : data_.current - 1); break;
    case Qt::Key_Right: set_current(data_.current + 1); break;
    case Qt::Key_Home: set_current(0); break;
    case Qt::Key_End: set_current(last); break;
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

int ProgressChart::point_at(const QPoint& pos) const
{
    const ChartGeometry g = progress_chart_geometry(rect(), fontMetrics(), int(data_.attempts.size()));
    const int i = g.nearest(pos.x());
    if (i < 0)
        return -1;
    const QPointF at = g.at({i, double(attempt_percent(data_.attempts[size_t(i)]))});
    return std::abs(at.x() - pos.x()) <= 12 && std::abs(at.y() - pos.y()) <= 12 ? i : -1;
}

void ProgressChart::mousePressEvent(QMouseEvent* e)
{
    const int i = point_at(e->position().toPoint());
    if (i >= 0)
        set_current(i);
    QWidget::mousePressEvent(e);
}

bool ProgressChart::event(QEvent* e)
{
    if (e->type() != QEvent::ToolTip)
        return QWidget::event(e);
    auto* help = static_cast<QHelpEvent*>(e);
    const int i = point_at(help->pos());
    if (i < 0) {
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    QStringList lines{attempt_point_text(data_.attempts, i)};
    for (const QString& c : data_.categories) {
        const QString cell = category_cell(data_.attempts[size_t(i)], c);
        if (!cell.isEmpty())
            lines << c + QStringLiteral(": ") + cell;
        if (lines.size() > 12)
            break;
    }
    QToolTip::showText(help->globalPos(), lines.join(QLatin1Char('\n')), this);
    return true;
}

// ---- the window ------------------------------------------------------------------

ProgressWindow::ProgressWindow(AppState& state, Services& services, Shell& shell, QWidget* parent)
    : Form(parent, Qt::Window), state_(state), services_(services), shell_(shell)
{
    setObjectName(kForm);
    setAttribute(Qt::WA_DeleteOnClose, false);
    build_controls();
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::build_controls()
{
    resize(twips(11400), twips(8700));
    setWindowTitle(QString::fromLatin1(kCaption));

    chart_ = new ProgressChart(this);
    chart_->setObjectName("chart");
    chart_->setMinimumSize(twips(7000), twips(4000));
    connect(chart_, &ProgressChart::current_changed, this, &ProgressWindow::point_changed);

    categories_ = new QListWidget(this);
    categories_->setObjectName("lstCategories");
    categories_->setAccessibleName("Categories drawn as lines");
    categories_->setFixedWidth(twips(3300));
    connect(categories_, &QListWidget::itemChanged, this, [this] { refresh(); });

    point_ = new QLabel(this);
    point_->setObjectName("lblPoint");
    point_->setTextFormat(Qt::PlainText);
    point_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    empty_ = new QLabel(this);
    empty_->setObjectName("lblEmpty");
    empty_->setTextFormat(Qt::PlainText);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->hide();

    table_ = new QTableWidget(this);
    table_->setObjectName("tblAttempts");
    table_->setAccessibleName("Quizzes taken");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->setMinimumHeight(twips(2000));
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            chart_->set_current(row);
    });

    auto* pass_label = new QLabel("Pass &mark:", this);
    pass_label->setObjectName("lblPassMark");
    pass_mark_ = new QSpinBox(this);
    pass_mark_->setObjectName("spnPassMark");
    pass_mark_->setRange(0, 100);
    pass_mark_->setSuffix("%");
    pass_mark_->setAccessibleName("Pass mark");
    pass_label->setBuddy(pass_mark_);

    auto* close = new QPushButton("&Close", this);
    close->setObjectName("cmdClose");
    connect(close, &QPushButton::clicked, this, &ProgressWindow::leave);

    auto* top = new QHBoxLayout;
    top->addWidget(chart_, 1);
    top->addWidget(categories_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(pass_label);
    bottom->addWidget(pass_mark_);
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 3);
    all->addWidget(point_);
    all->addWidget(empty_, 1);
    all->addWidget(table_, 2);
    all->addLayout(bottom);

    close_on_escape(this, [this] { leave(); });
}

bool ProgressWindow::load()
{
    student_ = normalise_student_name(state_.student_name);
    bank_ = state_.test_info.bank_id;
    setWindowTitle(QStringLiteral("%1 - %2 - %3").arg(QString::fromLatin1(kCaption), student_.trimmed(),
                                                       state_.test_info.display_title));
    const QString pass = services_.settings->get(keys::kCountersApp, bank_, keys::kPassMark,
                                                 QString::number(kDefaultPassMark));
    bool number = false;
    const int mark = pass.trimmed().toInt(&number);
    pass_mark_->setValue(number ? std::clamp(mark, 0, 100) : kDefaultPassMark);
    connect(pass_mark_, &QSpinBox::valueChanged, this, &ProgressWindow::pass_mark_changed);

    StudyProblem problem = StudyProblem::Failed;
    if (services_.study) {
        QString skipped;
        const auto attempts = progress_attempts(*services_.study, services_.current_folder, student_, bank_, &skipped);
        if (!skipped.isEmpty())
            shell_.error_log().append(QStringLiteral("load"), kForm, RuntimeError::path_file_access().number, skipped);
        if (attempts) {
            attempts_ = *attempts;
            show_attempts();
            return true;
        }
        problem = services_.study->problem();
    }
    if (problem == StudyProblem::None)
        problem = StudyProblem::Failed;
    const QString text = study_problem_text(problem);
    shell_.error_log().append(QStringLiteral("load"), kForm, RuntimeError::path_file_access().number, text);
    services_.dialogs->message(text, MessageButtons::Ok, QString::fromLatin1(kCaption));
    leave();
    return false;
}

void ProgressWindow::show_attempts()
{
    const bool none = attempts_.empty();
    for (QWidget* w : std::initializer_list<QWidget*>{chart_, categories_, point_, table_})
        w->setVisible(!none);
    empty_->setVisible(none);
    if (none) {
        empty_->setText(QStringLiteral("No quizzes have been graded for %1 in this test yet. Take a quiz, then "
                                       "come back here to see your progress.")
                            .arg(student_.trimmed()));
        return;
    }
    const QStringList names = attempt_categories(attempts_);
    const QStringList weakest = weakest_categories(attempts_, 3);
    {
        const QSignalBlocker quiet(categories_);
        categories_->clear();
        for (int i = 0; i < std::min<int>(int(names.size()), kMaxChartCategories); ++i) {
            auto* item = new QListWidgetItem(names[i], categories_);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(weakest.contains(names[i]) ? Qt::Checked : Qt::Unchecked);
            QPixmap swatch(12, 12);
            swatch.fill(category_colour(i));
            item->setIcon(swatch);
            item->setData(Qt::UserRole, i);
        }
    }
    categories_->setVisible(!names.isEmpty());
    refresh();
    chart_->set_current(int(attempts_.size()) - 1);
    point_changed(chart_->current());
}

QStringList ProgressWindow::chosen_categories() const
{
    QStringList chosen;
    for (int i = 0; i < categories_->count(); ++i)
        if (categories_->item(i)->checkState() == Qt::Checked)
            chosen << categories_->item(i)->text();
    return chosen;
}

void ProgressWindow::refresh()
{
    ProgressChartData data;
    data.attempts = attempts_;
    data.pass_mark = pass_mark_->value();
    data.current = chart_->current();
    for (int i = 0; i < categories_->count(); ++i) {
        const QListWidgetItem* item = categories_->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        data.categories << item->text();
        data.colours.push_back(category_colour(item->data(Qt::UserRole).toInt()));
    }
    chart_->set_data(std::move(data));
    fill_table();
}

void ProgressWindow::fill_table()
{
    const QStringList chosen = chart_->data().categories;
    QStringList heads{"Quiz no.", "Date", "Quiz", "Score", "Right", "Asked"};
    heads << chosen;
    const QSignalBlocker quiet(table_);
    table_->clear();
    table_->setColumnCount(int(heads.size()));
    table_->setRowCount(int(attempts_.size()));
    table_->setHorizontalHeaderLabels(heads);
    for (int r = 0; r < int(attempts_.size()); ++r) {
        const Attempt& a = attempts_[size_t(r)];
        const QStringList cells{QString::number(r + 1), attempt_date_text(a), attempt_quiz_name(a.quiz_kind),
                                QStringLiteral("%1%").arg(attempt_percent(a)), QString::number(a.right),
                                QString::number(a.asked)};
        for (int c = 0; c < int(cells.size()); ++c)
            table_->setItem(r, c, new QTableWidgetItem(cells[c]));
        for (int c = 0; c < int(chosen.size()); ++c)
            table_->setItem(r, int(cells.size()) + c, new QTableWidgetItem(category_cell(a, chosen[c])));
    }
    table_->resizeColumnsToContents();
    if (chart_->current() >= 0)
        table_->setCurrentCell(chart_->current(), 0);
}

void ProgressWindow::point_changed(int index)
{
    const QString text = attempt_point_text(attempts_, index);
    point_->setText(text);
    point_->setAccessibleName(text);
    chart_->setAccessibleDescription(text);
    if (index >= 0 && table_->currentRow() != index) {
        const QSignalBlocker quiet(table_);
        table_->setCurrentCell(index, 0);
    }
}

void ProgressWindow::pass_mark_changed(int value)
{
    services_.settings->save(keys::kCountersApp, bank_, keys::kPassMark, QString::number(value));
    refresh();
}

void ProgressWindow::leave()
{
    if (gone_)
        return;
    gone_ = true;
    hide();
    if (shell_.windows.progress == this)
        Shell::unload(shell_.windows.progress);
    else
        Shell::unload_window(this);
}

void ProgressWindow::closeEvent(QCloseEvent* e)
{
    e->accept();
    leave();
}

void install_progress_window(Shell& shell)
{
    shell.open_progress = [&shell](QWidget* owner) {
        Shell::unload(shell.windows.progress);
        auto* window = new ProgressWindow(shell.state(), shell.services(), shell, owner);
        shell.windows.progress = window;
        if (!window->load())
            return;
        center_form(window);
        window->show();
        window->activateWindow();
        window->chart()->setFocus();
    };
}

}  // namespace quoba
