// The attendance series on every engine: three meetings of one name with two departments, a
// late arrival, a manual sign-in, a person away and one registered for a single meeting, counted
// by SeriesRun on its own worker and written as a workbook; each person's and department's
// counts equal what SQL counts here, and xlrd and LibreOffice read the file back. The list
// window's "出勤统计" runs the same from its button, dialog and progress line.
#include "data/DateTimeText.h"
#include "logic/export/WorkbookExport.h"
#include "logic/series/SeriesRun.h"
#include "logic/series/SeriesWorkbook.h"
#include "person_list/SeriesDialog.h"
#include "person_list/SeriesStart.h"
#include "person_list/Unit2.h"
#include "tests/person_list/ExportReading.h"
#include "tests/support/OwnLogin.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestDatabase.h"
#include "tests/workbook/ReferenceReaders.h"
#include "widgets/GradientPanel.h"
#include "widgets/MessageBox.h"
#include "widgets/StyledButton.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ExportReading;

namespace {

const QString Series = QStringLiteral("部门例会");
const QDate Days[] = { QDate(2027, 1, 4), QDate(2027, 1, 11), QDate(2027, 1, 18) };
// Meetings 1 to 3 of the series, 09:00 to 10:00 with half an hour's lead; 1 and 2 at the
// readers of group 1 (11, 12), 3 at group 2's (21). Meeting 4 has another name.
constexpr int Meetings = 3;
const int DeviceGroup[] = { 1, 1, 2 };

QDateTime at(int meeting, const QTime& time)
{
    return QDateTime(Days[meeting], time);
}

struct Person
{
    QString gh;
    QString name; // empty: no employee row
    QString department;
    QList<int> meetings; // registered for these (0-based)
};

const QList<Person> People {
    { "0001", "李雷", "办公室", { 0, 1, 2 } },
    { "0002", "王芳", "办公室", { 0, 1, 2 } },
    { "0003", "张伟", "文学院", { 0, 1, 2 } },
    { "0004", "赵敏", "文学院", { 0, 1, 2 } },
    { "0005", "钱七", "文学院", { 1 } },
    { "0099", "", "", { 0 } },
};

bool fill(TestDatabase& db)
{
    bool ok = db.addDevice(1, 11) && db.addDevice(1, 12) && db.addDevice(2, 21);
    for (int m = 0; m < Meetings; ++m) {
        ok = ok
            && db.addMeeting(
                m + 1, Series, Days[m], "09:00", "10:00", "00:30", "礼堂", "", DeviceGroup[m]);
    }
    ok = ok && db.addMeeting(4, "其他会议", Days[1], "14:00", "15:00", "", "礼堂", "", 1)
        && db.addEmployee("0006", "孙八", "办公室") && db.addAttendee(4, "0006");
    for (const Person& p : People) {
        if (!p.name.isEmpty())
            ok = ok && db.addEmployee(p.gh, p.name, p.department);
        for (const int m : p.meetings) {
            // 张伟 is away for meetings 2 and 3, and still swipes at 3.
            const bool away = p.gh == QLatin1String("0003") && m > 0;
            ok = ok && db.addAttendee(m + 1, p.gh, away);
        }
    }
    const struct
    {
        const char* gh;
        int meeting;
        QTime time;
        int reader;
    } swipes[] = {
        { "0001", 0, QTime(8, 50), 11 }, { "0001", 1, QTime(8, 51), 12 },
        { "0001", 2, QTime(8, 52), 21 }, { "0002", 0, QTime(8, 40), 12 },
        { "0002", 1, QTime(9, 3, 1), 11 }, // late
        { "0002", 2, QTime(8, 45), 11 }, // not meeting 3's reader: absent
        { "0003", 2, QTime(8, 55), 21 }, // away, but came
        { "0004", 1, QTime(8, 20), 11 }, // before the window: absent
        { "0004", 2, QTime(9, 30), 21 }, // late
        { "0005", 1, QTime(8, 59), 12 },
        { "0099", 0, QTime(8, 50), 11 }, // no employee row: the tally cannot count it
        { "0006", 1, QTime(13, 50), 11 }, // meeting 4, not of the series
    };
    for (const auto& s : swipes)
        ok = ok && db.addSwipe(s.gh, at(s.meeting, s.time), s.reader);
    // 张伟 at meeting 1 four tenths of a second after the start, written as the card system
    // writes it (as text, so every engine keeps the fraction): shown 09:00:00, not late.
    QString fraction = QStringLiteral("2027-01-04 09:00:00.400");
    if (db.backend() == TestDatabase::Backend::Mssql)
        fraction.replace(10, 1, QLatin1Char('T'));
    ok = ok
        && db.exec(db.backend() == TestDatabase::Backend::PostgreSQL
                ? QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) "
                                 "values ('0003', cast(? as timestamp), 11)")
                : QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) values ('0003', ?, 11)"),
            { fraction });
    // 赵敏 signed in by hand at meeting 1; the card system has not copied it: not counted.
    ok = ok
        && db.exec(QStringLiteral("insert into T_MJ_SJCJ (GH, SKSJ, SXBZT, SFHMD, SBDZ, SJLX) "
                                  "values (?, ?, 0, 0, 254, 1)"),
            { "0004", at(0, QTime(9, 10)) });
    return ok;
}

