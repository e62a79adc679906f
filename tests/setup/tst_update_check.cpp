// The update check's rules (which answers name a version, what the window
// says, where the download is) and the fetch against a loopback server.

#include "loopback_http.h"
#include "platform/update_fetch.h"
#include "setup/update_check.h"

#include <QDir>
#include <QFile>
#include <QSslKey>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quoba;

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(quoba::UpdateVerdict)

namespace {
// Shorthand for rows that expect no version at all.
const std::optional<QString> none;

// Result of one fetch: ok and body are the two arguments of UpdateFetch::finished, and answered is
// true only when that signal arrived while fetch waited.
struct Fetched {
    bool ok = false;
    QByteArray body;
    bool answered = false;
};

// Runs one fetch through UpdateFetch with the version cap and waits up to 20 s for finished. The
// spy is attached before start so that a finished signal emitted during the start call is still
// recorded. A refused start or no signal in time gives a default Fetched, so answered stays false.
Fetched fetch(const QString& url, int timeout_ms = kUpdateTimeoutMs, const QList<QSslCertificate>& trusted = {})
{
    UpdateFetch f;
    f.trust_certificates(trusted);
    QSignalSpy spy(&f, &UpdateFetch::finished);
    if (!f.start(QUrl(url), timeout_ms, kMaxVersionBytes))
        return {};
    if (!spy.wait(20000))
        return {};
    // Only the first emission is read, since each fetch here makes a single request.
    return {spy[0][0].toBool(), spy[0][1].toByteArray(), true};
}
}  // namespace

