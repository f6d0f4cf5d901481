// Tests of XlsWorkbook and XlsSheet: the written .xls files read back the same in xlrd and
// LibreOffice, cells, formatting and page setup alike.
#include "tests/workbook/FailingDevice.h"
#include "tests/workbook/ReferenceReaders.h"
#include "workbook/XlsWorkbook.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using Table = QList<QStringList>;

namespace {

// Drops empty cells at the ends of rows and empty rows at the end: readers report the used
// area only.
Table trimmed(Table table)
{
    for (QStringList& row : table) {
        while (!row.isEmpty() && row.constLast().isEmpty())
            row.removeLast();
    }
    while (!table.isEmpty() && table.constLast().isEmpty())
        table.removeLast();
    return table;
}

// Describes the first cell where the tables differ; empty when they are equal.
QString firstDifference(const Table& actual, const Table& expected)
{
    for (int r = 0; r < std::max(actual.size(), expected.size()); ++r) {
        const QStringList a = r < actual.size() ? actual.at(r) : QStringList();
        const QStringList e = r < expected.size() ? expected.at(r) : QStringList();
        for (int c = 0; c < std::max(a.size(), e.size()); ++c) {
            const QString av = c < a.size() ? a.at(c) : QString();
            const QString ev = c < e.size() ? e.at(c) : QString();
            if (av != ev) {
                return QStringLiteral("row %1, column %2: got \"%3\", expected \"%4\"")
                    .arg(r)
                    .arg(c)
                    .arg(av.left(60), ev.left(60));
            }
        }
    }
    return QString();
}

// Fills a sheet with every non-empty cell of table.
void fill(XlsSheet& sheet, const Table& table)
{
    for (int r = 0; r < table.size(); ++r) {
        for (int c = 0; c < table.at(r).size(); ++c) {
            if (!table.at(r).at(c).isEmpty())
                sheet.setCell(r, c, table.at(r).at(c));
        }
    }
}

QString department(int i)
{
    // 100 Chinese characters (200 bytes in UTF-16), different for each i.
    return (QStringLiteral("华东区域综合管理事业部第%1分部").arg(i)
        + QString(100, QChar(0x90E8 + i % 16)))
        .left(100);
}

Table attendees(int rows)
{
    Table table;
    table.reserve(rows + 1);
    table.append({ QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("部门") });
    for (int i = 1; i < rows; ++i) {
        table.append({ QString::number(i).rightJustified(6, QLatin1Char('0')),
            QStringLiteral("参会人%1").arg(i), department(i % 300) });
    }
    return table;
}

// A workbook of the cell cases: the sheets and their cells, and what to expect of the file.
struct CellCase
{
    QByteArray tag;
    QList<QPair<QString, Table>> sheets; // name (empty: "Sheet1") and cells
    bool withLibreOffice = false; // LibreOffice reads it too (large cases only through xlrd)
    bool spillsIntoContinue = false;
};

QList<CellCase> cellCases()
{
    QList<CellCase> cases;
    auto add = [&cases](const QByteArray& tag, const QString& name, const Table& table,
                   bool withLibreOffice, bool spills) {
        cases.append({ tag, { { name, table } }, withLibreOffice, spills });
    };

    add("empty sheet", QString(), Table(), true, false);

    add("chinese text", QStringLiteral("签到表"),
        Table { { QStringLiteral("姓名"), QStringLiteral("单位"), QStringLiteral("签到时间") },
            { QStringLiteral("张三"), QStringLiteral("市人民医院"), QStringLiteral("08:55") },
            { QStringLiteral("欧阳明月"), QStringLiteral("第一中学"), QStringLiteral("09:02") },
            { QStringLiteral("𠮷田"), QStringLiteral("Café «Zürich»"), QStringLiteral("—") } },
        true, false);

    add("number-like text stays text", QString(),
        Table { { QStringLiteral("000123"), QStringLiteral("0012"), QStringLiteral("1.50") },
            { QStringLiteral("1e5"), QStringLiteral("2024-03-01"), QStringLiteral("TRUE") },
            { QStringLiteral("=1+1"), QStringLiteral("  两端空格  "), QStringLiteral("50%") },
            { QStringLiteral("13800138000"), QStringLiteral("110101199003070011"),
                QStringLiteral("'0001") } },
        true, false);

    Table departments;
    for (int i = 0; i < 50; ++i)
        departments.append({ QStringLiteral("参会人%1").arg(i), department(i) });
    add("100-character department names", QString(), departments, false, false);

    Table sparse(70);
    sparse[0] = QStringList { QStringLiteral("左上") };
    sparse[31] = QStringList { QString(), QString(), QStringLiteral("第 32 行") };
    sparse[32] = QStringList { QStringLiteral("第 33 行") };
    sparse[69] = QStringList(256);
    sparse[69][255] = QStringLiteral("最后一列");
    sparse[69][7] = QStringLiteral("中间");
    add("sparse cells across row blocks", QString(), sparse, false, false);

    add("texts longer than a record", QString(31, QChar(0x8868)),
        Table { { QString(20000, QChar(0x4E2D)) },
            { QString(XlsSheet::MaxTextLength, QLatin1Char('a')) },
            { (QStringLiteral("ab中") + QStringLiteral("文x")).repeated(3000) } },
        false, true);

    // With the SST's counts and the string header before it, this string's first record
    // ends after 4106 UTF-16 units: in the middle of a surrogate pair.
    add("surrogate pair at a record boundary", QString(),
        Table { { QStringLiteral("中") + QStringLiteral("𠮷").repeated(5000) } }, false, true);

    // Strings of random lengths, one- and two-byte, so that record boundaries fall on every
    // position: in a header, on the first character, inside the characters.
    QRandomGenerator random(20240301);
    Table mixed;
    for (int i = 0; i < 3000; ++i) {
        QString text;
        const int length = 1 + random.bounded(40);
        const bool wide = random.bounded(2) == 1;
        for (int k = 0; k < length; ++k)
            text.append(wide ? QChar(0x4E00 + random.bounded(2000))
                             : QChar(QLatin1Char('a' + random.bounded(26))));
        mixed.append({ text });
    }
    add("strings of every alignment", QString(), mixed, false, true);

    add("60000 rows", QString(), attendees(60000), true, true);

    Table full(XlsSheet::MaxRows);
    for (int i = 0; i < full.size(); ++i)
        full[i] = QStringList { QString::number(i) };
    full.last() = QStringList(XlsSheet::MaxColumns, QStringLiteral("末"));
    add("65536 rows and 256 columns", QString(), full, true, true);

    // Sheets share the string table: the same texts on several sheets, and one empty sheet.
    cases.append({ "three sheets",
        { { QStringLiteral("名单"), attendees(200) }, { QStringLiteral("名单(2)"), attendees(50) },
            { QStringLiteral("空白"), Table() } },
        true, false });
    return cases;
}

QString sheetNameOf(const QPair<QString, Table>& sheet)
{
    return sheet.first.isEmpty() ? QStringLiteral("Sheet1") : sheet.first;
}

bool saveCase(const CellCase& c, const QString& file, QString* error)
{
    XlsWorkbook workbook;
    for (const auto& sheet : c.sheets)
        fill(workbook.addSheet(sheetNameOf(sheet)), sheet.second);
    if (!workbook.save(file)) {
        *error = workbook.errorString();
        return false;
    }
    return true;
}

// A sheet laid out like a printed list: a bold title merged over three columns, set
// widths, print settings, and rows enough for two printed pages.
void fillReport(XlsSheet& sheet, const QString& title, int rows, bool repeatTitle)
{
    sheet.setCell(0, 0, title, XlsSheet::CellStyle::Title);
    sheet.mergeCells({ 0, 0, 0, 2 });
    for (int i = 1; i < rows; ++i) {
        sheet.setCell(i, 0, QString::number(i).rightJustified(6, QLatin1Char('0')));
        sheet.setCell(i, 1, QStringLiteral("参会人%1").arg(i));
        sheet.setCell(i, 2, QStringLiteral("华东区域综合管理事业部第%1分部").arg(i % 3));
    }
    sheet.setColumnWidth(0, 10);
    sheet.setColumnWidth(1, 12);
    sheet.setColumnWidth(2, 40);
    XlsSheet::PageSetup page;
    page.fitToPageWidth = true;
    page.printGridlines = true;
    page.centreHorizontally = true;
    page.repeatedRows = repeatTitle ? 1 : 0;
    page.footer = QStringLiteral("第 &P 页，共 &N 页");
    // An ampersand in a header text is printed, not read as a code.
    page.headerLeft = QStringLiteral("研发&测试部 &P 例会");
    page.headerRight = QStringLiteral("会议日期：2026/12/24");
    sheet.setPageSetup(page);
}

// Which of a case's sheets are laid out as reports (with the title repeated or not) and
// which are plain.
enum class Layout { Plain, Report, ReportWithoutTitles };

void fillLayouts(XlsWorkbook& workbook, const QList<Layout>& layouts)
{
    for (int i = 0; i < layouts.size(); ++i) {
        XlsSheet& sheet = workbook.addSheet(QStringLiteral("表%1").arg(i + 1));
        if (layouts.at(i) == Layout::Plain)
            fill(sheet, attendees(5));
        else
            fillReport(sheet, QStringLiteral("会议签到数据-未到人数"), 120,
                layouts.at(i) == Layout::Report);
    }
}

} // namespace

