// Tests of the person list window: the lists the board opens, the grid, the board's timer,
// the export, manual sign-in on every engine, sorting by a title, and the search field.
#include "board/PersonListWiring.h"
#include "board/Unit1.h"
#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/DateTimeText.h"
#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "demo/AttendanceSchema.h"
#include "logic/export/WorkbookExport.h"
#include "logic/layout/BoardLayout.h"
#include "logic/layout/ListWindowPlace.h"
#include "logic/signin/SignInBatch.h"
#include "logic/tally/AttendanceTally.h"
#include "person_list/PersonNameDelegate.h"
#include "person_list/RowMarkerHeader.h"
#include "person_list/RowSetGrid.h"
#include "person_list/SignInStatusLine.h"
#include "person_list/Unit2.h"
#include "tests/person_list/ExportReading.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/FindChild.h"
#include "tests/support/PeopleSet.h"
#include "tests/support/StationWindows.h"
#include "tests/support/TestDatabase.h"
#include "widgets/ColumnListBox.h"
#include "widgets/ErrorReport.h"
#include "widgets/GradientPanel.h"
#include "widgets/MessageBox.h"
#include "widgets/ShadedLabel.h"
#include "widgets/StyledButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace BoardDriver;

namespace {

const QString NameField = QStringLiteral("Name");
const QString NumberField = QStringLiteral("GH");

const People Expected = {
    { QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("办公室") },
    { QStringLiteral("2002"), QStringLiteral("李四"), QStringLiteral("财务处") },
    { QStringLiteral("1003"), QStringLiteral("张小明"), QStringLiteral("财务处") },
    { QStringLiteral("3004"), QStringLiteral("王五"), QStringLiteral("后勤处") },
    { QStringLiteral("3005"), QStringLiteral("赵六"), QStringLiteral("后勤处") },
};

// The board's sets as a tally leaves them, each with a different number of people.
void fillBoard(TForm1& board)
{
    fillPeople(board.session().state().ads_source, Expected);
    fillPeople(board.session().state().ads_result2, { Expected.at(3) });
    fillPeople(
        board.session().state().ads_result3, { Expected.at(0), Expected.at(1), Expected.at(2) });
    fillPeople(board.session().state().ads_result4, { Expected.at(4), Expected.at(3) });
}

enum Label { ExpectedLabel, ArrivedLabel, AbsentLabel, AwayLabel };

void clickLabel(TForm1& board, int label)
{
    switch (label) {
    case ExpectedLabel:
        board.LB_YDRSClick();
        break;
    case ArrivedLabel:
        board.LB_SDRSClick();
        break;
    case AbsentLabel:
        board.LB_WDRSClick();
        break;
    case AwayLabel:
        board.LB_GCRSClick();
        break;
    }
}

QString textAt(const RowSet& set, int row, const QString& field)
{
    return set.text(row, set.fieldIndex(field));
}

// A grid's rows as {GH, Name, BMMC}, in its order: the person columns (the arrived list's time
// columns after them are tst_arrivedlist's).
People gridRows(const TForm2& list)
{
    People rows;
    const QAbstractItemModel* model = list.DBGrid1->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < std::min(3, model->columnCount()); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells;
    }
    return rows;
}

// A set's rows as {GH, Name, BMMC}, in its order.
People setRows(const RowSet& set)
{
    People rows;
    for (int r = 0; set.isOpen() && r < set.recordCount(); ++r)
        rows << QStringList { textAt(set, r, QStringLiteral("GH")),
            textAt(set, r, QStringLiteral("Name")), textAt(set, r, QStringLiteral("BMMC")) };
    return rows;
}

// The row notes of a grid, one per row (empty for none).
QStringList gridNotes(const TForm2& list)
{
    QStringList notes;
    const QAbstractItemModel* model = list.DBGrid1->model();
    for (int r = 0; r < model->rowCount(); ++r)
        notes << model->headerData(r, Qt::Vertical, Qt::ToolTipRole).toString();
    return notes;
}

// A meeting today whose sign-in window runs from 00:01 to 23:59, read at reader 3.
const int Meeting = 41;
const int Reader = 3;
QDateTime duringMeeting()
{
    return QDateTime(QDate::currentDate(), QTime(12, 0));
}

bool addMeetingWithPeople(TestDatabase& db, const People& people)
{
    if (!db.addMeeting(Meeting, QStringLiteral("安全生产工作会议"), QDate::currentDate(),
            QStringLiteral("00:01"), QStringLiteral("23:59"), QStringLiteral("00:00"),
            QStringLiteral("三楼会议室"), QString(), 1)
        || !db.addDevice(1, Reader))
        return false;
    for (const QStringList& p : people) {
        if (!db.addEmployee(p.at(0), p.at(1), p.at(2)) || !db.addAttendee(Meeting, p.at(0)))
            return false;
    }
    return true;
}

// Counts the close requests a window receives.
struct CloseCounter : QObject
{
    int closes = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++closes;
        return false;
    }
};

// Clicks a column title of the grid.
void clickTitle(RowSetGrid* grid, int column)
{
    QHeaderView* titles = grid->horizontalHeader();
    const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
        titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The grid's employee numbers, in the order it shows them.
QStringList shownNumbers(const TForm2& list)
{
    QStringList numbers;
    for (const QStringList& row : gridRows(list))
        numbers << row.at(0);
    return numbers;
}

QStringList setNumbers(const RowSet& set)
{
    QStringList numbers;
    for (const QStringList& row : setRows(set))
        numbers << row.at(0);
    return numbers;
}

// Clicks a row of the grid as the clerk does, with the modifier given (Ctrl adds a row, Shift
// a range).
void clickRow(RowSetGrid* grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
}

// The message boxes on screen now.
int messageBoxesShown()
{
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            ++shown;
    }
    return shown;
}

// The absent people of the sign-in cases: two share a name, one has no department.
const People Absentees = {
    { QStringLiteral("0004"), QStringLiteral("王芳"), QStringLiteral("后勤处") },
    { QStringLiteral("0007"), QStringLiteral("张敏"), QStringLiteral("财务处") },
    { QStringLiteral("0112"), QStringLiteral("张敏"), QStringLiteral("办公室") },
    { QStringLiteral("2002"), QStringLiteral("李四"), QStringLiteral("财务处") },
    { QStringLiteral("3005"), QStringLiteral("赵六"), QString() },
};

// The meeting on the board with its timer stopped (the test drives the tally itself), and its
// absent list open in the list window.
bool openAbsentList(Station& s)
{
    if (!openMeeting(s.board, Meeting))
        return false;
    s.board.session().refreshTimer()->stop();
    s.board.LB_WDRSClick();
    return true;
}

} // namespace

class TestPersonList : public QObject
{
    Q_OBJECT

private slots:
    // A box nobody preset an answer for must not hang the test.
    void initTestCase() { MessageBox::setUnattended(true); }

    void init()
    {
        MessageBox::clearHistory();
        QVERIFY(!MessageBox::hasNextAnswer());
    }

    void cleanup()
    {
        // Use up an answer given in advance that no box asked for.
        if (MessageBox::hasNextAnswer())
            MessageBox::information(nullptr, QString(), QString());
        MessageBox::clearHistory();
    }

