// The arrived list's times on every engine: the 签到时间 and 迟到 columns against the meeting's
// start (exactly at it, a second and a fraction after), only on the arrived list, sorted by time
// in the window's view alone, taken with the held rows, exported as columns 4 and 5 under their
// headings, a time and a number cell (read back with xlrd and LibreOffice), and the chart of the
// pace of arrival from the held rows.
#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "data/RowTable.h"
#include "logic/export/WorkbookExport.h"
#include "logic/tally/ArrivalPace.h"
#include "logic/tally/ArrivalTimes.h"
#include "logic/tally/AttendanceTally.h"
#include "person_list/ArrivalColumns.h"
#include "person_list/ArrivalTimesView.h"
#include "person_list/RowSetGrid.h"
#include "tests/person_list/ExportReading.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/StationWindows.h"
#include "tests/support/TestDatabase.h"
#include "tests/workbook/ReferenceReaders.h"
#include "widgets/MessageBox.h"
#include "widgets/PaceChart.h"
#include "widgets/StripPalette.h"
#include "widgets/StyledButton.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace BoardDriver;

namespace {

const int Meeting = 41;
const int Reader = 3;
const QDate Day = QDate::currentDate();
QDateTime at(int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(Day, QTime(h, m, s, ms));
}

struct Person
{
    const char* gh;
    const char* name;
    const char* department;
};
// 赵六 has not arrived when the list opens.
const Person People[] = { { "1001", "张三", "办公室" }, { "2002", "李四", "财务处" },
    { "1003", "张小明", "财务处" }, { "3004", "王五", "后勤处" }, { "3006", "钱七", "后勤处" },
    { "3005", "赵六", "后勤处" } };

// Starts at 09:00 with half an hour's lead: the window runs from 08:30 to 11:00.
bool addMeeting(TestDatabase& db)
{
    if (!db.addMeeting(Meeting, QStringLiteral("安全生产工作会议"), Day, QStringLiteral("09:00"),
            QStringLiteral("11:00"), QStringLiteral("00:30"), QStringLiteral("三楼会议室"),
            QString(), 1)
        || !db.addDevice(1, Reader))
        return false;
    for (const Person& p : People) {
        if (!db.addEmployee(
                QString::fromUtf8(p.gh), QString::fromUtf8(p.name), QString::fromUtf8(p.department))
            || !db.addAttendee(Meeting, QString::fromUtf8(p.gh)))
            return false;
    }
    return true;
}

// A swipe as the card system writes it; on the TDS server as text, so that the server turns it
// into its datetime (1/300 s) itself; on SQLite with its milliseconds in the text when it has
// any.
bool addSwipe(TestDatabase& db, const char* gh, const QDateTime& when)
{
    if (db.backend() == TestDatabase::Backend::SQLite && when.time().msec() != 0) {
        return db.exec(QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) values (?, ?, ?)"),
            { QString::fromUtf8(gh), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                Reader });
    }
    if (db.backend() == TestDatabase::Backend::Mssql) {
        return db.exec(QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) values (?, ?, ?)"),
            { QString::fromUtf8(gh), when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")),
                Reader });
    }
    return db.addSwipe(QString::fromUtf8(gh), when, Reader);
}

// The grid's cells by employee number: {签到时间, 迟到}.
QHash<QString, QStringList> timeCells(const RowSetGrid* grid)
{
    QHash<QString, QStringList> cells;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        cells.insert(m->index(r, 0).data().toString(),
            { m->index(r, 3).data().toString(), m->index(r, 4).data().toString() });
    return cells;
}

QStringList columnTitles(const RowSetGrid* grid)
{
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    return titles;
}

QStringList numbersShown(const RowSetGrid* grid)
{
    QStringList numbers;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        numbers << grid->model()->index(r, 0).data().toString();
    return numbers;
}

QStringList numbersOf(const RowSet& set)
{
    QStringList numbers;
    for (int r = 0; set.isOpen() && r < set.recordCount(); ++r)
        numbers << set.text(r, set.fieldIndex(QStringLiteral("GH")));
    return numbers;
}

