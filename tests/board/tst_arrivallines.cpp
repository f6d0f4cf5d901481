// Tests of the board's arrival figures on SQLite, PostgreSQL and the SQL Server-protocol (TDS)
// server: the line of the latest arrivals under the header and the late count beside the arrival
// rate, with arrivals exactly at the meeting's start and just after it.
#include "board/Unit1.h"
#include "logic/layout/BoardLayout.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/FindChild.h"
#include "tests/support/TestDatabase.h"
#include "widgets/MessageBox.h"
#include "widgets/ProportionStrip.h"
#include "widgets/ShadedLabel.h"
#include "widgets/ShadedTextRenderer.h"

#include <QFontMetricsF>
#include <QTest>

using namespace BoardDriver;
using E = BoardLayout::Element;

namespace {

const QDate Day = QDate::currentDate();

QDateTime at(int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(Day, QTime(h, m, s, ms));
}

// The startup register (meeting 17 from 00:01, no lead time, reader 3; 张三 swiped at 00:30),
// with 李四 swiping exactly at the start, 王小五 (away) one second after it, and 钱七 of 后勤处
// the least time after it the server keeps: a millisecond on PostgreSQL, 1/300 s on the TDS
// server (written as text, so the server rounds it as it does the card system's), the text
// "00:01:00.003" on SQLite.
bool addArrivals(TestDatabase& db)
{
    if (!addRegister(db, Register::Startup)
        || !db.addEmployee(QStringLiteral("004"), QStringLiteral("钱七"), QStringLiteral("后勤处"))
        || !db.addAttendee(17, QStringLiteral("004"))
        || !db.addSwipe(QStringLiteral("002"), at(0, 1), 3)
        || !db.addSwipe(QStringLiteral("003"), at(0, 1, 1), 3))
        return false;
    switch (db.backend()) {
    case TestDatabase::Backend::SQLite:
        return db.exec(QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) values (?, ?, ?)"),
            { QStringLiteral("004"),
                at(0, 1, 0, 3).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), 3 });
    case TestDatabase::Backend::PostgreSQL:
        return db.addSwipe(QStringLiteral("004"), at(0, 1, 0, 1), 3);
    case TestDatabase::Backend::Mssql:
        return db.exec(QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) values (?, ?, ?)"),
            { QStringLiteral("004"),
                at(0, 1, 0, 3).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")), 3 });
    }
    return false;
}

ShadedLabel* line(TForm1& form)
{
    return child<ShadedLabel>(form, "LB_ZXQD");
}

ShadedLabel* late(TForm1& form)
{
    return child<ShadedLabel>(form, "LB_CDRS");
}

// The text of a label as drawn in its own type fits the label.
bool fits(ShadedLabel* label)
{
    return QFontMetricsF(label->font()).horizontalAdvance(label->text()) <= label->width();
}

// The text drawn whole in its area: its advance within the area's width, its ink within the
// area's height.
bool wholly(const ShadedTextRenderer& text, const QRect& area)
{
    const QRectF drawn = text.textRect(area);
    const QFontMetricsF metrics(text.fittedFont(area));
    const QRectF ink = metrics.tightBoundingRect(text.text());
    const qreal baseline = text.baseline(area).y();
    return drawn.left() >= area.left() - 0.5 && drawn.right() <= area.right() + 1.5
        && baseline + ink.top() >= area.top() - 0.5
        && baseline + ink.bottom() <= area.bottom() + 1.5;
}

} // namespace