// What SQL says of one person at one meeting, by the tally's rules: registered; arrived (a
// swipe at one of the meeting's readers inside its window, by someone with an employee row);
// late (no such swipe before the second after the start); away (registered away, with an
// employee row, not arrived); absent otherwise.
SeriesTable::Counts countedBySql(TestDatabase& db, const QString& gh, QString* cells)
{
    SeriesTable::Counts c;
    for (int m = 0; m < Meetings; ++m) {
        const QVariantList person { m + 1, gh };
        if (db.count("T_KQ_YHRYDJ", "HYBH = ? and RYGH = ?", person) == 0) {
            *cells += QStringLiteral("—|");
            continue;
        }
        const QString swipe
            = QStringLiteral("GH = ? and SBDZ in (select SBDZ from T_KQ_HYSSB where HYSBH = ?) "
                             "and exists (select 1 from T_GLZX_YGWH e where e.GH = T_KQ_SJCJ.GH) "
                             "and SKSJ between ? and ?");
        const QVariantList window { gh, DeviceGroup[m], at(m, QTime(8, 30)), at(m, QTime(10, 0)) };
        if (db.count("T_KQ_SJCJ", swipe, window) > 0) {
            ++c.attended;
            // On time: a first swipe before the second after the start (shown as the start).
            const QString onTime
                = QStringLiteral("GH = ? and SBDZ in (select SBDZ from T_KQ_HYSSB where HYSBH = ?) "
                                 "and SKSJ >= ? and SKSJ < ?");
            const QVariantList early { gh, DeviceGroup[m], at(m, QTime(8, 30)),
                at(m, QTime(9, 0, 1)) };
            const bool late = db.count("T_KQ_SJCJ", onTime, early) == 0;
            if (late)
                ++c.late;
            *cells += late ? QStringLiteral("迟|") : QStringLiteral("到|");
        } else if (db.count("T_KQ_YHRYDJ y",
                       "y.HYBH = ? and y.RYGH = ? and y.SFGC = 1 and exists "
                       "(select 1 from T_GLZX_YGWH e where e.GH = y.RYGH)",
                       person)
            > 0) {
            ++c.away;
            *cells += QStringLiteral("假|");
        } else {
            ++c.absent;
            *cells += QStringLiteral("缺|");
        }
    }
    return c;
}

// The same marks from a workbook row: a time is an arrival, late when after the start.
QString marksOf(const QStringList& row)
{
    QString marks;
    for (int m = 0; m < Meetings; ++m) {
        const QString cell = row.value(SeriesWorkbook::PersonColumns + m);
        const QTime time = QTime::fromString(cell, QStringLiteral("HH:mm:ss"));
        if (time.isValid())
            marks += time > QTime(9, 0) ? QStringLiteral("迟|") : QStringLiteral("到|");
        else if (cell == SeriesTable::awayText())
            marks += QStringLiteral("假|");
        else if (cell.startsWith(SeriesTable::absentText()))
            marks += QStringLiteral("缺|");
        else
            marks += cell + QLatin1Char('|');
    }
    return marks;
}