void clickTitle(RowSetGrid* grid, int column)
{
    QHeaderView* titles = grid->horizontalHeader();
    const QPoint point(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
        titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

int sum(const QVector<int>& counts)
{
    int total = 0;
    for (const int c : counts)
        total += c;
    return total;
}

} // namespace

class TestArrivedList : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { MessageBox::clearHistory(); }

    // A meeting past midnight: the time column sorts by the moment, not by its text, so
    // 23:59:30 comes before 00:00:10 of the next day; rows without a time come last.
    void sortsByTimeAcrossMidnight()
    {
        RowTable arrived(QStringLiteral("ads_result2"));
        arrived.createInMemory(AttendanceTally::arrivedFields());
        const QDate day(2026, 3, 9);
        arrived.appendValues({ QStringLiteral("甲"), QStringLiteral("01"), QStringLiteral("办公室"),
            QDateTime(day.addDays(1), QTime(0, 0, 10)) });
        arrived.appendValues(
            { QStringLiteral("乙"), QStringLiteral("02"), QStringLiteral("办公室"), QVariant() });
        arrived.appendValues({ QStringLiteral("丙"), QStringLiteral("03"), QStringLiteral("办公室"),
            QDateTime(day, QTime(23, 59, 30)) });
        arrived.appendValues({ QStringLiteral("丁"), QStringLiteral("04"), QStringLiteral("办公室"),
            QStringLiteral("2026-03-10 00:20:00") });
        RowSet set(QStringLiteral("ads_result2"));
        set.take(arrived);
        RowSetModel view;
        view.setRowSet(&set);
        view.setColumns({ { QStringLiteral("GH"), QStringLiteral("工号") },
            { QStringLiteral("Name"), QStringLiteral("姓名") },
            { QStringLiteral("BMMC"), QStringLiteral("部门") } });
        ArrivalColumns columns;
        columns.setMeetingStart(QDateTime(day, QTime(23, 50)));
        RowSetGrid grid;
        grid.setAddedColumns(&columns, ArrivalColumns::SortRole);
        grid.setModel(&view);
        grid.resize(700, 300);
        grid.show();
        QCOMPARE(grid.model()->index(0, 3).data().toString(), QStringLiteral("00:00:10"));
        QCOMPARE(grid.model()->index(0, 4).data().toString(), QStringLiteral("11"));
        QCOMPARE(grid.model()->index(1, 4).data().toString(), QString());
        clickTitle(&grid, 3);
        QCOMPARE(numbersShown(&grid), QStringList({ "03", "01", "04", "02" }));
        clickTitle(&grid, 4);
        QCOMPARE(numbersShown(&grid).mid(1), QStringList({ "03", "01", "04" }));
        QCOMPARE(numbersOf(set), QStringList({ "01", "02", "03", "04" }));
    }

    void arrivedList_data() { TestDatabase::addBackendRows("arrived"); }
    void arrivedList()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(addSwipe(db, "1001", at(9, 0, 0)));
        QVERIFY(addSwipe(db, "1001", at(9, 20, 0))); // a later swipe changes nothing
        QVERIFY(addSwipe(db, "2002", at(9, 0, 1)));
        QVERIFY(addSwipe(db, "1003", at(8, 45, 10)));
        QVERIFY(addSwipe(db, "3004", at(9, 1, 1)));
        // PostgreSQL keeps the millisecond, the TDS server's datetime 1/300 s (.003), SQLite the
        // text "09:00:00.003": 钱七 shows "09:00:00" and is on time, as lateness counts whole
        // seconds as shown.
        QVERIFY(addSwipe(db, "3006",
            db.backend() == TestDatabase::Backend::PostgreSQL ? at(9, 0, 0, 1) : at(9, 0, 0, 3)));

        Station s;
        QVERIFY(openMeeting(s.board, Meeting));
        s.board.session().refreshTimer()->stop();
        QCOMPARE(labelText(s.board, "LB_SDRS"), QStringLiteral("实到人数：5"));

        // Other lists keep their three columns and the manual sign-in stays the absent list's.
        s.board.LB_WDRSClick();
        RowSetGrid* grid = s.list.DBGrid1;
        QCOMPARE(columnTitles(grid), QStringList({ "工号", "姓名", "部门" }));
        QVERIFY(s.list.Button2->isVisible());
        QVERIFY(!s.list.arrivalTimes()->chart()->isVisible());
        s.board.LB_YDRSClick();
        QCOMPARE(grid->model()->columnCount(), 3);

        s.board.LB_SDRSClick();
        QVERIFY(s.list.holdsRows());
        QCOMPARE(columnTitles(grid), QStringList({ "工号", "姓名", "部门", "签到时间", "迟到" }));
        QVERIFY(!s.list.Button2->isVisible());
        QVERIFY(s.list.arrivalTimes()->chart()->isVisible());
        // Every column in view.
        int widths = 0;
        for (int c = 0; c < 5; ++c)
            widths += grid->columnWidth(c);
        QVERIFY2(widths + grid->verticalHeader()->width()
                <= grid->viewport()->width() + grid->verticalHeader()->width(),
            qPrintable(QStringLiteral("%1 in %2").arg(widths).arg(grid->viewport()->width())));

        const QHash<QString, QStringList> cells = timeCells(grid);
        QCOMPARE(cells.size(), 5);
        QCOMPARE(cells.value("1001"), QStringList({ "09:00:00", "" })); // exactly at the start
        QCOMPARE(cells.value("2002"), QStringList({ "09:00:01", "1" })); // a second after
        QCOMPARE(cells.value("1003"), QStringList({ "08:45:10", "" }));
        QCOMPARE(cells.value("3004"), QStringList({ "09:01:01", "2" }));
        QCOMPARE(cells.value("3006"), QStringList({ "09:00:00", "" }));
        // The cells are not edited.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 3)) & Qt::ItemIsEditable));

        // By time in the view alone: the held rows and the board's set keep their order.
        const QStringList setOrder = numbersOf(*s.list.rowSet());
        const QStringList boardOrder = numbersOf(s.board.session().state().ads_result2);
        const QStringList byTime { "1003", "1001", "3006", "2002", "3004" };
        // By the stored time, fraction and all: 钱七 (09:00:00.003) after 张三 (09:00:00).
        clickTitle(grid, 3);
        QCOMPARE(numbersShown(grid), byTime);
        clickTitle(grid, 3);
        QCOMPARE(numbersShown(grid).first(), QStringLiteral("3004"));
        QCOMPARE(numbersShown(grid).last(), QStringLiteral("1003"));
        QCOMPARE(numbersOf(*s.list.rowSet()), setOrder);
        QCOMPARE(numbersOf(s.board.session().state().ads_result2), boardOrder);
        // By minutes late, as numbers: 2 above 1 above none.
        clickTitle(grid, 4);
        clickTitle(grid, 4);
        QCOMPARE(numbersShown(grid).first(), QStringLiteral("3004"));
        // The current row moves the set's row, whatever the view's order.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QCOMPARE(s.list.rowSet()->fieldText(QStringLiteral("GH")), QStringLiteral("3004"));

        // The chart: the window 08:30-11:00 is 151 started minutes, so bars of 2 minutes; 09:00
        // is bar 15, 08:45 bar 7.
        PaceChart* chart = s.list.arrivalTimes()->chart();
        QCOMPARE(chart->data().minutesPerBar, 2);
        QCOMPARE(chart->data().counts.size(), 76);
        QCOMPARE(chart->data().counts.at(7), 1);
        QCOMPARE(chart->data().counts.at(15), 4);
        QCOMPARE(sum(chart->data().counts), 5);
        // The tallest bar stands out, and the headline gives its count in the bars' unit.
        QCOMPARE(chart->peakBar(), 15);
        QCOMPARE(chart->peakText(), QStringLiteral("高峰 09:00–09:02，每 2 分钟 4 人"));
        QCOMPARE(chart->titleText(), QStringLiteral("每 2 分钟签到人数"));
        // In the board's palette: the arrivals' green, the tallest in dark blue.
        chart->resize(595, 150);
        const QImage drawn = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                colours.insert(drawn.pixel(x, y));
        }
        QVERIFY(colours.contains(StripPalette::arrived().rgb()));
        QVERIFY(colours.contains(PaceChart::peakColour().rgb()));
        QCOMPARE(chart->data().mark, at(9, 0));

        // Held: a new arrival moves the board, not the list, until 刷新.
        QVERIFY(addSwipe(db, "3005", at(9, 10, 30)));
        QVERIFY(runTally(s.board));
        QCOMPARE(labelText(s.board, "LB_SDRS"), QStringLiteral("实到人数：6"));
        QCOMPARE(grid->model()->rowCount(), 5);
        QCOMPARE(sum(chart->data().counts), 5);
        s.list.refreshRows();
        QCOMPARE(grid->model()->rowCount(), 6);
        QCOMPARE(timeCells(grid).value("3005"), QStringList({ "09:10:30", "11" }));
        QCOMPARE(sum(chart->data().counts), 6);
        QCOMPARE(chart->data().counts.at(20), 1);

        // The export: the times and minutes late as columns 4 and 5 of each person's row.
        const QString file = WorkbookExport::targetFile(
            QCoreApplication::applicationDirPath(), s.list.windowTitle());
        QFile::remove(file);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(s.list.Button1, Qt::LeftButton);
        QVERIFY2(QFile::exists(file), qPrintable(MessageBox::history().value(0).text));
        QString error;
        const QJsonObject report = ExportReading::readWorkbook(file, &error);
        QVERIFY2(!report.isEmpty(), qPrintable(error));
        const ExportReading::Rows rows = ExportReading::joinedRows(report);
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QString copy = out.filePath(QStringLiteral("arrived.xls"));
        QVERIFY(QFile::copy(file, copy));
        QFile::remove(file);

        const QHash<QString, QStringList> expected
            = { { "1001", { "09:00:00", "" } }, { "2002", { "09:00:01", "1" } },
                  { "1003", { "08:45:10", "" } }, { "3004", { "09:01:01", "2" } },
                  { "3006", { "09:00:00", "" } }, { "3005", { "09:10:30", "11" } } };
        auto checkRows = [&](const ExportReading::Rows& sheet, const QString& reader) {
            int people = 0;
            // The time columns are labelled in the caption's row.
            QCOMPARE(sheet.value(0),
                QStringList({ s.list.windowTitle(), "", "", "签到时间", "迟到（分钟）" }));
            for (const QStringList& row : sheet.mid(1)) {
                const QString first = row.value(0);
                if (first == WorkbookExport::subtotalText()
                    || first == WorkbookExport::totalText()) {
                    // Group rows keep their three columns.
                    QVERIFY2(row.size() <= 3, qPrintable(reader + row.join('|')));
                    continue;
                }
                ++people;
                QVERIFY2(expected.contains(first), qPrintable(reader + first));
                QStringList tail = row.mid(3);
                while (tail.size() < 2)
                    tail << QString();
                QVERIFY2(tail == expected.value(first), qPrintable(reader + row.join('|')));
            }
            QCOMPARE(people, 6);
            QCOMPARE(sheet.constLast(),
                QStringList({ WorkbookExport::totalText(), QString(), QStringLiteral("6") }));
        };
        checkRows(rows, QStringLiteral("xlrd: "));
        if (QTest::currentTestFailed())
            return;
        // Times and minutes are number cells; the rest of the sheet as every export's.
        const QString fault = ExportReading::sheetFault(report, s.list.windowTitle(),
            { s.list.windowTitle(), "", "", "签到时间", "迟到（分钟）" });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QJsonArray numbers
            = report.value("sheets").toArray().at(0).toObject().value("numbers").toArray();
        // Six times and the minutes of the three late.
        QCOMPARE(numbers.size(), 9);

        SKIP_ON_WINDOWS_WITHOUT_READERS(true);
        QVERIFY2(ReferenceReaders::convertWithLibreOffice(
                     { copy }, ReferenceReaders::csvOfEverySheet(), out.path(), &error),
            qPrintable(error));
        const QString csv = ReferenceReaders::convertedPath(copy, out.path(), QStringLiteral("csv"),
            WorkbookExport::sheetName(s.list.windowTitle(), 1, 1));
        ExportReading::Rows sheet = ReferenceReaders::readCsv(csv, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (QStringList& cells : sheet) {
            while (!cells.isEmpty() && cells.constLast().isEmpty())
                cells.removeLast();
        }
        checkRows(sheet, QStringLiteral("LibreOffice: "));
        QCOMPARE(ExportReading::lines(sheet), ExportReading::lines(rows));
    }
};

QTEST_MAIN(TestArrivedList)
#include "tst_arrivedlist.moc"
