// Tests of the meeting catalogue and the selection of a meeting, on SQLite and PostgreSQL.
#include "board/Unit1.h"
#include "data/DateTimeText.h"
#include "data/Gbk.h"
#include "data/RowTable.h"
#include "data/StationError.h"
#include "logic/MeetingSelection.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/FindChild.h"
#include "tests/support/TestDatabase.h"
#include "widgets/ColumnListBox.h"
#include "widgets/MessageBox.h"
#include "widgets/ShadedLabel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace BoardDriver;

namespace {

const QDate Day = QDate::currentDate();

} // namespace

class TestMeetingSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init() { MessageBox::clearHistory(); }

    void catalogue_data() { TestDatabase::addBackendRows("catalogue"); }
    void catalogue()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        // A date with a time of day shows the time too.
        QVERIFY(db.exec(QStringLiteral("update T_KQ_HYDJ set RQ = ? where HYBH = 5"),
            { QDateTime(Day.addDays(-30), QTime(13, 45, 10)) }));
        TForm1 form;
        form.FormShow();
        QVERIFY(settle(form));
        QCOMPARE(child<QComboBox>(form, "CBName")->count(), 3);
        QCOMPARE(child<QComboBox>(form, "CBName")->itemText(0),
            QStringLiteral("17; 年度总结大会; %1;14:30~17:00").arg(DateTimeText::formatDate(Day)));
        QCOMPARE(child<QComboBox>(form, "CBName")->itemText(1).left(4), QStringLiteral("12; "));
        QCOMPARE(child<QComboBox>(form, "CBName")->itemText(2),
            QStringLiteral("5; 消防演练; %1;14:00~15:00")
                .arg(DateTimeText::format(QDateTime(Day.addDays(-30), QTime(13, 45, 10)))));
        QVERIFY(child<QComboBox>(form, "CBName")
                    ->itemText(2)
                    .contains(QLatin1Char(' ') + DateTimeText::formatTime(QTime(13, 45, 10))));
        // The first item shows, but nothing is selected until the operator changes the selector.
        QCOMPARE(child<QComboBox>(form, "CBName")->currentIndex(), 0);
        QCOMPARE(form.session().state().MeetingNo, 0);
        QVERIFY(form.session().state().DeviceList.isEmpty());
        QVERIFY(child<ShadedLabel>(form, "LB_HYMC")->text().isEmpty());
        QVERIFY(!child<QComboBox>(form, "CBName")->isHidden());
        QVERIFY(!child<QTimer>(form, "Timer1")->isActive());
        QCOMPARE(child<ShadedLabel>(form, "Label5")->text(), QStringLiteral("签到模式：个人签到"));
        QVERIFY(criticalTexts().isEmpty());
        // The catalogue's current row is its last, the lowest number.
        QCOMPARE(
            form.session().state().cds_hy.fieldText(QStringLiteral("HYBH")), QStringLiteral("5"));
    }

    void emptyAndFailedCatalogue_data() { TestDatabase::addBackendRows("empty"); }
    void emptyAndFailedCatalogue()
    {
        STATION_SETUP_DB(db);
        {
            TForm1 form;
            form.show(); // showing the board loads the catalogue
            QVERIFY(settle(form));
            QCOMPARE(child<QComboBox>(form, "CBName")->count(), 0);
            QVERIFY(criticalTexts().isEmpty());
            QCOMPARE(
                child<ShadedLabel>(form, "Label5")->text(), QStringLiteral("签到模式：个人签到"));
        }
        QVERIFY(db.exec(QStringLiteral("drop table T_KQ_HYDJ")));
        TForm1 form;
        form.show();
        QVERIFY(settle(form));
        QCOMPARE(criticalTexts().size(), 1);
        QVERIFY2(criticalTexts().first().startsWith(QStringLiteral("无法读取会议列表")),
            qPrintable(criticalTexts().first()));
        QCOMPARE(child<QComboBox>(form, "CBName")->count(), 0);
        QVERIFY(child<QComboBox>(form, "CBName")->currentText().isEmpty());
        QCOMPARE(child<ShadedLabel>(form, "Label5")->text(), QStringLiteral("签到模式：自由签到"));
        QVERIFY(form.isVisible());
        // It is read again every 10 s until it loads.
        QVERIFY(child<QTimer>(form, "catalogueRetry")->isActive());
        QCOMPARE(child<QTimer>(form, "catalogueRetry")->interval(), 10000);
    }

    void selectsMeeting_data() { TestDatabase::addBackendRows("select"); }
    void selectsMeeting()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        TForm1 form;
        form.FormShow();
        QVERIFY(settle(form));
        child<QComboBox>(form, "CBName")->setEditText(QStringLiteral("12;"));
        QVERIFY(settle(form));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        QCOMPARE(form.session().state().MeetingNo, 12);
        QCOMPARE(child<ShadedLabel>(form, "LB_HYMC")->text(), QStringLiteral("教学工作会议"));
        QCOMPARE(child<ShadedLabel>(form, "LB_HYMC2")->text(), QString());
        QCOMPARE(child<ShadedLabel>(form, "LB_HYDD")->text(), QStringLiteral("会议地点：报告厅"));
        QCOMPARE(child<ShadedLabel>(form, "LB_HYRQ")->text(),
            QStringLiteral("会议日期：") + DateTimeText::formatDate(Day));
        QCOMPARE(child<ShadedLabel>(form, "LB_HYSJ")->text(), QStringLiteral("开始时间：09:00"));
        QCOMPARE(form.session().state().SignInStart, QDateTime(Day, QTime(8, 30)));
        QCOMPARE(form.session().state().SignInEnd, QDateTime(Day, QTime(11, 0)));
        QCOMPARE(form.session().state().MeetingDeviceText, QStringLiteral(" 401 , 402"));
        QCOMPARE(form.session().state().DeviceList,
            QStringLiteral("201,202,203")); // the group's rows win
        QCOMPARE(form.session().state().ads_result4.recordCount(), 2);
        QCOMPARE(form.session().state().ads_result4.text(
                     0, form.session().state().ads_result4.fieldIndex(QStringLiteral("Name"))),
            QStringLiteral("李四"));
        // The tally walked the leave set to its end.
        QCOMPARE(form.session().state().ads_result4.currentRow(), 1);
        QVERIFY(child<QComboBox>(form, "CBName")->isHidden());
        QVERIFY(child<QTimer>(form, "Timer1")->isActive());

        // Picking the item already shown selects that meeting again.
        form.FormShow();
        QVERIFY(settle(form));
        child<QComboBox>(form, "CBName")->setCurrentIndex(0);
        QVERIFY(settle(form));
        QCOMPARE(form.session().state().MeetingNo, 12);
        emit child<QComboBox>(form, "CBName")->activated(0);
        QVERIFY(settle(form));
        QCOMPARE(form.session().state().MeetingNo, 17);
        QVERIFY(criticalTexts().isEmpty());
    }

    void deviceListSources_data()
    {
        QTest::addColumn<int>("meeting");
        QTest::addColumn<QString>("devices");
        QTest::addColumn<QString>("leaveCount");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow(tag + ": group rows") << 12 << "201,202,203"
                                                << "公出请假：2";
            QTest::newRow(tag + ": own addresses") << 17 << "9"
                                                   << "公出请假：1";
            // No group rows and no addresses of its own: nobody can arrive.
            QTest::newRow(tag + ": none") << 5 << ""
                                          << "公出请假：0";
        }
    }
    void deviceListSources()
    {
        QFETCH(int, meeting);
        QFETCH(QString, devices);
        QFETCH(QString, leaveCount);
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        TForm1 form;
        form.FormShow();
        QVERIFY(settle(form));
        child<QComboBox>(form, "CBName")->setEditText(QString::number(meeting) + QLatin1Char(';'));
        QVERIFY(settle(form));
        QVERIFY(criticalTexts().isEmpty());
        QCOMPARE(form.session().state().DeviceList, devices);
        QCOMPARE(child<ShadedLabel>(form, "LB_GCRS")->text(), leaveCount);
    }

    void meetingWithoutDevices_data() { TestDatabase::addBackendRows("no devices"); }
    void meetingWithoutDevices()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        QVERIFY(db.exec(QStringLiteral("delete from T_KQ_HYSSB")));
        QVERIFY(db.exec(QStringLiteral("update T_KQ_HYDJ set SBDZ = null")));
        TForm1 form;
        form.FormShow();
        QVERIFY(settle(form));
        child<QComboBox>(form, "CBName")->setEditText(QStringLiteral("12;"));
        QVERIFY(settle(form));
        QVERIFY(criticalTexts().isEmpty());
        QVERIFY(form.session().state().DeviceList.isEmpty());
        // Nobody can arrive: the absent are all expected who are not away (777, away but
        // without an employee row, is not on the leave set).
        QCOMPARE(child<ShadedLabel>(form, "LB_YDRS")->text(), QStringLiteral("应到人数：4"));
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(), QStringLiteral("实到人数：0"));
        QCOMPARE(child<ShadedLabel>(form, "LB_WDRS")->text(), QStringLiteral("还未签到：2"));
        QCOMPARE(child<ShadedLabel>(form, "LB_GCRS")->text(), QStringLiteral("公出请假：2"));
        QCOMPARE(child<ColumnListBox>(form, "LB_GC")->lineCount(), 2);
        QCOMPARE(child<ShadedLabel>(form, "Label4")->text(), QStringLiteral("本会议没有签到设备"));
        QCOMPARE(child<ShadedLabel>(form, "Label4")->topShade(), QColor(Qt::red));
    }

    void rejectedSelections_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            // Still being typed: nothing happens, nothing is reported.
            QTest::newRow(tag + ": no semicolon") << "12"
                                                  << "";
            QTest::newRow(tag + ": not a number") << "abc;"
                                                  << "“abc”不是有效的整数";
            QTest::newRow(tag + ": not in catalogue") << "99;"
                                                      << "会议编号“99”不在会议列表中";
        }
    }
    void rejectedSelections()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        TForm1 form;
        form.FormShow();
        QVERIFY(settle(form));
        child<QComboBox>(form, "CBName")->setEditText(typed);
        QVERIFY(settle(form));
        QCOMPARE(criticalTexts().size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QVERIFY2(
                criticalTexts().first().startsWith(error), qPrintable(criticalTexts().first()));
        // Nothing of another meeting is shown, nothing is loaded, the selector stays.
        QVERIFY(child<ShadedLabel>(form, "LB_HYMC")->text().isEmpty());
        QVERIFY(form.session().state().DeviceList.isEmpty());
        QVERIFY(!form.session().state().ads_source.isOpen());
        QVERIFY(!form.session().state().ads_result4.isOpen());
        QVERIFY(!child<QComboBox>(form, "CBName")->isHidden());
        QVERIFY(!child<QTimer>(form, "Timer1")->isActive());
    }

    // Typing: nothing happens until the text has a ";" or Enter is pressed, which reads the
    // text as if it ended with ";".
    void typingAndEnter_data() { TestDatabase::addBackendRows("typing"); }
    void typingAndEnter()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        TForm1 form;
        form.FormShow();
        QVERIFY(settle(form));
        QComboBox* selector = child<QComboBox>(form, "CBName");
        selector->setEditText(QString());
        QTest::keyClicks(selector->lineEdit(), QStringLiteral("12"));
        QVERIFY(settle(form));
        QVERIFY(criticalTexts().isEmpty());
        QVERIFY(child<ShadedLabel>(form, "LB_HYMC")->text().isEmpty());
        QTest::keyClick(selector->lineEdit(), Qt::Key_Return);
        QVERIFY(settle(form));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        QCOMPARE(form.session().state().MeetingNo, 12);
        QCOMPARE(child<ShadedLabel>(form, "LB_HYMC")->text(), QStringLiteral("教学工作会议"));
        // The selector shows the meeting's entry, not what was typed.
        QVERIFY(selector->currentText().startsWith(QStringLiteral("12; 教学工作会议; ")));

        // Enter on letters: the conversion error, once.
        form.AALabel5Click();
        selector->setEditText(QStringLiteral("abc"));
        QVERIFY(criticalTexts().isEmpty());
        QTest::keyClick(selector->lineEdit(), Qt::Key_Return);
        QVERIFY(settle(form));
        QVERIFY2(criticalTexts().size() == 1, qPrintable(criticalTexts().join('\n')));
        QVERIFY(criticalTexts().first().startsWith(QStringLiteral("“abc”不是有效的整数")));
        QCOMPARE(form.session().state().MeetingNo, 12);
    }

    void badStartTimeSkipsTheRest_data() { TestDatabase::addBackendRows("kssj"); }
    void badStartTimeSkipsTheRest()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        QVERIFY(db.exec(QStringLiteral("update T_KQ_HYDJ set KSSJ = '08:30:00' where HYBH = 12")));
        TForm1 form;
        form.FormShow();
        QVERIFY(settle(form));
        child<QComboBox>(form, "CBName")->setEditText(QStringLiteral("12;"));
        QVERIFY(settle(form));
        // Refused at selection, naming the meeting and the field; nothing of it is applied.
        QCOMPARE(criticalTexts(),
            QStringList {
                QStringLiteral("会议“教学工作会议”（编号 12）的开始时间（KSSJ）"
                               "“08:30:00”不是有效的时间，应写作“时:分”，例如“08:30”.") });
        QVERIFY(form.session().state().MeetingDeviceText.isEmpty());
        QVERIFY(!form.session().state().SignInStart.isValid());
        QVERIFY(child<ShadedLabel>(form, "LB_HYMC")->text().isEmpty());
        QVERIFY(form.session().state().DeviceList.isEmpty());
        QVERIFY(!child<QComboBox>(form, "CBName")->isHidden());
        QVERIFY(!child<QTimer>(form, "Timer1")->isActive());
    }

    void signInWindow_data()
    {
        QTest::addColumn<QDateTime>("base");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        const QDate d(2026, 12, 22);
        QTest::newRow("lead half an hour")
            << QDateTime(d, QTime(0, 0)) << "09:00"
            << "11:00"
            << "00:30" << QDateTime(d, QTime(8, 30)) << QDateTime(d, QTime(11, 0));
        QTest::newRow("no lead") << QDateTime(d, QTime(0, 0)) << "14:00"
                                 << "15:30"
                                 << "00:00" << QDateTime(d, QTime(14, 0))
                                 << QDateTime(d, QTime(15, 30));
        QTest::newRow("single digits")
            << QDateTime(d, QTime(0, 0)) << "8:5"
            << "9:0"
            << "0:5" << QDateTime(d, QTime(8, 0)) << QDateTime(d, QTime(9, 0));
        QTest::newRow("lead past midnight")
            << QDateTime(d, QTime(0, 0)) << "00:10"
            << "01:00"
            << "00:30" << QDateTime(d.addDays(-1), QTime(23, 40)) << QDateTime(d, QTime(1, 0));
        QTest::newRow("empty lead means none")
            << QDateTime(d, QTime(0, 0)) << "09:00"
            << "10:00"
            << "" << QDateTime(d, QTime(9, 0)) << QDateTime(d, QTime(10, 0));
        QTest::newRow("end before start is the next day")
            << QDateTime(d, QTime(0, 0)) << "22:00"
            << "01:30"
            << "00:30" << QDateTime(d, QTime(21, 30)) << QDateTime(d.addDays(1), QTime(1, 30));
        QTest::newRow("date with a time")
            << QDateTime(d, QTime(1, 0)) << "09:00"
            << "10:00"
            << "00:30" << QDateTime(d, QTime(9, 30)) << QDateTime(d, QTime(11, 0));
    }
    void signInWindow()
    {
        QFETCH(QDateTime, base);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, lead);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        const SignInWindow w = MeetingSelection::signInWindow(base, start, end, lead);
        QCOMPARE(w.start, from);
        QCOMPARE(w.end, to);
    }

    void signInWindowRejects_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("lead");
        QTest::newRow("seconds already") << "08:30:00"
                                         << "00:30";
        QTest::newRow("letters") << "8点半"
                                 << "00:30";
        QTest::newRow("minutes 60") << "08:60"
                                    << "00:30";
    }
    void signInWindowRejects()
    {
        QFETCH(QString, start);
        QFETCH(QString, lead);
        QVERIFY_THROWS_EXCEPTION(StationError,
            MeetingSelection::signInWindow(
                QDateTime(QDate(2026, 1, 1), QTime(0, 0)), start, QStringLiteral("10:00"), lead));
    }

    void nameLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        const QString twenty = QString(20, QChar(0x4F1A)); // 会 × 20 = 40 bytes
        QTest::newRow("short") << "年度总结大会"
                               << "年度总结大会"
                               << "";
        QTest::newRow("40 bytes") << twenty << twenty << "";
        QTest::newRow("41 bytes") << twenty + "A" << twenty << "A";
        QTest::newRow("byte 40 inside a character")
            << "A" + twenty << "A" + twenty.left(19) << twenty.right(1);
        QTest::newRow("ascii") << QString(45, 'x') << QString(40, 'x') << QString(5, 'x');
    }
    void nameLines()
    {
        QFETCH(QString, name);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        RowTable set;
        set.createInMemory({ { QStringLiteral("HYMC"), 200 }, { QStringLiteral("HYDD"), 100 },
            { QStringLiteral("RQ"), 0 }, { QStringLiteral("KSSJ"), 5 } });
        set.appendValues({ name, QStringLiteral("大礼堂"),
            QDateTime(QDate(2026, 12, 22), QTime(0, 0)), QStringLiteral("09:00") });
        const MeetingHeader h = MeetingSelection::header(set);
        QCOMPARE(h.nameLine1, line1);
        QCOMPARE(h.nameLine2, line2);
        QVERIFY(Gbk::byteLength(h.nameLine1) <= 40);
        QCOMPARE(h.nameLine1 + h.nameLine2, name);
        QCOMPARE(h.place, QStringLiteral("会议地点：大礼堂"));
        QCOMPARE(h.time, QStringLiteral("开始时间：09:00"));
    }
};

QTEST_MAIN(TestMeetingSelection)
#include "tst_meetingselection.moc"
