// Tests of the meeting catalogue and the selection of a meeting, on SQLite, PostgreSQL and the
// SQL Server-protocol (TDS) server.
#include "board/MeetingSelector.h"
#include "board/Unit1.h"
#include "data/DateTimeText.h"
#include "data/Gbk.h"
#include "data/RowTable.h"
#include "data/StationError.h"
#include "logic/session/MeetingSelection.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/DuplicateRegister.h"
#include "tests/support/FindChild.h"
#include "tests/support/TestDatabase.h"
#include "widgets/ColumnListBox.h"
#include "widgets/ErrorReport.h"
#include "widgets/MessageBox.h"
#include "widgets/ShadedLabel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace BoardDriver;

namespace {

// Read once when the program starts, so the register's rows and the expected texts work from one
// date instead of asking the clock again in each check.
const QDate Day = QDate::currentDate();

// Returns the item texts in display order with duplicates kept, so one comparison with an expected
// list checks count, order and wording together.
QStringList selectorItems(TForm1& form)
{
    const QComboBox* selector = child<QComboBox>(form, "CBName");
    QStringList items;
    for (int i = 0; i < selector->count(); ++i)
        items << selector->itemText(i);
    return items;
}

} // namespace

class TestMeetingSelection : public QObject
{
    Q_OBJECT

private slots:
    // Set before the first form exists, because several tests provoke errors and then read them
    // back through criticalTexts() with no operator present to answer a box.
    void initTestCase() { MessageBox::setUnattended(true); }
    // Qt Test runs init before each data row, so a count such as criticalTexts().size() == 1
    // covers that row alone and not the messages of earlier ones.
    void init() { MessageBox::clearHistory(); }

