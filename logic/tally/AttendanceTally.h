// The attendance tally: who of the expected people arrived, who is away and who is missing.
#pragma once

#include "data/RowTable.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>

#include <optional>

class Connection;

// Everything one tally produces, built aside (on the board's worker) as plain tables so the board
// can take it all in at once. The swipers and the arrived set carry each person's first swipe
// time in the window (SignInTimeField).
struct TallyResult
{
    RowTable swipers { QStringLiteral("ads_Result") };
    RowTable arrived { QStringLiteral("ads_result2") };
    RowTable absent { QStringLiteral("ads_result3") };
    QStringList absentLines;
    QStringList leaveLines;
};

class AttendanceTally
{
public:
    // Name, GH and BMMC, 20, 20 and 200 bytes: the fields of the sets a tally builds.
    static QList<RowTable::Field> personFields();
    // The field of the swipers and the arrived set that holds the first swipe time in the
    // window, as the server keeps it (SQL Server's datetime to 1/300 s), held as its stored
    // text on every engine ("YYYY-MM-DD HH:MM:SS", ".zzz" when there are milliseconds; see
    // RowTable::setDateTimesAsText): RowTable::fieldDateTime reads it as a date-time.
    static inline const QString SignInTimeField = QStringLiteral("QDSJ");
    // The fields of the arrived set: the person fields, then the first swipe time.
    static QList<RowTable::Field> arrivedFields();
    // The field of the swipers read by the grouped shape that holds each one's latest swipe in
    // the window, where the next refresh's read starts from (SwiperMerge::latest).
    static inline const QString LatestSwipeField = QStringLiteral("ZHSJ");

    // The device addresses of a comma-separated list, blanks trimmed, each as a value to bind.
    // Integral addresses bind as numbers; an element that is not a number is left out, as no
    // reader has such an address.
    static QVariantList deviceValues(const QString& deviceList);

    // The two forms of the sign-in query. Both give the distinct employees who swiped at one of
    // the readers within the window (both ends included), each with the first such swipe's
    // time, by department and number; which one an engine answers quicker differs (see
    // signInQuery).
    enum class Shape {
        Grouped, // the window's swipes grouped by number, joined to the employees
        PerEmployee, // for each employee the first swipe, found in the number-and-time index
    };
    // SQLite takes PerEmployee, the servers reached through ODBC Grouped.
    static Shape shapeFor(const QString& driverName);

    // The sign-in query for a number of device addresses. Either shape takes the addresses,
    // then the window's start and end.
    static QString signInQuery(int deviceCount, Shape shape = Shape::Grouped);

    // Runs the sign-in query into swipers, in the board's order (SwiperMerge::order). The shape
    // is the engine's (shapeFor) unless one is given. False when the statement failed.
    static bool loadSwipers(Connection& connection, RowTable& swipers, const QVariantList& devices,
        const QDateTime& start, const QDateTime& end, std::optional<Shape> shape = std::nullopt);

    // The in-memory part: membership by employee number (GH). Swipers who are expected
    // arrive; away people who have not arrived form the leave lines; the other expected
    // people are absent, each with a line of the absentee list.
    static void compute(const RowTable& expected, const RowTable& leave, TallyResult& result);

    // The whole tally: query and computation, leaving the caller's sets untouched. A failed
    // statement throws JobFailed (the driver's text), a set without the person fields a
    // StationError that names it.
    static TallyResult run(Connection& connection, const RowTable& expected, const RowTable& leave,
        const QString& deviceList, const QDateTime& start, const QDateTime& end);

    // A refresh that reads only the swipes from a moment on: the numbers that swiped at the
    // readers from `since` (never before the window's start) to the window's end, each with its
    // first and latest swipe there (recentSwipesQuery), taken as the expected people they name
    // (expectedSwipers), merged into the swipers counted before (SwiperMerge::merged), then the
    // computation. It gives what run() gives, except for a swipe stored since the base was read
    // with a time before `since`, and for a number the card system writes otherwise than the
    // employee register (in another letter case or width, which the server's join would match):
    // both are counted by the next full read. fresh, when given, receives the numbers read.
    static TallyResult runSince(Connection& connection, const RowTable& expected,
        const RowTable& leave, const QString& deviceList, const QDateTime& start,
        const QDateTime& end, const RowTable& base, const QDateTime& since,
        RowTable* fresh = nullptr);

    // The swipes at the readers between two moments, grouped by number: GH, the first (QDSJ) and
    // the latest (LatestSwipeField) swipe. No employee look-up: on the TDS test server's
    // case-blind collation each costs about as much as reading the whole stretch; the expected
    // set already holds the names. Takes the addresses, then the two moments.
    static QString recentSwipesQuery(int deviceCount);
    // The rows of a recentSwipesQuery read that name an expected person with an employee row, as
    // swipers: that person's name, number and department, the first and the latest swipe.
    // Numbers are compared without trailing blanks, as the server compares them.
    static RowTable expectedSwipers(const RowTable& read, const RowTable& expected);

    // How far before the latest swipe seen a refresh reads again: a swipe stored up to this much
    // after its own time (a reader's clock behind the server's, a short delay in the card system)
    // is counted at the next refresh; one stored later waits for the next full read, at most
    // five minutes away. Every second more is read again at every refresh.
    static constexpr int LookBackSeconds = 30;
    // Where a refresh starts reading: LookBackSeconds before the latest swipe seen, the window's
    // start when there is none or it is earlier.
    static QDateTime refreshStart(const QDateTime& latestCounted, const QDateTime& windowStart);

    static constexpr int AbsentLineGap = 8;
};