    // The window opens as ListWindowPlace says, whole on its screen and sized to its rows:
    // before the board shows centred on the board's screen in the board's type; over the
    // board's lists once the board fills its screen, in the board's scaled type, its buttons
    // and the grid's columns scaled with it.
    void windowPlacement()
    {
        Station s;
        fillBoard(s.board);
        QScreen* screen = s.list.screen();
        const QRect available = screen->availableGeometry();
        const QList<ListWindowPlace::Screen> one { { screen->geometry(), available } };

        s.board.LB_YDRSClick();
        QVERIFY(s.list.isVisible());
        QCOMPARE(s.list.typeScale(), 1.0);
        QVERIFY(available.contains(s.list.frameGeometry()));
        // The client area sits inside the frame, below its title bar where there is one.
        QVERIFY(s.list.frameGeometry().contains(s.list.geometry()));
        const QSize rows = s.list.sizeForRows(5);
        QCOMPARE(s.list.rowCount(), 5);
        QCOMPARE(s.list.width(), std::min(rows.width(), available.width()));
        QCOMPARE(s.list.height(), s.list.sizeForRows(6).height()); // never lower than 6 rows
        QVERIFY(qAbs((s.list.frameGeometry().left() - available.left())
                    - (available.right() - s.list.frameGeometry().right()))
            <= 1);
        // Every row in view, under the grid's titles.
        const QRect lastRow = s.list.DBGrid1->visualRect(s.list.DBGrid1->model()->index(4, 0));
        QVERIFY(s.list.DBGrid1->viewport()->rect().contains(lastRow));
        s.list.close();

        // The board as the program shows it: filling its screen.
        s.board.setGeometry(screen->geometry());
        s.board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.board));
        const double scale = BoardLayout(s.board.size()).scale();
        s.board.LB_WDRSClick();
        QVERIFY(s.list.isVisible());
        QCOMPARE(s.list.typeScale(), scale);
        const int rowCount = s.list.rowCount();
        const QRect frame = s.list.frameGeometry();
        const QRect client = s.list.geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom());
        QCOMPARE(client,
            ListWindowPlace::client(one, 0, s.board.geometry(),
                { s.list.sizeForRows(rowCount), s.list.sizeForRows(6).height(), margins }));
        const QRect room = ListWindowPlace::boardRoom(s.board.size());
        QVERIFY(room.translated(s.board.geometry().topLeft()).contains(s.list.frameGeometry()));
        QCOMPARE(s.list.DBGrid1->font().pixelSize(), qRound(16 * scale));
        QCOMPARE(s.list.Button1->font().pixelSize(), qRound(20 * scale));
        QCOMPARE(s.list.Button1->geometry(),
            QRect(
                qRound(416 * scale), qRound(14 * scale), qRound(121 * scale), qRound(41 * scale)));
        QCOMPARE(s.list.m_buttonBar->height(), qRound(61 * scale));
        QCOMPARE(s.list.DBGrid1->columnWidth(0), qRound(168 * scale));
        // Reopened after the board changed size: placed again, in the type of its new size.
        s.list.close();
        s.board.setGeometry(QRect(available.topLeft(), QSize(1016, 741) * 0.7));
        const double smaller = BoardLayout(s.board.size()).scale();
        s.board.LB_YDRSClick();
        QCOMPARE(s.list.typeScale(), smaller);
        QVERIFY(ListWindowPlace::boardRoom(s.board.size())
                    .translated(s.board.geometry().topLeft())
                    .contains(s.list.frameGeometry()));
    }

    void windowAtStart()
    {
        Station s;
        QVERIFY(!s.list.isVisible());
        QCOMPARE(s.list.windowTitle(), QStringLiteral("人员列表"));
        QCOMPARE(s.list.geometry(), QRect(515, 258, 595, 529));
        QVERIFY(!(s.list.windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(s.list.isWindow());
        // The status line, one line of its type high, along the foot under the button bar.
        const int line = s.list.StatusLine->height();
        QCOMPARE(line, s.list.StatusLine->heightForWidth(595));
        QVERIFY(line >= QFontMetrics(s.list.StatusLine->font()).height() && line < 40);
        QCOMPARE(s.list.StatusLine->geometry(), QRect(0, 529 - line, 595, line));
        QCOMPARE(s.list.m_buttonBar->geometry(), QRect(0, 529 - line - 61, 595, 61));
        QCOMPARE(s.list.DBGrid1->geometry(), QRect(0, 0, 595, 529 - line - 61));
        QCOMPARE(s.list.Button1->geometry(), QRect(416, 14, 121, 41));
        QCOMPARE(s.list.Button2->geometry(), QRect(272, 12, 121, 41));
        QCOMPARE(s.list.Button1->text(), QStringLiteral("导出数据"));
        QCOMPARE(s.list.Button2->text(), QStringLiteral("手动签到"));
        QVERIFY(s.list.Button1->font().bold());
        QCOMPARE(s.list.Button1->font().pixelSize(), 20);
        QCOMPARE(s.list.DBGrid1->font().pixelSize(), 16);
        QCOMPARE(s.list.DBGrid1->horizontalHeader()->font().pixelSize(), 16);
        // The search field sits left of both buttons, in the buttons' height band.
        const QRect search = s.list.EdSearch->geometry();
        QVERIFY(search.right() < s.list.Button2->geometry().left());
        QVERIFY(search.top() >= 8 && search.bottom() <= 56);
        QVERIFY(!s.list.EdSearch->placeholderText().isEmpty());
    }

    void countLabels_data()
    {
        QTest::addColumn<int>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("held");
        QTest::newRow("expected") << int(ExpectedLabel) << QStringLiteral("会议签到数据-应到人数")
                                  << false << 5 << false;
        QTest::newRow("arrived") << int(ArrivedLabel) << QStringLiteral("会议签到数据-实到人数")
                                 << false << 1 << true;
        QTest::newRow("absent") << int(AbsentLabel) << QStringLiteral("会议签到数据-未到人数")
                                << true << 3 << true;
        QTest::newRow("away") << int(AwayLabel) << QStringLiteral("会议签到数据-公出人数") << false
                              << 2 << false;
    }
    void countLabels()
    {
        QFETCH(int, label);
        QFETCH(QString, caption);
        QFETCH(bool, signIn);
        QFETCH(int, rows);
        QFETCH(bool, held);
        Station s;
        fillBoard(s.board);
        RowSetModel* const sources[]
            = { &s.board.session().state().DataSource1, &s.board.session().state().DataSource2,
                  &s.board.session().state().DataSource4, &s.board.session().state().DataSource5 };
        // The board's set on a row other than the first: the list opens there.
        RowSet* set = sources[label]->rowSet();
        set->setCurrentRow(rows - 1);

        const QDateTime before = QDateTime::currentDateTime();
        clickLabel(s.board, label);
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(s.list.isVisible());
        QCOMPARE(s.list.source(), sources[label]);
        QCOMPARE(s.list.holdsRows(), held);
        QCOMPARE(s.list.DBGrid1->source(), s.list.shownModel());
        QCOMPARE(s.list.windowTitle(), caption);
        QCOMPARE(s.list.Button2->isVisible(), signIn);
        QVERIFY(s.list.Button1->isVisible());
        QCOMPARE(s.list.BtnRefresh->isVisible(), held);
        QCOMPARE(s.list.LbListTime->isVisible(), held);
        if (held) {
            // The tallies rebuild these sets: the window shows rows of its own, taken now.
            QVERIFY(s.list.shownModel() != sources[label]);
            QVERIFY(s.list.rowSet() != set);
            const QDateTime taken = s.list.rowsTakenAt();
            QVERIFY(taken >= before && taken <= after);
            QCOMPARE(s.list.LbListTime->text(),
                QStringLiteral("名单时间 ") + taken.toString(QStringLiteral("HH:mm:ss")));
        } else {
            QCOMPARE(s.list.shownModel(), sources[label]);
            QCOMPARE(s.list.rowSet(), set);
            QVERIFY(!s.list.rowsTakenAt().isValid());
        }

        QAbstractItemModel* model = s.list.DBGrid1->model();
        QCOMPARE(model->rowCount(), rows);
        const QStringList titles
            = { QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("部门") };
        const int widths[] = { 168, 98, 243 };
        QCOMPARE(model->columnCount(), 3);
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), titles.at(c));
            QCOMPARE(s.list.DBGrid1->columnWidth(c), widths[c]);
        }
        const QStringList fields = { NumberField, NameField, QStringLiteral("BMMC") };
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < 3; ++c)
                QCOMPARE(model->index(r, c).data().toString(), textAt(*set, r, fields.at(c)));
        }
        // The grid opens on the set's current row and marks it.
        QCOMPARE(s.list.DBGrid1->currentIndex().row(), rows - 1);
        QCOMPARE(s.list.DBGrid1->rowMarker()->markedRow(), rows - 1);
        QCOMPARE(s.list.rowSet()->currentRow(), rows - 1);
        QCOMPARE(model->index(rows - 1, 0).data().toString(), set->fieldText(NumberField));
    }

    void secondListReplacesFirst()
    {
        Station s;
        fillBoard(s.board);
        s.board.LB_WDRSClick();
        s.list.EdSearch->setText(QStringLiteral("李"));
        // The search moves the window's own rows, not the board's set.
        QCOMPARE(s.list.rowSet()->currentRow(), 1);
        QCOMPARE(s.board.session().state().ads_result3.currentRow(), 0);
        s.board.LB_YDRSClick();

        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += qobject_cast<TForm2*>(w) && w->isVisible();
        QCOMPARE(shown, 1);
        QCOMPARE(s.list.DBGrid1->source(), &s.board.session().state().DataSource1);
        QCOMPARE(s.list.rowSet(), &s.board.session().state().ads_source);
        QVERIFY(!s.list.holdsRows());
        QVERIFY(!s.list.BtnRefresh->isVisible());
        QCOMPARE(s.list.windowTitle(), QStringLiteral("会议签到数据-应到人数"));
        QVERIFY(!s.list.Button2->isVisible());
        QCOMPARE(s.list.DBGrid1->model()->rowCount(), Expected.size());
        QVERIFY(s.list.EdSearch->text().isEmpty());

        // The first list's set no longer moves the grid; the second one's does.
        s.board.session().state().ads_source.setCurrentRow(3);
        s.board.session().state().ads_result3.setCurrentRow(2);
        QCOMPARE(s.list.DBGrid1->currentIndex().row(), 3);
        s.list.DBGrid1->setCurrentIndex(s.list.DBGrid1->model()->index(4, 0));
        QCOMPARE(s.board.session().state().ads_source.currentRow(), 4);
        QCOMPARE(s.board.session().state().ads_result3.currentRow(), 2);

        // Back to the absent list: rows taken afresh, on the board's current row.
        s.board.LB_WDRSClick();
        QVERIFY(s.list.holdsRows());
        QCOMPARE(s.list.rowSet()->recordCount(), 3);
        QCOMPARE(s.list.DBGrid1->currentIndex().row(), 2);
    }

    // The board's clock and tally go on whatever the window does: its rows are its own.
    void boardTimerRuns_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("listShown");
        QTest::addColumn<bool>("running");
        QTest::newRow("activation") << QStringLiteral("activate") << true << true;
        QTest::newRow("showing") << QStringLiteral("show") << false << true;
        QTest::newRow("deactivation") << QStringLiteral("deactivate") << true << true;
        QTest::newRow("hiding") << QStringLiteral("hide") << true << true;
        QTest::newRow("closing") << QStringLiteral("close") << true << true;
        // Before a selection the timer has not started, and the window does not start it.
        QTest::newRow("closing a list never shown, no meeting yet")
            << QStringLiteral("close") << false << false;
        QTest::newRow("deactivation, no meeting yet")
            << QStringLiteral("deactivate") << true << false;
    }
    void boardTimerRuns()
    {
        QFETCH(QString, action);
        QFETCH(bool, listShown);
        QFETCH(bool, running);
        // No meeting is chosen: the board's sets are filled in memory only.
        Station s;
        fillBoard(s.board);
        if (listShown)
            s.board.LB_SDRSClick();
        QTimer* timer = child<QTimer>(s.board, "Timer1");
        if (running)
            timer->start();
        else
            timer->stop();

        if (action == QLatin1String("show")) {
            s.board.LB_SDRSClick();
        } else if (action == QLatin1String("activate")) {
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(&s.list, &activate);
        } else if (action == QLatin1String("deactivate")) {
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(&s.list, &deactivate);
        } else if (action == QLatin1String("hide")) {
            s.list.hide();
        } else {
            QVERIFY(s.list.close());
        }
        QCOMPARE(timer->isActive(), running);

        if (action == QLatin1String("close")) {
            // Closing only hides: the same window shows the next list.
            QVERIFY(!s.list.isVisible());
            s.board.LB_WDRSClick();
            QVERIFY(s.list.isVisible());
            QCOMPARE(s.list.source(), &s.board.session().state().DataSource4);
            QCOMPARE(timer->isActive(), running);
        }
    }

    void boardTimerRunsWhileListIsActive()
    {
        Station s;
        fillBoard(s.board);
        QTimer* timer = child<QTimer>(s.board, "Timer1");
        timer->start();
        s.board.LB_YDRSClick();
        QVERIFY(QTest::qWaitForWindowActive(&s.list));
        QVERIFY(timer->isActive());

        QWidget other;
        other.setGeometry(10, 10, 100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(timer->isActive());

        // Bringing the list forward with another label leaves it running too.
        s.board.LB_GCRSClick();
        QVERIFY(QTest::qWaitForWindowActive(&s.list));
        QVERIFY(timer->isActive());
    }

    void currentRowFollowsBothWays()
    {
        Station s;
        fillBoard(s.board);
        s.board.LB_YDRSClick();
        RowSetGrid* grid = s.list.DBGrid1;
        RowSet& set = s.board.session().state().ads_source;

        set.setCurrentRow(2);
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(grid->rowMarker()->markedRow(), 2);

        grid->setCurrentIndex(grid->model()->index(4, 1));
        QCOMPARE(set.currentRow(), 4);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(set.currentRow(), 3);
        QCOMPARE(grid->rowMarker()->markedRow(), 3);

        // A set rebuilt under the grid: the grid shows the new rows on the set's row.
        RowSet rebuilt;
        fillPeople(rebuilt, { Expected.at(4), Expected.at(3) });
        set.assign(rebuilt);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->columnWidth(0), 168);
        QCOMPARE(grid->columnWidth(2), 243);
    }

    void unregisteredShowsAsNumber()
    {
        Station s;
        // The list window carries the board's emblem too.
        QVERIFY(!s.list.windowIcon().isNull());
        QCOMPARE(s.list.windowIcon().cacheKey(), s.board.windowIcon().cacheKey());
        fillPeople(s.board.session().state().ads_source,
            { Expected.at(0), { QStringLiteral("777"), QString(), QString() } });
        s.board.LB_YDRSClick();
        RowSetGrid* grid = s.list.DBGrid1;
        const int nameColumn = 1;
        auto* names = qobject_cast<PersonNameDelegate*>(grid->itemDelegateForColumn(nameColumn));
        QVERIFY(names);
        QCOMPARE(names->shownText(grid->model()->index(0, nameColumn)), QStringLiteral("张三"));
        QCOMPARE(
            names->shownText(grid->model()->index(1, nameColumn)), QStringLiteral("777（未登记）"));
        // Display only: the set and the model keep the empty name, and so does an editor.
        QCOMPARE(grid->model()->index(1, nameColumn).data().toString(), QString());
        QCOMPARE(textAt(s.board.session().state().ads_source, 1, NameField), QString());
        grid->setCurrentIndex(grid->model()->index(1, nameColumn));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString());
        QVERIFY(!grid->itemDelegateForColumn(0));
    }

    void editInPlace()
    {
        Station s;
        fillBoard(s.board);
        s.board.LB_YDRSClick();
        RowSetGrid* grid = s.list.DBGrid1;
        const QModelIndex cell = grid->model()->index(1, 1);
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("李四"));
        editor->setText(QStringLiteral("李思远"));
        // The delegate commits on Return from the event loop.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(
            textAt(s.board.session().state().ads_source, 1, NameField), QStringLiteral("李思远"));
        QCOMPARE(cell.data().toString(), QStringLiteral("李思远"));
        QVERIFY(MessageBox::history().isEmpty());
    }

    void tooLongEditIsRefused()
    {
        Station s;
        fillBoard(s.board);
        s.board.LB_YDRSClick();
        RowSetGrid* grid = s.list.DBGrid1;
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // GH holds 20 bytes.
        editor->setText(QString(21, QLatin1Char('9')));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::keyClick(editor, Qt::Key_Return);

        QTRY_COMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().at(0).icon, QMessageBox::Critical);
        QVERIFY(MessageBox::history().at(0).text.contains(QStringLiteral("工号")));
        QCOMPARE(
            textAt(s.board.session().state().ads_source, 0, NumberField), QStringLiteral("1001"));
    }

    void addRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<int>("blankRow");
        QTest::newRow("insert before the current row")
            << int(Qt::Key_Insert) << 1 << 1 << 4 << 1 << 1;
        QTest::newRow("down past the last row appends")
            << int(Qt::Key_Down) << 1 << 2 << 4 << 3 << 3;
        QTest::newRow("down inside the list only moves")
            << int(Qt::Key_Down) << 1 << 0 << 3 << 1 << -1;
        QTest::newRow("down on the blank new row adds no second")
            << int(Qt::Key_Down) << 2 << 2 << 4 << 3 << 3;
    }
    void addRow()
    {
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(int, startRow);
        QFETCH(int, rowsAfter);
        QFETCH(int, currentAfter);
        QFETCH(int, blankRow);
        Station s;
        fillBoard(s.board);
        s.board.LB_WDRSClick();
        // The window's own rows: the board's set keeps its three.
        RowSet& set = *s.list.rowSet();
        RowSetGrid* grid = s.list.DBGrid1;
        set.setCurrentRow(startRow);
        const QString movedDown = textAt(set, startRow, NumberField);

        for (int i = 0; i < presses; ++i)
            QTest::keyClick(grid, Qt::Key(key));
        QCOMPARE(set.recordCount(), rowsAfter);
        QCOMPARE(grid->model()->rowCount(), rowsAfter);
        QCOMPARE(set.currentRow(), currentAfter);
        QCOMPARE(grid->currentIndex().row(), currentAfter);
        if (blankRow >= 0) {
            QVERIFY(textAt(set, blankRow, NumberField).isEmpty());
            QVERIFY(textAt(set, blankRow, NameField).isEmpty());
        }
        if (key == Qt::Key_Insert)
            QCOMPARE(textAt(set, startRow + 1, NumberField), movedDown);
        // The board's count comes from the tally, not from the grid, and its set is untouched.
        QCOMPARE(child<ShadedLabel>(s.board, "LB_WDRS")->text(), QStringLiteral("还未签到："));
        QCOMPARE(s.board.session().state().ads_result3.recordCount(), 3);
    }

    void deleteRow_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("numbersAfter");
        QTest::newRow("ok deletes") << int(
            QMessageBox::Ok) << QStringList { QStringLiteral("1001"), QStringLiteral("1003") };
        QTest::newRow("cancel keeps") << int(QMessageBox::Cancel)
                                      << QStringList { QStringLiteral("1001"),
                                             QStringLiteral("2002"), QStringLiteral("1003") };
    }
    void deleteRow()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, numbersAfter);
        Station s;
        fillBoard(s.board);
        s.board.LB_WDRSClick();
        RowSet& set = *s.list.rowSet();
        set.setCurrentRow(1);

        // Delete alone deletes nothing and asks nothing.
        QTest::keyClick(s.list.DBGrid1, Qt::Key_Delete);
        QCOMPARE(set.recordCount(), 3);
        QVERIFY(MessageBox::history().isEmpty());

        MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        QTest::keyClick(s.list.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(MessageBox::history().size(), 1);
        const MessageBox::Shown asked = MessageBox::history().at(0);
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.text, QStringLiteral("删除记录吗？"));
        QCOMPARE(asked.buttons, QMessageBox::Ok | QMessageBox::Cancel);

        QStringList numbers;
        for (int row = 0; row < set.recordCount(); ++row)
            numbers << textAt(set, row, NumberField);
        QCOMPARE(numbers, numbersAfter);
        QCOMPARE(s.list.DBGrid1->model()->rowCount(), numbersAfter.size());
        QCOMPARE(s.list.DBGrid1->currentIndex().row(), set.currentRow());
        QCOMPARE(set.currentRow(), 1);
        QCOMPARE(s.board.session().state().ads_result3.recordCount(), 3);
    }

    // A tally rebuilds the board's absent set under the open window: the board keeps its current
    // row where it still can, the window keeps its rows, row and widths until 刷新, which keeps
    // the current person.
    void heldRowsStayAcrossTally()
    {
        QTest::setMainSourcePath(__FILE__);
        STATION_NEED_SERVER(TestDatabase::Backend::SQLite);
        TestDatabase db(TestDatabase::Backend::SQLite);
        QString error;
        QVERIFY2(db.setUp(&error), qPrintable(error));
        QVERIFY(addMeetingWithPeople(db, Expected));
        QVERIFY(db.addSwipe(Expected.at(0).at(0), duringMeeting(), Reader));
        Station s;
        QVERIFY(openAbsentList(s));
        QVERIFY(QTest::qWaitForWindowActive(&s.list)); // for F5
        RowSet& absent = s.board.session().state().ads_result3;
        RowSet& held = *s.list.rowSet();
        RowSetGrid* grid = s.list.DBGrid1;
        QCOMPARE(absent.recordCount(), 4);

        grid->setCurrentIndex(grid->model()->index(2, 0));
        QCOMPARE(held.currentRow(), 2);
        const QString kept = textAt(held, 2, NumberField);
        absent.setCurrentRow(2);
        // Someone listed after the current row arrives.
        const QString arriving = textAt(held, 3, NumberField);
        QVERIFY(db.addSwipe(arriving, duringMeeting(), Reader));
        QVERIFY(runTally(s.board));

        QVERIFY(!s.board.session().stale());
        QCOMPARE(absent.recordCount(), 3);
        QCOMPARE(absent.currentRow(), 2);
        QCOMPARE(absent.fieldText(NumberField), kept);
        QCOMPARE(child<ShadedLabel>(s.board, "LB_WDRS")->text(), QStringLiteral("还未签到：3"));
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(grid->model()->index(3, 0).data().toString(), arriving);
        QCOMPARE(held.currentRow(), 2);
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(grid->rowMarker()->markedRow(), 2);

        // 刷新 with the arriving person current: gone, the same row position stays current.
        grid->setCurrentIndex(grid->model()->index(3, 0));
        QTest::mouseClick(s.list.BtnRefresh, Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(held.currentRow(), 2);
        QCOMPARE(grid->currentIndex().row(), 2);
        // With a person still listed, F5 keeps that person current wherever the row went.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        const QString second = textAt(held, 1, NumberField);
        QVERIFY(db.addSwipe(textAt(held, 0, NumberField), duringMeeting(), Reader));
        QVERIFY(runTally(s.board));
        QCOMPARE(grid->model()->rowCount(), 3);
        QTest::keyClick(grid, Qt::Key_F5);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(held.currentRow(), 0);
        QCOMPARE(held.fieldText(NumberField), second);
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->rowMarker()->markedRow(), 0);
        QCOMPARE(grid->columnWidth(0), 168);
        QCOMPARE(grid->columnWidth(1), 98);
        QCOMPARE(grid->columnWidth(2), 243);
    }

    // Edits in the absent list live in the window's rows: the database never sees them, a tally
    // does not undo them, and 刷新 takes the board's rows as the last tally built them.
    void gridChangesStayInMemory()
    {
        QTest::setMainSourcePath(__FILE__);
        STATION_NEED_SERVER(TestDatabase::Backend::SQLite);
        TestDatabase db(TestDatabase::Backend::SQLite);
        QString error;
        QVERIFY2(db.setUp(&error), qPrintable(error));
        QVERIFY(addMeetingWithPeople(db, Expected));
        Station s;
        QVERIFY(openAbsentList(s));
        RowSet& held = *s.list.rowSet();
        RowSet& absent = s.board.session().state().ads_result3;
        RowSetGrid* grid = s.list.DBGrid1;
        QCOMPARE(held.recordCount(), 5);

        // One name changed, one person deleted, one blank row added.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        const QString edited = held.fieldText(NumberField);
        QVERIFY(grid->model()->setData(grid->currentIndex(), QStringLiteral("改过的名字")));
        grid->setCurrentIndex(grid->model()->index(1, 1));
        const QString deleted = held.fieldText(NumberField);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(!held.locate(NumberField, deleted));
        grid->setCurrentIndex(grid->model()->index(held.recordCount() - 1, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(held.recordCount(), 5);
        QCOMPARE(absent.recordCount(), 5);
        QVERIFY(absent.locate(NumberField, deleted));

        QCOMPARE(db.count(QStringLiteral("T_GLZX_YGWH")), Expected.size());
        QCOMPARE(db.count(QStringLiteral("T_KQ_YHRYDJ")), Expected.size());
        QCOMPARE(db.count(QStringLiteral("T_GLZX_YGWH"), QStringLiteral("XM = ?"),
                     { QStringLiteral("改过的名字") }),
            0);
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ")), 0);

        // A tally leaves the edits where they are.
        QVERIFY(runTally(s.board));
        QCOMPARE(held.recordCount(), 5);
        QVERIFY(held.locate(NumberField, edited));
        QCOMPARE(held.fieldText(NameField), QStringLiteral("改过的名字"));
        QVERIFY(!held.locate(NumberField, deleted));

        // 刷新 takes the list from the database as it was.
        QTest::mouseClick(s.list.BtnRefresh, Qt::LeftButton);
        QCOMPARE(held.recordCount(), 5);
        QVERIFY(held.locate(NumberField, deleted));
        QVERIFY(held.locate(NumberField, edited));
        QVERIFY(held.fieldText(NameField) != QStringLiteral("改过的名字"));
        QVERIFY(!held.locate(NumberField, QString()));
    }

    void exportSavesInProgramFolder()
    {
        Station s;
        fillBoard(s.board);
        s.board.LB_GCRSClick();
        const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        const QString file = WorkbookExport::targetFile(folder, s.list.windowTitle());
        QFile::remove(file);

        // The export writes a snapshot: the list's own set, which a tally may rebuild meanwhile,
        // is neither sorted nor walked, and its views never stop.
        RowSet& leave = s.board.session().state().ads_result4;
        leave.setCurrentRow(1);
        int resets = 0;
        connect(&leave, &RowSet::aboutToReset, &s.list, [&resets] { ++resets; });
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(s.list.Button1, Qt::LeftButton);
        const bool saved = QFileInfo::exists(file);
        QFile::remove(file);
        QCOMPARE(resets, 0);
        QCOMPARE(leave.currentRow(), 1);
        QCOMPARE(s.list.AppFolder, folder);
        QVERIFY(saved);
        QCOMPARE(MessageBox::history().size(), 1);
        const MessageBox::Shown shown = MessageBox::history().at(0);
        QCOMPARE(shown.icon, QMessageBox::Information);
        QCOMPARE(shown.title, QStringLiteral("提示信息"));
        QCOMPARE(shown.text,
            QStringLiteral("导出成功，文件位于程序文件夹下：\n") + QDir::toNativeSeparators(file));
        QCOMPARE(shown.buttons, QMessageBox::Ok | QMessageBox::Open);
        QCOMPARE(
            shown.captions, (QStringList { QStringLiteral("确定"), QStringLiteral("打开文件夹") }));
        // The export walks the whole list, not a search's part of it.
        QCOMPARE(s.board.session().state().ads_result4.recordCount(), 2);
    }

    void exportFailureIsReported()
    {
        Station s;
        fillBoard(s.board);
        s.board.LB_GCRSClick();
        const QString file = WorkbookExport::targetFile(
            QCoreApplication::applicationDirPath(), s.list.windowTitle());
        // A folder in the file's place: the workbook cannot be written.
        QVERIFY(QDir().mkpath(file));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(s.list.Button1, Qt::LeftButton);
        QDir(file).removeRecursively();

        QCOMPARE(MessageBox::history().size(), 1);
        const MessageBox::Shown shown = MessageBox::history().at(0);
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.title, ErrorReport::caption());
        QVERIFY2(shown.text.contains(QFileInfo(file).completeBaseName()), qPrintable(shown.text));
    }

    // An earlier export's file is replaced only when the clerk says so; "另存为新文件" takes the
    // first free number beside it; 取消 writes nothing.
    void exportAsksBeforeReplacing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("替换") << int(QMessageBox::Yes);
        QTest::newRow("另存为新文件") << int(QMessageBox::No);
        QTest::newRow("取消") << int(QMessageBox::Cancel);
        QTest::newRow("box closed") << int(QMessageBox::Escape);
    }
    void exportAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        Station s;
        fillBoard(s.board);
        s.board.LB_GCRSClick();
        const QString folder = QCoreApplication::applicationDirPath();
        const QString file = WorkbookExport::targetFile(folder, s.list.windowTitle());
        const QString second
            = QDir(folder).filePath(s.list.windowTitle() + QStringLiteral("(2).xls"));
        const QString third
            = QDir(folder).filePath(s.list.windowTitle() + QStringLiteral("(3).xls"));
        const auto removeAll = [&] {
            for (const QString& f : { file, second, third })
                QFile::remove(f);
        };
        removeAll();
        const auto write = [](const QString& name, const QByteArray& content) {
            QFile f(name);
            return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
        };
        QVERIFY(write(file, "earlier export"));
        QVERIFY(write(second, "second export"));
        const auto content = [](const QString& name) {
            QFile f(name);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };

        MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        QTest::mouseClick(s.list.Button1, Qt::LeftButton);
        const QByteArray first = content(file);
        const QByteArray secondContent = content(second);
        const bool thirdWritten = QFileInfo::exists(third);
        const QByteArray thirdContent = content(third);
        removeAll();

        const QList<MessageBox::Shown> shown = MessageBox::history();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.at(0).icon, QMessageBox::Question);
        QVERIFY2(shown.at(0).text.contains(QDir::toNativeSeparators(file))
                && shown.at(0).text.contains(QFileInfo(third).fileName()),
            qPrintable(shown.at(0).text));
        QCOMPARE(shown.at(0).captions,
            (QStringList {
                QStringLiteral("替换"), QStringLiteral("另存为新文件"), QStringLiteral("取消") }));
        // The earlier exports' numbers are kept whatever the answer but 替换.
        QCOMPARE(secondContent, QByteArray("second export"));
        const QByteArray workbookSignature = QByteArray::fromHex("D0CF11E0A1B11AE1");
        switch (answer) {
        case QMessageBox::Yes:
            QVERIFY(first.startsWith(workbookSignature));
            QVERIFY(!thirdWritten);
            QCOMPARE(shown.size(), 2);
            QVERIFY(shown.at(1).text.endsWith(QDir::toNativeSeparators(file)));
            break;
        case QMessageBox::No:
            QCOMPARE(first, QByteArray("earlier export"));
            QVERIFY(thirdContent.startsWith(workbookSignature));
            QCOMPARE(shown.size(), 2);
            QVERIFY2(shown.at(1).text.endsWith(QDir::toNativeSeparators(third)),
                qPrintable(shown.at(1).text));
            break;
        default:
            QCOMPARE(first, QByteArray("earlier export"));
            QVERIFY(!thirdWritten);
            QCOMPARE(shown.size(), 1);
        }
    }

    // The print carries the meeting on the board, which follows the selection.
    void exportPrintsShownMeeting_data() { TestDatabase::addBackendRows("meeting"); }
    void exportPrintsShownMeeting()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeetingWithPeople(db, { Expected.at(0), Expected.at(1) }));
        QVERIFY(db.addMeeting(Meeting + 1, QStringLiteral("研发&测试部年终例会"),
            QDate::currentDate().addDays(1), QStringLiteral("00:01"), QStringLiteral("23:59"),
            QStringLiteral("00:00"), QStringLiteral("二楼会议室"), QString(), 1));
        QVERIFY(db.addAttendee(Meeting + 1, Expected.at(0).at(0)));
        Station s;
        const QString folder = QCoreApplication::applicationDirPath();
        const struct
        {
            int meeting;
            QString name;
            QDate date;
        } meetings[] = { { Meeting, QStringLiteral("安全生产工作会议"), QDate::currentDate() },
            { Meeting + 1, QStringLiteral("研发&&测试部年终例会"),
                QDate::currentDate().addDays(1) } };
        for (const auto& m : meetings) {
            QVERIFY(openMeeting(s.board, m.meeting));
            s.board.session().refreshTimer()->stop();
            clickLabel(s.board, ExpectedLabel);
            const QString file = WorkbookExport::targetFile(folder, s.list.windowTitle());
            QFile::remove(file);
            const QDateTime before = QDateTime::currentDateTime();
            MessageBox::setNextAnswer(QMessageBox::Ok);
            QTest::mouseClick(s.list.Button1, Qt::LeftButton);
            const QDateTime after = QDateTime::currentDateTime();
            QString error;
            const QJsonObject report = ExportReading::readWorkbook(file, &error);
            QFile::remove(file);
            MessageBox::clearHistory();
            QVERIFY2(!report.isEmpty(), qPrintable(error));
            const QString header = report.value("sheets")
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value("page")
                                       .toObject()
                                       .value("header")
                                       .toString();
            // The minute may turn during the export.
            QStringList expected;
            for (const QDateTime& at : { before, after }) {
                expected << QStringLiteral("&L") + m.name + QStringLiteral("&R会议日期：")
                        + DateTimeText::formatDate(m.date) + QStringLiteral("  导出时间：")
                        + DateTimeText::formatDate(at.date()) + QLatin1Char(' ')
                        + at.toString(QStringLiteral("HH:mm"));
            }
            QVERIFY2(expected.contains(header),
                qPrintable(header + QStringLiteral(" / ") + expected.join(QStringLiteral(" | "))));
        }
    }

    // "打开文件夹" with no file manager to start says so, naming the folder.
    void openFolderFailureIsShown()
    {
#ifdef Q_OS_WIN
        QSKIP("Explorer is always there on Windows");
#endif
        Station s;
        fillBoard(s.board);
        s.board.LB_GCRSClick();
        const QString file = WorkbookExport::targetFile(
            QCoreApplication::applicationDirPath(), s.list.windowTitle());
        QFile::remove(file);
        // Nothing can open the folder: the tests' offscreen platform has no desktop services,
        // and PATH holds no xdg-open either.
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(empty.path()));
        MessageBox::setNextAnswer(QMessageBox::Open);
        QTest::mouseClick(s.list.Button1, Qt::LeftButton);
        qputenv("PATH", path);
        QFile::remove(file);
        const QStringList texts = MessageBox::historyTexts(QMessageBox::Information);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(1),
            QStringLiteral("无法打开文件夹：")
                + QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    }

    void manualSignIn_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("emptyList");
        QTest::addColumn<bool>("rejected");
        QTest::addColumn<int>("written");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            const QByteArray p = tag + ": ";
            QTest::newRow((p + "ok writes one row").constData())
                << int(QMessageBox::Ok) << false << false << 1;
            QTest::newRow((p + "cancel writes nothing").constData())
                << int(QMessageBox::Cancel) << false << false << 0;
            QTest::newRow((p + "empty list asks nothing").constData())
                << int(QMessageBox::Ok) << true << false << 0;
            QTest::newRow((p + "rejected insert is reported").constData())
                << int(QMessageBox::Ok) << false << true << 0;
        }
    }
    void manualSignIn()
    {
        QFETCH(int, answer);
        QFETCH(bool, emptyList);
        QFETCH(bool, rejected);
        QFETCH(int, written);
        STATION_SETUP_DB(db);
        const People people(Expected.begin(), Expected.begin() + 3);
        QVERIFY(addMeetingWithPeople(db, people));
        if (emptyList) {
            for (const QStringList& p : people)
                QVERIFY(db.addSwipe(p.at(0), duringMeeting(), Reader));
        }
        Station s;
        QVERIFY(openAbsentList(s));
        QVERIFY(s.list.Button2->isVisible());
        RowSet& absent = s.board.session().state().ads_result3;
        // The sign-in reads the window's own rows.
        RowSet& held = *s.list.rowSet();
        QCOMPARE(absent.recordCount(), emptyList ? 0 : 3);
        QCOMPARE(held.recordCount(), emptyList ? 0 : 3);
        const QString absentCount = child<ShadedLabel>(s.board, "LB_WDRS")->text();
        if (!emptyList)
            s.list.DBGrid1->setCurrentIndex(s.list.DBGrid1->model()->index(1, 2));
        const QString number = held.fieldText(NumberField);
        const QString name = held.fieldText(NameField);
        const QString department = held.fieldText(QStringLiteral("BMMC"));
        if (rejected)
            QVERIFY(db.exec(QStringLiteral("drop table T_MJ_SJCJ")));

        // Answered in advance on an empty list too, so a question asked there would not wait.
        MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
        QTest::mouseClick(s.list.Button2, Qt::LeftButton);
        QVERIFY(settle(s.board));
        const QDateTime after = QDateTime::currentDateTime().addSecs(5);
        const QList<MessageBox::Shown> shown = MessageBox::history();
        QCOMPARE(MessageBox::hasNextAnswer(), emptyList);
        if (emptyList) {
            QVERIFY(shown.isEmpty());
        } else {
            // The question only: the outcome goes to the status line, in no box of its own.
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.at(0).icon, QMessageBox::Question);
            QCOMPARE(shown.at(0).title, QStringLiteral("提示信息"));
            QCOMPARE(shown.at(0).text,
                QStringLiteral("确认对“%1”（%2，%3）手动签到吗？").arg(name, number, department));
            QCOMPARE(shown.at(0).buttons, QMessageBox::Ok | QMessageBox::Cancel);
            QVERIFY(!QApplication::activeModalWidget());
        }
        const QString status = s.list.StatusLine->signInText();
        if (rejected) {
            const QString prefix = QStringLiteral("手动签到失败：");
            QVERIFY2(status.startsWith(prefix), qPrintable(status));
            // The database's own reason follows.
            QVERIFY2(status.size() > prefix.size() + 1, qPrintable(status));
            QCOMPARE(s.list.StatusLine->batch().tone(), SignInBatch::Tone::Fault);
            return;
        }
        QCOMPARE(status, written ? ManualSignIn::writtenText(name) : QString());

        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ")), written);
        const int row = s.list.DBGrid1->currentIndex().row();
        if (written) {
            // Marked in the window's rows and on the board's absent list.
            QCOMPARE(
                s.list.DBGrid1->model()->headerData(row, Qt::Vertical, Qt::ToolTipRole).toString(),
                QStringLiteral("已手动签到"));
            QVERIFY(absent.locate(NumberField, number));
            QCOMPARE(s.board.session()
                         .state()
                         .DataSource4.headerData(absent.currentRow(), Qt::Vertical, Qt::ToolTipRole)
                         .toString(),
                QStringLiteral("已手动签到"));
            // Nobody else is marked.
            for (int r = 0; r < held.recordCount(); ++r) {
                if (r != row)
                    QVERIFY(s.list.DBGrid1->model()
                                ->headerData(r, Qt::Vertical, Qt::ToolTipRole)
                                .toString()
                                .isEmpty());
            }
            Connection check(QStringLiteral("check"));
            RowSet row(QStringLiteral("check"));
            QVERIFY(OpenSql(check, row,
                QStringLiteral("select GH, SKSJ, SXBZT, SFHMD, SBDZ, SJLX from T_MJ_SJCJ")));
            QCOMPARE(row.fieldText(NumberField), number);
            const QDateTime when = row.fieldDateTime(QStringLiteral("SKSJ"));
            QVERIFY2(when >= before && when <= after, qPrintable(when.toString(Qt::ISODate)));
            QCOMPARE(row.fieldText(QStringLiteral("SXBZT")), QStringLiteral("0"));
            QCOMPARE(row.fieldText(QStringLiteral("SFHMD")), QStringLiteral("0"));
            QCOMPARE(row.fieldText(QStringLiteral("SBDZ")), QStringLiteral("254"));
            QCOMPARE(row.fieldText(QStringLiteral("SJLX")), QStringLiteral("1"));
        }
        // Only a reader's swipe counts: after a tally the person is still absent, and still
        // marked as signed in by hand.
        QVERIFY(runTally(s.board));
        QVERIFY(!s.board.session().stale());
        QCOMPARE(child<ShadedLabel>(s.board, "LB_WDRS")->text(), absentCount);
        if (!emptyList) {
            QVERIFY(absent.locate(NumberField, number));
            QCOMPARE(s.board.session().manualSignIns().contains(number), written == 1);
            // With the time of the row, read back beside the tally.
            const QDateTime signedIn = s.board.session().manualSignInTimes().value(number);
            QCOMPARE(signedIn.isValid(), written == 1);
            if (written)
                QVERIFY(qAbs(signedIn.secsTo(QDateTime::currentDateTime())) < 300);
            QCOMPARE(s.list.DBGrid1->model()->headerData(row, Qt::Vertical, Qt::ToolTipRole),
                written ? QVariant(BoardSession::manualSignInNote(signedIn)) : QVariant());
        }
    }

    // Rows are selected whole; a click on a selected row edits only the cell that was already
    // current, so picking people does not open editors by the way.
    void clickOnSelectedRowEditsCurrentCellOnly()
    {
        Station s;
        fillBoard(s.board);
        s.board.LB_YDRSClick();
        RowSetGrid* grid = s.list.DBGrid1;
        QAbstractItemModel* model = grid->model();
        auto editing = [grid] {
            for (const QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>()) {
                if (editor->isVisible())
                    return true;
            }
            return false;
        };
        auto clickCell = [grid, model](int row, int column) {
            const QRect cell = grid->visualRect(model->index(row, column));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            // Past the double-click time, after which a click on a selected cell edits.
            QTest::qWait(QApplication::doubleClickInterval() + 100);
        };
        clickCell(1, 0);
        QVERIFY(grid->selectionModel()->isRowSelected(1, QModelIndex()));
        QVERIFY(!editing());
        clickCell(1, 2);
        QCOMPARE(grid->currentIndex(), model->index(1, 2));
        QVERIFY(!editing());
        clickCell(1, 2);
        QVERIFY(editing());
    }

    // The question names each person with number and department as the row shows them, in the
    // order shown; the requests go out under each one's own number.
    void questionNamesPeople_data()
    {
        QTest::addColumn<QList<int>>("clicks"); // view rows: the first plain, then with Ctrl
        QTest::addColumn<bool>("range"); // the last click with Shift instead
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("one") << QList<int> { 0 } << false
                             << QStringLiteral("确认对“王芳”（0004，后勤处）手动签到吗？")
                             << QStringList { "0004" };
        QTest::newRow("no department")
            << QList<int> { 4 } << false << QStringLiteral("确认对“赵六”（3005）手动签到吗？")
            << QStringList { "3005" };
        QTest::newRow("one of two of a name")
            << QList<int> { 2 } << false
            << QStringLiteral("确认对“张敏”（0112，办公室）手动签到吗？") << QStringList { "0112" };
        QTest::newRow("both of a name, told apart by number")
            << QList<int> { 1, 2 } << false
            << QStringLiteral(
                   "确认对以下 2 人手动签到吗？\n张敏（0007，财务处）\n张敏（0112，办公室）")
            << QStringList { "0007", "0112" };
        QTest::newRow("a range with Shift")
            << QList<int> { 1, 3 } << true
            << QStringLiteral(
                   "确认对以下 3 人手动签到吗？\n张敏（0007，财务处）\n张敏（0112，办公室）"
                   "\n李四（2002，财务处）")
            << QStringList { "0007", "0112", "2002" };
    }
    void questionNamesPeople()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(bool, range);
        QFETCH(QString, question);
        QFETCH(QStringList, numbers);
        Station s;
        fillBoard(s.board);
        fillPeople(s.board.session().state().ads_result3, Absentees);
        s.board.LB_WDRSClick();
        QSignalSpy requested(&s.list, &TForm2::manualSignInRequested);
        QObject::disconnect(&s.list, &TForm2::manualSignInRequested, &s.board.session(), nullptr);
        // Something else is connected, as the session is: the window asks.
        QObject::connect(&s.list, &TForm2::manualSignInRequested, &s.list, [] {});
        RowSetGrid* grid = s.list.DBGrid1;
        for (int i = 0; i < clicks.size(); ++i) {
            const Qt::KeyboardModifiers modifiers = i == 0 ? Qt::NoModifier
                : range && i == clicks.size() - 1          ? Qt::ShiftModifier
                                                           : Qt::ControlModifier;
            clickRow(grid, clicks.at(i), modifiers);
        }
        QVERIFY(s.list.Button2->isEnabled());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(s.list.Button2, Qt::LeftButton);
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().at(0).text, question);
        QStringList sent;
        for (const QList<QVariant>& r : std::as_const(requested))
            sent << r.at(0).toString();
        QCOMPARE(sent, numbers);
        // Waiting for the outcome, shown in the status line.
        QVERIFY2(s.list.StatusLine->signInText().startsWith(QStringLiteral("正在")),
            qPrintable(s.list.StatusLine->signInText()));
    }

    // 手动签到 follows the selection: disabled with nobody selected (also on an empty list and
    // after a search that found nobody), enabled again with a row; other lists do not offer it.
    void signInFollowsSelection()
    {
        Station s;
        fillBoard(s.board);
        fillPeople(s.board.session().state().ads_result3, Absentees);
        s.board.LB_WDRSClick();
        RowSetGrid* grid = s.list.DBGrid1;
        QVERIFY(s.list.Button2->isVisible());
        QVERIFY(s.list.Button2->isEnabled());
        grid->selectionModel()->clearSelection();
        QVERIFY(!s.list.Button2->isEnabled());
        clickRow(grid, 3);
        QVERIFY(s.list.Button2->isEnabled());
        // Ctrl on the only selected row takes it away again.
        clickRow(grid, 3, Qt::ControlModifier);
        QVERIFY(grid->selectedSetRows().isEmpty());
        QVERIFY(!s.list.Button2->isEnabled());
        s.list.EdSearch->setText(QStringLiteral("张敏"));
        QCOMPARE(grid->selectedSetRows(), QList<int> { 1 });
        QVERIFY(s.list.Button2->isEnabled());
        QTest::keyClicks(s.list.EdSearch, QStringLiteral("x"));
        QVERIFY(s.list.searchMissed());
        QVERIFY(!s.list.Button2->isEnabled());
        // 刷新 takes fresh rows: the grid opens on the current row again.
        s.list.EdSearch->clear();
        s.list.refreshRows();
        QCOMPARE(grid->selectedSetRows().size(), 1);
        QVERIFY(s.list.Button2->isEnabled());
        // An empty list.
        fillPeople(s.board.session().state().ads_result3, {});
        s.list.refreshRows();
        QVERIFY(!s.list.Button2->isEnabled());
        // Another list: no sign-in there, asked directly or not.
        s.board.LB_SDRSClick();
        QVERIFY(!s.list.Button2->isVisible());
        QSignalSpy requested(&s.list, &TForm2::manualSignInRequested);
        s.list.Button2Click();
        QVERIFY(MessageBox::history().isEmpty());
        QCOMPARE(requested.size(), 0);
        QVERIFY(s.list.StatusLine->signInText().isEmpty());
    }

    // Three people selected in a view sorted by number, one of whom has swiped since the list
    // was taken: one question, no second box, the window usable while the inserts run on the
    // board's worker, and the status line sums up "已为 2 人签到；1 人已经签到". The rows
    // written and the ticks are those of the people shown.
    void signInSeveral_data()
    {
        TestDatabase::addBackendRows("three");
    }
    void signInSeveral()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeetingWithPeople(db, Absentees));
        Station s;
        QVERIFY(openAbsentList(s));
        RowSetGrid* grid = s.list.DBGrid1;
        QCOMPARE(grid->model()->rowCount(), 5);
        // Sorted by number, downwards: 3005 2002 0112 0007 0004.
        clickTitle(grid, 0);
        clickTitle(grid, 0);
        QCOMPARE(shownNumbers(s.list), QStringList({ "3005", "2002", "0112", "0007", "0004" }));
        QVERIFY(setNumbers(*s.list.rowSet()) != shownNumbers(s.list));
        // 李四 swipes at the reader; the tally counts him, the window still holds his row.
        QVERIFY(db.addSwipe(QStringLiteral("2002"), duringMeeting(), Reader));
        QVERIFY(runTally(s.board));
        QVERIFY(s.board.session().state().ads_result2.locate(NumberField, QStringLiteral("2002")));
        QCOMPARE(shownNumbers(s.list).size(), 5);

        clickRow(grid, 0);
        clickRow(grid, 1, Qt::ControlModifier);
        clickRow(grid, 3, Qt::ControlModifier);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(s.list.Button2, Qt::LeftButton);
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().at(0).icon, QMessageBox::Question);
        QCOMPARE(MessageBox::history().at(0).text,
            QStringLiteral("确认对以下 3 人手动签到吗？\n赵六（3005）\n李四（2002，财务处）\n"
                           "张敏（0007，财务处）"));
        // The inserts are out on the worker; the window answers meanwhile and says so.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(s.list.StatusLine->signInText(), QStringLiteral("1 人已经签到；正在签到 2 人……"));
        clickRow(grid, 4);
        QCOMPARE(s.list.rowSet()->fieldText(NumberField), QStringLiteral("0004"));

        QVERIFY(settle(s.board));
        QCOMPARE(s.list.StatusLine->signInText(), QStringLiteral("已为 2 人签到；1 人已经签到"));
        QCOMPARE(s.list.StatusLine->text(), QStringLiteral("共 5 人　已为 2 人签到；1 人已经签到"));
        QCOMPARE(s.list.StatusLine->batch().tone(), SignInBatch::Tone::Plain);
        // Still only the question: no box of any kind came after it.
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(messageBoxesShown(), 0);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ")), 2);
        for (const QString& number : { QStringLiteral("3005"), QStringLiteral("0007") })
            QCOMPARE(
                db.count(QStringLiteral("T_MJ_SJCJ"), QStringLiteral("GH = ?"), { number }), 1);
        // The ticks on the rows shown for them, in the sorted view.
        QCOMPARE(gridNotes(s.list),
            QStringList({ QStringLiteral("已手动签到"), QString(), QString(),
                QStringLiteral("已手动签到"), QString() }));

        // Asked again for one of them: already signed in by hand, nothing written; the line
        // now speaks of that sign-in alone.
        clickRow(grid, 3);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(s.list.Button2, Qt::LeftButton);
        QVERIFY(settle(s.board));
        // With the time of the row found and how it was made.
        const QString again = s.list.StatusLine->signInText();
        QVERIFY2(again.startsWith(QStringLiteral("“张敏”已经签到（"))
                && again.endsWith(QStringLiteral(" 手动签到）")),
            qPrintable(again));
        const QVariant stored = db.scalar(
            QStringLiteral("select SKSJ from T_MJ_SJCJ where GH = ?"), { QStringLiteral("0007") });
        const QDateTime signedIn = stored.metaType().id() == QMetaType::QDateTime
            ? stored.toDateTime()
            : DateTimeText::parseStored(stored.toString());
        QCOMPARE(again,
            ManualSignIn::alreadyArrivedText(
                QStringLiteral("张敏"), signedIn, ManualSignIn::Source::Manual));
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ")), 2);
        // Cancelled: nothing written, the line keeps what it said.
        clickRow(grid, 4);
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        QTest::mouseClick(s.list.Button2, Qt::LeftButton);
        QVERIFY(settle(s.board));
        QCOMPARE(s.list.StatusLine->signInText(), again);
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ")), 2);
    }

    // Where the card system copies manual sign-ins among the swipes (the demo's trigger), the
    // person leaves the absent list at the next tally and the mark goes with them.
    void manualSignInThroughTheCardSystem_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite: card system") << QStringLiteral("sqlite");
        QTest::newRow("pg: card system") << QStringLiteral("pg");
        QTest::newRow("mssql: card system") << QStringLiteral("mssql");
    }
    void manualSignInThroughTheCardSystem()
    {
        STATION_SETUP_DB(db);
        const People people(Expected.begin(), Expected.begin() + 3);
        QVERIFY(addMeetingWithPeople(db, people));
        const auto dialect = db.backend() == TestDatabase::Backend::PostgreSQL
            ? AttendanceSchema::Dialect::PostgreSQL
            : db.backend() == TestDatabase::Backend::Mssql ? AttendanceSchema::Dialect::SqlServer
                                                           : AttendanceSchema::Dialect::SQLite;
        for (const QString& sql : AttendanceSchema::cardSystemStatements(dialect))
            QVERIFY2(db.exec(sql), qPrintable(sql));
        Station s;
        QVERIFY(openAbsentList(s));
        RowSet& absent = s.board.session().state().ads_result3;
        QAbstractItemModel* grid = s.list.DBGrid1->model();
        s.list.DBGrid1->setCurrentIndex(grid->index(1, 0));
        const QString number = s.list.rowSet()->fieldText(NumberField);
        const QString name = s.list.rowSet()->fieldText(NameField);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(s.list.Button2, Qt::LeftButton);
        QVERIFY(settle(s.board));
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(s.list.StatusLine->signInText(), QStringLiteral("已为“%1”签到").arg(name));
        QCOMPARE(s.board.session()
                     .state()
                     .DataSource4.headerData(1, Qt::Vertical, Qt::ToolTipRole)
                     .toString(),
            QStringLiteral("已手动签到"));
        QCOMPARE(grid->headerData(1, Qt::Vertical, Qt::ToolTipRole).toString(),
            QStringLiteral("已手动签到"));
        // The card system's copy, at the meeting's reader.
        QCOMPARE(db.count(QStringLiteral("T_KQ_SJCJ"), QStringLiteral("GH = ? and SBDZ = ?"),
                     { number, Reader }),
            1);

        QVERIFY(runTally(s.board));
        QCOMPARE(absent.recordCount(), 2);
        QVERIFY(!absent.locate(NumberField, number));
        QVERIFY(s.board.session().state().ads_result2.locate(NumberField, number));
        QVERIFY(s.board.session().manualSignIns().isEmpty());
        QCOMPARE(child<ShadedLabel>(s.board, "LB_SDRS")->text(), QStringLiteral("实到人数：1"));
        // The window keeps the person, marked, until 刷新.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->index(1, 0).data().toString(), number);
        QCOMPARE(grid->headerData(1, Qt::Vertical, Qt::ToolTipRole).toString(),
            QStringLiteral("已手动签到"));
        QTest::mouseClick(s.list.BtnRefresh, Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 2);
        for (int r = 0; r < grid->rowCount(); ++r) {
            QVERIFY(grid->index(r, 0).data().toString() != number);
            QVERIFY(grid->headerData(r, Qt::Vertical, Qt::ToolTipRole).toString().isEmpty());
        }
    }

    // The clock ticks and the tally runs while the clerk works in the list window: a swipe moves
    // the board's counts and lists while the window is shown and active, and the window's rows
    // stay as they were taken until 刷新, which shows the new state with a new time.
    void boardGoesOnUnderHeldList_data()
    {
        QTest::addColumn<int>("label");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow((tag + ": arrived").constData()) << int(ArrivedLabel);
            QTest::newRow((tag + ": absent").constData()) << int(AbsentLabel);
        }
    }
    void boardGoesOnUnderHeldList()
    {
        QFETCH(int, label);
        STATION_SETUP_DB(db);
        QVERIFY(addMeetingWithPeople(db, Expected));
        QVERIFY(db.addSwipe(Expected.at(0).at(0), duringMeeting(), Reader));
        Station s;
        QVERIFY(openMeeting(s.board, Meeting));
        BoardSession& session = s.board.session();
        QTimer* timer = session.refreshTimer();
        QVERIFY(timer->isActive());
        // The board's own timer at a quicker pace; the tally still runs every tenth tick.
        timer->setInterval(20);
        clickLabel(s.board, label);
        QVERIFY(QTest::qWaitForWindowActive(&s.list));
        QSignalSpy ticked(&session, &BoardSession::ticked);
        QList<bool> listActiveAtTally;
        connect(&session, &BoardSession::tallySettled, &s.list,
            [&] { listActiveAtTally << (QApplication::activeWindow() == &s.list); });
        const RowSet& boardSet
            = label == ArrivedLabel ? session.state().ads_result2 : session.state().ads_result3;
        const People taken = gridRows(s.list);
        QCOMPARE(taken, setRows(boardSet));
        QCOMPARE(taken.size(), label == ArrivedLabel ? 1 : 4);
        const QDateTime firstTaken = s.list.rowsTakenAt();
        const QString firstTime = s.list.LbListTime->text();
        QCOMPARE(firstTime, TForm2::rowsTimeText(firstTaken));

        const QString arriving = Expected.at(3).at(0);
        QVERIFY(db.addSwipe(arriving, duringMeeting(), Reader));
        QTRY_COMPARE_WITH_TIMEOUT(
            labelText(s.board, "LB_SDRS"), QStringLiteral("实到人数：2"), 20000);
        QCOMPARE(labelText(s.board, "LB_WDRS"), QStringLiteral("还未签到：3"));
        QCOMPARE(child<ColumnListBox>(s.board, "LB_WD")->lineCount(), 3);
        QVERIFY(!child<ColumnListBox>(s.board, "LB_WD")
                     ->lines()
                     .join(QString())
                     .contains(Expected.at(3).at(1)));
        // All of it while the list window was the active window, with the clock ticking.
        QVERIFY(!listActiveAtTally.isEmpty());
        QVERIFY(!listActiveAtTally.contains(false));
        QCOMPARE(QApplication::activeWindow(), &s.list);
        QVERIFY(ticked.size() >= 10);
        QVERIFY(labelText(s.board, "LB_SJ") != QStringLiteral("时间："));
        QVERIFY(timer->isActive());
        // The window's rows did not move.
        QCOMPARE(gridRows(s.list), taken);
        QCOMPARE(s.list.rowsTakenAt(), firstTaken);
        QCOMPARE(s.list.LbListTime->text(), firstTime);

        QTest::mouseClick(s.list.BtnRefresh, Qt::LeftButton);
        const People fresh = gridRows(s.list);
        QCOMPARE(fresh, setRows(boardSet));
        QCOMPARE(fresh.size(), label == ArrivedLabel ? 2 : 3);
        const bool listed = std::any_of(fresh.begin(), fresh.end(),
            [&arriving](const QStringList& row) { return row.at(0) == arriving; });
        QCOMPARE(listed, label == ArrivedLabel);
        QVERIFY(s.list.rowsTakenAt() > firstTaken);
        QCOMPARE(s.list.LbListTime->text(), TForm2::rowsTimeText(s.list.rowsTakenAt()));
        timer->stop();
        QVERIFY(settle(s.board));
    }

    // Edits in the window's own rows reach the export and the manual sign-in; the board's set
    // does not see them.
    void heldEditsReachExportAndSignIn()
    {
        Station s;
        fillBoard(s.board);
        s.board.LB_WDRSClick();
        RowSetGrid* grid = s.list.DBGrid1;
        QAbstractItemModel* model = grid->model();
        // 张三 renamed, 李四 deleted, someone added at the end.
        QVERIFY(model->setData(model->index(0, 1), QStringLiteral("张三丰")));
        grid->setCurrentIndex(model->index(1, 0));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(grid->appendRecord());
        const int added = model->rowCount() - 1;
        QVERIFY(model->setData(model->index(added, 0), QStringLiteral("9009")));
        QVERIFY(model->setData(model->index(added, 1), QStringLiteral("钱八")));
        QVERIFY(model->setData(model->index(added, 2), QStringLiteral("保卫处")));
        const People edited
            = { { QStringLiteral("1001"), QStringLiteral("张三丰"), QStringLiteral("办公室") },
                  Expected.at(2),
                  { QStringLiteral("9009"), QStringLiteral("钱八"), QStringLiteral("保卫处") } };
        QCOMPARE(gridRows(s.list), edited);
        QCOMPARE(setRows(s.board.session().state().ads_result3),
            People({ Expected.at(0), Expected.at(1), Expected.at(2) }));

        const QString file = WorkbookExport::targetFile(
            QCoreApplication::applicationDirPath() + QLatin1Char('/'), s.list.windowTitle());
        QFile::remove(file);
        MessageBox::clearHistory();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(s.list.Button1, Qt::LeftButton);
        QString error;
        const QJsonObject report = ExportReading::readWorkbook(file, &error);
        QFile::remove(file);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        RowSet expected;
        ExportReading::fillPeople(expected, edited);
        expected.sort(QStringLiteral("BMMC;GH"));
        expected.first();
        QCOMPARE(ExportReading::lines(ExportReading::joinedRows(report)),
            ExportReading::lines(WorkbookExport::sheetRows(
                expected, ExportReading::gridColumns(), s.list.windowTitle())));

        // The sign-in asks for the person as the window's row has them.
        QSignalSpy requested(&s.list, &TForm2::manualSignInRequested);
        QObject::disconnect(&s.list, &TForm2::manualSignInRequested, &s.board.session(), nullptr);
        grid->setCurrentIndex(model->index(added, 1));
        MessageBox::clearHistory();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(s.list.Button2, Qt::LeftButton);
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().at(0).text,
            QStringLiteral("确认对“钱八”（9009，保卫处）手动签到吗？"));
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.at(0).at(0).toString(), QStringLiteral("9009"));
        QCOMPARE(requested.at(0).at(1).toString(), QStringLiteral("钱八"));
    }

    // The expected list stays bound to the board's set: its edits reach the next tally.
    void expectedEditsReachTally_data()
    {
        TestDatabase::addBackendRows("expected");
    }
    void expectedEditsReachTally()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeetingWithPeople(db, Expected));
        Station s;
        QVERIFY(openMeeting(s.board, Meeting));
        s.board.session().refreshTimer()->stop(); // the test drives the tally itself
        QCOMPARE(labelText(s.board, "LB_WDRS"), QStringLiteral("还未签到：5"));
        s.board.LB_YDRSClick();
        RowSet& expected = s.board.session().state().ads_source;
        QVERIFY(!s.list.holdsRows());
        QCOMPARE(s.list.rowSet(), &expected);
        RowSetGrid* grid = s.list.DBGrid1;
        QAbstractItemModel* model = grid->model();

        // 李四 deleted; 王五's number changed, so that his swipe no longer finds him.
        QVERIFY(expected.locate(NumberField, Expected.at(1).at(0)));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(expected.locate(NumberField, Expected.at(3).at(0)));
        QVERIFY(model->setData(model->index(expected.currentRow(), 0), QStringLiteral("3999")));
        QVERIFY(db.addSwipe(Expected.at(3).at(0), duringMeeting(), Reader));
        QVERIFY(db.addSwipe(Expected.at(4).at(0), duringMeeting(), Reader));
        QVERIFY(runTally(s.board));

        QVERIFY(!s.board.session().stale());
        QCOMPARE(labelText(s.board, "LB_SDRS"), QStringLiteral("实到人数：1"));
        QCOMPARE(labelText(s.board, "LB_WDRS"), QStringLiteral("还未签到：3"));
        const QStringList absentNumbers = [&] {
            QStringList numbers;
            for (const QStringList& row : setRows(s.board.session().state().ads_result3))
                numbers << row.at(0);
            numbers.sort();
            return numbers;
        }();
        QCOMPARE(absentNumbers,
            QStringList({ Expected.at(0).at(0), Expected.at(2).at(0), QStringLiteral("3999") }));
        QCOMPARE(setRows(s.board.session().state().ads_result2), People { Expected.at(4) });
        // The edits stay in the list, which still follows the board's set.
        QCOMPARE(model->rowCount(), Expected.size() - 1);
        QCOMPARE(gridRows(s.list), setRows(expected));
    }

    // A person signed in by hand keeps the mark and the row in the window's rows until 刷新,
    // also after a tally has found the swipe and moved them off the board's absent list.
    void manualMarkHeldUntilRefresh_data()
    {
        TestDatabase::addBackendRows("mark");
    }
    void manualMarkHeldUntilRefresh()
    {
        STATION_SETUP_DB(db);
        const People people(Expected.begin(), Expected.begin() + 3);
        QVERIFY(addMeetingWithPeople(db, people));
        Station s;
        QVERIFY(openAbsentList(s));
        s.list.DBGrid1->setCurrentIndex(s.list.DBGrid1->model()->index(1, 0));
        const QString number = s.list.rowSet()->fieldText(NumberField);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(s.list.Button2, Qt::LeftButton);
        QVERIFY(settle(s.board));
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ"), QStringLiteral("GH = ?"), { number }), 1);
        const QStringList marked = { QString(), QStringLiteral("已手动签到"), QString() };
        QCOMPARE(gridNotes(s.list), marked);

        // The card system copies the record among the readers' swipes; the next tally counts it.
        QVERIFY(db.addSwipe(number, duringMeeting(), Reader));
        QVERIFY(runTally(s.board));
        RowSet& absent = s.board.session().state().ads_result3;
        QCOMPARE(absent.recordCount(), 2);
        QVERIFY(!absent.locate(NumberField, number));
        QVERIFY(s.board.session().state().ads_result2.locate(NumberField, number));
        QVERIFY(s.board.session().manualSignIns().isEmpty());
        QCOMPARE(labelText(s.board, "LB_WDRS"), QStringLiteral("还未签到：2"));
        QCOMPARE(child<ColumnListBox>(s.board, "LB_WD")->lineCount(), 2);
        // The window: the same rows, the mark on the same person.
        QCOMPARE(gridRows(s.list).size(), 3);
        QCOMPARE(gridRows(s.list).at(1).at(0), number);
        QCOMPARE(gridNotes(s.list), marked);

        QTest::mouseClick(s.list.BtnRefresh, Qt::LeftButton);
        QCOMPARE(gridRows(s.list), setRows(absent));
        QCOMPARE(gridNotes(s.list), QStringList({ QString(), QString() }));
    }

    // A held list never outlives its meeting: when the board applies another meeting, the
    // window takes that meeting's rows at once, with a new list time and without the previous
    // meeting's manual sign-in marks; a selection that fails leaves the rows as they were.
    void heldListFollowsNewMeeting_data()
    {
        QTest::addColumn<int>("label");
        QTest::addColumn<bool>("refused");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow((tag + ": absent").constData()) << int(AbsentLabel) << false;
            QTest::newRow((tag + ": arrived").constData()) << int(ArrivedLabel) << false;
            QTest::newRow((tag + ": absent, selection fails").constData())
                << int(AbsentLabel) << true;
        }
    }
    void heldListFollowsNewMeeting()
    {
        QFETCH(int, label);
        QFETCH(bool, refused);
        STATION_SETUP_DB(db);
        // Two meetings today, open all day, each read at a reader of its own. 李四 is expected
        // at both and swipes at neither.
        const QStringList lisi = Expected.at(1);
        const QStringList rare = { QStringLiteral("3006"), QStringLiteral("王喆堃"),
            QStringLiteral("后勤处（东区仓库、车队及食堂管理）") };
        const People at17 = { Expected.at(0), lisi, Expected.at(2) };
        const People at18 = { lisi, Expected.at(3), Expected.at(4), rare };
        const QDate today = QDate::currentDate();
        QVERIFY(db.addMeeting(17, QStringLiteral("年度总结大会"), today, QStringLiteral("00:01"),
            QStringLiteral("23:59"), QStringLiteral("00:00"), QStringLiteral("大礼堂"), QString(),
            6));
        QVERIFY(db.addMeeting(18, QStringLiteral("安全生产工作会议"), today,
            QStringLiteral("00:01"), QStringLiteral("23:59"), QStringLiteral("00:00"),
            QStringLiteral("三楼会议室"), QString(), 7));
        QVERIFY(db.addDevice(6, 3));
        QVERIFY(db.addDevice(7, 4));
        for (const QStringList& p : at17 + at18) {
            if (db.count(QStringLiteral("T_GLZX_YGWH"), QStringLiteral("GH = ?"), { p.at(0) }) == 0)
                QVERIFY(db.addEmployee(p.at(0), p.at(1), p.at(2)));
        }
        for (const QStringList& p : at17)
            QVERIFY(db.addAttendee(17, p.at(0)));
        for (const QStringList& p : at18)
            QVERIFY(db.addAttendee(18, p.at(0)));
        QVERIFY(db.addSwipe(Expected.at(0).at(0), duringMeeting(), 3));
        QVERIFY(db.addSwipe(Expected.at(3).at(0), duringMeeting(), 4));

        Station s;
        QVERIFY(openMeeting(s.board, 17));
        BoardSession& session = s.board.session();
        session.refreshTimer()->stop(); // the test drives the tallies itself
        clickLabel(s.board, label);
        QVERIFY(s.list.holdsRows());
        const QString caption = s.list.windowTitle();
        const RowSet& boardSet
            = label == ArrivedLabel ? session.state().ads_result2 : session.state().ads_result3;
        auto numbers = [](const People& rows) {
            QStringList out;
            for (const QStringList& row : rows)
                out << row.at(0);
            out.sort();
            return out;
        };
        const QStringList numbers17 = label == ArrivedLabel
            ? QStringList { Expected.at(0).at(0) }
            : QStringList { Expected.at(2).at(0), lisi.at(0) };
        QCOMPARE(numbers(gridRows(s.list)), numbers17);

        // 李四 signed in by hand at meeting 17: marked in the window's rows.
        if (label == AbsentLabel) {
            QVERIFY(s.list.rowSet()->locate(NumberField, lisi.at(0)));
            s.list.DBGrid1->setCurrentIndex(
                s.list.DBGrid1->model()->index(s.list.rowSet()->currentRow(), 0));
            MessageBox::setNextAnswer(QMessageBox::Ok);
            QTest::mouseClick(s.list.Button2, Qt::LeftButton);
            QVERIFY(settle(s.board));
            QVERIFY(gridNotes(s.list).contains(QStringLiteral("已手动签到")));
        }
        const QDateTime firstTaken = s.list.rowsTakenAt();
        const QStringList firstNotes = gridNotes(s.list);
        // Apart by more than the list time's second, so a new time shows as a new text.
        QTest::qWait(1100);
        MessageBox::clearHistory();

        if (refused)
            QVERIFY(db.exec(QStringLiteral("drop table T_KQ_YHRYDJ")));
        QVERIFY(selectMeeting(s.board, 18));
        session.refreshTimer()->stop();
        QVERIFY(s.list.isVisible());
        QVERIFY(s.list.holdsRows());
        QCOMPARE(s.list.windowTitle(), caption);
        if (refused) {
            // The board keeps meeting 17, and so does the window.
            QCOMPARE(criticalTexts().size(), 1);
            QCOMPARE(session.state().MeetingNo, 17);
            QCOMPARE(numbers(gridRows(s.list)), numbers17);
            QCOMPARE(gridNotes(s.list), firstNotes);
            QCOMPARE(s.list.rowsTakenAt(), firstTaken);
            QCOMPARE(s.list.LbListTime->text(), TForm2::rowsTimeText(firstTaken));
            return;
        }
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join(QLatin1Char('\n'))));
        QCOMPARE(session.state().MeetingNo, 18);
        const QStringList numbers18 = label == ArrivedLabel
            ? QStringList { Expected.at(3).at(0) }
            : QStringList { lisi.at(0), Expected.at(4).at(0), rare.at(0) };
        QCOMPARE(numbers(setRows(boardSet)), numbers18);
        QCOMPARE(gridRows(s.list), setRows(boardSet));
        QVERIFY(s.list.rowsTakenAt() > firstTaken);
        QCOMPARE(s.list.LbListTime->text(), TForm2::rowsTimeText(s.list.rowsTakenAt()));
        QVERIFY(s.list.LbListTime->text() != TForm2::rowsTimeText(firstTaken));
        // 李四 is absent at meeting 18 too. A manual sign-in names no meeting, and meeting 18's
        // window holds the one made at 17: read from the database, his row is marked with its
        // time; nobody else's is.
        QStringList notes18;
        for (const QStringList& row : gridRows(s.list)) {
            const QDateTime signedIn = session.manualSignInTimes().value(row.at(0));
            notes18 << (label == AbsentLabel && row.at(0) == lisi.at(0)
                    ? BoardSession::manualSignInNote(signedIn)
                    : QString());
            if (row.at(0) == lisi.at(0) && label == AbsentLabel)
                QVERIFY(qAbs(signedIn.secsTo(QDateTime::currentDateTime())) < 300);
        }
        QCOMPARE(gridNotes(s.list), notes18);

        // The rows stay still again until 刷新: a tally of meeting 18 does not move them.
        const QDateTime secondTaken = s.list.rowsTakenAt();
        const People taken = gridRows(s.list);
        QVERIFY(db.addSwipe(Expected.at(4).at(0), duringMeeting(), 4));
        QVERIFY(runTally(s.board));
        QCOMPARE(gridRows(s.list), taken);
        QCOMPARE(s.list.rowsTakenAt(), secondTaken);
    }

    void searchMovesCurrentRow()
    {
        Station s;
        fillBoard(s.board);
        s.board.LB_YDRSClick();
        RowSet& set = s.board.session().state().ads_source;
        QLineEdit* search = s.list.EdSearch;
        const QColor plain = search->palette().color(QPalette::Base);
        QVERIFY(plain != TForm2::noMatchColor());
        set.setCurrentRow(4);

        // By the start of the number: 1001, then 1003, then round again.
        QTest::keyClicks(search, QStringLiteral("100"));
        QCOMPARE(set.currentRow(), 0);
        QCOMPARE(s.list.DBGrid1->currentIndex().row(), 0);
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(set.currentRow(), 2);
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(set.currentRow(), 0);

        // No match: the row stays, the field is tinted, and Enter moves nothing.
        set.setCurrentRow(3);
        QTest::keyClick(search, Qt::Key_9);
        QCOMPARE(search->text(), QStringLiteral("1009"));
        QCOMPARE(set.currentRow(), 3);
        QVERIFY(s.list.searchMissed());
        QCOMPARE(search->palette().color(QPalette::Base), TForm2::noMatchColor());
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(set.currentRow(), 3);

        // Matching again clears the tint.
        QTest::keyClick(search, Qt::Key_Backspace);
        QCOMPARE(set.currentRow(), 0);
        QVERIFY(!s.list.searchMissed());
        QCOMPARE(search->palette().color(QPalette::Base), plain);

        // By part of a name.
        search->clear();
        search->insert(QStringLiteral("小"));
        QCOMPARE(set.currentRow(), 2);
        search->clear();
        search->insert(QStringLiteral("赵钱"));
        QVERIFY(s.list.searchMissed());
        QCOMPARE(set.currentRow(), 2);
        // Emptying the field clears the tint and leaves the row.
        search->clear();
        QVERIFY(!s.list.searchMissed());
        QCOMPARE(search->palette().color(QPalette::Base), plain);
        QCOMPARE(set.currentRow(), 2);

        // The search never filters the list.
        QCOMPARE(s.list.DBGrid1->model()->rowCount(), Expected.size());
        QCOMPARE(set.recordCount(), Expected.size());
    }
    // Escape closes the window wherever the key is pressed, as the close box does; in an
    // open cell editor it only ends the edit.
    void escapeClosesWindow_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("grid") << QStringLiteral("grid");
        QTest::newRow("search field") << QStringLiteral("search");
        QTest::newRow("search field with text") << QStringLiteral("search text");
        QTest::newRow("export button") << QStringLiteral("button");
    }
    void escapeClosesWindow()
    {
        QFETCH(QString, where);
        Station s;
        fillBoard(s.board);
        s.board.LB_WDRSClick();
        QVERIFY(s.list.isVisible());
        CloseCounter closes;
        s.list.installEventFilter(&closes);
        QWidget* target = s.list.DBGrid1;
        if (where.startsWith(QLatin1String("search"))) {
            target = s.list.EdSearch;
            if (where.endsWith(QLatin1String("text")))
                QTest::keyClicks(s.list.EdSearch, QStringLiteral("100"));
        } else if (where == QLatin1String("button")) {
            target = s.list.Button1;
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!s.list.isVisible());
        QCOMPARE(closes.closes, 1);
        // Hidden only: the same window shows the next list.
        s.board.LB_YDRSClick();
        QVERIFY(s.list.isVisible());
        QCOMPARE(s.list.DBGrid1->source(), &s.board.session().state().DataSource1);
    }
    void escapeInEditorKeepsWindow()
    {
        Station s;
        fillBoard(s.board);
        s.board.LB_YDRSClick();
        RowSetGrid* grid = s.list.DBGrid1;
        grid->setCurrentIndex(grid->model()->index(1, 1));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        editor->insert(QStringLiteral("改名"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(s.list.isVisible());
        QCOMPARE(textAt(s.board.session().state().ads_source, 1, NameField), Expected.at(1).at(1));
        QTest::keyClick(grid, Qt::Key_Escape);
        QVERIFY(!s.list.isVisible());
    }

    // The window says how many rows it shows in its status line under the buttons, and
    // follows the rows as they change.
    void rowCountShown()
    {
        Station s;
        fillBoard(s.board);
        QLabel* count = child<QLabel>(s.list, "LbRowCount");
        QCOMPARE(count->parentWidget(), s.list.StatusLine);
        QCOMPARE(SignInStatusLine::rowCountText(283), QStringLiteral("共 283 人"));
        const QList<int> sizes = { 5, 1, 3, 2 };
        for (int label = ExpectedLabel; label <= AwayLabel; ++label) {
            clickLabel(s.board, label);
            QCOMPARE(count->text(), SignInStatusLine::rowCountText(sizes.at(label)));
            QVERIFY(count->isVisible());
            QVERIFY(s.list.StatusLine->text().startsWith(count->text()));
            // The line runs along the window's foot, under the button bar.
            const QRect line = s.list.StatusLine->geometry();
            QCOMPARE(line.bottom(), s.list.height() - 1);
            QCOMPARE(line.width(), s.list.width());
            QCOMPARE(s.list.m_buttonBar->geometry().bottom() + 1, line.top());
            QCOMPARE(s.list.DBGrid1->geometry().bottom() + 1, s.list.m_buttonBar->geometry().top());
            // The whole text fits its place, as the label sets it.
            const QRect needed = count->fontMetrics().boundingRect(
                QRect(0, 0, count->width(), 10000), int(count->alignment()) | Qt::TextWordWrap,
                SignInStatusLine::rowCountText(99999));
            QVERIFY2(needed.width() <= count->width() && needed.height() <= count->height(),
                qPrintable(QStringLiteral("%1×%2 in %3×%4")
                               .arg(needed.width())
                               .arg(needed.height())
                               .arg(count->width())
                               .arg(count->height())));
        }
        // A set rebuilt under the window, a row added and one deleted in the grid.
        s.board.LB_YDRSClick();
        RowSet rebuilt;
        fillPeople(rebuilt, { Expected.at(4), Expected.at(3) });
        s.board.session().state().ads_source.assign(rebuilt);
        QCOMPARE(count->text(), SignInStatusLine::rowCountText(2));
        QVERIFY(s.list.DBGrid1->insertRecord());
        QCOMPARE(count->text(), SignInStatusLine::rowCountText(3));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QVERIFY(s.list.DBGrid1->deleteRecord());
        QCOMPARE(count->text(), SignInStatusLine::rowCountText(2));
        // An empty list.
        RowSet none;
        fillPeople(none, {});
        s.board.session().state().ads_source.assign(none);
        QCOMPARE(count->text(), SignInStatusLine::rowCountText(0));
    }

    // A click on a title sorts what the window shows and nothing else; the current row and the
    // manual sign-in still address the person shown, and the mark lands on their row.
    void titleSortsViewOnly_data()
    {
        TestDatabase::addBackendRows("sort");
    }
    void titleSortsViewOnly()
    {
        STATION_SETUP_DB(db);
        const People people(Expected.begin(), Expected.begin() + 3);
        QVERIFY(addMeetingWithPeople(db, people));
        Station s;
        QVERIFY(openAbsentList(s));
        RowSetGrid* grid = s.list.DBGrid1;
        RowSet& absent = s.board.session().state().ads_result3;
        RowSet& held = *s.list.rowSet();
        const QStringList boardOrder = setNumbers(absent);
        const QStringList heldOrder = setNumbers(held);
        QCOMPARE(shownNumbers(s.list), heldOrder);
        QStringList ascending = heldOrder;
        std::sort(ascending.begin(), ascending.end());
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QVERIFY(descending != heldOrder);
        const int left = grid->viewport()->geometry().left();

        clickTitle(grid, 0);
        QCOMPARE(shownNumbers(s.list), ascending);
        clickTitle(grid, 0);
        QCOMPARE(shownNumbers(s.list), descending);
        QCOMPARE(setNumbers(absent), boardOrder);
        QCOMPARE(setNumbers(held), heldOrder);

        // The current row both ways through the sorted view.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QCOMPARE(held.fieldText(NumberField), descending.at(0));
        QCOMPARE(grid->rowMarker()->markedRow(), 0);
        QVERIFY(held.locate(NumberField, descending.at(2)));
        QCOMPARE(grid->currentIndex().row(), 2);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(held.fieldText(NumberField), descending.at(1));

        // The sign-in writes the person shown on the current row; the tick goes on that row
        // and the marker column keeps its width.
        const QString number = descending.at(1);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(s.list.Button2, Qt::LeftButton);
        QVERIFY(settle(s.board));
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ"), QStringLiteral("GH = ?"), { number }), 1);
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ")), 1);
        QCOMPARE(
            gridNotes(s.list), QStringList({ QString(), QStringLiteral("已手动签到"), QString() }));
        QVERIFY(grid->rowMarker()->rowHasNote(1));
        QVERIFY(!grid->rowMarker()->rowHasNote(0));
        QCOMPARE(grid->verticalHeader()->sizeHint().width(), RowMarkerHeader::Width);
        QCOMPARE(grid->viewport()->geometry().left(), left);

        // A tally under the sorted view keeps it sorted and the board's order its own.
        QVERIFY(runTally(s.board));
        QCOMPARE(shownNumbers(s.list), descending);
        QCOMPARE(setNumbers(absent), boardOrder);

        // A third click gives the list's own order back, and a list opens in its own order.
        clickTitle(grid, 0);
        QCOMPARE(shownNumbers(s.list), heldOrder);
        clickTitle(grid, 1);
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 1);
        s.board.LB_YDRSClick();
        QCOMPARE(shownNumbers(s.list), setNumbers(s.board.session().state().ads_source));
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), -1);
    }

    // A number without a name is shown in the grid's own type, however narrow its column.
    void unregisteredKeepsGridType()
    {
        Station s;
        fillPeople(s.board.session().state().ads_source,
            { Expected.at(0), { QStringLiteral("000817"), QString(), QString() } });
        s.board.LB_YDRSClick();
        RowSetGrid* grid = s.list.DBGrid1;
        auto* names = qobject_cast<PersonNameDelegate*>(grid->itemDelegateForColumn(1));
        QVERIFY(names);
        const QModelIndex unregistered = grid->model()->index(1, 1);
        QCOMPARE(names->shownText(unregistered), QStringLiteral("000817（未登记）"));
        // Painted alone into a cell of the grid's size, the digits stand as tall as the same
        // digits painted by the employee number's column.
        auto inkHeight = [&](QAbstractItemDelegate* delegate, const QModelIndex& index) {
            QStyleOptionViewItem option;
            option.initFrom(grid);
            option.font = grid->font();
            option.fontMetrics = QFontMetrics(option.font);
            option.rect = QRect(0, 0, grid->columnWidth(1), grid->rowHeight(1));
            option.widget = grid;
            option.palette.setColor(QPalette::Base, Qt::white);
            option.palette.setColor(QPalette::Text, Qt::black);
            option.backgroundBrush = Qt::white;
            QImage image(option.rect.size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            delegate->paint(&painter, option, index);
            painter.end();
            int top = image.height(), bottom = -1;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qGray(image.pixel(x, y)) < 128) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            return bottom - top + 1;
        };
        const int numberInk = inkHeight(grid->itemDelegate(), grid->model()->index(1, 0));
        QVERIFY(numberInk > 0);
        QVERIFY2(inkHeight(names, unregistered) >= numberInk,
            qPrintable(QString::number(inkHeight(names, unregistered))));
    }

    // The search counts its matches in the order shown, says which one it is on, and leaves
    // nothing selected when nobody matches, so no sign-in takes the row shown before.
    void searchSaysWhereItIs()
    {
        Station s;
        fillBoard(s.board);
        fillPeople(s.board.session().state().ads_result3, Expected);
        s.board.LB_WDRSClick();
        RowSetGrid* grid = s.list.DBGrid1;
        RowSet& set = *s.list.rowSet();
        QLineEdit* search = s.list.EdSearch;
        QLabel* hits = s.list.LbSearchHits;
        QCOMPARE(search->placeholderText(), QStringLiteral("姓名或工号，回车找下一个"));
        QVERIFY(hits->isVisible());
        QVERIFY(hits->geometry().left() >= search->geometry().left()
            && hits->geometry().top() >= search->geometry().bottom());

        // Sorted by number downwards: 3005 3004 2002 1003 1001.
        clickTitle(grid, 0);
        clickTitle(grid, 0);
        QCOMPARE(shownNumbers(s.list), QStringList({ "3005", "3004", "2002", "1003", "1001" }));
        QTest::keyClicks(search, QStringLiteral("100"));
        QCOMPARE(set.fieldText(NumberField), QStringLiteral("1003"));
        QCOMPARE(grid->currentIndex().row(), 3);
        QCOMPARE(hits->text(), QStringLiteral("第 1/2 个"));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(set.fieldText(NumberField), QStringLiteral("1001"));
        QCOMPARE(hits->text(), QStringLiteral("第 2/2 个"));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(set.fieldText(NumberField), QStringLiteral("1003"));
        QCOMPARE(hits->text(), QStringLiteral("第 1/2 个"));

        // Nobody: nothing selected, nothing marked, 手动签到 disabled; asked all the same (a
        // key), the sign-in asks nothing and sends nothing but says why.
        QSignalSpy requests(&s.list, &TForm2::manualSignInRequested);
        QTest::keyClick(search, Qt::Key_9);
        QVERIFY(s.list.searchMissed());
        QCOMPARE(hits->text(), QStringLiteral("没有找到"));
        QVERIFY(!grid->currentIndex().isValid());
        QVERIFY(grid->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(grid->rowMarker()->markedRow(), -1);
        QVERIFY(!s.list.Button2->isEnabled());
        MessageBox::clearHistory();
        QTest::mouseClick(s.list.Button2, Qt::LeftButton);
        QVERIFY(MessageBox::history().isEmpty());
        ErrorReport::guarded(&s.list, &TForm2::Button2Click)();
        const QList<MessageBox::Shown> shown = MessageBox::history();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).icon, QMessageBox::Critical);
        QVERIFY2(
            shown.at(0).text.contains(QStringLiteral("没有选中")), qPrintable(shown.at(0).text));
        QCOMPARE(requests.size(), 0);
        // Enter finds nobody either.
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(!grid->currentIndex().isValid());

        // Back to a match on the row the set is still on: the grid selects it again.
        QTest::keyClick(search, Qt::Key_Backspace);
        QCOMPARE(grid->currentIndex().row(), 3);
        QCOMPARE(grid->rowMarker()->markedRow(), 3);
        QCOMPARE(hits->text(), QStringLiteral("第 1/2 个"));
        QVERIFY(s.list.Button2->isEnabled());
        // A miss, then the clerk picks a row: the sign-in takes that row.
        QTest::keyClick(search, Qt::Key_9);
        grid->setCurrentIndex(grid->model()->index(2, 0));
        MessageBox::clearHistory();
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        QTest::mouseClick(s.list.Button2, Qt::LeftButton);
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().at(0).text,
            QStringLiteral("确认对“李四”（2002，财务处）手动签到吗？"));
        QCOMPARE(requests.size(), 0);

        // An emptied field says how to search again.
        search->clear();
        QVERIFY(!s.list.searchMissed());
        QCOMPARE(hits->text(), QStringLiteral("回车找下一个"));
    }
};

QTEST_MAIN(TestPersonList)
#include "tst_personlist.moc"
