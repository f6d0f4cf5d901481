// The board's own limit on a statement: a server that holds a call up is given up on in time.
#pragma once

#include <QObject>
#include <QTimer>

class StatementWatch;

// Looks at a worker's statement watch a few times a second while work is out; when one
// statement has been running longer than the limit (opening the connection: three times the
// limit), emits passed() once.
class StatementDeadline : public QObject
{
    Q_OBJECT

public:
    explicit StatementDeadline(QObject* parent = nullptr);

    void setLimit(int milliseconds) { m_limit = milliseconds; }
    int limit() const { return m_limit; }

    // Starts watching (a null watch stops); passed() is emitted at most once per watch.
    void watch(const StatementWatch* watch);
    void stop();
    bool watching() const { return m_timer.isActive(); }

    static constexpr int DefaultLimit = 5000;

signals:
    void passed();

private:
    void check();

    QTimer m_timer;
    const StatementWatch* m_watch = nullptr;
    int m_limit = DefaultLimit;
};
