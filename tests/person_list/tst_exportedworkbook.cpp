// The exported workbook as other programs read it: xlrd and LibreOffice (CSV of each sheet, and
// the printed first pages as PDF), from an empty list to 100,000 people.
#include "data/RowSet.h"
#include "logic/export/WorkbookExport.h"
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

} // namespace

class TestExportedWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void xlrdReadsTheSheets_data();
    void xlrdReadsTheSheets();
    void libreOfficeReadsAndPrintsTheSheets();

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

QTEST_MAIN(TestExportedWorkbook)
#include "tst_exportedworkbook.moc"
