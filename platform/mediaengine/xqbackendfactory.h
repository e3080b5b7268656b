// The replaceable maker of a wrapper's engine backend (preview player, converter).
//
// A wrapper asks it for a new backend when the wrapper is made; tests, or the engine once
// its player and converter are built, set the maker. Safe to use from any thread: the
// maker runs under the lock. The caller owns what create() returns; null when no maker is
// set or the maker gives none.
#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <functional>

template<typename Backend> class XqBackendFactory
{
public:
    using Maker = std::function<Backend *()>;

    void set(Maker maker)
    {
        QMutexLocker lock(&m_mutex);
        m_maker = std::move(maker);
    }

    Backend *create()
    {
        QMutexLocker lock(&m_mutex);
        return m_maker ? m_maker() : nullptr;
    }

private:
    QMutex m_mutex;
    Maker m_maker;
};
