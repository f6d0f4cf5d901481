// The exported workbook as other programs read it: xlrd and LibreOffice (CSV of each sheet, and
// the printed first pages as PDF), from an empty list to 100,000 people.
#include "data/RowSet.h"
#include "logic/export/WorkbookExport.h"
#include "logic/tally/ArrivalTimes.h"
#include "logic/tally/AttendanceTally.h"
#include "tests/person_list/ExportReading.h"
#include "tests/workbook/ReferenceReaders.h"
#include "workbook/XlsSheet.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace ExportReading;

namespace {

const QString Caption = QStringLiteral("会议签到数据-未到人数");
// The page header of every case: the meeting on the board and the moment of the export.
const WorkbookExport::PageHeader Header { QStringLiteral("安全生产&质量工作会议"),
    QStringLiteral("会议日期：2026/12/24"), QDateTime(QDate(2026, 12, 24), QTime(15, 36, 20)) };
// The header's right part as printed.
QString headerRightText()
{
    return WorkbookExport::headerRight(Header);
}

// One exported list: its people and the rows the sheets must hold, worked out here from
// departments and numbers chosen so that their GBK order is plain to see.
struct ExportCase
{
    QByteArray tag;
    QString caption;
    Rows people; // {GH, Name, BMMC}, in arrival order
    Rows expected;
    int sheets = 1;
};

// people people, spread over departments departments in turn, arriving shuffled. Numbers are
// zero-padded and department names differ only in their zero-padded number, so both sort
// in GBK as their numbers do.
ExportCase makeCase(const QByteArray& tag, const QString& caption, int people, int departments,
    const QString& departmentName, int sheets)
{
    ExportCase c { tag, caption, {}, { { caption } }, sheets };
    QList<Rows> byDepartment(departments);
    for (int i = 0; i < people; ++i) {
        const QStringList person { QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')),
            QStringLiteral("参会人%1").arg(i + 1),
            departmentName.arg(i % departments + 1, 3, 10, QLatin1Char('0')) };
        c.people.append(person);
        byDepartment[i % departments].append(person);
    }
    for (const Rows& department : std::as_const(byDepartment)) {
        c.expected += department;
        c.expected.append(
            { QStringLiteral("小计"), QString(), QString::number(department.size()) });
    }
    if (departments == 0)
        c.expected.append({ QStringLiteral("小计"), QString(), QStringLiteral("0") });
    c.expected.append({ QStringLiteral("总计"), QString(), QString::number(people) });
    QRandomGenerator random(20240101);
    std::shuffle(c.people.begin(), c.people.end(), random);
    return c;
}

QList<ExportCase> exportCases()
{
    const QString short_ = QStringLiteral("综合管理部%1");
    const QString long_
        = QStringLiteral("华东区域综合管理事业部第%1分部（含下属各办事处及驻外机构）");
    return {
        makeCase("empty list", Caption, 0, 0, short_, 1),
        makeCase("one department", Caption, 40, 1, short_, 1),
        makeCase("many departments", Caption, 3000, 37, long_, 1),
        // Caption, 65,533 people, one subtotal and the total: a full sheet.
        makeCase("65,536 rows exactly", Caption, XlsSheet::MaxRows - 3, 1, short_, 1),
        // One row more: the total alone under the caption of a second sheet.
        makeCase("65,537 rows", Caption, XlsSheet::MaxRows - 2, 1, short_, 2),
        makeCase("100,000 people", Caption, 100000, 12, long_, 2),
        makeCase("caption with characters sheet names forbid",
            QStringLiteral("签到:数据/未到\\[第1场]*?"), 25, 3, short_, 1),
    };
}

// A printed line that is the page header: the meeting's name at the left, then its date and
// the export's time at the right.
bool isPageHeader(const QString& line)
{
    // pdftotext gives each run of blanks as one.
    return line.simplified()
        == QStringLiteral("安全生产&质量工作会议 ") + headerRightText().simplified();
}

// The arrived list's export: each person {GH, Name, BMMC, 签到时间, 迟到}, in arrival order. The
// minutes late sort otherwise as text ("11" < "120" < "9"); one arrival is on time (no minutes).
const QString ArrivedCaption = QStringLiteral("会议签到数据-实到人数");
const Rows Arrivals { { "0003", "王五", "办公室", "09:09:00", "9" },
    { "0001", "张三", "办公室", "11:00:00", "120" }, { "0002", "李四", "办公室", "08:40:00", "" },
    { "0004", "赵六", "财务处", "09:11:00", "11" } };

void fillArrivals(RowSet& set)
{
    set.createInMemory(AttendanceTally::personFields()
        << RowTable::Field { ArrivalTimes::timeTextField(), 8 }
        << RowTable::Field { ArrivalTimes::lateField(), 8 });
    for (const QStringList& p : Arrivals)
        set.appendValues({ p.at(1), p.at(0), p.at(2), p.at(3), p.at(4) });
}

// The person rows of a sheet (neither caption nor group rows), by employee number.
QHash<QString, QStringList> personRows(const Rows& rows)
{
    QHash<QString, QStringList> people;
    for (const QStringList& row : rows.mid(1)) {
        if (row.value(0) != WorkbookExport::subtotalText()
            && row.value(0) != WorkbookExport::totalText())
            people.insert(row.value(0), row);
    }
    return people;
}

// Employee numbers in the order of a column's values taken as numbers, empty cells last, as a
// spreadsheet sorts a column of numbers; rows give "" for an empty cell.
QStringList byNumber(const QHash<QString, QStringList>& people, int column)
{
    QStringList numbers = people.keys();
    std::sort(numbers.begin(), numbers.end(), [&](const QString& a, const QString& b) {
        const QString x = people.value(a).value(column);
        const QString y = people.value(b).value(column);
        if (x.isEmpty() != y.isEmpty())
            return y.isEmpty();
        return x.toDouble() < y.toDouble();
    });
    return numbers;
}

} // namespace

class TestExportedWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void xlrdReadsTheSheets_data();
    void xlrdReadsTheSheets();
    void libreOfficeReadsAndPrintsTheSheets();
    void arrivedTimesAreNumbers();

private:
    // Exports a case into its own folder and returns the file, or an empty string.
    QString exportCase(int index, QString* error);

    QTemporaryDir m_dir;
    QList<ExportCase> m_cases;
};

void TestExportedWorkbook::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString skip = ReferenceReaders::skipReasonOnWindows(true);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QString error;
    QVERIFY2(!ReferenceReaders::pythonWithXlrd(&error).isEmpty(), qPrintable(error));
    QVERIFY2(!ReferenceReaders::libreOffice(&error).isEmpty(), qPrintable(error));
    m_cases = exportCases();
    for (int i = 0; i < m_cases.size(); ++i)
        QVERIFY2(!exportCase(i, &error).isEmpty(), qPrintable(error));
}

QString TestExportedWorkbook::exportCase(int index, QString* error)
{
    const ExportCase& c = m_cases.at(index);
    const QString folder = m_dir.filePath(QStringLiteral("case-%1").arg(index));
    QDir().mkpath(folder);
    RowSet set;
    fillPeople(set, c.people);
    QString fileName;
    if (!WorkbookExport::run(set, gridColumns(), c.caption, { folder, {} },
            [&fileName](const WorkbookExport::Saved& saved) { fileName = saved.fileName; }, error,
            {}, { Header, QString() }))
        return QString();
    return fileName;
}

void TestExportedWorkbook::xlrdReadsTheSheets_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_cases.size(); ++i)
        QTest::newRow(m_cases.at(i).tag.constData()) << i;
}

