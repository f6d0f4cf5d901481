// Test fixture: a meeting register without a key, where several meetings carry one number, as
// registers kept by hand do; shared by the board's selection and start-up tests.
#pragma once

#include "data/DateTimeText.h"
#include "data/Gbk.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTime>

#include <algorithm>

namespace DuplicateRegister {

struct Meeting
{
    int hybh;
    QString name;
    int dayOffset; // from today
    bool dated; // false: RQ is null
    QString start;
    QString end;
    QString lead;
    QString place;
    QString devices;
    int group;
};

inline QDate day()
{
    return QDate::currentDate();
}

// Meeting 60 twice on the same day (09:00 and 14:00), 61 on another day, and 8 four times: on two
// days, with a one-digit hour ("8:30") and without a date. Written in this order, which is not
// the catalogue's.
inline QList<Meeting> meetings()
{
    const QString room = QStringLiteral("三楼教研室");
    return {
        { 60, QStringLiteral("校务委员会会议"), 0, true, QStringLiteral("09:00"),
            QStringLiteral("11:00"), QStringLiteral("00:30"), QStringLiteral("第一会议室"),
            QString(), 2 },
        { 8, QStringLiteral("教研室例会"), -2, true, QStringLiteral("10:00"),
            QStringLiteral("11:00"), QStringLiteral("00:10"), room, QString(), 4 },
        { 61, QStringLiteral("新学期开学筹备会"), -1, true, QStringLiteral("16:30"),
            QStringLiteral("17:30"), QStringLiteral("00:15"), QStringLiteral("行政楼二楼会议室"),
            QString(), 4 },
        { 8, QStringLiteral("教研室例会"), -1, true, QStringLiteral("8:30"),
            QStringLiteral("09:30"), QStringLiteral("00:10"), room, QString(), 4 },
        { 60, QStringLiteral("关于进一步加强校园安全与消防工作的专题会议暨全体教职工培训"), 0, true,
            QStringLiteral("14:00"), QStringLiteral("16:00"), QStringLiteral("00:15"),
            QStringLiteral("图书馆报告厅（喆园）"), QStringLiteral("305"), 3 },
        { 8, QStringLiteral("未定日期的教研室例会"), 0, false, QStringLiteral("11:00"),
            QStringLiteral("12:00"), QStringLiteral("00:10"), room, QString(), 4 },
        { 8, QStringLiteral("教研室例会（补）"), -1, true, QStringLiteral("10:00"),
            QStringLiteral("11:00"), QStringLiteral("00:10"), room, QString(), 4 },
    };
}

// The rows of meetings() in the catalogue's order: number, highest first, then date and start
// time, latest first, a row without a date last.
inline QList<int> catalogueOrder()
{
    return { 2, 4, 0, 6, 3, 1, 5 };
}

// The selector item of a meeting.
inline QString item(const Meeting& m)
{
    const QString date = m.dated
        ? DateTimeText::format(QDateTime(day().addDays(m.dayOffset), QTime(0, 0)))
        : QString();
    return QStringLiteral("%1; %2; %3;%4~%5").arg(m.hybh).arg(m.name, date, m.start, m.end);
}

inline QStringList items()
{
    const QList<Meeting> all = meetings();
    QStringList out;
    for (int row : catalogueOrder())
        out << item(all.at(row));
    return out;
}

// The report of the first catalogue load.
inline QString report()
{
    return QStringLiteral("会议编号 60 在会议登记表中出现 2 次，这些会议共用同一份参会名单。\n"
                          "会议编号 8 在会议登记表中出现 4 次，这些会议共用同一份参会名单。");
}

// A text column just wide enough for its longest value: GBK bytes in char and varchar on the TDS
// server, characters elsewhere and in nvarchar; nvarchar is varchar where there is none.
inline QString column(TestDatabase::Backend backend, const char* type, const QStringList& values)
{
    const bool mssql = backend == TestDatabase::Backend::Mssql;
    const bool national = qstrcmp(type, "nvarchar") == 0;
    int size = 1;
    for (const QString& v : values)
        size = std::max(size, mssql && !national ? Gbk::byteLength(v) : int(v.size()));
    const QString name = national && !mssql ? QStringLiteral("varchar") : QString::fromLatin1(type);
    return QStringLiteral("%1(%2)").arg(name).arg(size);
}

// Replaces the register with one without a key and writes meetings(), the device groups, the
// staff and meeting 60's attendees: 张三, who swiped at reader 201 at 09:05, and 李四, away.
inline bool add(TestDatabase& db)
{
    using Backend = TestDatabase::Backend;
    const Backend b = db.backend();
    const QList<Meeting> all = meetings();
    QStringList names, starts, ends, leads, places, devices;
    for (const Meeting& m : all) {
        names << m.name;
        starts << m.start;
        ends << m.end;
        leads << m.lead;
        places << m.place;
        devices << m.devices;
    }
    const QString integer = b == Backend::Mssql ? QStringLiteral("int") : QStringLiteral("integer");
    const QString number
        = b == Backend::Mssql ? QStringLiteral("numeric(10, 0)") : QStringLiteral("integer");
    const QString dateTime
        = b == Backend::PostgreSQL ? QStringLiteral("timestamp") : QStringLiteral("datetime");
    const QString create
        = QStringLiteral("create table T_KQ_HYDJ (HYBH %1, HYMC %2, RQ %3, KSSJ %4, JSSJ %5, "
                         "FSJ %6, HYDD %7, SBDZ %8, HYSBH %9)")
              .arg(integer, column(b, "nvarchar", names), dateTime, column(b, "varchar", starts),
                  column(b, "char", ends), column(b, "char", leads), column(b, "varchar", places),
                  column(b, "varchar", devices), number);
    if (!db.exec(QStringLiteral("drop table T_KQ_HYDJ")) || !db.exec(create))
        return false;
    for (const Meeting& m : all) {
        if (!db.addMeeting(m.hybh, m.name, day().addDays(m.dayOffset), m.start, m.end, m.lead,
                m.place, m.devices, m.group))
            return false;
        if (!m.dated
            && !db.exec(
                QStringLiteral("update T_KQ_HYDJ set RQ = null where HYMC = ?"), { m.name }))
            return false;
    }
    return db.addDevice(2, 201) && db.addDevice(2, 202) && db.addDevice(4, 401)
        && db.addEmployee(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("办公室"))
        && db.addEmployee(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("财务处"))
        && db.addAttendee(60, QStringLiteral("001"))
        && db.addAttendee(60, QStringLiteral("002"), true)
        && db.addSwipe(QStringLiteral("001"), QDateTime(day(), QTime(9, 5)), 201);
}

} // namespace DuplicateRegister
