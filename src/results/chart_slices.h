#pragma once
// The three results charts as slice arrays: the overall result, the
// questions per category and the right answers per category. Also the
// colour table and the chart's parameter text ("flashvariables.txt").

#include "core/app_state.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace quoba {

enum class ChartKind { Results = 0, Categories = 1, CategoryResults = 2 };

// "results", "categories", "cat_result".
std::optional<ChartKind> chart_kind(const QString& name);

// 36 colours, "RRGGBB"; a slice's colour is the one of its slot.
const std::array<QString, 36>& chart_colour_table();
void fill_chart_colours(AppInfo& info);
// The colour of slot `slot`: empty from slot 36 on.
QString slice_colour(const AppInfo& info, int slot);

struct ChartSlice {
    int value = 0;
    QString label;
    QString colour;  // "RRGGBB", or empty past the table
};

inline constexpr int kMaxSlices = 151;  // slots 0..150

struct ChartData {
    ChartKind kind = ChartKind::Results;
    bool available = true;    // false: the bank has no categories for this chart
    QString title;
    std::vector<ChartSlice> slices;
    int longest_label = 0;
    bool all_zero = true;
    QString movie;            // the movie the chart would be played with
    QString slice_text;       // "<top><text>...</text></top><pie ...>..."
    QString parameters;       // the whole parameter text
};

// "pieAn3d.swf" for more than 10 slices or a label longer than 19, else "pie_10.swf".
QString movie_name(int width, int longest_label);
QString slice_text(const QString& title, const std::vector<ChartSlice>& slices);
QString flash_variables(const QString& slice_text);

// Builds one chart from the graded quiz; fills the colour table first.
ChartData build_chart(AppState& state, ChartKind kind);

// Which chart buttons the window offers after grading.
struct ChartOptions {
    bool categories = false;
    bool category_results = false;
};
ChartOptions chart_options(const CategoryInfo& categories);

// Writes the parameter text as one line to "flashvariables.txt".
bool write_flash_variables(const QString& folder, const QString& parameters);

}  // namespace quoba