Q_DECLARE_METATYPE(QList<Layout>)
Q_DECLARE_METATYPE(QList<XlsSheet::Range>)

class TestXlsWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readersSeeTheCells_data();
    void readersSeeTheCells();
    void libreOfficeSeesTheCells();
    void headingsAndLandscape();
    void formattingReadsBack_data();
    void formattingReadsBack();
    void libreOfficeSeesTheFormatting();
    void cellsOutsideTheSheetAreReported_data();
    void cellsOutsideTheSheetAreReported();
    void invalidContentsAreReported_data();
    void invalidContentsAreReported();
    void overlongHeaderIsReported_data();
    void overlongHeaderIsReported();
    void failingDevicesAreReported_data();
    void failingDevicesAreReported();
    void saveReportsUnwritablePath();
    void clearedCellsShrinkTheSheet();
    void numberCellsKeepTheirText();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestXlsWorkbook::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both readers are part of the project's setup: without them nothing here is checked.
    // On Windows the functions that need them skip instead.
    if (!ReferenceReaders::skipReasonOnWindows(true).isEmpty())
        return;
    QString error;
    QVERIFY2(!ReferenceReaders::pythonWithXlrd(&error).isEmpty(), qPrintable(error));
    QVERIFY2(!ReferenceReaders::libreOffice(&error).isEmpty(), qPrintable(error));
}

void TestXlsWorkbook::readersSeeTheCells_data()
{
    QTest::addColumn<int>("index");
    const QList<CellCase> cases = cellCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).tag.constData()) << i;
}

