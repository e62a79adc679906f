#pragma once
// The program's one random generator and one clock. Both reach code through
// the services, so tests can fix the seed and the time.

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>

namespace quoba {

class Clock {
public:
    virtual ~Clock() = default;
    // The wall-clock date and time.
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    // Milliseconds on a monotonic clock, for deadlines.
    virtual qint64 monotonic_ms() const { return timer_.elapsed(); }

    Clock() { timer_.start(); }

private:
    QElapsedTimer timer_;
};

class Random {
public:
    Random() : generator_(1u) {}
    // A fresh sequence from this moment of the clock.
    void reseed_from(const QDateTime& moment) { reseed(static_cast<quint32>(moment.toMSecsSinceEpoch() ^ (moment.toMSecsSinceEpoch() >> 32))); }
    void reseed(quint32 seed) { generator_.seed(seed); }
    // Uniform in [0, 1).
    double uniform() { return generator_.generateDouble(); }
    // floor(range * uniform()) + 1: 1..range for a positive range.
    int draw(double range) { return static_cast<int>(range * uniform()) + 1; }

private:
    QRandomGenerator generator_;
};

}  // namespace quoba