QStringList countsOf(const SeriesTable::Counts& c)
{
    return { QString::number(c.attended), QString::number(c.late), QString::number(c.absent),
        QString::number(c.away) };
}

// Waits for the register and picks the series by the name of its first meeting.
QList<SeriesMeeting> seriesOf(SeriesRun& run, QString* error)
{
    QSignalSpy read(&run, &SeriesRun::registerRead);
    QSignalSpy failed(&run, &SeriesRun::failed);
    run.readRegister();
    if (!QTest::qWaitFor([&] { return !read.isEmpty() || !failed.isEmpty(); }, 30000)) {
        *error = QStringLiteral("the register was not read");
        return {};
    }
    if (!failed.isEmpty()) {
        *error = failed.first().first().toString();
        return {};
    }
    const auto all = read.first().first().value<QList<SeriesMeeting>>();
    return SeriesMeetings::sameName(all, Series);
}

} // namespace

class TestSeriesExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QList<SeriesMeeting>>();
        qRegisterMetaType<WorkbookExport::Saved>();
        MessageBox::setUnattended(true);
    }

    // The series counted and written, then read back by xlrd and LibreOffice.
    void countsEqualSql_data() { TestDatabase::addBackendRows("series"); }
    void countsEqualSql()
    {
        SKIP_ON_WINDOWS_WITHOUT_READERS(true);
        STATION_SETUP_DB(db);
        QVERIFY(fill(db));
        QTemporaryDir out;
        SeriesRun run;
        QString error;
        const QList<SeriesMeeting> meetings = seriesOf(run, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(meetings.size(), Meetings);

        QSignalSpy progress(&run, &SeriesRun::progress);
        QSignalSpy saved(&run, &SeriesRun::saved);
        QSignalSpy failed(&run, &SeriesRun::failed);
        run.start({ meetings, { out.path() + QLatin1Char('/'), QString() }, QString(),
            QDateTime(Days[2], QTime(17, 0)) });
        QVERIFY(run.running());
        QTRY_VERIFY_WITH_TIMEOUT(!saved.isEmpty() || !failed.isEmpty(), 60000);
        QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
        QVERIFY(!run.running());
        QCOMPARE(progress.size(), Meetings + 1);
        QCOMPARE(progress.last().at(0).toInt(), Meetings);
        QCOMPARE(SeriesRun::progressText(3, 30), QStringLiteral("正在统计 3/30 个会议…"));
        const auto where = saved.first().first().value<WorkbookExport::Saved>();
        QCOMPARE(
            QFileInfo(where.fileName).fileName(), QStringLiteral("出勤统计-20270104-20270118.xls"));

        const QJsonObject report = readWorkbook(where.fileName, &error);
        QVERIFY2(!report.isEmpty(), qPrintable(error));
        const QJsonArray sheets = report.value("sheets").toArray();
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets.at(0).toObject().value("name").toString(), QStringLiteral("出勤统计"));
        QCOMPARE(sheets.at(1).toObject().value("name").toString(), QStringLiteral("各部门"));
        const Rows rows = sheetRows(sheets.at(0).toObject());
        QCOMPARE(rows.value(0).value(0), SeriesMeetings::title(meetings));
        QStringList headings = SeriesWorkbook::personHeadings();
        for (const SeriesMeeting& m : meetings)
            headings << m.heading();
        QCOMPARE(rows.value(1), headings + SeriesWorkbook::countHeadings());
        QCOMPARE(rows.value(1).value(3), QStringLiteral("部门例会 2027-01-04 09:00"));

        // The cells of this series, people by department (none first) and number.
        const Rows expected {
            { "", "0099", "0099（未登记）", "未到", "—", "—", "0", "0", "1", "0" },
            { "办公室", "0001", "李雷", "08:50:00", "08:51:00", "08:52:00", "3", "0", "0", "0" },
            { "办公室", "0002", "王芳", "08:40:00", "09:03:01", "未到", "2", "1", "1", "0" },
            { "文学院", "0003", "张伟", "09:00:00", "公出请假", "08:55:00", "2", "0", "0", "1" },
            { "文学院", "0004", "赵敏", "未到（已手动签到 09:10）", "未到", "09:30:00", "1", "1",
                "2", "0" },
            { "文学院", "0005", "钱七", "—", "08:59:00", "—", "1", "0", "0", "0" },
        };
        QCOMPARE(lines(rows.mid(2)), lines(expected));

        // Each person's counts and marks as SQL finds them.
        QMap<QString, SeriesTable::Counts> byDepartment;
        SeriesTable::Counts all;
        for (const QStringList& row : rows.mid(2)) {
            QString marks;
            const SeriesTable::Counts c = countedBySql(db, row.value(1), &marks);
            QCOMPARE(row.mid(SeriesWorkbook::PersonColumns + Meetings), countsOf(c));
            QCOMPARE(marksOf(row), marks);
            byDepartment[row.value(0).isEmpty() ? QStringLiteral("（无部门）") : row.value(0)] += c;
            all += c;
        }
        const Rows departments = sheetRows(sheets.at(1).toObject());
        QCOMPARE(departments.value(1), SeriesWorkbook::departmentHeadings());
        QCOMPARE(departments.size(), 2 + 3 + 1);
        for (const QStringList& row : departments.mid(2, 3)) {
            QVERIFY2(byDepartment.contains(row.value(0)), qPrintable(row.value(0)));
            QCOMPARE(row.mid(2), countsOf(byDepartment.value(row.value(0))));
        }
        QCOMPARE(departments.last(), QStringList({ "总计", "6" }) + countsOf(all));

        // LibreOffice opens it and shows the same cells.
        QTemporaryDir converted;
        QVERIFY2(ReferenceReaders::convertWithLibreOffice({ where.fileName },
                     ReferenceReaders::csvOfEverySheet(), converted.path(), &error),
            qPrintable(error));
        Rows csv = ReferenceReaders::readCsv(
            ReferenceReaders::convertedPath(where.fileName, converted.path(), QStringLiteral("csv"),
                QStringLiteral("出勤统计")),
            &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (QStringList& cells : csv) {
            while (!cells.isEmpty() && cells.constLast().isEmpty())
                cells.removeLast();
        }
        QCOMPARE(lines(csv.mid(1)), lines(rows.mid(1)));
    }

    // From the list window: "出勤统计" reads the register on the series' own worker, the dialog
    // refuses to count nothing, then counts the ticked meetings with its progress above the
    // buttons and says where the file went; a second run asks before replacing it.
    void fromTheListWindow_data() { TestDatabase::addBackendRows("window"); }
    void fromTheListWindow()
    {
        STATION_SETUP_DB(db);
        QVERIFY(fill(db));
        QTemporaryDir out;
        TForm2 window;
        window.show();
        QCOMPARE(window.BtnSeries->text(), QStringLiteral("出勤统计"));
        QVERIFY(window.BtnSeries->parentWidget() == static_cast<QWidget*>(window.m_buttonBar));
        window.series()->setProgramFolder(out.path() + QLatin1Char('/'));
        QStringList lines;
        connect(window.series()->run(), &SeriesRun::progress, &window,
            [&] { lines << window.LbSeriesProgress->text(); });

        for (int run = 1; run <= 2; ++run) {
            MessageBox::clearHistory();
            window.BtnSeries->click();
            QTRY_VERIFY_WITH_TIMEOUT(window.series()->dialog() != nullptr, 30000);
            SeriesDialog* dialog = window.series()->dialog();
            // The latest meeting is the one first offered: the series' third, whose name finds
            // the three; the other meeting's name finds only it.
            QVERIFY(dialog->bySameName->isChecked());
            QCOMPARE(dialog->found().size(), Meetings);
            dialog->nameOf->setCurrentIndex(
                dialog->nameOf->findText("其他会议", Qt::MatchContains));
            QCOMPARE(dialog->found().size(), 1);
            dialog->nameOf->setCurrentIndex(dialog->nameOf->findText(Series, Qt::MatchContains));
            QCOMPARE(dialog->found().size(), Meetings);
            for (int i = 0; i < dialog->list->count(); ++i)
                dialog->list->item(i)->setCheckState(Qt::Unchecked);
            dialog->countButton->click();
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->hint->text(), SeriesMeetings::nonePickedText());
            // By days: the whole of January holds the three and the other meeting.
            dialog->from->setDate(QDate(2027, 1, 1));
            dialog->to->setDate(QDate(2027, 1, 31));
            QVERIFY(dialog->byDates->isChecked());
            QCOMPARE(dialog->found().size(), Meetings + 1);
            // In the order held: the other meeting is the third, on 01-11 at 14:00.
            QCOMPARE(dialog->found().at(2).number, 4);
            dialog->list->item(2)->setCheckState(Qt::Unchecked);
            const QList<SeriesMeeting> picked = dialog->picked();
            QCOMPARE(picked.size(), Meetings);
            lines.clear();
            dialog->countButton->click();
            QTRY_VERIFY_WITH_TIMEOUT(!window.series()->run()->running(), 60000);
            QTRY_VERIFY(!MessageBox::historyTexts(QMessageBox::Information).isEmpty());
            QCOMPARE(lines.first(), SeriesRun::progressText(0, Meetings));
            QCOMPARE(lines.last(), SeriesRun::progressText(Meetings, Meetings));
            QVERIFY(!window.LbSeriesProgress->isVisible());
            const QString file
                = QDir(out.path())
                      .filePath(run == 1 ? QStringLiteral("出勤统计-20270104-20270118.xls")
                                         : QStringLiteral("出勤统计-20270104-20270118(2).xls"));
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
            const QList<MessageBox::Shown> boxes = MessageBox::history();
            // The second run asked first (its default: save beside the earlier file).
            QCOMPARE(
                boxes.first().icon, run == 1 ? QMessageBox::Information : QMessageBox::Question);
            QVERIFY(MessageBox::historyTexts(QMessageBox::Information)
                        .last()
                        .contains(QDir::toNativeSeparators(file)));
        }
    }

    // A disk that fills while the workbook is written: "磁盘已满", and the documents folder
    // takes the file as it takes an export's; without it the text says to make room.
    void fullDisk_data()
    {
        QTest::addColumn<bool>("fallbackGiven");
        QTest::newRow("documents folder takes the file") << true;
        QTest::newRow("no documents folder") << false;
    }
    void fullDisk()
    {
        QFETCH(bool, fallbackGiven);
        STATION_SETUP_DB_FOR(db, TestDatabase::Backend::SQLite, AttendanceSchema::Keys::Varying);
        QVERIFY(fill(db));
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program"));
        const SmallDisk disk(program);
        if (!disk.failure().isEmpty())
            QSKIP(qPrintable(disk.failure()));
        // The disk all but full: a few kilobytes left, less than the workbook needs.
        QFile filler(QDir(program).filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(60 * 1024, 'x'));
        filler.close();
        const QString documents
            = fallbackGiven ? dir.filePath(QStringLiteral("文档/会议签到导出")) : QString();

        SeriesRun run;
        QString error;
        const QList<SeriesMeeting> meetings = seriesOf(run, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QSignalSpy saved(&run, &SeriesRun::saved);
        QSignalSpy failed(&run, &SeriesRun::failed);
        run.start({ meetings, { program + QLatin1Char('/'), documents }, QString(),
            QDateTime(Days[2], QTime(17, 0)) });
        QTRY_VERIFY_WITH_TIMEOUT(!saved.isEmpty() || !failed.isEmpty(), 60000);
        const QString caption = SeriesMeetings::caption(meetings);
        const QString programFile = WorkbookExport::targetFile(program + QLatin1Char('/'), caption);
        QVERIFY(!QFileInfo::exists(programFile));
        if (!fallbackGiven) {
            QVERIFY(saved.isEmpty());
            QCOMPARE(failed.first().first().toString(),
                QStringLiteral("无法导出到文件“%1”：磁盘已满，请腾出磁盘空间后重新导出")
                    .arg(QDir::toNativeSeparators(programFile)));
            return;
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
        const auto where = saved.first().first().value<WorkbookExport::Saved>();
        QCOMPARE(where.fileName, WorkbookExport::targetFile(documents, caption));
        QVERIFY(where.inFallback);
        QVERIFY(where.programDiskFull);
        QVERIFY(QFileInfo(where.fileName).size() > 4096);
    }

    // A login that may not read a table: the swipes refused, the series stops and says so in
    // words, naming the meeting; the manual sign-ins refused, it goes on without their marks,
    // as the board does.
    void refusedTable_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("refused");
        for (const char* backend : { "pg", "mssql" }) {
            for (const char* table : { "T_KQ_SJCJ", "T_MJ_SJCJ" }) {
                QTest::addRow("%s: %s refused", backend, table)
                    << QString::fromLatin1(backend) << QString::fromLatin1(table);
            }
        }
    }
    void refusedTable()
    {
        QFETCH(QString, refused);
        SKIP_ON_WINDOWS_WITHOUT_READERS(false);
        STATION_SETUP_DB(db);
        QVERIFY(fill(db));
        QStringList readable { "T_KQ_HYDJ", "T_KQ_HYSSB", "T_KQ_YHRYDJ", "T_GLZX_YGWH", "T_KQ_SJCJ",
            "T_MJ_SJCJ" };
        readable.removeAll(refused);
        QVERIFY(OwnLogin::add(db, QStringLiteral("station_series"), readable));
        QTemporaryDir out;
        SeriesRun run;
        QString error;
        const QList<SeriesMeeting> meetings = seriesOf(run, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QSignalSpy saved(&run, &SeriesRun::saved);
        QSignalSpy failed(&run, &SeriesRun::failed);
        run.start({ meetings, { out.path() + QLatin1Char('/'), QString() }, QString(),
            QDateTime(Days[2], QTime(17, 0)) });
        QTRY_VERIFY_WITH_TIMEOUT(!saved.isEmpty() || !failed.isEmpty(), 60000);
        if (refused == QLatin1String("T_KQ_SJCJ")) {
            QVERIFY(saved.isEmpty());
            const QString text = failed.first().first().toString();
            QVERIFY2(text.startsWith(
                         QStringLiteral("无法统计会议“部门例会”（2027-01-04 09:00）：当前登录没有"
                                        "读取数据表的权限")),
                qPrintable(text));
            QVERIFY(!run.running());
            return;
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
        const auto where = saved.first().first().value<WorkbookExport::Saved>();
        const QJsonObject report = readWorkbook(where.fileName, &error);
        QVERIFY2(!report.isEmpty(), qPrintable(error));
        const Rows rows = sheetRows(report.value("sheets").toArray().at(0).toObject());
        // 赵敏 at meeting 1: absent, without the mark nobody could read.
        const auto zhao = std::find_if(rows.cbegin(), rows.cend(),
            [](const QStringList& row) { return row.value(1) == QLatin1String("0004"); });
        QVERIFY(zhao != rows.cend());
        QCOMPARE(zhao->value(SeriesWorkbook::PersonColumns), SeriesTable::absentText());
    }

    // A login refused a table is told so in words.
    void refusedTableIsNamed()
    {
        SeriesMeeting m;
        m.name = Series;
        m.date = Days[0];
        m.start = QStringLiteral("09:00");
        const QString text = SeriesRun::failureText(m,
            { Connection::Failure::Statement,
                QStringLiteral("ERROR: permission denied for table t_kq_sjcj") });
        QVERIFY2(text.startsWith(QStringLiteral("无法统计会议“部门例会”（2027-01-04 09:00）：")),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("没有读取数据表的权限")), qPrintable(text));
        QVERIFY(SeriesRun::deadlineFor(30) > SeriesRun::deadlineFor(3));
        QVERIFY(SeriesRun::deadlineFor(3) > 5000);
    }
};

QTEST_MAIN(TestSeriesExport)
#include "tst_seriesexport.moc"