void TestXlsWorkbook::readersSeeTheCells()
{
    SKIP_ON_WINDOWS_WITHOUT_READERS(false);
    QFETCH(int, index);
    const CellCase c = cellCases().at(index);

    const QString file = path(QStringLiteral("xlrd-%1.xls").arg(index));
    QString error;
    QVERIFY2(saveCase(c, file, &error), qPrintable(error));

    const QJsonObject report
        = ReferenceReaders::readWithXlrd(QStringLiteral("workbook"), file, &error);
    QVERIFY2(!report.isEmpty(), qPrintable(error));
    QVERIFY2(report.value("log").toString().isEmpty(), qPrintable(report.value("log").toString()));
    const QStringList problems = ReferenceReaders::stringsOf(report.value("problems").toArray());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 5).join(QLatin1Char('\n'))));
    QStringList names;
    for (const auto& sheet : c.sheets)
        names.append(sheetNameOf(sheet));
    QCOMPARE(ReferenceReaders::stringsOf(report.value("sheetNames").toArray()), names);

    const QJsonArray sheets = report.value("sheets").toArray();
    for (int s = 0; s < c.sheets.size(); ++s) {
        const QJsonObject sheet = sheets.at(s).toObject();
        const Table expected = trimmed(c.sheets.at(s).second);
        const QString difference
            = firstDifference(ReferenceReaders::rowsOf(sheet.value("rows").toArray()), expected);
        QVERIFY2(difference.isEmpty(), qPrintable(names.at(s) + QLatin1String(": ") + difference));

        // Every cell is a text cell with the "@" format, and so is every empty cell: each of
        // the 256 columns defaults to a text format.
        const QStringList textOnly = expected.isEmpty() ? QStringList() : QStringList { "text" };
        const QStringList atOnly = expected.isEmpty() ? QStringList() : QStringList { "@" };
        QCOMPARE(ReferenceReaders::stringsOf(sheet.value("cellTypes").toArray()), textOnly);
        QCOMPARE(ReferenceReaders::stringsOf(sheet.value("cellFormats").toArray()), atOnly);
        QCOMPARE(ReferenceReaders::stringsOf(sheet.value("columnFormats").toArray()),
            QStringList(XlsSheet::MaxColumns, QStringLiteral("@")));
        // A plain sheet prints as it is: no title rows, no fitting.
        QVERIFY(sheet.value("printTitles").isNull());
        QCOMPARE(sheet.value("page").toObject().value("fitToPage").toBool(true), false);
    }
    if (c.spillsIntoContinue)
        QVERIFY(report.value("sstContinueRecords").toInt() > 0);
}

void TestXlsWorkbook::libreOfficeSeesTheCells()
{
    SKIP_ON_WINDOWS_WITHOUT_READERS(true);
    // One LibreOffice run converts every case it reads; each sheet becomes its own CSV.
    const QList<CellCase> cases = cellCases();
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QStringList files;
    QList<int> converted;
    QString error;
    for (int i = 0; i < cases.size(); ++i) {
        if (!cases.at(i).withLibreOffice)
            continue;
        files.append(path(QStringLiteral("lo-%1.xls").arg(i)));
        converted.append(i);
        QVERIFY2(saveCase(cases.at(i), files.last(), &error), qPrintable(error));
    }
    QVERIFY2(ReferenceReaders::convertWithLibreOffice(
                 files, ReferenceReaders::csvOfEverySheet(), out.path(), &error),
        qPrintable(error));

    for (int k = 0; k < converted.size(); ++k) {
        const CellCase& c = cases.at(converted.at(k));
        for (const auto& sheet : c.sheets) {
            const QString csv = ReferenceReaders::convertedPath(
                files.at(k), out.path(), QStringLiteral("csv"), sheetNameOf(sheet));
            const Table rows = trimmed(ReferenceReaders::readCsv(csv, &error));
            QVERIFY2(error.isEmpty(), qPrintable(error));
            const QString difference = firstDifference(rows, trimmed(sheet.second));
            QVERIFY2(difference.isEmpty(),
                qPrintable(QStringLiteral("%1, sheet %2: %3")
                               .arg(QString::fromUtf8(c.tag), sheetNameOf(sheet), difference)));
        }
    }
}

// Headings wrap, centred, in a row as tall as their lines; a landscape sheet says so; neither
// touches the other cells or sheets.
void TestXlsWorkbook::headingsAndLandscape()
{
    SKIP_ON_WINDOWS_WITHOUT_READERS(false);
    XlsWorkbook workbook;
    XlsSheet& turned = workbook.addSheet(QStringLiteral("横向"));
    turned.setCell(0, 0, QStringLiteral("部门"), XlsSheet::CellStyle::Heading);
    turned.setCell(0, 1, QStringLiteral("本科教学工作审核评估推进会 2026-12-15 09:00"),
        XlsSheet::CellStyle::Heading);
    turned.setCell(1, 0, QStringLiteral("办公室"));
    XlsSheet::PageSetup page;
    page.landscape = true;
    turned.setPageSetup(page);
    XlsSheet& upright = workbook.addSheet(QStringLiteral("纵向"));
    upright.setCell(0, 0, QStringLiteral("部门"));
    const QString file = path(QStringLiteral("headings.xls"));
    QVERIFY2(workbook.save(file), qPrintable(workbook.errorString()));

    QString error;
    const QJsonObject report
        = ReferenceReaders::readWithXlrd(QStringLiteral("workbook"), file, &error);
    QVERIFY2(!report.isEmpty(), qPrintable(error));
    const QStringList problems = ReferenceReaders::stringsOf(report.value("problems").toArray());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    const QJsonArray sheets = report.value("sheets").toArray();
    QCOMPARE(sheets.size(), 2);
    const QJsonObject first = sheets.at(0).toObject();
    const QJsonArray wrapped = first.value("wrappedCells").toArray();
    QCOMPARE(wrapped.size(), 2);
    for (int c = 0; c < 2; ++c) {
        const QJsonObject cell = wrapped.at(c).toObject();
        QCOMPARE(cell.value("row").toInt(), 0);
        QCOMPARE(cell.value("column").toInt(), c);
        QCOMPARE(cell.value("centred").toBool(), true);
        QCOMPARE(cell.value("rowHeight").toInt(), 300 * XlsSheet::HeadingLines);
    }
    // Still text, as every cell.
    QCOMPARE(
        ReferenceReaders::stringsOf(first.value("cellFormats").toArray()), QStringList { "@" });
    QCOMPARE(first.value("page").toObject().value("portrait").toBool(), false);
    const QJsonObject second = sheets.at(1).toObject();
    QCOMPARE(second.value("wrappedCells").toArray(), QJsonArray());
    QCOMPARE(second.value("page").toObject().value("portrait").toBool(), true);
}

