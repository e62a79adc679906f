// What a clicked mail link hands to the mail program.

#include "platform/browser_view.h"

#include <QtTest>

using namespace quoba;

class TestMailLink : public QObject {
    Q_OBJECT
private slots:
    void keeps_recipients_subject_cc_and_body_data();
    void keeps_recipients_subject_cc_and_body();
};

void TestMailLink::keeps_recipients_subject_cc_and_body_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("handed_over");
    QTest::newRow("address only") << "mailto:a@example.invalid" << "mailto:a@example.invalid";
    QTest::newRow("several addresses") << "mailto:a@example.invalid,b+c@example.invalid"
                                       << "mailto:a@example.invalid,b+c@example.invalid";
    QTest::newRow("attachment dropped") << "mailto:a@example.invalid?attach=%2Fetc%2Fpasswd&subject=S"
                                        << "mailto:a@example.invalid?subject=S";
    QTest::newRow("other fields dropped, names in any case")
        << "mailto:a@example.invalid?Subject=S&To=t@example.invalid&CC=c@example.invalid&BCC=d@example.invalid"
           "&X-Attach=/etc/passwd&Body=B&attachment=/etc/shadow"
        << "mailto:a@example.invalid?subject=S&cc=c%40example.invalid&body=B";
    QTest::newRow("only fields dropped") << "mailto:a@example.invalid?attach=/etc/passwd" << "mailto:a@example.invalid";
    QTest::newRow("text escaped anew")
        << QStringLiteral("mailto:a@example.invalid?body=1+1%3D2%20%26%20attach=/x%0D%0A%23\u00e9")
        << "mailto:a@example.invalid?body=1%2B1%3D2%20%26%20attach%3D%2Fx%0D%0A%23%C3%A9";
    QTest::newRow("a field hidden in the address stays in it")
        << "mailto:a@example.invalid%3Fattach%3D%2Fetc%2Fpasswd"
        << "mailto:a@example.invalid%3Fattach%3D%2Fetc%2Fpasswd";
    QTest::newRow("fragment dropped") << "MAILTO:a@example.invalid?subject=S#attach=/x" << "mailto:a@example.invalid?subject=S";
}

void TestMailLink::keeps_recipients_subject_cc_and_body()
{
    QFETCH(QString, link);
    QFETCH(QString, handed_over);
    QCOMPARE(BrowserView::mail_link(QUrl(link)), handed_over);
}

QTEST_GUILESS_MAIN(TestMailLink)
#include "tst_mail_link.moc"