// Pure rule functions are checked through data rows. UpdateFetch is then driven against
// LoopbackHttp servers, local files and a closed port.
class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void versions_from_answers_data()
    {
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("version");
        const std::optional<QString> v530 = QStringLiteral("5.30");
        QTest::newRow("plain") << true << QByteArray("5.30") << v530;
        QTest::newRow("CR LF") << true << QByteArray("5.30\r\n") << v530;
        QTest::newRow("quoted, as the local copy") << true << QByteArray("\"5.30\"\r\n") << v530;
        // The last line that is not blank wins, so the earlier 1.0 is ignored.
        QTest::newRow("last non-empty line") << true << QByteArray("1.0\n5.30\n\n  \n") << v530;
        QTest::newRow("blanks around") << true << QByteArray("  6  ") << std::optional<QString>("6");
        QTest::newRow("failed answer") << false << QByteArray("5.30") << none;
        QTest::newRow("empty") << true << QByteArray() << none;
        QTest::newRow("only blank lines") << true << QByteArray("\r\n \r\n") << none;
        QTest::newRow("text") << true << QByteArray("latest") << none;
        QTest::newRow("404 page") << true << QByteArray("<html><body>Not Found</body></html>") << none;
        // The last line is "5.30 <input>", which is not a bare number, so a page that merely ends
        // near a number gives no version.
        QTest::newRow("login page ends in a number") << true << QByteArray("<form>\n5.30 <input>") << none;
        QTest::newRow("comma decimal") << true << QByteArray("5,30") << none;
        QTest::newRow("two points") << true << QByteArray("5.3.0") << none;
        QTest::newRow("negative") << true << QByteArray("-1") << none;
        QTest::newRow("not UTF-8") << true << QByteArray("5.30\xff") << none;
        // The body length is exactly kMaxVersionBytes: (kMaxVersionBytes - 5) spaces plus the five
        // bytes "\n5.30". One byte more, as in the next row, gives no version.
        QTest::newRow("at the cap") << true << QByteArray(kMaxVersionBytes - 5, ' ') + "\n5.30" << v530;
        QTest::newRow("over the cap") << true << QByteArray(kMaxVersionBytes - 4, ' ') + "\n5.30" << none;
    }
    void versions_from_answers()
    {
        QFETCH(bool, succeeded);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, version);
        QCOMPARE(version_from_answer(succeeded, body), version);
    }

    void verdicts_data()
    {
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<QString>("release");
        QTest::addColumn<UpdateVerdict>("verdict");
        // Versions compare as decimal numbers, not as dotted parts. So 5.230 equals 5.23, and 10
        // is newer than 5.23.
        QTest::newRow("newer") << std::optional<QString>("5.30") << "5.23" << UpdateVerdict::Offer;
        QTest::newRow("same") << std::optional<QString>("5.23") << "5.23" << UpdateVerdict::UpToDate;
        QTest::newRow("older") << std::optional<QString>("5.1") << "5.23" << UpdateVerdict::UpToDate;
        QTest::newRow("trailing zero") << std::optional<QString>("5.230") << "5.23" << UpdateVerdict::UpToDate;
        QTest::newRow("two digits") << std::optional<QString>("10") << "5.23" << UpdateVerdict::Offer;
        // An answer of 3.9 yields the same verdict as no version at all.
        QTest::newRow("below 4.0") << std::optional<QString>("3.9") << "5.23" << UpdateVerdict::NoConnection;
        QTest::newRow("no version") << none << "5.23" << UpdateVerdict::NoConnection;
    }
    void verdicts()
    {
        QFETCH(std::optional<QString>, version);
        QFETCH(QString, release);
        QFETCH(UpdateVerdict, verdict);
        // A comma locale must not change how "5.30" reads.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const UpdateVerdict got = update_verdict(version, release);
        // The default is restored before QCOMPARE, because a failing QCOMPARE returns from the
        // function and would leave the German locale set for later tests.
        QLocale::setDefault(before);
        QCOMPARE(got, verdict);
    }

    void download_pages_data()
    {
        // Neighbouring bank numbers (81200/81201, 20000/19999) sit on either side of the edges
        // where download_page changes its answer.
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("page");
        QTest::newRow("Photoshop") << "70171" << "https://www.quobatests.example/eula.htm";
        QTest::newRow("80500") << "80500" << "https://www.quobatests.example/featured/";
        QTest::newRow("81200") << "81200" << "https://www.quobatests.example/featured/";
        QTest::newRow("81201") << "81201" << "https://www.quobatests.example/eula.htm";
        QTest::newRow("20000") << "20000" << "https://www.quobapartners.example/practice_tests.htm";
        QTest::newRow("19999") << "19999" << "https://www.quobatests.example/eula.htm";
    }
    void download_pages()
    {
        QFETCH(QString, bank);
        QFETCH(QString, page);
        QCOMPARE(download_page(bank), page);
    }

    void redirects_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowed");
        // Only a step down from https to http is refused. Upgrades and http to http pass, and any
        // scheme other than http or https is refused. The capitals row shows that scheme case
        // makes no difference.
        QTest::newRow("https to http") << "https://a.example/V" << "http://a.example/V" << false;
        QTest::newRow("HTTPS to HTTP, capitals") << "HTTPS://a.example/V" << "HTTP://b.example/V" << false;
        QTest::newRow("https to https") << "https://a.example/V" << "https://b.example/V" << true;
        QTest::newRow("http to https") << "http://a.example/V" << "https://a.example/V" << true;
        QTest::newRow("http to http") << "http://a.example/V" << "http://b.example/V" << true;
        QTest::newRow("to a file") << "http://a.example/V" << "file:///etc/passwd" << false;
        QTest::newRow("to ftp") << "https://a.example/V" << "ftp://a.example/V" << false;
    }
    void redirects()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowed);
        QCOMPARE(redirect_allowed(QUrl(from), QUrl(to)), allowed);
    }

    void the_address_comes_from_the_environment()
    {
        qunsetenv(kUpdateAddressVariable);
        QCOMPARE(update_address(), "https://www.quobatests.example/Version.txt");
        // A blank value falls back to the built-in address, the same as an unset variable.
        qputenv(kUpdateAddressVariable, "  ");
        QCOMPARE(update_address(), "https://www.quobatests.example/Version.txt");
        qputenv(kUpdateAddressVariable, "http://127.0.0.1:9/v");
        QCOMPARE(update_address(), "http://127.0.0.1:9/v");
        // Unset again so that later tests do not pick up the loopback address.
        qunsetenv(kUpdateAddressVariable);
    }

    void the_local_copy_is_one_quoted_record()
    {
        // This is the same form as the quoted row read by version_from_answer, so the local copy
        // reads back as its version.
        QCOMPARE(version_copy_record("5.30"), QByteArray("\"5.30\"\r\n"));
    }

    void fetching_from_a_server_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("no_length");
        QTest::addColumn<bool>("ok");
        QTest::newRow("200") << 200 << QByteArray("5.30\r\n") << false << true;
        // An empty 200 answer still counts as a successful fetch. It is version_from_answer that
        // then yields no version.
        QTest::newRow("200 empty") << 200 << QByteArray() << false << true;
        QTest::newRow("404") << 404 << QByteArray("<html>Not Found</html>") << false << false;
        QTest::newRow("500") << 500 << QByteArray("5.30") << false << false;
        // 10 << 20 is 10,485,760 bytes, far over kMaxVersionBytes. It fails whether or not the
        // answer announces its length.
        QTest::newRow("10 MB, announced") << 200 << QByteArray(10 << 20, '9') << false << false;
        QTest::newRow("10 MB, unannounced") << 200 << QByteArray(10 << 20, '9') << true << false;
    }
    void fetching_from_a_server()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, no_length);
        QFETCH(bool, ok);
        LoopbackHttp server;
        // Answer fields as used in this file: status, body, raw extra header text, a flag set in
        // the test of a server that never answers, and no_length.
        server.answers["/Version.txt"] = {status, body, {}, false, no_length};
        const Fetched got = fetch(server.url("/Version.txt"));
        QVERIFY(got.answered);
        QCOMPARE(got.ok, ok);
        // Even for a 10 MB answer the delivered body is at most one byte beyond the cap, so the
        // fetch stops reading instead of buffering everything.
        QVERIFY(got.body.size() <= kMaxVersionBytes + 1);
        if (ok)
            QCOMPARE(got.body, body);
    }

    void a_redirect_on_the_same_footing_is_followed()
    {
        LoopbackHttp server;
        // The extra header text is inserted verbatim, so it must carry its own CR LF.
        server.answers["/old"] = {302, {}, "Location: " + server.url("/new").toLatin1() + "\r\n"};
        server.answers["/new"] = {200, "5.30"};
        const Fetched got = fetch(server.url("/old"));
        QVERIFY(got.ok);
        QCOMPARE(got.body, QByteArray("5.30"));
        // requested lists the paths in order. This shows one request to each path and the body
        // coming from the second.
        QCOMPARE(server.requested, (QList<QByteArray>{"/old", "/new"}));
    }

    void https_redirects_data()
    {
        QTest::addColumn<bool>("to_plain_http");
        QTest::addColumn<bool>("ok");
        QTest::newRow("https to https: followed") << false << true;
        QTest::newRow("https to http: refused") << true << false;
    }
    void https_redirects()
    {
        QFETCH(bool, to_plain_http);
        QFETCH(bool, ok);
        // Without a TLS backend the secure server cannot run, so the test is skipped rather than
        // failed.
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        const QString data = QStringLiteral(QUOBA_SOURCE_DIR) + "/tests/setup/data/";
        QFile crt(data + "loopback.crt");
        QFile key(data + "loopback.key");
        QVERIFY(crt.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
        const QSslCertificate certificate(&crt, QSsl::Pem);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
        LoopbackHttp secure(&tls);
        LoopbackHttp plain;
        plain.answers["/v"] = {200, "5.30"};
        secure.answers["/v"] = {200, "5.30"};
        const QString target = to_plain_http ? plain.url("/v") : secure.url("/v");
        secure.answers["/old"] = {302, {}, "Location: " + target.toLatin1() + "\r\n"};

        // The server's own certificate is passed as trusted so that the handshake with the
        // loopback server can succeed.
        const Fetched got = fetch(secure.url("/old"), kUpdateTimeoutMs, {certificate});
        QVERIFY(got.answered);
        QCOMPARE(got.ok, ok);
        QCOMPARE(secure.requested.contains("/old"), true);
        // The plain server is never contacted even in the refused case, so the refusal happens
        // before any request to the http target.
        QVERIFY(plain.requested.isEmpty());
        if (ok)
            QCOMPARE(got.body, QByteArray("5.30"));
    }

    void a_redirect_to_a_file_is_refused()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("v.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("5.30");
        f.close();
        LoopbackHttp server;
        server.answers["/old"] = {302, {}, "Location: " + QUrl::fromLocalFile(f.fileName()).toEncoded() + "\r\n"};
        const Fetched got = fetch(server.url("/old"));
        QVERIFY(got.answered);
        QVERIFY(!got.ok);
    }

    void a_server_that_never_answers_runs_out_of_time()
    {
        LoopbackHttp server;
        server.answers["/Version.txt"] = {200, "5.30", {}, true};
        // With a 300 ms limit, finished must arrive with ok false well within fetch's 20 s wait.
        // answered shows that the timeout still emits the signal.
        const Fetched got = fetch(server.url("/Version.txt"), 300);
        QVERIFY(got.answered);
        QVERIFY(!got.ok);
    }

    void nobody_listening_fails()
    {
        QTcpServer closed;
        // Port 0 lets the system pick a free port. Closing the server then leaves nothing
        // listening there, so the connection is refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        const Fetched got = fetch(QStringLiteral("http://127.0.0.1:%1/Version.txt").arg(port));
        QVERIFY(got.answered);
        QVERIFY(!got.ok);
    }

    void file_addresses_data()
    {
        QTest::addColumn<QString>("make");  // "file", "folder" or "none"
        QTest::addColumn<bool>("ok");
        QTest::newRow("readable file") << "file" << true;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("missing") << "none" << false;
    }
    void file_addresses()
    {
        QFETCH(QString, make);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        const QString path = dir.filePath("Version.txt");
        // The block ends before the fetch, so the QFile destructor closes and flushes the file
        // before it is read.
        if (make == "file") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("5.30\r\n");
        } else if (make == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("Version.txt"));
        }
        const Fetched got = fetch(QUrl::fromLocalFile(path).toString());
        QVERIFY(got.answered);
        QCOMPARE(got.ok, ok);
        if (ok)
            QCOMPARE(got.body, QByteArray("5.30\r\n"));
    }

    void one_fetch_at_a_time()
    {
        LoopbackHttp server;
        server.answers["/v"] = {200, "5.30"};
        UpdateFetch f;
        QSignalSpy spy(&f, &UpdateFetch::finished);
        QVERIFY(f.start(QUrl(server.url("/v")), kUpdateTimeoutMs, kMaxVersionBytes));
        QVERIFY(f.running());
        // A second start while one is running returns false. The spy count of 1 shows that it
        // emits no finished of its own.
        QVERIFY(!f.start(QUrl(server.url("/v")), kUpdateTimeoutMs, kMaxVersionBytes));
        QVERIFY(spy.wait(20000));
        QCOMPARE(spy.size(), 1);
        QVERIFY(!f.running());
        // Once finished has fired, the same object accepts a new fetch.
        QVERIFY(f.start(QUrl(server.url("/v")), kUpdateTimeoutMs, kMaxVersionBytes));
        QVERIFY(spy.wait(20000));
        QCOMPARE(spy.size(), 2);
    }
};

// Runs the tests under a QCoreApplication, whose event loop spy.wait needs.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
