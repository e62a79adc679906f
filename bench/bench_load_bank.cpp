// How long a bank takes to load: it loads at start-up and again on every
// visit to the quiz setup.

#include "banks/bank_loader.h"
#include "core/app_state.h"

#include <QtTest>

#include <memory>

class BenchLoadBank : public QObject {
    Q_OBJECT
private slots:
    void load_bank_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("InDesign 70070") << "70070";
        QTest::newRow("Photoshop 70171") << "70171";
    }
    void load_bank()
    {
        QFETCH(QString, id);
        auto state = std::make_unique<quoba::AppState>();
        QVERIFY(quoba::load_bank(*state, id));
        QBENCHMARK {
            quoba::load_bank(*state, id);
        }
    }
};

QTEST_GUILESS_MAIN(BenchLoadBank)
#include "bench_load_bank.moc"