    // The body runs once for each row added here. The text given labels the rows, and the backend
    // of the current row decides which database the setup macro in the body works on.
    void catalogue_data() { TestDatabase::addBackendRows("catalogue"); }
    void catalogue()
    {
        // The macro brings db into scope for the current row. It has to come before addRegister
        // and before the form is created, as both depend on that database.
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        // A date with a time of day shows the time too.
        QVERIFY(db.exec(QStringLiteral("update T_KQ_HYDJ set RQ = ? where HYBH = 5"),
            { QDateTime(Day.addDays(-30), QTime(13, 45, 10)) }));
        // FormShow is called directly and the window itself is never shown. That is enough to load
        // the catalogue, but it means visibility must be tested with isHidden below.
        TForm1 form;
        form.FormShow();
        QVERIFY(settle(form));
        QCOMPARE(child<QComboBox>(form, "CBName")->count(), 3);
        // An item is number, name, date and start~end, separated by semicolons. The leading number
        // with its semicolon is also what a typed selection such as "12;" consists of.
        QCOMPARE(child<QComboBox>(form, "CBName")->itemText(0),
            QStringLiteral("17; 年度总结大会; %1;14:30~17:00").arg(DateTimeText::formatDate(Day)));
        // With 17 before it and 5 after it, this fixes the order of the items as descending by
        // number.
        QCOMPARE(child<QComboBox>(form, "CBName")->itemText(1).left(4), QStringLiteral("12; "));
        QCOMPARE(child<QComboBox>(form, "CBName")->itemText(2),
            QStringLiteral("5; 消防演练; %1;14:00~15:00")
                .arg(DateTimeText::format(QDateTime(Day.addDays(-30), QTime(13, 45, 10)))));
        // The expected text above comes from the same formatter as the item, so it would still
        // match if both dropped the time. This check demands the time itself, after a space.
        QVERIFY(child<QComboBox>(form, "CBName")
                    ->itemText(2)
                    .contains(QLatin1Char(' ') + DateTimeText::formatTime(QTime(13, 45, 10))));
        // The first item shows, but nothing is selected until the operator changes the selector.
        QCOMPARE(child<QComboBox>(form, "CBName")->currentIndex(), 0);
        // A meeting number of 0 stands for no selection, though the first item is already visible
        // in the selector.
        QCOMPARE(form.session().state().MeetingNo, 0);
        QVERIFY(form.session().state().DeviceList.isEmpty());
        QVERIFY(child<ShadedLabel>(form, "LB_HYMC")->text().isEmpty());
        // isHidden tells whether the widget itself was hidden. isVisible would be false here in
        // any case, because the parent window is not shown.
        QVERIFY(!child<QComboBox>(form, "CBName")->isHidden());
        // Timer1 runs only once a meeting is on the board; selectsMeeting checks the other half of
        // this rule.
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
        // No register is added, so the table exists but holds no meetings. An empty catalogue is a
        // valid result and must not be reported as an error.
        STATION_SETUP_DB(db);
        {
            // The inner scope destroys the first form before the table is dropped, so the messages
            // counted later can come only from the second form.
            TForm1 form;
            form.show(); // showing the board loads the catalogue
            QVERIFY(settle(form));
            QCOMPARE(child<QComboBox>(form, "CBName")->count(), 0);
            QVERIFY(criticalTexts().isEmpty());
            QCOMPARE(
                child<ShadedLabel>(form, "Label5")->text(), QStringLiteral("签到模式：个人签到"));
        }
        // With the table gone the catalogue query itself fails, which has to look different to the
        // operator from a catalogue with no rows.
        QVERIFY(db.exec(QStringLiteral("drop table T_KQ_HYDJ")));
        TForm1 form;
        form.show();
        QVERIFY(settle(form));
        // One failed load gives one message. The retry timer checked below has not fired yet, so
        // it adds nothing to the count.
        QCOMPARE(criticalTexts().size(), 1);
        // Only the opening words are compared, which leaves the remainder of the message free to
        // differ between the database engines.
        QVERIFY2(criticalTexts().first().startsWith(QStringLiteral("无法读取会议列表")),
            qPrintable(criticalTexts().first()));
        QCOMPARE(child<QComboBox>(form, "CBName")->count(), 0);
        QVERIFY(child<QComboBox>(form, "CBName")->currentText().isEmpty());
        // The mode line tells the two cases apart: 个人签到 after an empty but successful read above,
        // 自由签到 after a failed one.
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
        // The semicolon completes the entry, so setting the text is enough to select; no item is
        // picked and Enter is not pressed.
        child<QComboBox>(form, "CBName")->setEditText(QStringLiteral("12;"));
        QVERIFY(settle(form));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        QCOMPARE(form.session().state().MeetingNo, 12);
        QCOMPARE(child<ShadedLabel>(form, "LB_HYMC")->text(), QStringLiteral("教学工作会议"));
        // The name fits on the first line, so the second must be empty. nameLines covers the names
        // that have to be split.
        QCOMPARE(child<ShadedLabel>(form, "LB_HYMC2")->text(), QString());
        QCOMPARE(child<ShadedLabel>(form, "LB_HYDD")->text(), QStringLiteral("会议地点：报告厅"));
        QCOMPARE(child<ShadedLabel>(form, "LB_HYRQ")->text(),
            QStringLiteral("会议日期：") + DateTimeText::formatDate(Day));
        QCOMPARE(child<ShadedLabel>(form, "LB_HYSJ")->text(), QStringLiteral("开始时间：09:00"));
        // The meeting starts at 09:00 but sign-in opens at 08:30, half an hour ahead, and closes
        // at the meeting's end, 11:00. The two state values below must agree with this label.
        QCOMPARE(labelText(form, "LB_QDSJ"), QStringLiteral("签到时间：08:30–11:00"));
        QCOMPARE(form.session().state().SignInStart, QDateTime(Day, QTime(8, 30)));
        QCOMPARE(form.session().state().SignInEnd, QDateTime(Day, QTime(11, 0)));
        // The meeting's own device text is kept exactly as stored, with its spaces, even though
        // the device list in use comes from elsewhere.
        QCOMPARE(form.session().state().MeetingDeviceText, QStringLiteral(" 401 , 402"));
        QCOMPARE(form.session().state().DeviceList,
            QStringLiteral("201,202,203")); // the group's rows win
        // Two people are on leave for this meeting. The set stays open after selection, so its
        // rows can be read here by index.
        QCOMPARE(form.session().state().ads_result4.recordCount(), 2);
        QCOMPARE(form.session().state().ads_result4.text(
                     0, form.session().state().ads_result4.fieldIndex(QStringLiteral("Name"))),
            QStringLiteral("李四"));
        // The tally walked the leave set to its end.
        QCOMPARE(form.session().state().ads_result4.currentRow(), 1);
        // A successful selection hides the selector and starts the timer. Both are signs the other
        // tests use to tell an accepted selection from a refused one.
        QVERIFY(child<QComboBox>(form, "CBName")->isHidden());
        QVERIFY(child<QTimer>(form, "Timer1")->isActive());

        // Picking the item already shown selects that meeting again.
        form.FormShow();
        QVERIFY(settle(form));
        // Setting the index that is already current makes QComboBox emit no change, so the board
        // keeps meeting 12.
        child<QComboBox>(form, "CBName")->setCurrentIndex(0);
        QVERIFY(settle(form));
        QCOMPARE(form.session().state().MeetingNo, 12);
        // QComboBox emits activated for an operator's pick even if the index stays the same. The
        // test emits it by hand, and that alone moves the board from 12 to 17.
        emit child<QComboBox>(form, "CBName")->activated(0);
        QVERIFY(settle(form));
        QCOMPARE(form.session().state().MeetingNo, 17);
        QVERIFY(criticalTexts().isEmpty());
    }