void TestExportedWorkbook::xlrdReadsTheSheets()
{
    QFETCH(int, index);
    const ExportCase& c = m_cases.at(index);
    const QString file = WorkbookExport::targetFile(
        m_dir.filePath(QStringLiteral("case-%1").arg(index)), c.caption);
    QString error;
    const QJsonObject report = readWorkbook(file, &error);
    QVERIFY2(!report.isEmpty(), qPrintable(error));
    QCOMPARE(report.value("sheets").toArray().size(), c.sheets);
    // Read in order, less the later sheets' caption rows, the sheets hold the rows exactly.
    const Rows rows = joinedRows(report);
    QCOMPARE(rows.size(), c.expected.size());
    QCOMPARE(lines(rows), lines(c.expected));
    const QString fault = sheetFault(report, c.caption);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Every sheet prints the meeting at the top left, its date and the export's time at the
    // right; the ampersand of the name is printed, not read as a code.
    for (const QJsonValue& sheet : report.value("sheets").toArray()) {
        QCOMPARE(sheet.toObject().value("page").toObject().value("header").toString(),
            QStringLiteral("&L安全生产&&质量工作会议&R") + headerRightText());
    }
    // Columns as wide as their widest text in GBK bytes and two more: six-digit numbers keep
    // Excel's default width, the long department names are 59 bytes (12 + 3 + 2 + 14 Chinese
    // or digit characters).
    const QJsonArray widths
        = report.value("sheets").toArray().at(0).toObject().value("columnWidths").toArray();
    QCOMPARE(widths.at(0).toInt(), 2340);
    if (!c.people.isEmpty() && c.people.first().at(2).size() > 20)
        QCOMPARE(widths.at(2).toInt(), (59 + 2) * 256);
}

void TestExportedWorkbook::libreOfficeReadsAndPrintsTheSheets()
{
    // LibreOffice starts twice for all cases: once for a CSV of every sheet, once for the
    // first two printed pages as PDF. Each case's file is copied under a name of its own.
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QStringList files;
    for (int i = 0; i < m_cases.size(); ++i) {
        files.append(m_dir.filePath(QStringLiteral("lo-%1.xls").arg(i)));
        QVERIFY(
            QFile::copy(WorkbookExport::targetFile(m_dir.filePath(QStringLiteral("case-%1").arg(i)),
                            m_cases.at(i).caption),
                files.last()));
    }
    QString error;
    QVERIFY2(ReferenceReaders::convertWithLibreOffice(
                 files, ReferenceReaders::csvOfEverySheet(), out.path(), &error),
        qPrintable(error));
    QVERIFY2(ReferenceReaders::convertWithLibreOffice(
                 files, ReferenceReaders::pdfOfPages(QStringLiteral("1-2")), out.path(), &error),
        qPrintable(error));

    for (int i = 0; i < m_cases.size(); ++i) {
        const ExportCase& c = m_cases.at(i);
        const QString tag = QString::fromUtf8(c.tag) + QLatin1String(": ");

        Rows rows;
        for (int s = 0; s < c.sheets; ++s) {
            const QString csv = ReferenceReaders::convertedPath(files.at(i), out.path(),
                QStringLiteral("csv"), WorkbookExport::sheetName(c.caption, s + 1, c.sheets));
            Rows sheet = ReferenceReaders::readCsv(csv, &error);
            QVERIFY2(error.isEmpty(), qPrintable(tag + error));
            QVERIFY2(!sheet.isEmpty() && sheet.first().value(0) == c.caption,
                qPrintable(
                    tag + QStringLiteral("sheet %1 does not begin with the caption").arg(s + 1)));
            for (QStringList& cells : sheet) {
                while (!cells.isEmpty() && cells.constLast().isEmpty())
                    cells.removeLast();
            }
            rows += s == 0 ? sheet : sheet.mid(1);
        }
        QVERIFY2(lines(rows) == lines(c.expected), qPrintable(tag + QStringLiteral("CSV differs")));

        // The first printed page: the title, then the first rows, all on one page wide, and
        // the footer; a second page begins with the title again.
        const QString pdf
            = ReferenceReaders::convertedPath(files.at(i), out.path(), QStringLiteral("pdf"));
        const int pages = ReferenceReaders::pdfPageCount(pdf, &error);
        QVERIFY2(pages >= 1, qPrintable(tag + error));
        const QString first = ReferenceReaders::pdfPageText(pdf, 1, &error);
        QVERIFY2(error.isEmpty(), qPrintable(tag + error));
        QStringList firstLines = first.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The page header comes first, then the title.
        QVERIFY2(isPageHeader(firstLines.value(0)),
            qPrintable(tag + QStringLiteral("page 1 begins with \"%1\"").arg(firstLines.value(0))));
        QVERIFY2(firstLines.value(1).trimmed() == c.caption,
            qPrintable(tag + QStringLiteral("page 1's title is \"%1\"").arg(firstLines.value(1))));
        for (int row = 1; row < std::min(4, int(c.expected.size())); ++row) {
            for (const QString& cell : c.expected.at(row)) {
                QVERIFY2(first.contains(cell),
                    qPrintable(tag
                        + QStringLiteral("page 1 lacks \"%1\" of row %2").arg(cell).arg(row + 1)));
            }
        }
        QVERIFY2(first.contains(QStringLiteral("第 1 页，共")),
            qPrintable(tag + QStringLiteral("page 1 has no page footer")));
        if (pages >= 2) {
            const QString second = ReferenceReaders::pdfPageText(pdf, 2, &error);
            const QStringList secondLines = second.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY2(
                isPageHeader(secondLines.value(0)) && secondLines.value(1).trimmed() == c.caption,
                qPrintable(
                    tag + QStringLiteral("page 2 does not begin with the header and title")));
            QVERIFY2(second.contains(QStringLiteral("第 2 页，共")),
                qPrintable(tag + QStringLiteral("page 2 has no page footer")));
        }
    }
}

