/*
 * Runs one GET without blocking and reports it once through finished(). start() wires the reply's
 * signals: each redirect is checked by redirect_allowed, a declared length above the cap aborts at
 * once, readyRead feeds read_some, and finished goes to done. A refused redirect, the deadline or
 * too much body sets failed_ and aborts, which still ends in done(), so the fetch is then reported
 * as failed. running() is true while reply_ is set, so a second start() is refused until done()
 * clears it.
 */
#include "platform/update_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <algorithm>
#include <memory>

namespace quoba {

bool redirect_allowed(const QUrl& from, const QUrl& to)
{
    const QString a = from.scheme().toLower();
    const QString b = to.scheme().toLower();
    auto web = [](const QString& s) { return s == QLatin1String("http") || s == QLatin1String("https"); };
    if (!web(a) || !web(b))
        return false;
    // Only the step from https down to http is refused; http to https and same-scheme hops go on.
    return !(a == QLatin1String("https") && b == QLatin1String("http"));
}

UpdateFetch::UpdateFetch(QObject* parent) : UpdateFetcher(parent), manager_(new QNetworkAccessManager(this))
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        failed_ = true;
        if (reply_)
            reply_->abort();
    });
}

UpdateFetch::~UpdateFetch()
{
    // Going away mid-fetch tells nobody.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool UpdateFetch::start(const QUrl& address, int timeout_ms, qint64 max_bytes)
{
    if (running())
        return false;
    body_.clear();
    failed_ = false;
    // A negative cap becomes 0, so a single byte of body fails the fetch.
    max_bytes_ = std::max<qint64>(max_bytes, 0);

    QNetworkRequest request(address);
    // With this policy each redirect waits for redirectAllowed, which the redirected handler below
    // emits or withholds.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quoba Tests update check"));
    if (!extra_authorities_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extra_authorities_);
        request.setSslConfiguration(tls);
    }

    QNetworkReply* reply = manager_->get(request);
    reply_ = reply;
    // The reply's own address already names the target when it asks, so the
    // address of the last hop is kept here.
    auto hop = std::make_shared<QUrl>(address);
    connect(reply, &QNetworkReply::redirected, this, [this, reply, hop](const QUrl& to) {
        const QUrl next = hop->resolved(to);
        if (redirect_allowed(*hop, next)) {
            *hop = next;
            emit reply->redirectAllowed();
            return;
        }
        failed_ = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over the cap aborts before any body is read; without one, read_some
        // keeps the limit.
        if (length.isValid() && length.toLongLong() > max_bytes_) {
            failed_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, &UpdateFetch::read_some);
    connect(reply, &QNetworkReply::finished, this, &UpdateFetch::done);
    deadline_.start(timeout_ms);
    return true;
}

void UpdateFetch::read_some()
{
    if (!reply_ || failed_)
        return;
    // Never hold more than the cap plus one byte: that byte tells "too long".
    body_ += reply_->read(max_bytes_ + 1 - body_.size());
    if (body_.size() > max_bytes_) {
        failed_ = true;
        reply_->abort();
    }
}

void UpdateFetch::done()
{
    QNetworkReply* reply = reply_.data();
    if (!reply)
        return;
    deadline_.stop();
    // Takes whatever arrived after the last readyRead before the reply is let go.
    read_some();
    bool ok = !failed_ && reply->error() == QNetworkReply::NoError;
    const QString scheme = reply->url().scheme().toLower();
    if (ok && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        ok = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    // Cleared before the signal, so a listener may call start() again from inside finished().
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    const QByteArray body = body_;
    body_.clear();
    emit finished(ok, body);
}

}  // namespace quoba

// The module's one entry point (see create_update_fetcher).
extern "C" Q_DECL_EXPORT quoba::UpdateFetcher* quoba_create_update_fetcher(QObject* parent)
{
    return new quoba::UpdateFetch(parent);
}
