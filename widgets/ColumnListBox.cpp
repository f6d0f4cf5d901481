// ColumnListBox: a QListView that shows one page of its lines in columns as wide as the widest
// line, with a timer that turns the pages, a page mark in the corner, and after the lines' pages
// those of the extra lines under their heading.
#include "widgets/ColumnListBox.h"

#include "widgets/ColumnListDelegate.h"
#include "widgets/PageCue.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStringListModel>
#include <QTimer>

#include <algorithm>

namespace {

// Lines are padded to a fixed width with blanks; only the text before them takes room.
QStringView withoutTrailingBlanks(const QString& line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
        --end;
    return QStringView(line).left(end);
}

} // namespace

ColumnListBox::ColumnListBox(QWidget* parent)
    : QListView(parent)
    , m_lines(new QStringListModel(this))
    , m_page(new QStringListModel(this))
    , m_delegate(new ColumnListDelegate(this))
    , m_turn(new QTimer(this))
    , m_headingLabel(new QLabel(this))
    , m_cue(new PageCue(this))
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setViewMode(QListView::ListMode);
    // Items run down a column, then continue at the top of the next one; a page never holds
    // more than fits, so nothing scrolls.
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(0);
    setMovement(QListView::Static);
    setTextElideMode(Qt::ElideRight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // QListView starts a new column once an item would reach the viewport's bottom edge, so
    // a viewport of exactly N item heights holds only N - 1 of them. One extra (hidden) pixel
    // at the bottom lets N items fill a box N item heights tall.
    setViewportMargins(0, 0, 0, -1);
    setItemDelegate(m_delegate);
    setModel(m_page);
    // The extra pages' heading sits above the viewport, on the list's top line.
    m_headingLabel->setObjectName(QStringLiteral("pageHeading"));
    m_headingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_headingLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_headingLabel->hide();
    m_cue->setObjectName(QStringLiteral("pageCue"));
    m_cue->hide();

    m_turn->setObjectName(QStringLiteral("pageTimer"));
    m_turn->setInterval(DefaultPageInterval);
    connect(m_turn, &QTimer::timeout, this, &ColumnListBox::nextPage);
    connect(m_lines, &QAbstractItemModel::modelReset, this, &ColumnListBox::linesChanged);
    connect(m_lines, &QAbstractItemModel::rowsInserted, this, &ColumnListBox::linesChanged);
    connect(m_lines, &QAbstractItemModel::rowsRemoved, this, &ColumnListBox::linesChanged);
    connect(m_lines, &QAbstractItemModel::dataChanged, this, &ColumnListBox::linesChanged);
    updatePaging();
}

void ColumnListBox::setLines(const QStringList& lines)
{
    if (lines == m_lines->stringList())
        return;
    m_lines->setStringList(lines);
}

void ColumnListBox::addLine(const QString& line)
{
    const int row = m_lines->rowCount();
    if (m_lines->insertRows(row, 1))
        m_lines->setData(m_lines->index(row), line);
}

void ColumnListBox::clear()
{
    setLines(QStringList());
}

int ColumnListBox::lineCount() const
{
    return m_lines->rowCount();
}

QStringList ColumnListBox::lines() const
{
    return m_lines->stringList();
}

void ColumnListBox::setExtraPages(const QString& heading, const QStringList& lines)
{
    if (heading == m_heading && lines == m_extraLines)
        return;
    m_heading = heading;
    m_extraLines = lines;
    m_headingLabel->setText(heading);
    measureExtraLines();
    if (m_fit)
        linesChanged(); // whether extra pages follow counts in the fit
    else
        updatePaging();
}

QString ColumnListBox::headingText() const
{
    return m_paging.onExtraPage() ? m_heading : QString();
}

QStringList ColumnListBox::pageLines() const
{
    return m_pageLines;
}

void ColumnListBox::setItemHeight(int height)
{
    height = qMax(1, height);
    if (height == m_delegate->itemHeight())
        return;
    m_delegate->setItemHeight(height);
    updatePaging();
}

int ColumnListBox::itemHeight() const
{
    return m_delegate->itemHeight();
}

void ColumnListBox::setTypeFit(const ListTypeFit::Range& range)
{
    m_fit.emplace(range);
    m_paging.setSpreadLastPage(true);
    linesChanged();
}

bool ColumnListBox::applyTypeFit()
{
    if (!m_fit)
        return false;
    // One metrics object per size tried.
    QHash<int, QFontMetrics> metrics;
    // The fit knows the share a line with a second field is held to.
    ListTypeFit::Range range = m_fit->range();
    range.lineShare = m_fieldShare;
    const ListTypeFit::Result fit
        = ListTypeFit(range).fit(contentsRect().size(), m_lines->stringList(),
            !m_extraLines.isEmpty(), [this, &metrics](const QString& line, int px) {
                if (px == font().pixelSize())
                    return lineWidth(line);
                auto found = metrics.find(px);
                if (found == metrics.end()) {
                    QFont f = font();
                    f.setPixelSize(px);
                    found = metrics.insert(px, QFontMetrics(f));
                }
                return measuredWidth(*found, px, line);
            });
    m_delegate->setItemHeight(fit.lineHeight);
    if (font().pixelSize() == fit.pixelSize)
        return false;
    QFont f = font();
    f.setPixelSize(fit.pixelSize);
    setFont(f);
    return true;
}

