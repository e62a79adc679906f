#pragma once
// The progress window "Progress" (progress): the score of every graded quiz
// in the order taken, the pass mark, and a line per chosen category; the
// same figures in a table for screen readers.

#include "core/progress.h"
#include "ui/form.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QListWidget;
class QPainter;
class QSpinBox;
class QTableWidget;

namespace quoba {

struct AppState;
struct Services;
class Shell;

struct ProgressChartData {
    std::vector<Attempt> attempts;
    QStringList categories;  // the lines to draw besides the score
    std::vector<QColor> colours;  // of each category; missing ones by category_colour()
    int pass_mark = kDefaultPassMark;
    int current = -1;        // the point the keys stand on
};

// Where the chart puts its plot within `area` with the painter's font.
ChartGeometry progress_chart_geometry(const QRect& area, const QFontMetrics& metrics, int count);
// The colour of the score's marks (used for nothing else), the pass mark's,
// and the n-th category's line.
QColor score_mark_colour();
QColor pass_mark_colour();
QColor category_colour(int n);
// Draws the whole chart into `area`.
void draw_progress_chart(QPainter& p, const QRect& area, const ProgressChartData& data);

class ProgressChart : public QWidget {
    Q_OBJECT
public:
    explicit ProgressChart(QWidget* parent = nullptr);
    void set_data(ProgressChartData data);
    const ProgressChartData& data() const { return data_; }
    int current() const { return data_.current; }
    // Moves to the point (clamped); tells current_changed.
    void set_current(int index);

signals:
    void current_changed(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    int point_at(const QPoint& pos) const;
    ProgressChartData data_;
};

class ProgressWindow : public Form {
    Q_OBJECT
public:
    ProgressWindow(AppState& state, Services& services, Shell& shell, QWidget* parent = nullptr);
    ~ProgressWindow() override;

    // Reads the attempts and shows them. False when the study database
    // cannot be used: the student was told and the window unloaded.
    bool load();

    ProgressChart* chart() const { return chart_; }
    // The chosen categories, in list order.
    QStringList chosen_categories() const;
    void leave();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build_controls();
    void show_attempts();
    void refresh();
    void fill_table();
    void point_changed(int index);
    void pass_mark_changed(int value);

    AppState& state_;
    Services& services_;
    Shell& shell_;
    QString student_;
    QString bank_;
    std::vector<Attempt> attempts_;
    bool gone_ = false;

    ProgressChart* chart_ = nullptr;
    QListWidget* categories_ = nullptr;
    QLabel* point_ = nullptr;
    QLabel* empty_ = nullptr;
    QTableWidget* table_ = nullptr;
    QSpinBox* pass_mark_ = nullptr;
};

// Sets Shell::open_progress.
void install_progress_window(Shell& shell);

}  // namespace quoba
