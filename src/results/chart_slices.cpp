#include "results/chart_slices.h"

#include "core/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quoba {

namespace {
struct ChosenCategory {
    QString name;
    int asked = 0;
    int right = 0;
};

// The categories a category chart covers: those chosen for a category
// quiz, or else every category of the bank.
std::vector<ChosenCategory> chart_categories(const CategoryInfo& c)
{
    std::vector<ChosenCategory> chosen;
    if (c.category_quiz != 0) {
        for (int k = 1; k <= kMaxCategories; ++k) {
            const auto s = static_cast<size_t>(k);
            if (c.selected[s] != 0)
                chosen.push_back({c.names[s], c.asked[s], c.right[s]});
        }
    } else {
        for (int k = 1; k <= std::clamp<int>(c.count, 0, kMaxCategories); ++k) {
            const auto s = static_cast<size_t>(k);
            chosen.push_back({c.names[s], c.asked[s], c.right[s]});
        }
    }
    return chosen;
}
}  // namespace

std::optional<ChartKind> chart_kind(const QString& name)
{
    if (name == QLatin1String("results"))
        return ChartKind::Results;
    if (name == QLatin1String("categories"))
        return ChartKind::Categories;
    if (name == QLatin1String("cat_result"))
        return ChartKind::CategoryResults;
    return std::nullopt;
}

const std::array<QString, 36>& chart_colour_table()
{
    static const std::array<QString, 36> table = {
        "FF0000", "008000", "0000FF", "FFFF00", "800080", "FF9900", "808080", "808000", "000000",
        "CC0066", "C0C0C0", "000080", "800000", "00FFFF", "00FF00", "008080", "FF00FF", "FFCCFF",
        "66CCFF", "CCFFCC", "999966", "FF9999", "3399FF", "336633", "FFCC00", "9966CC", "CCCC99",
        "006666", "FFFF99", "CC9999", "663300", "663366", "FF6600", "009999", "6699CC", "CC9966",
    };
    return table;
}

void fill_chart_colours(AppInfo& info)
{
    info.chart_colours = chart_colour_table();
}

QString slice_colour(const AppInfo& info, int slot)
{
    if (slot < 0 || slot >= static_cast<int>(info.chart_colours.size()))
        return QString();
    return info.chart_colours[static_cast<size_t>(slot)];
}

QString movie_name(int width, int longest_label)
{
    return QLatin1String(width > 10 || longest_label > 19 ? "pieAn3d.swf" : "pie_10.swf");
}

QString slice_text(const QString& title, const std::vector<ChartSlice>& slices)
{
    QString text = QStringLiteral("<top><text>") + title + QStringLiteral("</text></top>");
    for (const ChartSlice& s : slices)
        text += QStringLiteral("<pie color=\"") + s.colour + QStringLiteral("\"><value>") + QString::number(s.value)
                + QStringLiteral("</value><text>") + s.label + QStringLiteral("</text></pie>");
    return text;
}

QString flash_variables(const QString& slice_text)
{
    return QStringLiteral("BackgroundImage=graph_back.jpg&PieValues=<pieData>") + slice_text
           + QStringLiteral("</pieData>");
}

ChartData build_chart(AppState& state, ChartKind kind)
{
    ChartData chart;
    chart.kind = kind;
    const CategoryInfo& c = state.category_info;
    const int wrong = state.quiz_length - state.right_count;
    fill_chart_colours(state.app_info);
    auto slice = [&](int slot, int value, const QString& label) {
        return ChartSlice{value, label, slice_colour(state.app_info, slot)};
    };

    switch (kind) {
    case ChartKind::Results:
        chart.title = QStringLiteral("Final Results");
        // Only the slices present, each keeping the colour of its slot.
        if (wrong != 0)
            chart.slices.push_back(slice(0, wrong, QStringLiteral("Incorrect")));
        if (state.right_count != 0)
            chart.slices.push_back(slice(1, state.right_count, QStringLiteral("Correct")));
        break;
    case ChartKind::Categories:
    case ChartKind::CategoryResults: {
        chart.title = QLatin1String(kind == ChartKind::Categories ? "Categories" : "Category Results");
        if (c.has_categories == 0) {
            chart.available = false;
            return chart;
        }
        const std::vector<ChosenCategory> chosen = chart_categories(c);
        int slot = 0;
        if (kind == ChartKind::CategoryResults)
            chart.slices.push_back(slice(slot++, wrong, QStringLiteral("Total Number Wrong")));
        for (const ChosenCategory& cat : chosen) {
            if (slot >= kMaxSlices)
                break;
            chart.slices.push_back(slice(slot++, kind == ChartKind::Categories ? cat.asked : cat.right, cat.name));
            chart.longest_label = std::max<int>(chart.longest_label, static_cast<int>(cat.name.size()));
        }
        break;
    }
    }

    chart.all_zero = std::all_of(chart.slices.begin(), chart.slices.end(), [](const ChartSlice& s) { return s.value == 0; });
    chart.movie = state.app_info.data_folder + movie_name(static_cast<int>(chart.slices.size()), chart.longest_label);
    chart.slice_text = slice_text(chart.title, chart.slices);
    chart.parameters = flash_variables(chart.slice_text);
    return chart;
}

ChartOptions chart_options(const CategoryInfo& categories)
{
    ChartOptions options;
    if (categories.has_categories == 0)
        return options;
    options.category_results = true;
    for (int k = 1; k <= std::clamp<int>(categories.count, 0, kMaxCategories); ++k) {
        if (categories.asked[static_cast<size_t>(k)] != 0) {
            options.categories = true;
            break;
        }
    }
    return options;
}

bool write_flash_variables(const QString& folder, const QString& parameters)
{
    const QString path = QDir(folder).filePath(QStringLiteral("flashvariables.txt"));
    // Replaced whole; a link in its place is removed, never followed.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return false;
    return replace_file_whole(path, {parameters.toUtf8(), "\r\n"}, Durability::Replaced);
}

}  // namespace quoba