void TestXlsWorkbook::formattingReadsBack_data()
{
    QTest::addColumn<QList<Layout>>("layouts");
    QTest::newRow("one report") << QList<Layout> { Layout::Report };
    QTest::newRow("two reports, each with its title rows")
        << QList<Layout> { Layout::Report, Layout::Report };
    // The second sheet's name refers to it through the first EXTERNSHEET entry.
    QTest::newRow("title rows on the second sheet only")
        << QList<Layout> { Layout::Plain, Layout::Report };
    QTest::newRow("report without title rows") << QList<Layout> { Layout::ReportWithoutTitles };
}

void TestXlsWorkbook::formattingReadsBack()
{
    SKIP_ON_WINDOWS_WITHOUT_READERS(false);
    QFETCH(QList<Layout>, layouts);
    XlsWorkbook workbook;
    fillLayouts(workbook, layouts);
    const QString file = path(QStringLiteral("format-%1.xls").arg(QTest::currentDataTag()));
    QVERIFY2(workbook.save(file), qPrintable(workbook.errorString()));

    QString error;
    const QJsonObject report
        = ReferenceReaders::readWithXlrd(QStringLiteral("workbook"), file, &error);
    QVERIFY2(!report.isEmpty(), qPrintable(error));
    QVERIFY2(report.value("log").toString().isEmpty(), qPrintable(report.value("log").toString()));
    const QStringList problems = ReferenceReaders::stringsOf(report.value("problems").toArray());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    const QJsonArray sheets = report.value("sheets").toArray();
    QCOMPARE(sheets.size(), layouts.size());

    for (int s = 0; s < layouts.size(); ++s) {
        const QJsonObject sheet = sheets.at(s).toObject();
        const QJsonObject page = sheet.value("page").toObject();
        QCOMPARE(sheet.value("name").toString(), QStringLiteral("表%1").arg(s + 1));
        QCOMPARE(
            ReferenceReaders::stringsOf(sheet.value("cellFormats").toArray()), QStringList { "@" });
        QCOMPARE(ReferenceReaders::stringsOf(sheet.value("columnFormats").toArray()),
            QStringList(XlsSheet::MaxColumns, QStringLiteral("@")));
        // The paper is A4 portrait whatever else is set.
        QCOMPARE(page.value("paper").toInt(), 9);
        QCOMPARE(page.value("portrait").toBool(), true);
        if (layouts.at(s) == Layout::Plain) {
            QCOMPARE(sheet.value("merged").toArray(), QJsonArray());
            QCOMPARE(sheet.value("styledCells").toArray(), QJsonArray());
            QVERIFY(sheet.value("printTitles").isNull());
            QCOMPARE(page.value("footer").toString(), QString());
            QCOMPARE(page.value("header").toString(), QString());
            QCOMPARE(page.value("printGridlines").toBool(), false);
            QCOMPARE(page.value("fitToPage").toBool(), false);
            QCOMPARE(sheet.value("columnWidths").toArray().at(0).toInt(), 2340);
            continue;
        }

        // The title: merged over A1:C1 (xlrd gives end rows and columns exclusive), bold,
        // 12 points, centred, in a taller row, and still text.
        QCOMPARE(sheet.value("merged").toArray(), (QJsonArray { QJsonArray { 0, 1, 0, 3 } }));
        const QJsonArray styled = sheet.value("styledCells").toArray();
        QCOMPARE(styled.size(), 1);
        const QJsonObject title = styled.at(0).toObject();
        QCOMPARE(title.value("row").toInt(), 0);
        QCOMPARE(title.value("column").toInt(), 0);
        QCOMPARE(title.value("bold").toBool(), true);
        QCOMPARE(title.value("fontHeight").toInt(), 240);
        QCOMPARE(title.value("fontName").toString(), QStringLiteral("宋体"));
        QCOMPARE(title.value("centred").toBool(), true);
        QVERIFY(title.value("rowHeight").toInt() > 300);

        const QJsonArray widths = sheet.value("columnWidths").toArray();
        QCOMPARE(widths.at(0).toInt(), 10 * 256);
        QCOMPARE(widths.at(1).toInt(), 12 * 256);
        QCOMPARE(widths.at(2).toInt(), 40 * 256);
        QCOMPARE(widths.at(3).toInt(), 2340);

        QCOMPARE(page.value("footer").toString(), QStringLiteral("&C第 &P 页，共 &N 页"));
        QCOMPARE(page.value("header").toString(),
            QStringLiteral("&L研发&&测试部 &&P 例会&R会议日期：2026/12/24"));
        QCOMPARE(page.value("printGridlines").toBool(), true);
        QCOMPARE(page.value("fitToPage").toBool(), true);
        QCOMPARE(page.value("fitWidth").toInt(), 1);
        QCOMPARE(page.value("fitHeight").toInt(), 0);
        QCOMPARE(page.value("centred").toBool(), true);

        if (layouts.at(s) == Layout::ReportWithoutTitles) {
            QVERIFY(sheet.value("printTitles").isNull());
        } else {
            // Row 1 of this very sheet, across every column.
            QCOMPARE(sheet.value("printTitles").toObject(),
                (QJsonObject { { "sheet", s }, { "lastSheet", s }, { "firstRow", 0 },
                    { "lastRow", 0 }, { "firstColumn", 0 }, { "lastColumn", 255 } }));
        }
    }
}

