// Test fixture: holds one of the attendance tables locked from the fixture's own connection.
#pragma once

#include "tests/support/TestDatabase.h"

// Holds the table locked, as a long write of the card system would, until release() (or the end
// of the lock's life): an exclusive transaction on SQLite (every table), an access exclusive lock
// on PostgreSQL, and on the TDS server a column added inside an open transaction (it ignores
// table hints such as tablockx; its DDL holds the table's lock until the transaction ends, and
// the rollback takes the column away again). Readers of the table wait meanwhile.
class TableLock
{
public:
    TableLock(TestDatabase& db, const QString& table)
        : m_db(db)
        , m_table(table)
    {
    }
    ~TableLock() { release(); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    bool take()
    {
        if (m_db.backend() == TestDatabase::Backend::SQLite)
            return m_held = m_db.exec(QStringLiteral("begin exclusive"));
        m_held = m_db.admin().transaction();
        const QString sql = m_db.backend() == TestDatabase::Backend::PostgreSQL
            ? QStringLiteral("lock table %1 in access exclusive mode").arg(m_table)
            : QStringLiteral("alter table %1 add held_by_test int null").arg(m_table);
        return m_held && m_db.exec(sql);
    }
    bool release()
    {
        if (!m_held)
            return true;
        m_held = false;
        if (m_db.backend() == TestDatabase::Backend::SQLite)
            return m_db.exec(QStringLiteral("rollback"));
        return m_db.admin().rollback();
    }

private:
    TestDatabase& m_db;
    QString m_table;
    bool m_held = false;
};
