// Finds meetings among the catalogue's rows: a row by its selector item, and the meeting numbers
// that more than one row of the register carries.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class RowTable;

class CatalogueRows
{
public:
    // A meeting number that several catalogue rows carry, and how many rows carry it.
    struct Duplicate
    {
        QString number;
        int rows = 0;
    };

    // The key a row's number counts under: the integer when the text reads as one ("060" and
    // "60" are the same meeting to the attendee register), else the text without blanks.
    static QString numberKey(const QString& hybhText);

    // The numbers (HYBH) that more than one row of the catalogue carries, in catalogue order.
    static QList<Duplicate> duplicates(const RowTable& catalogue);
    // The rows of the catalogue that carry a meeting number.
    static int rowsOfNumber(const RowTable& catalogue, int number);

    // The row of an item: preferred when its item is that text, else the first item that is;
    // -1 when none is.
    static int rowOfItem(const QStringList& items, const QString& item, int preferred = -1);
    // The first item (the catalogue's order) whose number is the number text's; -1 for none.
    static int firstOfNumber(const QStringList& items, const QString& numberText);

    // The error report's words on numbers that several meetings share: one line each.
    static QString duplicateReport(const QList<Duplicate>& duplicates);
};