// The arrived list's times: labelled beside the caption, written as a time of day and a whole
// number, which xlrd reads as such and by which LibreOffice sorts: by time of arrival and by
// minutes late as numbers, not as text.
void TestExportedWorkbook::arrivedTimesAreNumbers()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RowSet set;
    fillArrivals(set);
    QString error;
    QString fileName;
    QVERIFY2(
        WorkbookExport::run(
            set, ArrivalTimes::exportColumns(gridColumns()), ArrivedCaption, { dir.path(), {} },
            [&fileName](const WorkbookExport::Saved& saved) { fileName = saved.fileName; }, &error),
        qPrintable(error));
    const QStringList captionRow { ArrivedCaption, "", "", "签到时间", "迟到（分钟）" };
    // Rows end at their last cell, so 李四's ends with the time.
    const Rows expected { captionRow, Arrivals.at(1), Arrivals.at(2).mid(0, 4), Arrivals.at(0),
        { "小计", "", "3" }, Arrivals.at(3), { "小计", "", "1" }, { "总计", "", "4" } };
    const QStringList byTime { "0002", "0003", "0004", "0001" };
    const QStringList byLateness { "0003", "0004", "0001", "0002" };

    // xlrd: the rows as they show, the times as times (xlrd's "xldate") and the minutes as
    // numbers, each with its value.
    const QJsonObject report = readWorkbook(fileName, &error);
    QVERIFY2(!report.isEmpty(), qPrintable(error));
    QCOMPARE(lines(joinedRows(report)), lines(expected));
    const QString fault = sheetFault(report, ArrivedCaption, captionRow);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const QJsonObject sheet = report.value("sheets").toArray().at(0).toObject();
    QHash<QString, QStringList> values; // by employee number: {time, minutes} as numbers
    const Rows texts = ReferenceReaders::rowsOf(sheet.value("rows").toArray());
    for (const QJsonValue& value : sheet.value("numbers").toArray()) {
        const QJsonObject number = value.toObject();
        const int column = number.value("column").toInt();
        const QString gh = texts.value(number.value("row").toInt()).value(0);
        QStringList& cells = values[gh];
        while (cells.size() < 2)
            cells << QString();
        cells[column - 3] = number.value("type").toString() + QLatin1Char(' ')
            + number.value("format").toString() + QLatin1Char(' ')
            + QString::number(number.value("value").toDouble(), 'g', 10);
    }
    QCOMPARE(values.size(), 4);
    QCOMPARE(values.value("0002"), QStringList({ "xldate hh:mm:ss 0.3611111111", "" }));
    QCOMPARE(values.value("0001"), QStringList({ "xldate hh:mm:ss 0.4583333333", "number 0 120" }));
    QCOMPARE(values.value("0003"), QStringList({ "xldate hh:mm:ss 0.38125", "number 0 9" }));
    QCOMPARE(values.value("0004"), QStringList({ "xldate hh:mm:ss 0.3826388889", "number 0 11" }));

    // LibreOffice: as shown, the same rows; its values (not as shown) are numbers, unquoted
    // beside the quoted texts, and sort by time and by minutes.
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QVERIFY2(ReferenceReaders::convertWithLibreOffice(
                 { fileName }, ReferenceReaders::csvOfEverySheet(), out.path(), &error),
        qPrintable(error));
    Rows shown = ReferenceReaders::readCsv(
        ReferenceReaders::convertedPath(fileName, out.path(), QStringLiteral("csv"),
            WorkbookExport::sheetName(ArrivedCaption, 1, 1)),
        &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (QStringList& cells : shown) {
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
    }
    QCOMPARE(lines(shown), lines(expected));

    QTemporaryDir rawOut;
    QVERIFY(rawOut.isValid());
    QVERIFY2(ReferenceReaders::convertWithLibreOffice(
                 { fileName }, ReferenceReaders::csvOfValues(), rawOut.path(), &error),
        qPrintable(error));
    QFile raw(ReferenceReaders::convertedPath(fileName, rawOut.path(), QStringLiteral("csv"),
        WorkbookExport::sheetName(ArrivedCaption, 1, 1)));
    QVERIFY2(raw.open(QIODevice::ReadOnly), qPrintable(raw.fileName()));
    // Person lines: the three texts quoted, the time and the minutes (where late) not.
    int people = 0;
    QHash<QString, QStringList> stored;
    const QStringList rawLines = QString::fromUtf8(raw.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : rawLines) {
        const QStringList cells = line.trimmed().split(QLatin1Char(','));
        // Employee numbers are four digits; the caption and group rows are not people.
        const QString gh = QString(cells.value(0)).remove(QLatin1Char('"'));
        if (gh.size() != 4 || !gh.at(0).isDigit())
            continue;
        ++people;
        for (int c = 0; c < 3; ++c)
            QVERIFY2(cells.value(c).startsWith(QLatin1Char('"')), qPrintable(line));
        QVERIFY2(!cells.value(3).isEmpty() && !cells.value(3).startsWith(QLatin1Char('"')),
            qPrintable(line));
        QVERIFY2(!cells.value(4).startsWith(QLatin1Char('"')), qPrintable(line));
        stored.insert(gh, cells);
    }
    QCOMPARE(people, 4);
    // Sorted by their values: the minutes as numbers, the times as times of the day.
    QCOMPARE(byNumber(stored, 4), byLateness);
    QHash<QString, QStringList> seconds;
    const QHash<QString, QStringList> shownPeople = personRows(shown);
    for (auto it = shownPeople.cbegin(); it != shownPeople.cend(); ++it) {
        const QTime time = QTime::fromString(it.value().value(3), QStringLiteral("HH:mm:ss"));
        QVERIFY2(time.isValid(), qPrintable(it.value().join('|')));
        seconds.insert(it.key(),
            { QString(), QString(), QString(), QString::number(time.msecsSinceStartOfDay()) });
    }
    QCOMPARE(byNumber(seconds, 3), byTime);
}

QTEST_MAIN(TestExportedWorkbook)
#include "tst_exportedworkbook.moc"