int ColumnListBox::rowsPerColumn() const
{
    return m_paging.rows();
}

int ColumnListBox::columnsPerPage() const
{
    return m_paging.columns();
}

int ColumnListBox::page() const
{
    return m_paging.page();
}

int ColumnListBox::pageCount() const
{
    return m_paging.pageCount();
}

void ColumnListBox::setPage(int page)
{
    const int before = m_paging.page();
    m_paging.setPage(page);
    if (m_paging.page() != before) {
        showPage();
        emit pageChanged(m_paging.page());
    }
}

void ColumnListBox::nextPage()
{
    if (m_paging.nextPage()) {
        showPage();
        emit pageChanged(m_paging.page());
    }
}

QString ColumnListBox::markText() const
{
    return m_paging.markText();
}

QRect ColumnListBox::markRect() const
{
    // The paging's area starts at the list's top; the viewport below the heading on extra pages.
    const QRect mark = m_paging.markRect();
    return mark.isEmpty() ? mark : mark.translated(0, -viewportMargins().top());
}

void ColumnListBox::setMarkFont(const QFont& font)
{
    m_markFont = font;
    m_ownMarkFont = true;
    updatePaging();
}

QFont ColumnListBox::markFont() const
{
    if (m_ownMarkFont)
        return m_markFont;
    QFont small = font();
    if (small.pixelSize() > 0)
        small.setPixelSize(qMax(1, small.pixelSize() * 3 / 4));
    else
        small.setPointSizeF(small.pointSizeF() * 0.75);
    return small;
}

void ColumnListBox::setPageInterval(int milliseconds)
{
    m_turn->setInterval(qMax(1, milliseconds));
}

int ColumnListBox::pageInterval() const
{
    return m_turn->interval();
}

bool ColumnListBox::isTurning() const
{
    return m_turn->isActive();
}

void ColumnListBox::setPlaceholderText(const QString& text)
{
    if (text == m_placeholder)
        return;
    m_placeholder = text;
    viewport()->update();
}

void ColumnListBox::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // A second field's share follows the width.
    if (m_fieldShare > 0 && event->size().width() != event->oldSize().width())
        m_widths.clear();
    if (m_fit)
        linesChanged(); // the type follows the room
    else
        updatePaging();
}

void ColumnListBox::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_widths.clear();
        measureExtraLines();
        linesChanged();
    }
}

void ColumnListBox::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    const QString mark = m_paging.markText();
    const bool placeholder
        = m_lines->rowCount() == 0 && !m_paging.onExtraPage() && !m_placeholder.isEmpty();
    if (mark.isEmpty() && !placeholder)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (placeholder) {
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(0, 0, viewport()->width(), itemHeight()),
            Qt::AlignLeft | Qt::AlignVCenter, m_placeholder);
    }
    if (!mark.isEmpty() && !m_fit) {
        painter.setFont(markFont());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        const int inset = QFontInfo(painter.font()).pixelSize() / 4;
        painter.drawText(
            markRect().adjusted(0, 0, -inset, 0), Qt::AlignRight | Qt::AlignBottom, mark);
    }
}

int ColumnListBox::lineWidth(const QString& line)
{
    const auto cached = m_widths.constFind(line);
    if (cached != m_widths.constEnd())
        return *cached;
    const int width = measuredWidth(fontMetrics(), font().pixelSize(), line);
    m_widths.insert(line, width);
    return width;
}

int ColumnListBox::measuredWidth(
    const QFontMetrics& metrics, int pixelSize, const QString& line) const
{
    const QString text = withoutTrailingBlanks(line).toString();
    const int width = metrics.horizontalAdvance(text);
    if (m_fieldShare <= 0)
        return width;
    // The second field starts after the first run of two or more blanks that follows text.
    qsizetype at = 0;
    while (at < text.size() && text.at(at) == QLatin1Char(' '))
        ++at;
    qsizetype second = -1;
    for (qsizetype i = at; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' ') && text.at(i + 1) == QLatin1Char(' ')) {
            second = i;
            while (second < text.size() && text.at(second) == QLatin1Char(' '))
                ++second;
            break;
        }
    }
    if (second < 0 || second >= text.size())
        return width;
    // Columns of the share's width and their gaps (a quarter em, as the paging's) fill the
    // list's width; the text before the field is never cut.
    const int gap = pixelSize / 4;
    const int share = int((contentsRect().width() + gap) * m_fieldShare) - gap;
    return std::min(width, std::max(metrics.horizontalAdvance(text.left(second)), share));
}

void ColumnListBox::setSecondFieldShare(double share)
{
    share = std::max(0.0, share);
    if (share == m_fieldShare)
        return;
    m_fieldShare = share;
    m_widths.clear();
    linesChanged();
}

