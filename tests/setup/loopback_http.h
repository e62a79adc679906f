#pragma once
// A tiny HTTP (or HTTPS) server on 127.0.0.1 for update-check tests: each
// path answers with a fixed status, extra headers and body. Unknown paths get
// a 404 page.

#include <QByteArray>
#include <QMap>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

struct LoopbackAnswer {
    int status = 200;
    QByteArray body;
    QByteArray headers;  // extra header lines, each ended by CR LF
    bool silent = false; // never answers
    bool no_length = false; // the body ends when the connection closes
};

class LoopbackHttp : public QObject {
public:
    // With `tls`, the server speaks HTTPS with that configuration.
    explicit LoopbackHttp(const QSslConfiguration* tls = nullptr)
    {
        if (tls) {
            auto* ssl = new QSslServer;
            ssl->setSslConfiguration(*tls);
            server_.reset(ssl);
        } else {
            server_ = std::make_unique<QTcpServer>();
        }
        server_->listen(QHostAddress::LocalHost, 0);
        connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* s = server_->nextPendingConnection())
                serve(s);
        });
        scheme_ = tls ? "https" : "http";
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme_).arg(server_->serverPort()).arg(path);
    }
    QMap<QByteArray, LoopbackAnswer> answers;
    QList<QByteArray> requested;

private:
    void serve(QTcpSocket* socket)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            QByteArray& got = pending_[socket];
            got += socket->readAll();
            if (!got.contains("\r\n\r\n"))
                return;
            const QByteArray path = got.split(' ').value(1);
            requested << path;
            const LoopbackAnswer a = answers.value(path, LoopbackAnswer{404, "<html><body>Not Found</body></html>"});
            if (a.silent)
                return;
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n" + a.headers;
            if (!a.no_length)
                reply += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
            reply += "Connection: close\r\n\r\n" + a.body;
            socket->write(reply);
            socket->disconnectFromHost();
        });
    }
    std::unique_ptr<QTcpServer> server_;
    QString scheme_;
    QMap<QTcpSocket*, QByteArray> pending_;
};
