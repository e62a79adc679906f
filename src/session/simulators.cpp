#include "session/simulators.h"

#include "core/app_state.h"
#include "core/error_log.h"
#include "core/safe_file.h"
#include "session/answer_check.h"

#include <QDir>
#include <QFile>

namespace quoba {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One text file of lines, each ended by CR LF; replaced whole or not at all.
// Replaces a hand-off file whole; error 75 when it cannot be written.
void write_lines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += (line + kCrLf).toUtf8();
    if (!replace_file_whole(path, {bytes}, Durability::Replaced))
        throw RuntimeError::path_file_access();
}

QString folder_of(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// The puzzle the drag-and-drop and dialog simulators open: bank id, "Q" and
// the puzzle number of answer slot 1.
QString puzzle_name(const AppState& state)
{
    return (state.test_info.bank_id + QLatin1Char('Q') + state.shown_question.answers[1]).trimmed();
}

}  // namespace

bool is_simulator_kind(const QString& kind)
{
    static const QStringList kinds{QStringLiteral("Drag_Drop"), QStringLiteral("MS_Sim"), QStringLiteral("MS_Sim2"),
                                   QStringLiteral("Sim"), QStringLiteral("WinSim")};
    return kinds.contains(kind);
}

void remove_ignoring_case(const QString& folder, const QString& name)
{
    QFile::remove(folder + name);
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Name filters match without regard to case.
    for (const QString& hit : dir.entryList(QStringList{name}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(hit));
}

void prepare_simulator_question(const AppState& state, const QString& working_folder)
{
    const QString& kind = state.app_info.answer_input_kind;
    const QString& app = state.app_info.app_folder;
    // Cleared where check_answer reads it, so a stale "Success" never grades
    // this question.
    if (kind == QLatin1String("Drag_Drop") || kind == QLatin1String("Sim"))
        remove_ignoring_case(app, QStringLiteral("out.ini"));
    else if (kind == QLatin1String("MS_Sim"))
        remove_ignoring_case(app + QStringLiteral("Sims/"), QStringLiteral("OUT.ini"));
    else if (kind == QLatin1String("MS_Sim2") || kind == QLatin1String("WinSim"))
        remove_ignoring_case(app, QStringLiteral("OUT.ini"));

    if (kind != QLatin1String("Sim"))
        return;
    const QString folder = folder_of(working_folder);
    const QuestionInfo& q = state.shown_question;
    write_lines(folder + QStringLiteral("sim.txt"), {q.text});
    // The record's own slots, not the shown order: the simulator checks them.
    QStringList answers;
    if (state.current_question >= 1 && state.current_question <= kMaxQuestions) {
        const QuestionInfo& record = state.question(state.current_question);
        for (int i = 1; i <= kAnswerSlots; ++i)
            if (!record.answers[i].trimmed().isEmpty())
                answers << record.answers[i].trimmed();
    }
    write_lines(folder + QStringLiteral("answers.txt"), answers);
}

bool is_plain_program_name(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            return false;
    return true;
}

std::optional<LaunchCommand> launch_command(const AppState& state, const QString& working_folder)
{
    const QString& kind = state.app_info.answer_input_kind;
    const QString& app = state.app_info.app_folder;
    const QuestionInfo& q = state.shown_question;
    LaunchCommand c;
    c.working_folder = working_folder;
    if (kind == QLatin1String("Drag_Drop")) {
        c.program = file_ignoring_case(app, QStringLiteral("PlaceTiles.exe"));
        c.arguments = {puzzle_name(state)};
    } else if (kind == QLatin1String("MS_Sim")) {
        c.program = file_ignoring_case(app + QStringLiteral("Sims/"), QStringLiteral("wizardlab.exe"));
        c.arguments = {puzzle_name(state)};
    } else if (kind == QLatin1String("MS_Sim2")) {
        c.program = file_ignoring_case(app, QStringLiteral("sorter.exe"));
        c.arguments = {puzzle_name(state) + QStringLiteral(".dnd")};
    } else if (kind == QLatin1String("WinSim")) {
        // Bank data names the program; it may not leave the program folder.
        const QString name = q.exhibits[2].trimmed();
        if (!is_plain_program_name(name))
            throw RuntimeError::file_not_found();
        c.program = app + name;
    } else if (kind == QLatin1String("Sim")) {
        c.program = folder_of(app) + QStringLiteral("routerlab.exe");
        const QString x = q.exhibits[2].toUpper().contains(QLatin1String(".TXT")) ? QString() : q.exhibits[2].trimmed();
        if (!x.isEmpty())
            c.arguments = {x};
    } else {
        return std::nullopt;
    }
    return c;
}

void write_router_launch_files(const AppState& state, const QString& working_folder)
{
    const QString folder = folder_of(working_folder);
    const QuestionInfo& q = state.shown_question;
    if (!q.exhibits[2].toUpper().contains(QLatin1String(".TXT")) && q.exhibits[2].trimmed() == QLatin1String("noip"))
        write_lines(folder + QStringLiteral("picture.txt"), {QStringLiteral("noip.jpg")});
    if (!q.clue.isEmpty())
        write_lines(folder + QStringLiteral("sim_showme.txt"), {q.clue});
    if (q.diagrams[2].toUpper().contains(QLatin1String(".TXT"))) {
        QString base = state.data_file_name;
        base.replace(QStringLiteral(".dat"), QStringLiteral("/"));
        write_lines(folder + QStringLiteral("router_config.txt"), {base + q.diagrams[2]});
    }
}

QString launcher_label(const QString& kind)
{
    if (kind == QLatin1String("Drag_Drop"))
        return QStringLiteral("launch_dnd()");
    if (kind == QLatin1String("MS_Sim"))
        return QStringLiteral("launch_MSsim()");
    if (kind == QLatin1String("MS_Sim2"))
        return QStringLiteral("launch_MSsim2()");
    if (kind == QLatin1String("WinSim"))
        return QStringLiteral("launch_WinSim()");
    return QString();
}

}  // namespace quoba