void TestXlsWorkbook::libreOfficeSeesTheFormatting()
{
    SKIP_ON_WINDOWS_WITHOUT_READERS(true);
    // One workbook of two reports and a plain sheet whose empty cells must stay text, read
    // back as LibreOffice's flat XML document.
    XlsWorkbook workbook;
    fillLayouts(workbook, { Layout::Report, Layout::Report, Layout::Plain });
    XlsSheet& plain = workbook.sheet(2);
    plain.clear();
    plain.setCell(0, 0, QStringLiteral("000123"));
    plain.setCell(1, 2, QStringLiteral("2024-03-01"));
    const QString file = path(QStringLiteral("lo-format.xls"));
    QVERIFY2(workbook.save(file), qPrintable(workbook.errorString()));
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QString error;
    QVERIFY2(ReferenceReaders::convertWithLibreOffice(
                 { file }, QStringLiteral("fods"), out.path(), &error),
        qPrintable(error));
    QFile document(ReferenceReaders::convertedPath(file, out.path(), QStringLiteral("fods")));
    QVERIFY(document.open(QIODevice::ReadOnly));

    // What the document says, gathered in one pass.
    QSet<QString> textNumberStyles;
    QSet<QString> textCellStyles;
    QSet<QString> titleCellStyles; // bold, 12 points, centred
    QHash<QString, double> columnWidths; // column style name to width in inches
    QHash<QString, QString> pageLayoutOfMaster;
    QHash<QString, QXmlStreamAttributes> pageLayouts;
    QHash<QString, QString> footerOfMaster; // the footer's text and fields
    QHash<QString, QString> masterOfTableStyle;
    struct SheetSeen
    {
        QString name;
        QString style;
        QStringList columnStyles; // default cell style of each column, in order
        QStringList columnWidthStyles;
        QStringList valueTypes; // value type of each cell with content
        QStringList headerRowTexts; // texts of the cells in the repeated rows
        int spanned = 0; // columns spanned by the first cell of the first row
        QString firstCellStyle;
    };
    QList<SheetSeen> tables;
    QString styleName;
    QString styleDataStyle;
    bool inTitleCandidate = false;
    int titleTraits = 0;
    QString master;
    bool inFooter = false;
    bool inHeaderRows = false;
    bool firstRowDone = false;
    QXmlStreamReader xml(&document);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const QStringView element = xml.qualifiedName();
        if (token == QXmlStreamReader::EndElement) {
            if (element == QLatin1String("style:style") && inTitleCandidate) {
                if (titleTraits == 3)
                    titleCellStyles.insert(styleName);
                inTitleCandidate = false;
            } else if (element == QLatin1String("style:footer")) {
                inFooter = false;
            } else if (element == QLatin1String("table:table-header-rows")) {
                inHeaderRows = false;
            } else if (element == QLatin1String("table:table-row") && !tables.isEmpty()) {
                firstRowDone = true;
            }
            continue;
        }
        if (token == QXmlStreamReader::Characters) {
            if (inFooter)
                footerOfMaster[master] += xml.text();
            else if (inHeaderRows && !tables.isEmpty() && !xml.isWhitespace())
                tables.last().headerRowTexts.append(xml.text().toString());
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (element == QLatin1String("number:text-style")) {
            textNumberStyles.insert(a.value("style:name").toString());
        } else if (element == QLatin1String("style:style")) {
            styleName = a.value("style:name").toString();
            styleDataStyle = a.value("style:data-style-name").toString();
            const QStringView family = a.value("style:family");
            if (family == QLatin1String("table-cell")
                && textNumberStyles.contains(styleDataStyle)) {
                textCellStyles.insert(styleName);
                inTitleCandidate = true;
                titleTraits = 0;
            }
            if (family == QLatin1String("table"))
                masterOfTableStyle.insert(styleName, a.value("style:master-page-name").toString());
        } else if (element == QLatin1String("style:table-column-properties")) {
            const QString width = a.value("style:column-width").toString();
            columnWidths.insert(styleName, width.chopped(2).toDouble());
        } else if (element == QLatin1String("style:paragraph-properties") && inTitleCandidate) {
            if (a.value("fo:text-align") == QLatin1String("center"))
                ++titleTraits;
        } else if (element == QLatin1String("style:text-properties") && inTitleCandidate) {
            if (a.value("fo:font-weight") == QLatin1String("bold")
                && a.value("fo:font-size") == QLatin1String("12pt"))
                ++titleTraits;
            if (a.value("style:font-name") == QStringLiteral("宋体"))
                ++titleTraits;
        } else if (element == QLatin1String("style:page-layout")) {
            styleName = a.value("style:name").toString();
        } else if (element == QLatin1String("style:page-layout-properties")) {
            pageLayouts.insert(styleName, a);
        } else if (element == QLatin1String("style:master-page")) {
            master = a.value("style:name").toString();
            pageLayoutOfMaster.insert(master, a.value("style:page-layout-name").toString());
        } else if (element == QLatin1String("style:footer")) {
            inFooter = true;
        } else if (inFooter && element == QLatin1String("text:page-number")) {
            footerOfMaster[master] += QStringLiteral("[page]");
            xml.skipCurrentElement();
        } else if (inFooter && element == QLatin1String("text:page-count")) {
            footerOfMaster[master] += QStringLiteral("[pages]");
            xml.skipCurrentElement();
        } else if (inFooter && element == QLatin1String("text:s")) {
            footerOfMaster[master]
                += QString(std::max(1, a.value("text:c").toInt()), QLatin1Char(' '));
        } else if (element == QLatin1String("table:table")) {
            tables.append(SheetSeen());
            tables.last().name = a.value("table:name").toString();
            tables.last().style = a.value("table:style-name").toString();
            firstRowDone = false;
        } else if (element == QLatin1String("table:table-column") && !tables.isEmpty()) {
            const int repeated = std::max(1, a.value("table:number-columns-repeated").toInt());
            for (int i = 0;
                 i < repeated && tables.last().columnStyles.size() < XlsSheet::MaxColumns; ++i) {
                tables.last().columnStyles.append(
                    a.value("table:default-cell-style-name").toString());
                tables.last().columnWidthStyles.append(a.value("table:style-name").toString());
            }
        } else if (element == QLatin1String("table:table-header-rows")) {
            inHeaderRows = true;
        } else if (element == QLatin1String("table:table-cell") && !tables.isEmpty()) {
            SheetSeen& t = tables.last();
            if (!firstRowDone && t.firstCellStyle.isEmpty()
                && a.hasAttribute("office:value-type")) {
                t.firstCellStyle = a.value("table:style-name").toString();
                t.spanned = a.value("table:number-columns-spanned").toInt();
            }
            if (a.hasAttribute("office:value-type"))
                t.valueTypes.append(a.value("office:value-type").toString());
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    QCOMPARE(tables.size(), 3);
    for (int t = 0; t < tables.size(); ++t) {
        const SheetSeen& table = tables.at(t);
        QCOMPARE(table.name, QStringLiteral("表%1").arg(t + 1));
        // Every column's empty cells are text cells.
        QCOMPARE(table.columnStyles.size(), XlsSheet::MaxColumns);
        for (int column = 0; column < table.columnStyles.size(); ++column) {
            QVERIFY2(textCellStyles.contains(table.columnStyles.at(column)),
                qPrintable(QStringLiteral("%1: column %2 defaults to \"%3\", not a text style")
                               .arg(table.name)
                               .arg(column)
                               .arg(table.columnStyles.at(column))));
        }
        QCOMPARE(QSet<QString>(table.valueTypes.begin(), table.valueTypes.end()),
            QSet<QString> { QStringLiteral("string") });
        const QXmlStreamAttributes layout
            = pageLayouts.value(pageLayoutOfMaster.value(masterOfTableStyle.value(table.style)));
        QCOMPARE(layout.value("style:print-orientation").toString(), QStringLiteral("portrait"));
        if (t == 2) {
            QCOMPARE(table.valueTypes.size(), 2);
            QVERIFY(table.headerRowTexts.isEmpty());
            QVERIFY(!layout.value("style:print").contains(QLatin1String("grid")));
            QVERIFY(!layout.hasAttribute("style:scale-to-X"));
            continue;
        }
        // Title merged over three columns, bold, larger, centred, repeated on every page.
        QCOMPARE(table.spanned, 3);
        QVERIFY2(titleCellStyles.contains(table.firstCellStyle), qPrintable(table.firstCellStyle));
        QCOMPARE(table.headerRowTexts, QStringList { QStringLiteral("会议签到数据-未到人数") });
        // Widths as set: 10, 12 and 40 against the default 9.14.
        const double first = columnWidths.value(table.columnWidthStyles.at(0));
        QVERIFY(first > 0);
        QVERIFY(qAbs(columnWidths.value(table.columnWidthStyles.at(2)) / first - 4.0) < 0.05);
        QVERIFY(qAbs(columnWidths.value(table.columnWidthStyles.at(1)) / first - 1.2) < 0.05);
        QVERIFY(qAbs(columnWidths.value(table.columnWidthStyles.at(3)) / first - 0.914) < 0.05);
        // One page wide, gridlines printed, centred, with the page footer.
        QCOMPARE(layout.value("style:scale-to-X").toString(), QStringLiteral("1"));
        QVERIFY(!layout.hasAttribute("style:scale-to-Y"));
        QVERIFY(
            layout.value("style:print").split(QLatin1Char(' ')).contains(QLatin1String("grid")));
        QCOMPARE(layout.value("style:table-centering").toString(), QStringLiteral("horizontal"));
        QCOMPARE(footerOfMaster.value(masterOfTableStyle.value(table.style)).trimmed(),
            QStringLiteral("第 [page] 页，共 [pages] 页"));
    }
}

void TestXlsWorkbook::cellsOutsideTheSheetAreReported_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("position");

    QTest::newRow("row 65537") << 65536 << 0 << QStringLiteral("第 65537 行第 1 列");
    QTest::newRow("column 257") << 0 << 256 << QStringLiteral("第 1 行第 257 列");
    QTest::newRow("negative row") << -1 << 0 << QStringLiteral("第 0 行第 1 列");
    QTest::newRow("negative column") << 3 << -1 << QStringLiteral("第 4 行第 0 列");
}

void TestXlsWorkbook::cellsOutsideTheSheetAreReported()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, position);

    XlsWorkbook workbook;
    XlsSheet& sheet = workbook.addSheet(QStringLiteral("名单"));
    sheet.setCell(0, 0, QStringLiteral("保留"));
    sheet.setCell(row, column, QStringLiteral("超出"));
    QCOMPARE(sheet.rowCount(), 1);
    QCOMPARE(sheet.columnCount(), 1);

    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(!workbook.write(&buffer));
    QVERIFY2(workbook.errorString().startsWith(QStringLiteral("写入工作簿失败：工作表“名单”")),
        qPrintable(workbook.errorString()));
    QVERIFY2(workbook.errorString().contains(position), qPrintable(workbook.errorString()));
    QCOMPARE(buffer.size(), 0);

    // Clearing the sheet forgets the rejected cell.
    sheet.clear();
    QVERIFY2(workbook.write(&buffer), qPrintable(workbook.errorString()));
    QVERIFY(workbook.errorString().isEmpty());
}

