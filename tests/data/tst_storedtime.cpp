// The server's stored times as numbers: the texts they are read from, their parts, whole
// seconds, differences and texts, none of which asks the system's time zone.
#include "data/DateTimeText.h"
#include "data/StoredTime.h"

#include <QTest>

#include <ctime>

class TestStoredTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone whose clocks skip 02:00 to 03:00 on 2026-03-08: a local date-time there would
        // be moved or refused; a stored time keeps what the server has.
        qputenv("TZ", "America/New_York");
        tzset();
    }

    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        const QDate day(2026, 3, 15);
        QTest::newRow("stored form") << "2026-03-15 09:00:00" << true << day << QTime(9, 0);
        QTest::newRow("milliseconds")
            << "2026-03-15 09:00:00.003" << true << day << QTime(9, 0, 0, 3);
        QTest::newRow("one fraction digit")
            << "2026-03-15 09:00:00.5" << true << day << QTime(9, 0, 0, 500);
        QTest::newRow("nine fraction digits, cut to milliseconds")
            << "2026-03-15 09:00:00.123456789" << true << day << QTime(9, 0, 0, 123);
        QTest::newRow("'T' between") << "2026-03-15T23:59:59" << true << day << QTime(23, 59, 59);
        QTest::newRow("no seconds") << "2026-03-15 11:00" << true << day << QTime(11, 0);
        QTest::newRow("date alone") << "2026-03-15" << true << day << QTime(0, 0);
        QTest::newRow("blanks around") << "  2026-03-15 08:30:00 " << true << day << QTime(8, 30);
        QTest::newRow("in the local clock's gap")
            << "2026-03-08 02:30:00" << true << QDate(2026, 3, 8) << QTime(2, 30);
        QTest::newRow("ten fraction digits")
            << "2026-03-15 09:00:00.1234567890" << false << QDate() << QTime();
        QTest::newRow("empty fraction") << "2026-03-15 09:00:00." << false << QDate() << QTime();
        QTest::newRow("no day 30 in February")
            << "2026-02-30 09:00:00" << false << QDate() << QTime();
        QTest::newRow("hour 24") << "2026-03-15 24:00:00" << false << QDate() << QTime();
        QTest::newRow("minute 60") << "2026-03-15 09:60:00" << false << QDate() << QTime();
        QTest::newRow("one-digit hour") << "2026-03-15 9:00:00" << false << QDate() << QTime();
        QTest::newRow("a time alone") << "09:00:00" << false << QDate() << QTime();
        QTest::newRow("something after") << "2026-03-15 09:00:00x" << false << QDate() << QTime();
        QTest::newRow("a word") << "迟到" << false << QDate() << QTime();
        QTest::newRow("empty") << "" << false << QDate() << QTime();
    }
    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const StoredTime t = StoredTime::fromText(text);
        QCOMPARE(t.isValid(), valid);
        QCOMPARE(t.date(), date);
        QCOMPARE(t.time(), time);
        QCOMPARE(StoredTime::fromValue(QVariant(text)), t);
        // The date-time parser of stored texts reads the same, where the local clock has that
        // time (not in its gap).
        const QDateTime parsed = DateTimeText::parseStored(text);
        if (!valid)
            QVERIFY(!parsed.isValid());
        else if (parsed.isValid())
            QCOMPARE(StoredTime(parsed), t);
    }

    // The number keeps the server's clock: across the local clock's gap and across midnight
    // the difference is the one the stored texts say.
    void differencesAndOrder()
    {
        const StoredTime before = StoredTime::fromText(u"2026-03-08 01:59:00");
        const StoredTime inGap = StoredTime::fromText(u"2026-03-08 02:30:00");
        QCOMPARE(before.msecsTo(inGap), 31 * 60 * 1000LL);
        QVERIFY(before < inGap);
        const StoredTime evening = StoredTime::fromText(u"2026-03-15 23:59:59.500");
        const StoredTime night = StoredTime::fromText(u"2026-03-16 00:00:00.250");
        QCOMPARE(evening.msecsTo(night), 750LL);
        QCOMPARE(night.msecsTo(evening), -750LL);
        QCOMPARE(evening.addMSecs(750), night);
        QCOMPARE(StoredTime().msecsTo(night), 0LL);
        QVERIFY(StoredTime().addMSecs(1).isNull());
        QCOMPARE(StoredTime::fromMSecs(night.msecs()), night);
    }

    void wholeSecondsAndTexts()
    {
        const StoredTime t = StoredTime::fromText(u"2026-03-15 09:00:00.997");
        QCOMPARE(t.wholeSeconds(), StoredTime::fromText(u"2026-03-15 09:00:00"));
        QCOMPARE(t.timeText(), QStringLiteral("09:00:00"));
        QCOMPARE(t.minuteText(), QStringLiteral("09:00"));
        QVERIFY(StoredTime().wholeSeconds().isNull());
        QCOMPARE(StoredTime().timeText(), QString());
        QCOMPARE(StoredTime().minuteText(), QString());
    }

    // From a date-time, a date and other values of a row; back to a local date-time.
    void values()
    {
        const QDateTime local(QDate(2026, 3, 15), QTime(8, 27, 5, 40));
        const StoredTime fromLocal(local);
        QCOMPARE(fromLocal.date(), local.date());
        QCOMPARE(fromLocal.time(), local.time());
        QCOMPARE(StoredTime::fromValue(QVariant(local)), fromLocal);
        QCOMPARE(fromLocal.toDateTime(), local);
        QCOMPARE(StoredTime::fromValue(QVariant(QDate(2026, 3, 15))),
            StoredTime(QDate(2026, 3, 15), QTime(0, 0)));
        QVERIFY(StoredTime::fromValue(QVariant()).isNull());
        QVERIFY(StoredTime::fromValue(QVariant(42)).isNull());
        QVERIFY(StoredTime(QDateTime()).isNull());
        QVERIFY(StoredTime().toDateTime().isNull());
    }
};

QTEST_GUILESS_MAIN(TestStoredTime)
#include "tst_storedtime.moc"
