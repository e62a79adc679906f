#include <QtTest>
class Stub : public QObject { Q_OBJECT private slots: void nothing_yet() {} };
QTEST_MAIN(Stub)
#include "tst_quest.moc"
