// When the statement now running on a connection began, readable from any thread.
#include "data/StatementWatch.h"

#include <chrono>

namespace {

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void StatementWatch::begin(bool opening)
{
    // A statement inside another (the probe after a failure) starts the clock again. The
    // steady clock counts from a point before the process started, so the start is never
    // negative and never meets Idle.
    ++m_depth;
    m_state.store((nowMs() << 1) | (opening ? 1 : 0));
}

void StatementWatch::end()
{
    if (m_depth > 0 && --m_depth == 0)
        m_state.store(Idle);
}

StatementWatch::Reading StatementWatch::read() const
{
    const qint64 state = m_state.load();
    if (state < 0)
        return {};
    return { nowMs() - (state >> 1), (state & 1) != 0 };
}