class TestArrivalLines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init() { MessageBox::clearHistory(); }

    void latestAndLate_data() { TestDatabase::addBackendRows("latest and late"); }
    void latestAndLate()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addArrivals(db));
        TForm1 form;
        form.resize(BoardLayout::DesignSize);
        // Before a meeting the strip is blank and no late count shows.
        QCOMPARE(line(form)->text(), QString());
        QCOMPARE(late(form)->text(), QString());

        QVERIFY2(openMeeting(form, 17), qPrintable(MessageBox::history().value(0).text));
        // Newest first. 钱七, a fraction after the start, is before 李四, exactly at it.
        QCOMPARE(line(form)->text(),
            QStringLiteral(
                "最新签到：张三 办公室 00:30 · 王小五 财务处 00:01 · 钱七 后勤处 00:01 · "
                "李四 财务处 00:01"));
        QVERIFY(fits(line(form)));
        // Late: 张三 and 王小五; 李四, exactly at the start, and 钱七, a fraction after it
        // (shown "00:01:00", on whole seconds), are on time.
        QCOMPARE(late(form)->text(), QStringLiteral("迟到 2"));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：4"));

        // The figures follow the tally, not the clock: a new swipe shows after the next tally.
        const QString before = line(form)->text();
        QVERIFY(db.addSwipe(QStringLiteral("003"), at(0, 0, 30), 3)); // outside the window
        QVERIFY(db.exec(QStringLiteral("delete from T_KQ_SJCJ where GH = ?"), { "001" }));
        QVERIFY(db.addSwipe(QStringLiteral("001"), at(0, 1), 3));
        QCOMPARE(line(form)->text(), before);
        QVERIFY(runTally(form));
        QVERIFY2(line(form)->text().startsWith(QStringLiteral("最新签到：王小五 财务处 00:01")),
            qPrintable(line(form)->text()));
        QCOMPARE(late(form)->text(), QStringLiteral("迟到 1"));
    }

    // Nobody arrived: the strip stays blank and the late count says 0, so the rate keeps its place.
    void nobodyArrived_data() { TestDatabase::addBackendRows("nobody arrived"); }
    void nobodyArrived()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Startup));
        QVERIFY(db.exec(QStringLiteral("delete from T_KQ_SJCJ")));
        TForm1 form;
        form.resize(BoardLayout::DesignSize);
        QVERIFY2(openMeeting(form, 17), qPrintable(MessageBox::history().value(0).text));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：0"));
        QCOMPARE(line(form)->text(), QString());
        QCOMPARE(late(form)->text(), QStringLiteral("迟到 0"));
    }

    // The line lies in the blank strip under the header. The rate and the late count have a
    // line of their own above the counts, in the counts' type, wholly drawn (neither cut nor
    // set smaller), apart from each other and clear of the counts and of the bar, at each of
    // the board's sizes.
    void places_data()
    {
        QTest::addColumn<QSize>("size");
        const QList<QSize> sizes
            = { { 800, 600 }, { 1016, 741 }, { 1366, 768 }, { 1920, 1080 }, { 3840, 2160 } };
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            for (const QSize& size : sizes) {
                const QByteArray name = tag + ": " + QByteArray::number(size.width()) + "x"
                    + QByteArray::number(size.height());
                QTest::newRow(name.constData()) << size;
            }
        }
    }
    void places()
    {
        QFETCH(QSize, size);
        STATION_SETUP_DB(db);
        QVERIFY(addArrivals(db));
        TForm1 form;
        form.resize(size);
        form.show(); // a hidden window gets its resize only when shown
        QVERIFY2(openMeeting(form, 17), qPrintable(MessageBox::history().value(0).text));
        const BoardLayout layout(size);
        const QRect strip = layout.rect(E::BlankStrip);
        QCOMPARE(form.size(), size);
        QVERIFY(strip.contains(line(form)->geometry()));
        QVERIFY(fits(line(form)));
        // The line's type fills most of the strip and stays in it.
        QVERIFY(line(form)->font().pixelSize() >= strip.height() * 2 / 3);
        QVERIFY(line(form)->font().pixelSize() <= strip.height());

        auto* strip2 = child<ProportionStrip>(form, "proportion");
        const QRect rate = strip2->rateRect();
        ShadedLabel* lateLabel = late(form);
        const QRect count = lateLabel->geometry();
        const QString where = QStringLiteral("rate %1,%2 %3x%4, late %5,%6 %7x%8")
                                  .arg(rate.x())
                                  .arg(rate.y())
                                  .arg(rate.width())
                                  .arg(rate.height())
                                  .arg(count.x())
                                  .arg(count.y())
                                  .arg(count.width())
                                  .arg(count.height());
        QVERIFY2(!rate.intersects(count), qPrintable(where));
        // At least as tall as the counts' type, and drawn at that size, whole, in its place.
        auto* away = child<ShadedLabel>(form, "LB_GCRS");
        const int countsType = away->font().pixelSize();
        QCOMPARE(countsType, layout.pixels(27));
        const ShadedTextRenderer rateText(
            strip2->rateText(), strip2->font(), Qt::AlignRight | Qt::AlignVCenter, {}, {});
        QVERIFY2(rateText.fittedFont(rate).pixelSize() >= countsType, qPrintable(where));
        QVERIFY2(wholly(rateText, rate), qPrintable(where));
        const ShadedTextRenderer lateText(
            lateLabel->text(), lateLabel->font(), lateLabel->alignment(), {}, {});
        const QRect lateArea(QPoint(0, 0), count.size());
        QVERIFY2(lateText.fittedFont(lateArea).pixelSize() >= countsType, qPrintable(where));
        QVERIFY2(wholly(lateText, lateArea), qPrintable(where));
        QVERIFY(fits(lateLabel));
        // Each with its label, more than an em apart.
        QVERIFY(strip2->rateText().startsWith(QStringLiteral("到会率 ")));
        QVERIFY(lateLabel->text().startsWith(QStringLiteral("迟到 ")));
        QVERIFY2(count.left() - rate.right() > countsType, qPrintable(where));
        // Above the counts, on the counts row, and the bar ends before the rate.
        const QRect row(QPoint(0, 0), layout.rect(E::CountsRow).size());
        // The counts keep their places.
        const std::pair<const char*, E> counts[]
            = { { "LB_YDRS", E::ExpectedCount }, { "LB_SDRS", E::ArrivedCount },
                  { "LB_WDRS", E::MissingCount }, { "LB_GCRS", E::AwayCount } };
        for (const auto& [name, element] : counts) {
            const QRect countRect = child<ShadedLabel>(form, name)->geometry();
            QCOMPARE(countRect, layout.rect(element));
            QVERIFY2(!countRect.intersects(rate) && !countRect.intersects(count), name);
        }
        QVERIFY(rate.bottom() < away->y() && count.bottom() < away->y());
        QVERIFY(row.contains(rate) && row.contains(count));
        const QList<QRect> parts = strip2->partRects();
        for (const QRect& part : parts)
            QVERIFY2(part.isEmpty() || part.right() < rate.left(), qPrintable(where));
    }
};

QTEST_MAIN(TestArrivalLines)
#include "tst_arrivallines.moc"
