#include "core/conversions.h"

#include "core/error_log.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace quoba;

namespace {

// The run-time error number a step raises, or 0 when it runs through.
int error_of(const std::function<void()>& step)
{
    try {
        step();
    } catch (const RuntimeError& e) {
        return e.number;
    }
    return 0;
}

}  // namespace

class TstConversions : public QObject {
    Q_OBJECT
private slots:
    void lenient_number_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("leading blank") << " 1" << 1.0;
        QTest::newRow("no digits") << "abc" << 0.0;
        QTest::newRow("blank between digits") << "1 2" << 12.0;
        QTest::newRow("decimal point") << "2.5" << 2.5;
        QTest::newRow("negative") << "-1" << -1.0;
        QTest::newRow("trailing letters") << "12abc" << 12.0;
        QTest::newRow("no zero before point") << ".5" << 0.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("exponent without digits") << "1e" << 1.0;
        QTest::newRow("second point ends it") << "1.2.3" << 1.2;
        QTest::newRow("comma ends it") << "2,5" << 2.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("exponent too large") << "1e999" << 0.0;
    }
    void lenient_number()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(quoba::lenient_number(text), expected);
    }

    // '.' is the decimal point even where the user's locale writes ','.
    void numbers_ignore_the_locale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const double lenient = quoba::lenient_number(QStringLiteral("2.5"));
        const double strict = quoba::strict_number(QStringLiteral("2.5"));
        const int comma = error_of([] { quoba::strict_number(QStringLiteral("2,5")); });
        QLocale::setDefault(before);
        QCOMPARE(lenient, 2.5);
        QCOMPARE(strict, 2.5);
        QCOMPARE(comma, 13);
    }

    void strict_int16_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");  // the value, when no error
        QTest::addColumn<int>("error");
        QTest::newRow("empty") << "" << 0 << 13;
        QTest::newRow("blanks only") << "   " << 0 << 13;
        QTest::newRow("no number") << "abc" << 0 << 13;
        QTest::newRow("blank between digits") << "1 2" << 0 << 13;
        QTest::newRow("trailing letters") << "12abc" << 0 << 13;
        QTest::newRow("above 16 bits") << "40000" << 0 << 6;
        QTest::newRow("below 16 bits") << "-40000" << 0 << 6;
        QTest::newRow("rounds past the top") << "32767.5" << 0 << 6;
        QTest::newRow("surrounding blanks") << " 45 " << 45 << 0;
        QTest::newRow("half to even, down") << "2.5" << 2 << 0;
        QTest::newRow("half to even, up") << "3.5" << 4 << 0;
        QTest::newRow("negative half") << "-2.5" << -2 << 0;
        QTest::newRow("lowest") << "-32768" << -32768 << 0;
        QTest::newRow("highest") << "32767" << 32767 << 0;
        QTest::newRow("exponent") << "1e3" << 1000 << 0;
    }
    void strict_int16()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QFETCH(int, error);
        int16 value = 0;
        QCOMPARE(error_of([&] { value = quoba::strict_int16(text); }), error);
        if (error == 0)
            QCOMPARE(int(value), expected);
        // The unrounded number fails only where there is no number at all.
        QCOMPARE(error_of([&] { quoba::strict_number(text); }), error == 13 ? 13 : 0);
    }

    void round_half_even_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("-1.5") << -1.5 << -2.0;
        QTest::newRow("2.4") << 2.4 << 2.0;
        QTest::newRow("2.6") << 2.6 << 3.0;
    }
    void round_half_even()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(quoba::round_half_even(value), expected);
    }

    void to_int16_rejects_what_does_not_fit_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("32768") << 32768.0;
        QTest::newRow("-32769") << -32769.0;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    }
    void to_int16_rejects_what_does_not_fit()
    {
        QFETCH(double, value);
        QCOMPARE(error_of([&] { quoba::to_int16(value); }), 6);
    }

    void check_state_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("state");  // the Qt state, when no error
        QTest::addColumn<int>("error");
        QTest::newRow("unchecked") << 0 << int(Qt::Unchecked) << 0;
        QTest::newRow("checked") << 1 << int(Qt::Checked) << 0;
        QTest::newRow("greyed") << 2 << int(Qt::PartiallyChecked) << 0;
        QTest::newRow("3") << 3 << 0 << 380;
        QTest::newRow("-1") << -1 << 0 << 380;
    }
    void check_state()
    {
        QFETCH(int, value);
        QFETCH(int, state);
        QFETCH(int, error);
        Qt::CheckState got = Qt::Unchecked;
        QCOMPARE(error_of([&] { got = quoba::check_state(value); }), error);
        if (error != 0)
            return;
        QCOMPARE(int(got), state);
        // Back to the same value: Qt's Checked (2) must not come back as greyed.
        QCOMPARE(int(quoba::check_value(got)), value);
    }
};

QTEST_GUILESS_MAIN(TstConversions)
#include "tst_conversions.moc"
