// The pace chart on the board's departments pages, placed in the room the page's lines leave.
#include "board/DepartmentPace.h"

#include "board/StaleLook.h"
#include "logic/layout/BoardLayout.h"
#include "widgets/ColumnListBox.h"
#include "widgets/PaceChart.h"
#include "widgets/StationFont.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

QRect DepartmentPace::room(const Page& page, const QSize& least, int gap)
{
    if (page.rows.isEmpty() || page.columnLines.isEmpty())
        return {};
    const int usedRows = *std::max_element(page.columnLines.cbegin(), page.columnLines.cend());
    const int usedColumns = int(page.columnLines.size());
    const QRect& r = page.rows;
    const int below = usedRows * page.lineHeight + gap;
    const int right = usedColumns * page.pitch + gap;
    const QRect candidates[] = { QRect(r.left(), r.top() + below, r.width(), r.height() - below),
        QRect(r.left() + right, r.top(), r.width() - right, r.height()) };
    QRect best;
    for (const QRect& c : candidates) {
        if (c.width() < least.width() || c.height() < least.height())
            continue;
        if (qint64(c.width()) * c.height() > qint64(best.width()) * best.height())
            best = c;
    }
    return best;
}

DepartmentPace::DepartmentPace(ColumnListBox* list, QWidget* parent)
    : QObject(parent)
    , m_list(list)
    , m_chart(new PaceChart(parent))
{
    m_chart->setObjectName(QStringLiteral("boardPace"));
    m_chart->setAccessibleName(QStringLiteral("签到进度"));
    m_chart->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chart->setFont(StationFont::font(StationFont::Face::YaHei, DesignPixels, true));
    m_chart->hide();
    connect(m_list, &ColumnListBox::pageChanged, this, &DepartmentPace::follow);
    m_list->installEventFilter(this);
}

void DepartmentPace::place(const BoardLayout& layout)
{
    m_chart->setFont(
        StationFont::font(StationFont::Face::YaHei, layout.pixels(DesignPixels), true));
    follow();
}

void DepartmentPace::setPace(const ArrivalPace::Bins& bins, const QDateTime& meetingStart)
{
    m_chart->setData(ArrivalPace::chartData<PaceChart::Data>(bins, meetingStart));
    follow();
}

void DepartmentPace::setDimmed(bool dimmed)
{
    StaleLook::setFaded(m_chart, dimmed);
}

QSize DepartmentPace::leastSize() const
{
    return { m_list->width() / 2, LeastLines * QFontMetrics(m_chart->font()).height() };
}

DepartmentPace::Page DepartmentPace::shownPage() const
{
    // The viewport starts under the heading; the rows end above the page cue.
    Page page;
    page.lineHeight = m_list->itemHeight();
    page.pitch = std::max(1, m_list->gridSize().width());
    page.columnLines = m_list->columnLines();
    const QRect viewport = m_list->viewport()->geometry();
    page.rows = QRect(
        viewport.topLeft(), QSize(viewport.width(), m_list->rowsPerColumn() * page.lineHeight))
                    .translated(m_list->pos());
    return page;
}

void DepartmentPace::follow()
{
    QRect at;
    if (m_list->isVisible() && m_list->onExtraPage() && !m_list->extraLines().isEmpty())
        at = room(shownPage(), leastSize(), m_list->itemHeight() / 2);
    if (at.isEmpty()) {
        m_chart->hide();
        return;
    }
    m_chart->setGeometry(at);
    m_chart->raise();
    m_chart->show();
}

bool DepartmentPace::eventFilter(QObject* watched, QEvent* event)
{
    // The list pages anew in its own handling of these: the chart follows once it has.
    if (watched == m_list
        && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange
            || event->type() == QEvent::Show))
        QMetaObject::invokeMethod(this, &DepartmentPace::follow, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
