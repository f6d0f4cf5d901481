// Tests of PageCue: a mark per page with the text beside them, a bar that fills for many pages,
// places that stay put as the pages turn, nothing with a single page.
#include "widgets/PageCue.h"

#include <QTest>

class TestPageCue : public QObject
{
    Q_OBJECT

private slots:
    void marksOrBar_data();
    void marksOrBar();
};

void TestPageCue::marksOrBar_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("marks");
    QTest::newRow("three pages") << 3 << 1500 << true;
    QTest::newRow("the most marks") << PageCue::MostMarks << 1500 << true;
    QTest::newRow("one more: the bar") << PageCue::MostMarks + 1 << 1500 << false;
    QTest::newRow("a thousand pages") << 1000 << 1500 << false;
    QTest::newRow("narrow: the bar") << 8 << 420 << false;
}

void TestPageCue::marksOrBar()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(bool, marks);
    PageCue cue;
    QFont font = cue.font();
    font.setPixelSize(32);
    cue.setFont(font);
    cue.resize(width, 44);

    cue.setPage(0, 1);
    QVERIFY(cue.text().isEmpty());
    QVERIFY(cue.markRects().isEmpty());
    QVERIFY(cue.barRect().isEmpty());

    cue.setPage(0, count);
    const QRect text = cue.textRect();
    const QList<QRect> first = cue.markRects();
    const QRect bar = cue.barRect();
    QCOMPARE(first.isEmpty(), !marks);
    QCOMPARE(bar.isEmpty(), marks);
    int lastFill = 0;
    for (int page = 0; page < count; ++page) {
        cue.setPage(page, count);
        QCOMPARE(cue.text(), QStringLiteral("第 %1/%2 页").arg(page + 1).arg(count));
        QVERIFY(QFontMetrics(font).horizontalAdvance(cue.text()) <= text.width());
        QVERIFY(cue.rect().contains(text));
        QVERIFY(text.right() < cue.width() - 1); // clear of the edge
        QCOMPARE(cue.textRect(), text);
        QCOMPARE(cue.markRects(), first);
        QCOMPARE(cue.barRect(), bar);
        if (marks) {
            QCOMPARE(first.size(), count);
            for (qsizetype i = 0; i < first.size(); ++i) {
                QVERIFY(cue.rect().contains(first.at(i)));
                QVERIFY(!first.at(i).intersects(text));
                if (i > 0)
                    QVERIFY(first.at(i).left() > first.at(i - 1).right());
            }
        } else {
            // The filled part grows with every page, to the whole bar on the last.
            const QRect fill = cue.barFill();
            QVERIFY(bar.contains(fill));
            QCOMPARE(fill.left(), bar.left());
            QVERIFY(fill.width() >= lastFill);
            lastFill = fill.width();
            QVERIFY(!bar.intersects(text));
        }
    }
    if (!marks)
        QCOMPARE(lastFill, bar.width());
}

QTEST_MAIN(TestPageCue)
#include "tst_pagecue.moc"