void ColumnListBox::measureExtraLines()
{
    // Each field ends one em after the widest of the field before it.
    const int em = QFontInfo(font()).pixelSize();
    QList<int> widest;
    for (const QString& line : std::as_const(m_extraLines)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i == widest.size())
                widest.append(0);
            widest[i] = std::max(widest.at(i), lineWidth(fields.at(i)));
        }
    }
    m_extraStops.clear();
    int stop = 0;
    for (qsizetype i = 0; i < widest.size(); ++i) {
        stop += (i > 0 ? em : 0) + widest.at(i);
        m_extraStops.append(stop);
    }
}

void ColumnListBox::linesChanged()
{
    if (applyTypeFit())
        return;
    const QStringList all = m_lines->stringList();
    // The cache keeps the widths of lines seen lately; old names fall out now and then.
    if (m_widths.size() > 4 * all.size() + 1024)
        m_widths.clear();
    int widest = 1;
    m_lineWidths.clear();
    m_lineWidths.reserve(all.size());
    for (const QString& line : all) {
        m_lineWidths.append(lineWidth(line));
        widest = std::max(widest, m_lineWidths.constLast());
    }
    m_widest = widest;
    updatePaging();
}

void ColumnListBox::updatePaging()
{
    if (m_fit) {
        // Before the lines are measured (lines added one by one reach here first), as many
        // widths as lines, of the widest so far.
        QList<int> widths = m_lineWidths;
        widths.resize(m_lines->rowCount(), m_widest);
        ListTypeFit::shape(
            m_paging, contentsRect().size(), font().pixelSize(), itemHeight(), widths);
    } else {
        m_paging.setCueHeight(0);
    }
    const QFontMetrics mark(markFont());
    // The mark's room is measured with the widest numbers the list can reach.
    const int most = m_lines->rowCount() + int(m_extraLines.size());
    const QString nines(QString::number(qMax(1, most)).size(), QLatin1Char('8'));
    const QString widestMark = QStringLiteral("第 %1/%1 页").arg(nines);
    const QFontMetrics list(font());
    m_paging.setMarkSize(
        QSize(mark.horizontalAdvance(widestMark) + list.averageCharWidth(), mark.height()));
    if (!m_fit) {
        m_paging.setArea(contentsRect().size());
        m_paging.setLineHeight(itemHeight());
        // Lines begin with blanks of their own; a quarter em more keeps columns apart.
        m_paging.setGap(QFontInfo(font()).pixelSize() / 4);
        m_paging.setLineWidth(m_widest);
    }
    if (!m_fit)
        m_paging.setLineCount(m_lines->rowCount());
    m_paging.setExtraLines(
        int(m_extraLines.size()), m_extraStops.isEmpty() ? 1 : m_extraStops.constLast());

    if (m_paging.pageCount() > 1) {
        if (!m_turn->isActive())
            m_turn->start();
    } else {
        m_turn->stop();
    }
    showPage();
}

void ColumnListBox::showPage()
{
    const bool extra = m_paging.onExtraPage();
    // The heading's line is taken from the viewport, so the view lays the lines out below it.
    const QRect heading = m_paging.headingRect();
    const int top = heading.isEmpty() ? 0 : heading.height();
    // With a type fit the viewport holds exactly the rows (the cue row goes below them);
    // otherwise it reaches one pixel past the list's bottom.
    const int bottom
        = m_fit ? contentsRect().height() - top - m_paging.rows() * itemHeight() - 1 : -1;
    if (viewportMargins().top() != top || viewportMargins().bottom() != bottom)
        setViewportMargins(0, top, 0, bottom);
    m_headingLabel->setGeometry(heading.translated(contentsRect().topLeft()));
    m_headingLabel->setVisible(!heading.isEmpty());
    m_delegate->setFieldStops(extra ? m_extraStops : QList<int>());

    const QSize grid(m_paging.pitch(), itemHeight());
    if (grid != gridSize())
        setGridSize(grid);
    m_pageLines = (extra ? m_extraLines : m_lines->stringList())
                      .mid(m_paging.firstLine(), m_paging.linesOnPage());
    // The view fills each column before the next; a column the paging gives fewer lines is
    // made up with blank ones.
    QStringList shown;
    const QList<int> columns = m_paging.columnLines();
    qsizetype next = 0;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        shown += m_pageLines.mid(next, columns.at(c));
        next += columns.at(c);
        if (c + 1 < columns.size()) {
            for (int r = columns.at(c); r < m_paging.rows(); ++r)
                shown.append(QString());
        }
    }
    if (shown != m_page->stringList())
        m_page->setStringList(shown);

    const QRect cue = m_paging.markRect();
    m_cue->setVisible(m_fit && !cue.isEmpty());
    if (m_fit && !cue.isEmpty()) {
        m_cue->setGeometry(cue.translated(contentsRect().topLeft()));
        m_cue->setPage(m_paging.page(), m_paging.pageCount());
    }
    viewport()->update();
}
