// The meetings of an attendance series: read from the meeting register, picked by name or by date.
#pragma once

#include "logic/session/SelectionLoad.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class RowTable;

// One meeting of the register as the series tallies it: what a selection of it on the board
// would load (SelectionLoad::Request), and how its column of the workbook is headed.
struct SeriesMeeting
{
    int number = 0;
    QString name; // HYMC as stored
    QDate date; // RQ
    QString start; // KSSJ as stored
    QString item; // the board's catalogue item of the row ("hybh; hymc; rq;kssj~jssj")
    SelectionLoad::Request request;

    // The column's heading: "周例会 2027-01-04 09:00".
    QString heading() const;
};

class SeriesMeetings
{
public:
    // Every meeting of the register (CatalogueLoad's rows) that the board could select, in the
    // order they were held: by the meeting's start, then by number. A row whose number, date or
    // times cannot be read is left out and named in *skipped (when given), as the board
    // refuses to select it.
    static QList<SeriesMeeting> fromCatalogue(const RowTable& catalogue, QStringList* skipped);

    // The meetings whose name is the given one's (blanks at either end left out).
    static QList<SeriesMeeting> sameName(const QList<SeriesMeeting>& meetings, const QString& name);
    // The meetings held from one day to another, both included.
    static QList<SeriesMeeting> between(
        const QList<SeriesMeeting>& meetings, const QDate& from, const QDate& to);

    // The workbook's caption and file name (without ".xls"): "出勤统计-20270104-20270118",
    // after the first and the last meeting's day.
    static QString caption(const QList<SeriesMeeting>& picked);
    // The title above the people: "出勤统计（2027-01-04 至 2027-01-18，3 个会议）".
    static QString title(const QList<SeriesMeeting>& picked);

    // What the clerk is told when the statistics are asked for without a meeting.
    static QString nonePickedText() { return QStringLiteral("请至少选择一个会议"); }
};
