#pragma once
// Fetches the version document for the update check without blocking the
// window: one request at a time, a total time limit, a size cap, and
// redirects only to addresses at least as safe as the one asked.

#include "setup/update_check.h"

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

class UpdateFetch : public QObject {
    Q_OBJECT
public:
    explicit UpdateFetch(QObject* parent = nullptr);
    ~UpdateFetch() override;

    // False (and nothing starts) while a fetch is running.
    bool start(const QUrl& address, int timeout_ms = kUpdateTimeoutMs);
    bool running() const { return !reply_.isNull(); }
    // Certificate authorities trusted besides the system's (a test's own).
    void trust_certificates(const QList<QSslCertificate>& authorities) { extra_authorities_ = authorities; }

signals:
    // `succeeded`: HTTP 200 (or a readable file), within time and size, no
    // refused redirect. `body`: what arrived, at most the cap.
    void finished(bool succeeded, const QByteArray& body);

private:
    void read_some();
    void done();

    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
    QByteArray body_;
    bool failed_ = false;
    QList<QSslCertificate> extra_authorities_;
};

}  // namespace quoba
