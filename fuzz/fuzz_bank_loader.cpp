// The bank loader on any document, then the figures and the lint that bank
// writers run on what it loaded.

#include "banks/bank_check.h"
#include "banks/bank_loader.h"
#include "core/app_state.h"
#include "fuzz_common.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    quoba::AppState state;
    QStringList problems;
    if (!quoba::load_bank_document(state, json, &problems))
        return 0;
    const QString stats = quoba::bank_stats_json(state);
    if (!QJsonDocument::fromJson(stats.toUtf8()).isObject())
        std::abort();  // the figures are always one JSON object
    quoba::bank_lint(state, quoba_fuzz::scratch_folder());
    return 0;
}
