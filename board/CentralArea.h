// The board's central area: the absentee block (caption, count, the paged list of absentees in
// type fitted to how many are left, then the departments' pages with the pace of arrival where
// they leave room) and the leave block below it.
#pragma once

#include "logic/session/BoardSession.h"

#include <QWidget>

class BoardLayout;
class ColumnListBox;
class DepartmentPace;
class GradientPanel;
class ShadedLabel;

class CentralArea : public QWidget
{
    Q_OBJECT

public:
    explicit CentralArea(QWidget* parent = nullptr);

    // Places the blocks and their elements in the area for the board's layout (the area itself
    // is placed by the board) and sets the lists' type: each grows from its scaled design size
    // up to twice that while its lines fit in three pages, and keeps them on a single page from
    // one and a half times that size on when they fit there.
    void place(const BoardLayout& layout);

    // The tally's absentees with the departments' pages (and the pace chart in their free
    // room), the people on leave and both counts.
    void showTally(const BoardSession::Tally& tally);
    // Before the meeting's first tally: no lines, and no counts beside them.
    void showUntallied();
    // The text in the absentee list while it is empty; empty for none.
    void setPlaceholderText(const QString& text);
    // Before the sign-in window opens: the absentee list's place shows this text (when sign-in
    // starts) in large type, readable from the back of the hall, instead of its lines and the
    // departments' pages; empty shows the last tally's again.
    void setOpeningText(const QString& text);
    // The counts and the lists greyed while the board is stale, black otherwise.
    void setDimmed(bool dimmed);

private:
    // The last tally's absentees and departments' lines, or the opening text in their place.
    void showAbsentees();
    void buildBlock(QWidget* block, GradientPanel*& column, ShadedLabel*& caption,
        ShadedLabel*& count, ColumnListBox*& list, const QString& captionText,
        const char* countName, const char* listName, const QString& listTitle);

    QWidget* m_absentBlock = nullptr;
    GradientPanel* m_absentColumn = nullptr;
    ShadedLabel* m_absentCaption = nullptr;
    ShadedLabel* LB_WDCount = nullptr;
    ColumnListBox* LB_WD = nullptr;
    GradientPanel* m_leaveBlock = nullptr;
    GradientPanel* m_leaveColumn = nullptr;
    ShadedLabel* m_leaveCaption = nullptr;
    ShadedLabel* LB_GCCount = nullptr;
    ColumnListBox* LB_GC = nullptr;
    DepartmentPace* m_pace = nullptr;
    QStringList m_absentLines;
    QStringList m_departmentLines;
    QString m_opening;
    ShadedLabel* LB_QDKS = nullptr; // the opening text over the empty list
};
