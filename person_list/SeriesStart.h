// The list window's "出勤统计": reads the register, opens the dialog, asks before replacing an
// earlier file, then runs the series (SeriesRun) with its progress in a line of the window.
#pragma once

#include "logic/series/SeriesRun.h"
#include "person_list/SeriesDialog.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;

class SeriesStart : public QObject
{
    Q_OBJECT

public:
    // window: the list window, which the boxes belong to; line: its progress line, shown only
    // while the register is read or a series runs.
    SeriesStart(QWidget* window, QLabel* line);

    // The button's handler: reads the register, then opens the dialog (not waiting for it).
    void begin();
    // The folder the workbook goes to first: the program's, with a trailing "/".
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }

    SeriesRun* run() const { return m_run; }
    // The open dialog; null while none is.
    SeriesDialog* dialog() const { return m_dialog; }

    static QString title() { return QStringLiteral("出勤统计"); }

signals:
    // The run ended: saved (and said where) or failed (and said why).
    void ended(bool saved);

private:
    void registerRead(const QList<SeriesMeeting>& meetings, const QStringList& skipped);
    void picked();
    void showLine(const QString& text);

    QWidget* m_window = nullptr;
    QLabel* m_line = nullptr;
    SeriesRun* m_run = nullptr;
    QPointer<SeriesDialog> m_dialog;
    QString m_programFolder;
};
