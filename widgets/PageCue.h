// The page cue under a paged list, seen from the back of a hall: a mark for each page with the
// one shown filled (a bar that fills up when the pages are too many for marks), then
// "第 n/m 页" in the list's own type.
#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

class PageCue : public QWidget
{
    Q_OBJECT

public:
    // Up to this many pages get a mark each; more get the bar.
    static constexpr int MostMarks = 12;

    explicit PageCue(QWidget* parent = nullptr);

    // The page shown (from 0) of how many.
    void setPage(int page, int count);
    int page() const { return m_page; }
    int count() const { return m_count; }
    // "第 2/4 页"; empty with a single page.
    QString text() const;

    // Where each part goes, in the cue's coordinates. The text keeps room for the widest
    // numbers of its count, so nothing moves as the pages turn.
    QRect textRect() const;
    // One mark per page, in page order; empty when the bar shows.
    QList<QRect> markRects() const;
    // The bar and its filled part (the share of pages up to the one shown); empty while marks
    // show.
    QRect barRect() const;
    QRect barFill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int em() const;

    int m_page = 0;
    int m_count = 1;
};