void TestXlsWorkbook::invalidContentsAreReported_data()
{
    QTest::addColumn<QStringList>("sheetNames");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<XlsSheet::Range>>("merges");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<QString>("mentions");

    const QString fine = QStringLiteral("张三");
    const QList<XlsSheet::Range> none;
    const QStringList sheet1 { QStringLiteral("Sheet1") };
    QTest::newRow("no sheet") << QStringList() << fine << none << QString()
                              << QStringLiteral("没有工作表");
    QTest::newRow("empty sheet name")
        << QStringList { QString() } << fine << none << QString() << QStringLiteral("工作表名称");
    QTest::newRow("sheet name with slash") << QStringList { QStringLiteral("一/二") } << fine
                                           << none << QString() << QStringLiteral("一/二");
    QTest::newRow("sheet name with bracket") << QStringList { QStringLiteral("[1]") } << fine
                                             << none << QString() << QStringLiteral("[1]");
    QTest::newRow("quoted sheet name") << QStringList { QStringLiteral("'表'") } << fine << none
                                       << QString() << QStringLiteral("'表'");
    QTest::newRow("32-character sheet name") << QStringList { QString(32, QChar(0x8868)) } << fine
                                             << none << QString() << QStringLiteral("31");
    QTest::newRow("two sheets named alike but for case")
        << QStringList { QStringLiteral("Names"), QStringLiteral("NAMES") } << fine << none
        << QString() << QStringLiteral("“NAMES”重复");
    QTest::newRow("text over 32767 characters")
        << sheet1 << QString(XlsSheet::MaxTextLength + 1, QChar(0x4E2D)) << none << QString()
        << QStringLiteral("第 2 行第 3 列");
    QTest::newRow("merge of one cell")
        << sheet1 << fine << QList<XlsSheet::Range> { { 1, 1, 1, 1 } } << QString()
        << QStringLiteral("只有一个单元格");
    QTest::newRow("merge outside the sheet")
        << sheet1 << fine << QList<XlsSheet::Range> { { 0, 250, 0, 256 } } << QString()
        << QStringLiteral("不在工作表之内");
    QTest::newRow("merge turned around")
        << sheet1 << fine << QList<XlsSheet::Range> { { 3, 0, 1, 2 } } << QString()
        << QStringLiteral("不在工作表之内");
    QTest::newRow("overlapping merges")
        << sheet1 << fine << QList<XlsSheet::Range> { { 0, 0, 0, 2 }, { 0, 2, 1, 3 } } << QString()
        << QStringLiteral("重叠");
    QTest::newRow("footer over 253 characters")
        << sheet1 << fine << none << QString(254, QChar(0x9875)) << QStringLiteral("页脚");
}

