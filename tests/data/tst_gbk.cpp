// Tests of the GBK byte helpers and the date-time texts.
#include "data/DateTimeText.h"
#include "data/Gbk.h"

#include <QTest>

class TestGbk : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip()
    {
        const QString text = QStringLiteral("张三 ABC 信息技术中心");
        const QByteArray bytes = Gbk::encode(text);
        QCOMPARE(bytes.size(), 4 + 1 + 3 + 1 + 12);
        QCOMPARE(bytes.left(2), QByteArray("\xD5\xC5")); // 张
        QCOMPARE(Gbk::decode(bytes), text);
    }

    // The same bytes on every system, also for characters GBK does not hold.
    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("outside the BMP")
            << QStringLiteral("签𠀀到") << QByteArray("\xC7\xA9?\xB5\xBD");
        QTest::newRow("two emoji") << QStringLiteral("😀😀") << QByteArray("??");
        QTest::newRow("lone high surrogate")
            << (QString(QChar(0xD840)) + QStringLiteral("a")) << QByteArray("?a");
        QTest::newRow("lone low surrogate")
            << (QStringLiteral("一") + QChar(0xDC00)) << QByteArray("\xD2\xBB?");
        QTest::newRow("Hangul") << QStringLiteral("가") << QByteArray("?");
        QTest::newRow("no look-alike for a letter GBK lacks")
            << QStringLiteral("ä") << QByteArray("?");
        QTest::newRow("pinyin letter") << QStringLiteral("é") << QByteArray("\xA8\xA6");
        QTest::newRow("euro sign") << QStringLiteral("€") << QByteArray("\x80");
        QTest::newRow("second byte in the ASCII range")
            << QStringLiteral("‐") << QByteArray("\xA9\x5C");
    }
    void encode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Gbk::encode(text).toHex(' '), bytes.toHex(' '));
    }

    void byteLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << QStringLiteral("A1 b") << 4;
        QTest::newRow("chinese") << QStringLiteral("欧阳明") << 6;
        QTest::newRow("mixed") << QStringLiteral("第3会议室") << 9;
        QTest::newRow("full-width punctuation") << QStringLiteral("（查询端）") << 10;
        QTest::newRow("outside the BMP") << QStringLiteral("签𠀀到") << 5;
        QTest::newRow("emoji") << QStringLiteral("😀😀") << 2;
        QTest::newRow("lone surrogate") << QString(QChar(0xD840)) << 1;
        QTest::newRow("Hangul") << QStringLiteral("가나") << 2;
    }
    void byteLength()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(Gbk::byteLength(text), bytes);
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("rest");
        QTest::newRow("fits") << QStringLiteral("年度工作会议") << 40
                              << QStringLiteral("年度工作会议") << QString();
        QTest::newRow("exact") << QStringLiteral("一二三") << 6 << QStringLiteral("一二三")
                               << QString();
        QTest::newRow("on boundary")
            << QStringLiteral("一二三四") << 4 << QStringLiteral("一二") << QStringLiteral("三四");
        QTest::newRow("would straddle")
            << QStringLiteral("a一二三") << 4 << QStringLiteral("a一") << QStringLiteral("二三");
        QTest::newRow("ascii") << QStringLiteral("abcdef") << 4 << QStringLiteral("abcd")
                               << QStringLiteral("ef");
        QTest::newRow("zero") << QStringLiteral("一") << 0 << QString() << QStringLiteral("一");
        // A character outside the BMP counts one byte ('?') and is never split in half.
        QTest::newRow("outside the BMP within the limit")
            << QStringLiteral("签𠀀到啊") << 4 << QStringLiteral("签𠀀") << QStringLiteral("到啊");
        QTest::newRow("outside the BMP at the limit")
            << QStringLiteral("签𠀀到啊") << 3 << QStringLiteral("签𠀀") << QStringLiteral("到啊");
        QTest::newRow("outside the BMP past the limit")
            << QStringLiteral("签𠀀到啊") << 2 << QStringLiteral("签") << QStringLiteral("𠀀到啊");
        QTest::newRow("emoji only")
            << QStringLiteral("😀😀😀") << 2 << QStringLiteral("😀😀") << QStringLiteral("😀");
        QTest::newRow("lone surrogate")
            << (QStringLiteral("a") + QChar(0xD840) + QStringLiteral("一")) << 3
            << (QStringLiteral("a") + QChar(0xD840)) << QStringLiteral("一");
        QTest::newRow("second byte in the ASCII range")
            << QStringLiteral("a‐b") << 2 << QStringLiteral("a") << QStringLiteral("‐b");
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, left);
        QFETCH(QString, rest);
        QCOMPARE(Gbk::leftBytes(text, limit), left);
        QCOMPARE(Gbk::midBytes(text, limit), rest);
        QVERIFY(Gbk::byteLength(Gbk::leftBytes(text, limit)) <= limit);
    }

    void boundaryInBytes()
    {
        const QByteArray bytes = Gbk::encode(QStringLiteral("a一二"));
        QCOMPARE(Gbk::boundaryAtMost(bytes, 2), 1);
        QCOMPARE(Gbk::boundaryAtMost(bytes, 3), 3);
        QCOMPARE(Gbk::boundaryAtMost(bytes, 100), 5);
    }

    void timeOfDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QTime>("time");
        QTest::newRow("hh:mm:ss") << QStringLiteral("08:30:00") << true << QTime(8, 30);
        QTest::newRow("single digits") << QStringLiteral("8:5:0") << true << QTime(8, 5);
        QTest::newRow("padded column") << QStringLiteral(" 09:00:00 ") << true << QTime(9, 0);
        QTest::newRow("four parts") << QStringLiteral("08:30:00:00") << false << QTime();
        QTest::newRow("two parts") << QStringLiteral("08:30") << false << QTime();
        QTest::newRow("hour 24") << QStringLiteral("24:00:00") << false << QTime();
        QTest::newRow("letters") << QStringLiteral("ab:cd:00") << false << QTime();
        QTest::newRow("empty") << QStringLiteral(":00") << false << QTime();
    }
    void timeOfDay()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QTime, time);
        QTime parsed;
        QCOMPARE(DateTimeText::parseTimeOfDay(text, &parsed), ok);
        if (ok)
            QCOMPARE(parsed, time);
    }

    void storedDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("value");
        QTest::newRow("sqlite") << QStringLiteral("2026-12-22 08:30:05")
                                << QDateTime(QDate(2026, 12, 22), QTime(8, 30, 5));
        QTest::newRow("date") << QStringLiteral("2026-12-22")
                              << QDateTime(QDate(2026, 12, 22), QTime(0, 0));
        QTest::newRow("fraction") << QStringLiteral("2026-12-22 08:30:05.250")
                                  << QDateTime(QDate(2026, 12, 22), QTime(8, 30, 5, 250));
        QTest::newRow("garbage") << QStringLiteral("22.12.2026") << QDateTime();
        QTest::newRow("bad day") << QStringLiteral("2026-02-30 00:00:00") << QDateTime();
        QTest::newRow("bad hour") << QStringLiteral("2026-12-22 24:00:00") << QDateTime();
        QTest::newRow("bad fraction day")
            << QStringLiteral("2026-02-30 08:30:05.250") << QDateTime();
        QTest::newRow("letter among the digits")
            << QStringLiteral("2026-12-2x 08:30:05") << QDateTime();
        QTest::newRow("T between") << QStringLiteral("2026-12-22T08:30:05")
                                   << QDateTime(QDate(2026, 12, 22), QTime(8, 30, 5));
        QTest::newRow("blanks around") << QStringLiteral(" 2026-12-22 08:30:05 ")
                                       << QDateTime(QDate(2026, 12, 22), QTime(8, 30, 5));
        QTest::newRow("microseconds") << QStringLiteral("2026-12-22 08:30:05.250123")
                                      << QDateTime(QDate(2026, 12, 22), QTime(8, 30, 5, 250));
        QTest::newRow("1/300 s") << QStringLiteral("2026-12-22 08:30:05.003")
                                 << QDateTime(QDate(2026, 12, 22), QTime(8, 30, 5, 3));
    }
    void storedDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, value);
        QCOMPARE(DateTimeText::parseStored(text), value);
    }

    void formatLeavesMidnightOut()
    {
        const QDate d(2026, 12, 22);
        QCOMPARE(DateTimeText::format(QDateTime(d, QTime(0, 0))), DateTimeText::formatDate(d));
        const QString withTime = DateTimeText::format(QDateTime(d, QTime(9, 5, 7)));
        QVERIFY(withTime.startsWith(DateTimeText::formatDate(d) + QLatin1Char(' ')));
        QVERIFY(withTime.contains(QStringLiteral("05")));
    }
};

QTEST_GUILESS_MAIN(TestGbk)
#include "tst_gbk.moc"