    // Three cases for each backend cover the order in which devices are looked up: the group's
    // rows first, then the meeting's own addresses, then an empty list.
    void deviceListSources_data()
    {
        QTest::addColumn<int>("meeting");
        QTest::addColumn<QString>("devices");
        QTest::addColumn<QString>("leaveCount");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            // Meeting 12 also has addresses of its own, 401 and 402 as selectsMeeting shows, so
            // this row proves that they are passed over and not merged in.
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
        // Builds the typed form of a selection, for example 17 becomes "17;". Without the
        // semicolon nothing would be selected.
        child<QComboBox>(form, "CBName")->setEditText(QString::number(meeting) + QLatin1Char(';'));
        QVERIFY(settle(form));
        QVERIFY(criticalTexts().isEmpty());
        // The list is compared as one string, so the order of the devices and the plain commas
        // between them count as well.
        QCOMPARE(form.session().state().DeviceList, devices);
        QCOMPARE(child<ShadedLabel>(form, "LB_GCRS")->text(), leaveCount);
    }

    void meetingWithoutDevices_data() { TestDatabase::addBackendRows("no devices"); }
    void meetingWithoutDevices()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        // Both sources have to be emptied. With the group's rows deleted but SBDZ left in place,
        // meeting 12 would fall back on its own addresses and still have devices.
        QVERIFY(db.exec(QStringLiteral("delete from T_KQ_HYSSB")));
        QVERIFY(db.exec(QStringLiteral("update T_KQ_HYDJ set SBDZ = null")));
        TForm1 form;
        form.FormShow();
        QVERIFY(settle(form));
        child<QComboBox>(form, "CBName")->setEditText(QStringLiteral("12;"));
        QVERIFY(settle(form));
        // A meeting without devices is selected normally. The operator learns of it from the
        // status line checked below and not from an error box.
        QVERIFY(criticalTexts().isEmpty());
        QVERIFY(form.session().state().DeviceList.isEmpty());
        // Nobody can arrive: the absent are all expected who are not away (777, away but
        // without an employee row, is not on the leave set).
        QCOMPARE(child<ShadedLabel>(form, "LB_YDRS")->text(), QStringLiteral("应到人数：4"));
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(), QStringLiteral("实到人数：0"));
        // The four numbers must add up: 4 expected less 0 arrived less 2 away leaves 2 absent.
        QCOMPARE(child<ShadedLabel>(form, "LB_WDRS")->text(), QStringLiteral("还未签到：2"));
        QCOMPARE(child<ShadedLabel>(form, "LB_GCRS")->text(), QStringLiteral("公出请假：2"));
        // The list of those away has a line for each person counted in LB_GCRS, so list and label
        // cannot drift apart.
        QCOMPARE(child<ColumnListBox>(form, "LB_GC")->lineCount(), 2);
        // The missing devices take the place of the usual words about the sign-in window, and the
        // red shade sets them off from the black one used once sign-in has ended.
        QCOMPARE(child<ShadedLabel>(form, "Label4")->text(), QStringLiteral("本会议没有签到设备"));
        QCOMPARE(child<ShadedLabel>(form, "Label4")->topShade(), QColor(Qt::red));
    }

    // The status line asks for a meeting until one is chosen, then says where the clock stands
    // against its sign-in window, changing on the clock's ticks with no tally in between.
    void statusFollowsTheClock_data() { TestDatabase::addBackendRows("clock"); }
    void statusFollowsTheClock()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        TForm1 form;
        QVERIFY(showCatalogue(form));
        QCOMPARE(labelText(form, "Label4"), QStringLiteral("请选择会议"));
        QVERIFY(selectMeeting(form, 12));
        QCOMPARE(labelText(form, "Label4"), signInWords(form));

        // The window moved to just ahead of the system's clock, which the board reads again;
        // the tallies are kept out of it.
        form.setClock({});
        child<QTimer>(form, "Timer1")->setInterval(200);
        form.session().state().RefreshTicks = -1000000;
        const QDateTime now = QDateTime::currentDateTime();
        form.session().state().SignInStart = now.addSecs(3);
        form.session().state().SignInEnd = now.addSecs(6);
        QTRY_COMPARE_WITH_TIMEOUT(labelText(form, "Label4"), QStringLiteral("签到未开始"), 2500);
        QTRY_COMPARE_WITH_TIMEOUT(labelText(form, "Label4"), QStringLiteral("正在签到..."), 5000);
        QVERIFY(QDateTime::currentDateTime() >= now.addSecs(3));
        QTRY_COMPARE_WITH_TIMEOUT(labelText(form, "Label4"), QStringLiteral("签到已结束"), 6000);
        QVERIFY(QDateTime::currentDateTime() > now.addSecs(6));
        QCOMPARE(child<ShadedLabel>(form, "Label4")->topShade(), QColor(Qt::black));
    }

    // An empty error column means that no message at all is expected. The other rows give the
    // opening words of the one message that must appear.
    void rejectedSelections_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            // Still being typed: nothing happens, nothing is reported.
            QTest::newRow(tag + ": no semicolon") << "12"
                                                  << "";
            // The error quotes the text before the semicolon, so "abc;" is reported as “abc”.
            QTest::newRow(tag + ": not a number") << "abc;"
                                                  << "“abc”不是有效的整数";
            // 99 converts to a number but matches no row. It shows that a valid integer is still
            // looked up before anything is loaded.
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
        // Checks the count before first() is called below, since first() on an empty list is not
        // allowed.
        QCOMPARE(criticalTexts().size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QVERIFY2(
                criticalTexts().first().startsWith(error), qPrintable(criticalTexts().first()));
        // Nothing of another meeting is shown, nothing is loaded, the selector stays.
        QVERIFY(child<ShadedLabel>(form, "LB_HYMC")->text().isEmpty());
        QVERIFY(form.session().state().DeviceList.isEmpty());
        // Both sets still being closed shows that the refusal came before any of the meeting's
        // lists were queried, not after a partial load.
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
        // Clears the first item's text, because keyClicks types into whatever the edit already
        // holds and "12" would otherwise be mixed with it.
        selector->setEditText(QString());
        QTest::keyClicks(selector->lineEdit(), QStringLiteral("12"));
        QVERIFY(settle(form));
        QVERIFY(criticalTexts().isEmpty());
        QVERIFY(child<ShadedLabel>(form, "LB_HYMC")->text().isEmpty());
        // Enter completes "12" as if it were "12;", so this key press alone makes the selection
        // that the two digits did not.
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
        // Letters alone are not checked while they are typed; the error must wait for Enter.
        QVERIFY(criticalTexts().isEmpty());
        QTest::keyClick(selector->lineEdit(), Qt::Key_Return);
        QVERIFY(settle(form));
        // One key press must give one message, even if the combo box and its line edit both react
        // to Enter.
        QVERIFY2(criticalTexts().size() == 1, qPrintable(criticalTexts().join('\n')));
        QVERIFY(criticalTexts().first().startsWith(QStringLiteral("“abc”不是有效的整数")));
        // A refused entry leaves the meeting already on the board untouched.
        QCOMPARE(form.session().state().MeetingNo, 12);
    }

    // On a board that is shown and has the focus, a typed digit stays what was typed: the
    // selector does not complete it to the first item that starts with it (whose ";" would
    // select that meeting before the operator has finished typing).
    void typingOnAShownBoardIsNotCompleted_data() { TestDatabase::addBackendRows("typing"); }
    void typingOnAShownBoardIsNotCompleted()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        TForm1 form;
        form.show();
        // Keyboard focus takes effect only in an active window, and the completion this test rules
        // out depends on that focus. The wait therefore comes before setFocus.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(settle(form));
        QComboBox* selector = child<QComboBox>(form, "CBName");
        selector->setFocus();
        selector->setEditText(QString());
        // Both 17 and 12 begin with this digit. A completion would turn "1" into the whole entry
        // of 17, and its semicolon would select the wrong meeting.
        QTest::keyClicks(selector->lineEdit(), QStringLiteral("1"));
        QVERIFY(settle(form));
        QCOMPARE(selector->currentText(), QStringLiteral("1"));
        QVERIFY(child<ShadedLabel>(form, "LB_HYMC")->text().isEmpty());
        // The second digit is added to the first, so Enter reads "12". This would fail if the
        // first key press had changed the text or made a selection.
        QTest::keyClicks(selector->lineEdit(), QStringLiteral("2"));
        QTest::keyClick(selector->lineEdit(), Qt::Key_Return);
        QVERIFY(settle(form));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        QCOMPARE(form.session().state().MeetingNo, 12);
    }

    void badStartTimeSkipsTheRest_data() { TestDatabase::addBackendRows("kssj"); }
    void badStartTimeSkipsTheRest()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        // The stored value has seconds although the field is meant to hold hours and minutes. Only
        // meeting 12 is changed, so the catalogue still loads and the fault shows at selection.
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
        // Device text and window stay unset too, which shows that the times are checked before any
        // part of the meeting is written to the state.
        QVERIFY(form.session().state().MeetingDeviceText.isEmpty());
        QVERIFY(!form.session().state().SignInStart.isValid());
        QVERIFY(child<ShadedLabel>(form, "LB_HYMC")->text().isEmpty());
        QVERIFY(form.session().state().DeviceList.isEmpty());
        QVERIFY(!child<QComboBox>(form, "CBName")->isHidden());
        QVERIFY(!child<QTimer>(form, "Timer1")->isActive());
    }

    // A register without a key where meetings share numbers: every row is an item, in one
    // order on every engine, and the shared lists are reported once.
    void duplicateNumbers_data() { TestDatabase::addBackendRows("duplicates"); }
    void duplicateNumbers()
    {
        STATION_SETUP_DB(db);
        QVERIFY(DuplicateRegister::add(db));
        TForm1 form;
        // The spy has to be connected before the catalogue is loaded, because the report is
        // emitted during that first load.
        QSignalSpy reports(&form.session(), &BoardSession::errorReported);
        QVERIFY(showCatalogue(form));
        QCOMPARE(selectorItems(form), DuplicateRegister::items());
        // The session's own list and the selector's items must match row for row, since a picked
        // index is used as the row number in the session.
        QCOMPARE(form.session().catalogueItems(), DuplicateRegister::items());
        QCOMPARE(reports.size(), 1);
        // The signal carries the bare report, while the message box shows it after
        // ErrorReport::messageText has turned it into the box's text. Both forms are checked.
        QCOMPARE(reports.at(0).at(0).toString(), DuplicateRegister::report());
        QCOMPARE(
            criticalTexts(), QStringList { ErrorReport::messageText(DuplicateRegister::report()) });
        // Nothing is selected by reading the catalogue.
        QCOMPARE(form.session().state().MeetingNo, 0);
        // A shown row of -1 means that no row is on the board. 0 could not serve, as it is the
        // catalogue's first row.
        QCOMPARE(form.session().shownRow(), -1);

        // Read again (the list opening, the board shown again): the same order, no report.
        MessageBox::clearHistory();
        // The two ways of reading again are tried one after the other, and neither may repeat the
        // report or change the order.
        form.reloadCatalogue();
        QVERIFY(settle(form));
        form.FormShow();
        QVERIFY(settle(form));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        // The spy was not cleared along with the message history, so a total still at 1 proves
        // that neither reload emitted the signal again.
        QCOMPARE(reports.size(), 1);
        QCOMPARE(selectorItems(form), DuplicateRegister::items());
    }

    // Picking an item selects its own row: header, window and devices; the lists, keyed by the
    // number, are the same for both.
    void pickedItemIsItsOwnRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("activated");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("devices");
        QTest::addColumn<QString>("arrived");
        const QDate d = DuplicateRegister::day();
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            // Each row is tried with a plain index change and again with the activated signal that
            // a pick from the list adds.
            for (const bool activated : { false, true }) {
                const QByteArray how = activated ? " from the list" : "";
                // Rows 1 and 2 share the number 60 and differ in place, time, window and devices,
                // so a lookup by number alone would fail for one of them.
                QTest::newRow(tag + ": 60 at 14:00" + how)
                    << 1 << activated << "会议地点：图书馆报告厅（喆园）"
                    << "开始时间：14:00" << QDateTime(d, QTime(13, 45))
                    << QDateTime(d, QTime(16, 0)) << "305"
                    << "实到人数：0";
                // Here one person counts as arrived and in the row above nobody does. The people
                // expected are the same, but arrivals depend on the row's own window and devices.
                QTest::newRow(tag + ": 60 at 09:00" + how)
                    << 2 << activated << "会议地点：第一会议室"
                    << "开始时间：09:00" << QDateTime(d, QTime(8, 30)) << QDateTime(d, QTime(11, 0))
                    << "201,202"
                    << "实到人数：1";
            }
        }
    }
    void pickedItemIsItsOwnRow()
    {
        QFETCH(int, row);
        QFETCH(bool, activated);
        QFETCH(QString, place);
        QFETCH(QString, time);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, devices);
        QFETCH(QString, arrived);
        STATION_SETUP_DB(db);
        QVERIFY(DuplicateRegister::add(db));
        TForm1 form;
        QVERIFY(showCatalogue(form));
        MessageBox::clearHistory();
        QComboBox* selector = child<QComboBox>(form, "CBName");
        if (activated) {
            // The other meeting of the number first, then this item picked from the list.
            selector->setCurrentIndex(3 - row);
            QVERIFY(settle(form));
            form.AALabel5Click();
        }
        selector->setCurrentIndex(row);
        // Index change and activated together are what a real pick from the list produces, and the
        // two signals must still end in the same single selection.
        if (activated)
            emit selector->activated(row);
        QVERIFY(settle(form));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        // Translates the catalogue row back to its meeting: catalogueOrder gives the position in
        // meetings() of the item shown at that row.
        const DuplicateRegister::Meeting meeting
            = DuplicateRegister::meetings().at(DuplicateRegister::catalogueOrder().at(row));
        const BoardState& state = form.session().state();
        QCOMPARE(state.MeetingNo, 60);
        // The name may be split over two labels, so the two parts are joined before comparing.
        QCOMPARE(labelText(form, "LB_HYMC") + labelText(form, "LB_HYMC2"), meeting.name);
        QCOMPARE(labelText(form, "LB_HYDD"), place);
        QCOMPARE(labelText(form, "LB_HYSJ"), time);
        QCOMPARE(state.SignInStart, start);
        QCOMPARE(state.SignInEnd, end);
        QCOMPARE(state.DeviceList, devices);
        // The catalogue set's current row, the session's shown row and the selector's index must
        // all name the same row, or later reads would mix the two meetings.
        QCOMPARE(state.cds_hy.currentRow(), row);
        QCOMPARE(state.cds_hy.fieldText(QStringLiteral("HYMC")), meeting.name);
        QCOMPARE(form.session().shownRow(), row);
        QCOMPARE(selector->currentIndex(), row);
        QCOMPARE(selector->currentText(), DuplicateRegister::items().at(row));
        // These two figures are the same for both meetings because the expected and leave lists
        // are kept by number, and both have 60.
        QCOMPARE(labelText(form, "LB_YDRS"), QStringLiteral("应到人数：2"));
        QCOMPARE(labelText(form, "LB_GCRS"), QStringLiteral("公出请假：1"));
        QCOMPARE(labelText(form, "LB_SDRS"), arrived);
    }

    // A typed number with no item picked selects the first of its rows in the catalogue's order.
    void typedNumberSelectsFirstRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            // Rows 1 and 2 both carry 60 and the first of them is expected. The other two numbers
            // check the same rule at rows 3 and 0.
            QTest::newRow(tag + ": 60;") << "60;" << 1;
            QTest::newRow(tag + ": 8;") << "8;" << 3;
            QTest::newRow(tag + ": 61;") << "61;" << 0;
        }
    }
    void typedNumberSelectsFirstRow()
    {
        QFETCH(QString, typed);
        QFETCH(int, row);
        STATION_SETUP_DB(db);
        QVERIFY(DuplicateRegister::add(db));
        TForm1 form;
        QVERIFY(showCatalogue(form));
        MessageBox::clearHistory();
        QComboBox* selector = child<QComboBox>(form, "CBName");
        // The last 60 picked before, so the selector's index is not the answer.
        selector->setCurrentIndex(2);
        QVERIFY(settle(form));
        form.AALabel5Click();
        selector->setEditText(typed);
        QVERIFY(settle(form));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        const DuplicateRegister::Meeting meeting
            = DuplicateRegister::meetings().at(DuplicateRegister::catalogueOrder().at(row));
        QCOMPARE(form.session().state().MeetingNo, meeting.hybh);
        QCOMPARE(labelText(form, "LB_HYMC") + labelText(form, "LB_HYMC2"), meeting.name);
        QCOMPARE(labelText(form, "LB_HYSJ"), QStringLiteral("开始时间：") + meeting.start);
        QCOMPARE(form.session().shownRow(), row);
        QCOMPARE(form.session().state().cds_hy.currentRow(), row);
        // The selector moves from index 2 to the row found, so it never goes on showing an item
        // other than the meeting on the board.
        QCOMPARE(selector->currentIndex(), row);
    }

    // The catalogue read again keeps the meeting on the board on its own row, found by its
    // whole item, though rows before it came and a number more is shared now.
    void reloadKeepsTheRow_data() { TestDatabase::addBackendRows("reload"); }
    void reloadKeepsTheRow()
    {
        STATION_SETUP_DB(db);
        QVERIFY(DuplicateRegister::add(db));
        TForm1 form;
        QVERIFY(showCatalogue(form));
        MessageBox::clearHistory();
        QComboBox* selector = child<QComboBox>(form, "CBName");
        selector->setCurrentIndex(2); // 60 at 09:00
        QVERIFY(settle(form));
        const QString item = DuplicateRegister::items().at(2);
        QCOMPARE(selector->currentText(), item);

        // 70 sorts ahead of the rest and moves the shown row down by one. The second 61 below
        // moves it by one more, from 2 to 4.
        QVERIFY(db.addMeeting(70, QStringLiteral("图书采购论证会"), Day, QStringLiteral("15:00"),
            QStringLiteral("16:00"), QStringLiteral("00:10"), QStringLiteral("第一会议室"),
            QString(), 4));
        QVERIFY(db.addMeeting(61, QStringLiteral("新学期开学筹备会"), Day, QStringLiteral("08:00"),
            QStringLiteral("09:00"), QStringLiteral("00:10"), QStringLiteral("第一会议室"),
            QString(), 4));
        form.reloadCatalogue();
        QVERIFY(settle(form));
        // The second 61 makes one more number shared, but reading again while a meeting is shown
        // must not bring up a message.
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        // 70, 61 today, 61 the day before, 60 at 14:00, then this one.
        QCOMPARE(selector->count(), 9);
        QCOMPARE(selector->itemText(4), item);
        // Keeping the old index 2 would now point at a 61, and searching by number would stop at
        // the 14:00 meeting in row 3. Only a match on the whole item gives 4.
        QCOMPARE(selector->currentIndex(), 4);
        QCOMPARE(form.session().shownRow(), 4);
        QCOMPARE(form.session().state().cds_hy.currentRow(), 4);
        QCOMPARE(form.session().state().cds_hy.fieldText(QStringLiteral("HYMC")),
            QStringLiteral("校务委员会会议"));
        QCOMPARE(form.session().state().MeetingNo, 60);
        QCOMPARE(labelText(form, "LB_HYSJ"), QStringLiteral("开始时间：09:00"));

        // Its item picked again is that row still.
        form.AALabel5Click();
        // The index is already 4 and does not change, so activated is the one signal that can
        // select the row here.
        emit selector->activated(4);
        QVERIFY(settle(form));
        QCOMPARE(form.session().shownRow(), 4);
        // The half hour of lead before 09:00 gives 08:30. The 14:00 meeting with the same number
        // opens at 13:45, so this value tells them apart.
        QCOMPARE(form.session().state().SignInStart, QDateTime(Day, QTime(8, 30)));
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
        // The meeting itself starts where a window without lead time would.
        QCOMPARE(w.meetingStart, MeetingSelection::signInWindow(base, start, end, QString()).start);
        QVERIFY(w.meetingStart >= w.start);
    }

    void signInWindowRejects_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("lead");
        // A value with seconds is refused rather than cut to 08:30; badStartTimeSkipsTheRest shows
        // how the same value is reported on the board.
        QTest::newRow("seconds already") << "08:30:00"
                                         << "00:30";
        QTest::newRow("letters") << "8点半"
                                 << "00:30";
        // Sixty minutes must be refused and not carried over into 09:00.
        QTest::newRow("minutes 60") << "08:60"
                                    << "00:30";
    }
    void signInWindowRejects()
    {
        QFETCH(QString, start);
        QFETCH(QString, lead);
        // The end and the lead are valid in all the rows, so the exception can come only from the
        // start time.
        QVERIFY_THROWS_EXCEPTION(StationError,
            MeetingSelection::signInWindow(
                QDateTime(QDate(2026, 1, 1), QTime(0, 0)), start, QStringLiteral("10:00"), lead));
    }

    // The first name line holds at most 40 bytes counted in GBK, where a Chinese character takes
    // two and an ASCII letter one. What is left over goes to the second line.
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
        // Twenty characters fill the 40 bytes exactly, so the one letter after them moves to the
        // second line.
        QTest::newRow("41 bytes") << twenty + "A" << twenty << "A";
        // The letter and 19 characters make 39 bytes. The twentieth character would take bytes 40
        // and 41, so it moves down whole and the first line stays one byte short.
        QTest::newRow("byte 40 inside a character")
            << "A" + twenty << "A" + twenty.left(19) << twenty.right(1);
        QTest::newRow("ascii") << QString(45, 'x') << QString(40, 'x') << QString(5, 'x');
    }
    void nameLines()
    {
        QFETCH(QString, name);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        // A table in memory with the columns the header needs stands in for the catalogue, so the
        // split is tested without a database.
        RowTable set;
        set.createInMemory({ { QStringLiteral("HYMC"), 200 }, { QStringLiteral("HYDD"), 100 },
            { QStringLiteral("RQ"), 0 }, { QStringLiteral("KSSJ"), 5 } });
        // The values go in by position and must keep the order of the columns created above.
        set.appendValues({ name, QStringLiteral("大礼堂"),
            QDateTime(QDate(2026, 12, 22), QTime(0, 0)), QStringLiteral("09:00") });
        const MeetingHeader h = MeetingSelection::header(set);
        QCOMPARE(h.nameLine1, line1);
        QCOMPARE(h.nameLine2, line2);
        QVERIFY(Gbk::byteLength(h.nameLine1) <= 40);
        // Joining the lines must give the name again, so the split may neither lose a character
        // nor trim or add one.
        QCOMPARE(h.nameLine1 + h.nameLine2, name);
        QCOMPARE(h.place, QStringLiteral("会议地点：大礼堂"));
        QCOMPARE(h.time, QStringLiteral("开始时间：09:00"));
    }

    // Escape in the selector, once a meeting is on the board, takes the selector away and puts
    // the meeting's name back: whatever was typed or highlighted goes, nothing is selected.
    // Before the first choice the selector is all there is, and Escape leaves it.
    void escapeLeavesTheBoard_data()
    {
        QTest::addColumn<QString>("place");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            // The key goes to a different widget in each case, the line edit, the combo box or the
            // list's view, and all three must lead to the same result.
            for (const char* place : { "text", "box", "list" })
                QTest::newRow(tag + ": " + place) << QString::fromLatin1(place);
        }
    }
    void escapeLeavesTheBoard()
    {
        QFETCH(QString, place);
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Selection));
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(settle(form));
        auto* selector = child<MeetingSelector>(form, "CBName");
        // Escape where the operator is: in the text, on the box, or in the list opened.
        auto escape = [&] {
            if (place == QLatin1String("list")) {
                selector->showPopup(); // reads the catalogue again
                // Opening the list starts a new read of the catalogue. The list must still be open
                // once that has finished, or the keys below would not reach it.
                if (!settle(form) || !selector->view()->isVisible())
                    return false;
                QTest::keyClick(selector->view(), Qt::Key_Down); // another item, not taken
                QTest::keyClick(selector->view(), Qt::Key_Escape);
                if (!QTest::qWaitFor([&] { return !selector->view()->isVisible(); }))
                    return false;
            } else {
                // Typed but not chosen: no ";" yet (and no item begins with it, so the inline
                // completion adds none).
                selector->lineEdit()->clear();
                QTest::keyClicks(selector->lineEdit(), QStringLiteral("99"));
                // Confirms the assumption in the comment above. A completed entry would have a
                // semicolon and select a meeting, and Escape would then be tested in the wrong
                // state.
                if (selector->currentText() != QLatin1String("99"))
                    return false;
                // The cast gives both branches of the conditional one type, since a line edit and
                // a selector are different classes.
                QTest::keyClick(place == QLatin1String("text")
                        ? static_cast<QWidget*>(selector->lineEdit())
                        : selector,
                    Qt::Key_Escape);
            }
            QCoreApplication::processEvents(); // what the list's Escape says comes queued
            return settle(form);
        };

        // Taken before the first Escape, so that the text can be compared after another item has
        // been highlighted in the list.
        const QString firstItem = selector->itemText(0);
        QVERIFY(escape());
        QVERIFY(!selector->isHidden());
        QCOMPARE(form.session().state().MeetingNo, 0);
        // The text is compared for the list alone, where the highlighted item was never taken. The
        // two typed cases leave it unchecked at this point.
        if (place == QLatin1String("list"))
            QCOMPARE(selector->currentText(), firstItem);

        QVERIFY(selectMeeting(form, 12));
        QVERIFY(selector->isHidden());
        // Kept as the reference for the rest of the test: after Escape the selector must hold
        // exactly this entry again, whatever was typed over it.
        const QString shown = selector->currentText();
        QVERIFY2(shown.startsWith(QStringLiteral("12; 教学工作会议; ")), qPrintable(shown));
        // A real click on the label brings the selector back here, so the path from mouse to
        // selector is tested as well as the direct call used elsewhere.
        QTest::mouseClick(child<ShadedLabel>(form, "AALabel5"), Qt::LeftButton);
        QVERIFY(!selector->isHidden());

        QVERIFY(escape());
        QVERIFY(selector->isHidden());
        QCOMPARE(selector->currentText(), shown);
        // Meeting 12 is the second item, after 17. In the list case Down had moved the highlight,
        // and the index must not have followed it.
        QCOMPARE(selector->currentIndex(), 1);
        QCOMPARE(form.session().state().MeetingNo, 12);
        QCOMPARE(labelText(form, "LB_HYMC"), QStringLiteral("教学工作会议"));
        QVERIFY(child<ShadedLabel>(form, "LB_HYMC")->isVisible());
        // Leaving the selector must not stop the clock of the meeting that is still on the board.
        QVERIFY(child<QTimer>(form, "Timer1")->isActive());
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        // Shown again, it holds the meeting's item, ready for another choice.
        form.AALabel5Click();
        QCOMPARE(selector->currentText(), shown);
    }
};

// Supplies main with the application object that widgets need, then runs the private slots. The
// moc file is included after it because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestMeetingSelection)
#include "tst_meetingselection.moc"