void TestXlsWorkbook::invalidContentsAreReported()
{
    QFETCH(QStringList, sheetNames);
    QFETCH(QString, text);
    QFETCH(QList<XlsSheet::Range>, merges);
    QFETCH(QString, footer);
    QFETCH(QString, mentions);

    XlsWorkbook workbook;
    for (const QString& name : sheetNames) {
        XlsSheet& sheet = workbook.addSheet(name);
        sheet.setCell(1, 2, text);
        for (const XlsSheet::Range& range : merges)
            sheet.mergeCells(range);
        XlsSheet::PageSetup page;
        page.footer = footer;
        sheet.setPageSetup(page);
    }
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(!workbook.write(&buffer));
    QVERIFY2(workbook.errorString().startsWith(QStringLiteral("写入工作簿失败：")),
        qPrintable(workbook.errorString()));
    QVERIFY2(workbook.errorString().contains(mentions), qPrintable(workbook.errorString()));
    QCOMPARE(buffer.size(), 0);
}

void TestXlsWorkbook::overlongHeaderIsReported_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("fits");
    // The file holds 255 characters: the two codes "&L" and "&R" and the doubled ampersands
    // count.
    QTest::newRow("255 with the codes")
        << QString(200, QChar(0x4F1A)) << QString(51, QChar(0x65E5)) << true;
    QTest::newRow("256 with the codes")
        << QString(200, QChar(0x4F1A)) << QString(52, QChar(0x65E5)) << false;
    QTest::newRow("ampersands doubled past 255")
        << QString(127, QLatin1Char('&')) << QString() << false;
    QTest::newRow("ampersands doubled up to 254")
        << QString(126, QLatin1Char('&')) << QString() << true;
}

void TestXlsWorkbook::overlongHeaderIsReported()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, fits);
    XlsWorkbook workbook;
    XlsSheet& sheet = workbook.addSheet(QStringLiteral("Sheet1"));
    sheet.setCell(0, 0, QStringLiteral("张三"));
    XlsSheet::PageSetup page;
    page.headerLeft = left;
    page.headerRight = right;
    sheet.setPageSetup(page);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QCOMPARE(workbook.write(&buffer), fits);
    if (!fits) {
        QVERIFY2(workbook.errorString().contains(QStringLiteral("页眉")),
            qPrintable(workbook.errorString()));
        QCOMPARE(buffer.size(), 0);
    }
}

void TestXlsWorkbook::failingDevicesAreReported_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<qint64>("acceptedBytes");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("no device") << "none" << qint64(0) << QStringLiteral("没有以写入方式打开");
    QTest::newRow("buffer not open")
        << "closed buffer" << qint64(0) << QStringLiteral("没有以写入方式打开");
    QTest::newRow("file opened read-only")
        << "read-only file" << qint64(0) << QStringLiteral("没有以写入方式打开");
    QTest::newRow("full at the start") << "failing" << qint64(0) << FailingDevice::FailureText;
    QTest::newRow("full in the stream") << "failing" << qint64(3000) << FailingDevice::FailureText;
}

