#include "session/review_window.h"

#include "core/app_state.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quoba {

namespace {

enum Column { kNumber, kQid, kStatus, kFlag, kColumns };

}  // namespace

ReviewWindow::ReviewWindow(const AppState& state, bool summary, QWidget* parent)
    : QDialog(parent), state_(state)
{
    setObjectName("review");
    setWindowTitle("Review Answers");
    setModal(true);
    resize(520, 460);

    auto* layout = new QVBoxLayout(this);
    if (summary) {
        summary_ = new QLabel(review_summary_text(review_counts(state_)), this);
        summary_->setObjectName("lblSummary");
        summary_->setWordWrap(true);
        summary_->setTextFormat(Qt::PlainText);
        layout->addWidget(summary_);
    }

    auto* filter_row = new QHBoxLayout;
    const char* captions[] = {"&All", "&Unanswered", "&Flagged"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(captions[i], this);
        r->setObjectName(QStringLiteral("optFilter_%1").arg(i));
        filters_[static_cast<size_t>(i)] = r;
        filter_row->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this, i] { set_filter(static_cast<ReviewFilter>(i)); });
    }
    filter_row->addStretch();
    layout->addLayout(filter_row);

    table_ = new QTableWidget(0, kColumns, this);
    table_->setObjectName("lstReview");
    table_->setAccessibleName("Questions of this quiz");
    table_->setAccessibleDescription("Enter or a double-click goes to the question.");
    table_->setHorizontalHeaderLabels({"Question", "QID", "Status", "Flagged"});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setTabKeyNavigation(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->installEventFilter(this);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { choose_row(row); });
    layout->addWidget(table_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* go = button("cmdGo", "&Go to Question");
    connect(go, &QPushButton::clicked, this, [this] { choose_row(table_->currentRow()); });
    if (summary) {
        connect(button("cmdGrade", "&Grade Now"), &QPushButton::clicked, this, &ReviewWindow::grade_now);
        go->setText("Go to &Question");
        connect(button("cmdReturn", "&Return to Quiz"), &QPushButton::clicked, this, &QDialog::reject);
    } else {
        connect(button("cmdClose", "Close"), &QPushButton::clicked, this, &QDialog::reject);
    }
    layout->addLayout(buttons);

    filters_[0]->setChecked(true);
    fill();
    table_->setFocus();
}

void ReviewWindow::set_filter(ReviewFilter filter)
{
    filter_ = filter;
    filters_[static_cast<size_t>(filter)]->setChecked(true);
    fill();
}

void ReviewWindow::fill()
{
    rows_ = review_rows(state_, filter_);
    table_->setUpdatesEnabled(false);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(rows_.size()));
    int current_row = 0;
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const ReviewRow& row = rows_[static_cast<size_t>(r)];
        const QString speech = review_row_speech(row);
        const QString cells[kColumns] = {
            row.current ? QStringLiteral("%1 (current)").arg(row.position) : QString::number(row.position),
            QString::number(row.question_id), review_status_text(row), row.flagged ? QStringLiteral("Flagged") : QString()};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // A screen reader reads the row as one sentence from any cell.
            item->setData(Qt::AccessibleTextRole, speech);
            if (row.current) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            table_->setItem(r, c, item);
        }
        if (row.current)
            current_row = r;
    }
    table_->setUpdatesEnabled(true);
    if (!rows_.empty())
        table_->setCurrentCell(current_row, 0);
}

void ReviewWindow::choose_row(int row)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    outcome_ = Outcome::Jump;
    chosen_position_ = rows_[static_cast<size_t>(row)].position;
    accept();
}

void ReviewWindow::grade_now()
{
    outcome_ = Outcome::Grade;
    accept();
}

bool ReviewWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == table_ && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            choose_row(table_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace quoba
