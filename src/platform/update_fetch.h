#pragma once
// Fetches the version document for the update check without blocking the
// window: one request at a time, a total time limit, a size cap, and
// redirects only to addresses at least as safe as the one asked.

#include "platform/update_fetcher.h"

#include <QByteArray>
#include <QObject>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace quoba {

// A redirect goes on only from http or https to http or https, and never
// from https to http.
bool redirect_allowed(const QUrl& from, const QUrl& to);

// Built into the module quoba_update.so (see create_update_fetcher).
class UpdateFetch : public UpdateFetcher {
    Q_OBJECT
public:
    explicit UpdateFetch(QObject* parent = nullptr);
    ~UpdateFetch() override;

    bool start(const QUrl& address, int timeout_ms, qint64 max_bytes) override;
    bool running() const override { return !reply_.isNull(); }
    // Certificate authorities trusted besides the system's (a test's own).
    void trust_certificates(const QList<QSslCertificate>& authorities) { extra_authorities_ = authorities; }

private:
    void read_some();
    void done();

    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
    QByteArray body_;
    qint64 max_bytes_ = 0;
    bool failed_ = false;
    QList<QSslCertificate> extra_authorities_;
};

}  // namespace quoba