void TestXlsWorkbook::failingDevicesAreReported()
{
    QFETCH(QString, device);
    QFETCH(qint64, acceptedBytes);
    QFETCH(QString, mentions);

    XlsWorkbook workbook;
    XlsSheet& sheet = workbook.addSheet(QStringLiteral("名单"));
    for (int row = 0; row < 500; ++row)
        sheet.setCell(row, 0, QStringLiteral("参会人%1").arg(row));

    QBuffer closedBuffer;
    QFile readOnly(path(QStringLiteral("read-only.xls")));
    QVERIFY(readOnly.open(QIODevice::WriteOnly));
    readOnly.close();
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    FailingDevice failing(acceptedBytes);
    QVERIFY(failing.open(QIODevice::WriteOnly));

    QIODevice* target = nullptr;
    if (device == QLatin1String("closed buffer"))
        target = &closedBuffer;
    else if (device == QLatin1String("read-only file"))
        target = &readOnly;
    else if (device == QLatin1String("failing"))
        target = &failing;

    QVERIFY(!workbook.write(target));
    QVERIFY2(workbook.errorString().startsWith(QStringLiteral("写入工作簿失败：")),
        qPrintable(workbook.errorString()));
    QVERIFY2(workbook.errorString().contains(mentions), qPrintable(workbook.errorString()));
    QCOMPARE(readOnly.size(), 0);
}

void TestXlsWorkbook::saveReportsUnwritablePath()
{
    XlsWorkbook workbook;
    workbook.addSheet(QStringLiteral("名单")).setCell(0, 0, QStringLiteral("张三"));
    const QString file = path(QStringLiteral("missing-directory/签到.xls"));
    QVERIFY(!workbook.save(file));
    QCOMPARE(workbook.saveFailure(), XlsWorkbook::SaveFailure::CannotCreate);
    QVERIFY2(workbook.errorString().startsWith(QStringLiteral("不能创建该文件（")),
        qPrintable(workbook.errorString()));
    QVERIFY(!QFile::exists(file));

    // A workbook that cannot be written is not a folder's fault.
    workbook.sheet(0).setCell(0, XlsSheet::MaxColumns, QStringLiteral("超出"));
    QVERIFY(!workbook.save(path(QStringLiteral("签到.xls"))));
    QCOMPARE(workbook.saveFailure(), XlsWorkbook::SaveFailure::Contents);
    QVERIFY(!QFile::exists(path(QStringLiteral("签到.xls"))));
}

void TestXlsWorkbook::clearedCellsShrinkTheSheet()
{
    XlsSheet sheet;
    QCOMPARE(sheet.name(), QStringLiteral("Sheet1"));
    sheet.setCell(5, 3, QStringLiteral("甲"), XlsSheet::CellStyle::Title);
    sheet.setCell(2, 7, QStringLiteral("乙"));
    QCOMPARE(sheet.rowCount(), 6);
    QCOMPARE(sheet.columnCount(), 8);
    QCOMPARE(sheet.cell(2, 7), QStringLiteral("乙"));
    QCOMPARE(sheet.cellStyle(5, 3), XlsSheet::CellStyle::Title);

    sheet.setCell(2, 7, QString());
    QCOMPARE(sheet.columnCount(), 4);
    QCOMPARE(sheet.rowCount(), 6);
    sheet.setCell(5, 3, QString());
    QCOMPARE(sheet.rowCount(), 0);
    QCOMPARE(sheet.columnCount(), 0);
    QCOMPARE(sheet.cell(5, 3), QString());
    // A text written later into the cell starts from the normal style.
    sheet.setCell(5, 3, QStringLiteral("丙"));
    QCOMPARE(sheet.cellStyle(5, 3), XlsSheet::CellStyle::Normal);
}

// A number cell holds its value and format beside the text it shows; a text written over it makes
// it text again, and a number with nothing to show is refused.
void TestXlsWorkbook::numberCellsKeepTheirText()
{
    XlsSheet sheet;
    sheet.setNumber(1, 3, 0.375, XlsSheet::NumberFormat::Time, QStringLiteral("09:00:00"));
    sheet.setNumber(1, 4, 120, XlsSheet::NumberFormat::WholeNumber, QStringLiteral("120"));
    QCOMPARE(sheet.cell(1, 3), QStringLiteral("09:00:00"));
    QCOMPARE(sheet.columnCount(), 5);
    XlsSheet::Number number;
    QVERIFY(sheet.isNumber(1, 3, &number));
    QCOMPARE(number.value, 0.375);
    QCOMPARE(number.format, XlsSheet::NumberFormat::Time);
    QVERIFY(sheet.isNumber(1, 4, &number));
    QCOMPARE(number.value, 120.0);
    QCOMPARE(number.format, XlsSheet::NumberFormat::WholeNumber);
    QVERIFY(!sheet.isNumber(1, 2));
    sheet.setCell(1, 4, QStringLiteral("120"));
    QVERIFY(!sheet.isNumber(1, 4));
    QCOMPARE(sheet.cell(1, 4), QStringLiteral("120"));
    QVERIFY(sheet.problem().isEmpty());
    sheet.setNumber(2, 0, 1, XlsSheet::NumberFormat::WholeNumber, QString());
    QVERIFY(!sheet.isNumber(2, 0));
    QVERIFY(!sheet.problem().isEmpty());
    sheet.clear();
    QVERIFY(!sheet.isNumber(1, 3));
}

QTEST_GUILESS_MAIN(TestXlsWorkbook)
#include "tst_xlsworkbook.moc"
