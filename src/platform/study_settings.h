#pragma once
// The student's study settings as the settings store keeps them, read the
// same way by the quiz that logs reviews and by the study window.

#include "core/fsrs.h"
#include "core/settings_keys.h"
#include "core/student_files.h"
#include "platform/settings_store.h"
#include "platform/study_store.h"

#include <algorithm>
#include <cmath>

namespace quoba {

// The desired retention, 0.70..0.97; a missing or malformed value gives 0.90.
inline double study_retention(SettingsStore& settings)
{
    bool ok = false;
    const double value = settings.get(keys::kOptionsApp, keys::kStudySection, keys::kDesiredRetention, {})
                             .trimmed()
                             .toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return fsrs::kDefaultRetention;
    return std::clamp(value, fsrs::kMinRetention, fsrs::kMaxRetention);
}

// New cards a day, 0..9999; a missing or malformed value gives 20.
inline int study_new_cards_per_day(SettingsStore& settings)
{
    bool ok = false;
    const int value =
        settings.get(keys::kOptionsApp, keys::kStudySection, keys::kNewCardsPerDay, {}).trimmed().toInt(&ok);
    if (!ok)
        return kDefaultNewCardsPerDay;
    return std::clamp(value, 0, kMaxNewCardsPerDay);
}

inline fsrs::Scheduler study_scheduler(SettingsStore& settings)
{
    fsrs::Settings s;
    s.desired_retention = study_retention(settings);
    return fsrs::Scheduler(s);
}

// Cards due at `now` for the student as typed and the bank; none without a
// usable store.
inline std::optional<int> study_due_now(StudyStore* store, const QString& typed_student, const QString& bank,
                                        const QDateTime& now)
{
    if (!store || bank.isEmpty())
        return std::nullopt;
    return store->due_count(normalise_student_name(typed_student), bank, now);
}

}  // namespace quoba
