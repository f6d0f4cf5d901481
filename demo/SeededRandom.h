// Reproducible random numbers for the demo data and the swipe simulator.
#pragma once

#include <QList>
#include <QtGlobal>

#include <random>

// Wraps std::mt19937 and uses only its raw output, whose sequence the C++ standard fixes
// (unlike std::uniform_int_distribution or std::shuffle), so a seed gives the same demo data
// with every compiler and on every platform.
class SeededRandom
{
public:
    explicit SeededRandom(quint32 seed)
        : m_engine(seed)
    {
    }

    // A whole number in [low, high]; high >= low.
    int range(int low, int high);
    // True with a probability of perMille / 1000.
    bool chance(int perMille);

    template <typename T> const T& pick(const QList<T>& items)
    {
        return items.at(range(0, int(items.size()) - 1));
    }

    template <typename T> void shuffle(QList<T>& items)
    {
        for (qsizetype i = items.size() - 1; i > 0; --i)
            items.swapItemsAt(i, range(0, int(i)));
    }

private:
    std::mt19937 m_engine;
};
