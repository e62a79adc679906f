#pragma once
// Fetches one document for the update check, without blocking the window.
// The network stack lives in a module of its own, opened on the first check.

#include <QByteArray>
#include <QObject>
#include <QUrl>

namespace quoba {

class UpdateFetcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~UpdateFetcher() override = default;

    // False (and nothing starts) while a fetch is running. The fetch fails
    // after `timeout_ms` in all or beyond `max_bytes` of body.
    virtual bool start(const QUrl& address, int timeout_ms, qint64 max_bytes) = 0;
    virtual bool running() const = 0;

signals:
    // `succeeded`: HTTP 200 (or a readable file), within time and size, no
    // refused redirect. `body`: what arrived, at most the cap.
    void finished(bool succeeded, const QByteArray& body);
};

inline constexpr const char* update_module_name = "quoba_update.so";
inline constexpr const char* update_factory_name = "quoba_create_update_fetcher";
using UpdateFetcherFactory = UpdateFetcher* (*)(QObject* parent);

// The real fetcher from the module in `program_folder`; null when the
// module cannot be loaded (the reason goes to the log on standard error).
UpdateFetcher* create_update_fetcher(QObject* parent, const QString& program_folder);

}  // namespace quoba
