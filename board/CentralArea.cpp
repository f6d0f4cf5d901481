// The board's central area: the absentee block (caption, count, the paged list of absentees in
// type fitted to how many are left, then the departments' pages with the pace of arrival where
// they leave room) and the leave block below it.
#include "board/CentralArea.h"

#include "board/DepartmentPace.h"
#include "board/DesignType.h"
#include "board/StaleLook.h"
#include "logic/layout/BoardLayout.h"
#include "logic/tally/DepartmentTally.h"
#include "widgets/ColumnListBox.h"
#include "widgets/GradientPanel.h"
#include "widgets/ShadedLabel.h"
#include "widgets/StationFont.h"

#include <algorithm>
#include <cmath>

using E = BoardLayout::Element;
using DesignType::hei;

namespace {

// The lists' type and line height at the design size.
constexpr int ListPixels = 16;
constexpr int ListLineHeight = 22;
// The lists grow their type up to this many times the design size while their lines fit in
// this many pages; from one and a half times the design size on, a list that fits on a single
// page stays on one.
constexpr int ListGrowth = 2;
constexpr int ListMostPages = 3;
constexpr double OnePageGrowth = 1.5;
// An absentee's department takes at most this share of the list's width on the board.
constexpr double DepartmentShare = 0.25;

} // namespace

CentralArea::CentralArea(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("central"));
    m_absentBlock = new QWidget(this);
    m_absentBlock->setObjectName(QStringLiteral("absentBlock"));
    buildBlock(m_absentBlock, m_absentColumn, m_absentCaption, LB_WDCount, LB_WD,
        QStringLiteral("还未签到："), "LB_WDCount", "LB_WD", QStringLiteral("还未签到名单"));
    m_absentCaption->setObjectName(QStringLiteral("absentCaption"));
    m_absentColumn->setObjectName(QStringLiteral("absentColumn"));
    LB_WD->setPlaceholderText(QStringLiteral("请在上方选择会议"));
    // Departments are cut on the board only; the person lists and the export keep them whole.
    LB_WD->setSecondFieldShare(DepartmentShare);
    m_pace = new DepartmentPace(LB_WD, m_absentBlock);
    // In the type of the block's caption and count and the header's blue: it says when the
    // board starts to count, which the hall reads from afar.
    LB_QDKS = DesignType::label(
        m_absentBlock, QString(), DesignType::hei(36), QColor(0x00, 0x40, 0x80), "LB_QDKS");
    LB_QDKS->setAlignment(Qt::AlignCenter);
    LB_QDKS->hide();

    m_leaveBlock = new GradientPanel(this);
    m_leaveBlock->setObjectName(QStringLiteral("leaveBlock"));
    m_leaveBlock->setColors(Qt::white, Qt::white);
    m_leaveBlock->setGrooves(true, true);
    buildBlock(m_leaveBlock, m_leaveColumn, m_leaveCaption, LB_GCCount, LB_GC,
        QStringLiteral("公出请假："), "LB_GCCount", "LB_GC", QStringLiteral("公出请假名单"));
    m_leaveCaption->setObjectName(QStringLiteral("leaveCaption"));
    m_leaveColumn->setObjectName(QStringLiteral("leaveColumn"));
}

void CentralArea::buildBlock(QWidget* block, GradientPanel*& column, ShadedLabel*& caption,
    ShadedLabel*& count, ColumnListBox*& list, const QString& captionText, const char* countName,
    const char* listName, const QString& listTitle)
{
    // A shaded left column with a caption and a large count, then the list.
    const QColor window = palette().color(QPalette::Base);
    const QColor face = palette().color(QPalette::Button);
    // The button-face colour darkened by ten lightness steps.
    const QColor darker
        = QColor::fromHsl(face.hslHue(), face.hslSaturation(), std::max(0, face.lightness() - 10));
    column = new GradientPanel(block);
    column->setColors(window, darker);
    caption = DesignType::label(column, captionText, hei(29), Qt::black);
    count = DesignType::label(column, QString(), hei(29), Qt::black, countName);
    count->setAlignment(Qt::AlignCenter);
    list = new ColumnListBox(block);
    list->setObjectName(QString::fromLatin1(listName));
    // Both lists' type is fitted to their lines (place()).
    list->setFont(StationFont::font(StationFont::Face::YaHei, ListPixels, true));
    list->setItemHeight(ListLineHeight);
    list->setAccessibleName(listTitle);
}

