// How full the hall is: a bar of arrived, absent and away (the order of the counts row) in three
// colours that stay apart for colour-blind viewers, with their counts where they fit, and the
// arrival rate.
#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

class ProportionStrip : public QWidget
{
    Q_OBJECT

public:
    explicit ProportionStrip(QWidget* parent = nullptr);

    // The counts of the last tally; nothing is repainted when they are unchanged.
    void setCounts(int arrived, int away, int absent, int expected);
    int arrived() const { return m_arrived; }
    int away() const { return m_away; }
    int absent() const { return m_absent; }
    int expected() const { return m_expected; }

    // Where the bar goes and the line the rate is written on (right-aligned), in widget
    // coordinates; the rate never starts left of textFloor, and shrinks to stay right of it.
    void setBarRect(const QRect& rect);
    void setRateArea(const QRect& area, int textFloor);

    // "到会率 42%": arrived by expected, rounded; "到会率 —" when nobody is expected.
    static QString rateText(int arrived, int expected);
    QString rateText() const { return rateText(m_arrived, m_expected); }
    // The three parts of the bar, arrived, absent and away, side by side across the bar.
    QList<QRect> partRects() const;
    // The count written on each part, in the order of partRects(); empty for a part too narrow
    // for its count and for all of them when the bar is too low for legible type.
    QStringList partLabels() const;
    // The type of the counts on the bar: the widget's font as tall as the bar.
    QFont labelFont() const;
    // Bars lower than this carry no counts.
    static constexpr int MinLabelHeight = 10;
    // Where the rate text is drawn.
    QRect rateRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<int> partCounts() const { return { m_arrived, m_absent, m_away }; }
    // Where the count sits on the part, clear of the frame; empty when it does not fit.
    QRect labelRect(const QRect& part, const QString& text) const;

    int m_arrived = 0;
    int m_away = 0;
    int m_absent = 0;
    int m_expected = 0;
    QRect m_bar;
    QRect m_rateArea;
    int m_textFloor = 0;
};
