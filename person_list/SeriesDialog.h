// The list window's "出勤统计" dialog: the clerk picks the series' meetings from the register,
// by the name of one of them or by a range of days, then ticks the ones to count.
#pragma once

#include "logic/series/SeriesMeetings.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class SeriesDialog : public QDialog
{
    Q_OBJECT

public:
    SeriesDialog(const QList<SeriesMeeting>& meetings, QWidget* parent = nullptr);

    // The meetings ticked, in the order they were held.
    QList<SeriesMeeting> picked() const;
    // The meetings the present choice finds, ticked or not.
    const QList<SeriesMeeting>& found() const { return m_found; }

    QRadioButton* bySameName = nullptr; // "同名会议"
    QRadioButton* byDates = nullptr; // "日期范围"
    QComboBox* nameOf = nullptr; // the register's meetings: all of this one's name
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    QListWidget* list = nullptr; // the meetings found, each with its tick
    QPushButton* countButton = nullptr; // "统计"
    QLabel* hint = nullptr; // under the list: how many are ticked, or what is missing

    void accept() override;

private:
    void find();
    void showTicked();

    QList<SeriesMeeting> m_meetings;
    QList<SeriesMeeting> m_found;
};
