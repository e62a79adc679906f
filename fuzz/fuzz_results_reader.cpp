// The results-file reader (missed-question flags) on any file.

#include "core/app_state.h"
#include "core/student_files.h"
#include "fuzz_common.h"
#include "session/answer_check.h"
#include "setup/quiz_selection.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static quoba::AppState* state = [] {
        auto* s = new quoba::AppState;
        s->student_name = QStringLiteral("STUDENT");
        s->test_info.bank_key = QStringLiteral("70070");
        return s;
    }();
    const QString folder = quoba_fuzz::scratch_folder();
    quoba_fuzz::write_file(QDir(folder).filePath(quoba::results_file_name(*state)), data, size);
    quoba::load_missed_flags(*state, folder);
    // Whatever was read is written back as the program does after a quiz.
    const QByteArray again = quoba::results_file_contents(*state);
    if (again.count("\r\n") != quoba::kMaxQuestions)
        std::abort();
    return 0;
}