void CentralArea::place(const BoardLayout& layout)
{
    const std::pair<QWidget*, E> places[] = { { m_absentBlock, E::AbsentBlock },
        { m_absentColumn, E::AbsentColumn }, { m_absentCaption, E::AbsentCaption },
        { LB_WDCount, E::AbsentCount }, { LB_WD, E::AbsentList }, { m_leaveBlock, E::LeaveBlock },
        { m_leaveColumn, E::LeaveColumn }, { m_leaveCaption, E::LeaveCaption },
        { LB_GCCount, E::LeaveCount }, { LB_GC, E::LeaveList } };
    for (const auto& [widget, element] : places)
        widget->setGeometry(layout.rect(element));
    LB_QDKS->setGeometry(layout.rect(E::AbsentList));

    // Both lists by one rule, from the scaled design type up: the leave list's page cue is
    // then in its own type, as the absentee list's is.
    ListTypeFit::Range range;
    range.smallest = layout.pixels(ListPixels);
    range.largest = range.smallest * ListGrowth;
    range.lineHeight = layout.pixels(ListLineHeight);
    range.maxPages = ListMostPages;
    range.onePage = int(std::ceil(range.smallest * OnePageGrowth));
    LB_WD->setTypeFit(range);
    LB_GC->setTypeFit(range);
    m_pace->place(layout);
}

void CentralArea::showTally(const BoardSession::Tally& tally)
{
    LB_GC->setLines(tally.leaveLines);
    LB_GCCount->setText(QString::number(tally.leaveLines.size()) + QStringLiteral("位"));
    m_absentLines = tally.absentLines;
    // With more than one department the absentee area also pages each one's figures; a single
    // department's are the counts row's own.
    m_departmentLines = tally.departments.size() > 1
        ? DepartmentTally::boardLines(tally.departments)
        : QStringList();
    showAbsentees();
    LB_WDCount->setText(QString::number(tally.counts.absent) + QStringLiteral("位"));
    m_pace->setPace(tally.pace, tally.meetingStart);
}

void CentralArea::showUntallied()
{
    showTally(BoardSession::Tally());
    LB_GCCount->setText(QString());
    LB_WDCount->setText(QString());
}

void CentralArea::setPlaceholderText(const QString& text)
{
    LB_WD->setPlaceholderText(text);
}

void CentralArea::setOpeningText(const QString& text)
{
    // Run on every clock tick: the list pages anew only when the text changes.
    if (text == m_opening)
        return;
    const bool changed = text.isEmpty() != m_opening.isEmpty();
    m_opening = text;
    LB_QDKS->setText(m_opening);
    LB_QDKS->setVisible(!m_opening.isEmpty());
    LB_QDKS->raise();
    if (changed)
        showAbsentees();
}

void CentralArea::showAbsentees()
{
    const bool before = !m_opening.isEmpty();
    LB_WD->setLines(before ? QStringList() : m_absentLines);
    LB_WD->setExtraPages(
        DepartmentTally::boardHeading(), before ? QStringList() : m_departmentLines);
}

void CentralArea::setDimmed(bool dimmed)
{
    // The page cue takes its list's ink, so it greys with the list.
    StaleLook::setLabels({ LB_WDCount, LB_GCCount }, Qt::black, dimmed);
    StaleLook::setLists({ LB_WD, LB_GC }, dimmed);
    m_pace->setDimmed(dimmed);
}
