#include <QtTest>
class Stub : public QObject { Q_OBJECT private slots: void nothing_yet() {} };
QTEST_GUILESS_MAIN(Stub)
#include "tst_answer_page.moc"
