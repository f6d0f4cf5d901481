// Tests of the meeting's report (会议签到报告) on SQLite, PostgreSQL and the SQL Server-protocol
// (TDS) server: a real tally through the board's session, the report written from the list
// window, its PDF read back with pdftotext, pdffonts and pdfinfo, its workbook with xlrd and
// LibreOffice, and its print on Qt's PDF printer; all give the board's figures and those the
// test computes in SQL.
#include "board/PersonListWiring.h"
#include "board/Unit1.h"
#include "data/StationError.h"
#include "logic/layout/BoardLayout.h"
#include "logic/report/MeetingReport.h"
#include "logic/report/ReportFiles.h"
#include "logic/report/ReportSnapshot.h"
#include "logic/tally/AttendanceTally.h"
#include "person_list/ReportPages.h"
#include "person_list/ReportRun.h"
#include "person_list/SignInStatusLine.h"
#include "person_list/Unit2.h"
#include "tests/person_list/ExportReading.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/FindChild.h"
#include "tests/support/HostProgram.h"
#include "tests/support/TestDatabase.h"
#include "tests/workbook/ReferenceReaders.h"
#include "widgets/MessageBox.h"
#include "widgets/ProportionStrip.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPrinter>
#include <QRegularExpression>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace BoardDriver;

namespace {

const QDate Day = QDate::currentDate();
// Meeting 60: starts 00:05, its window from 00:00 to 23:59, so a manual sign-in written now
// falls inside it at any hour the test runs.
const QTime Start(0, 5);

struct Person
{
    QString gh;
    QString name; // null: registered without an employee row
    QString department;
    // 'r' registered and absent, 'a' away, 's' swiped on time, 'l' swiped late (00:12:30),
    // 'm' absent and signed in by hand through the session
    char role;
};

// Two departments, one late arrival, one manual sign-in, one person away and an attendee
// without an employee row.
const QList<Person> People = {
    { "1001", "李四", "文学院", 's' },
    { "1002", "王小五", "文学院", 'l' },
    { "1003", "欧阳明月", "文学院", 'a' },
    { "1004", "张三", "文学院", 'm' },
    { "2001", "钱七", "理学院", 's' },
    { "2002", "孙八", "理学院", 'r' },
    { "2003", QString(), QString(), 'r' },
};

bool fill(TestDatabase& db)
{
    if (!db.addMeeting(60, QStringLiteral("第一次全体教职工大会"), Day, QStringLiteral("00:05"),
            QStringLiteral("23:59"), QStringLiteral("00:05"), QStringLiteral("大礼堂"), QString(),
            2)
        || !db.addDevice(2, 3))
        return false;
    for (const Person& p : People) {
        if (!p.name.isNull() && !db.addEmployee(p.gh, p.name, p.department))
            return false;
        if (!db.addAttendee(60, p.gh, p.role == 'a'))
            return false;
        const QTime at = p.role == 's' ? QTime(0, 2) : QTime(0, 12, 30);
        if ((p.role == 's' || p.role == 'l') && !db.addSwipe(p.gh, QDateTime(Day, at), 3))
            return false;
    }
    return true;
}

// The figures as SQL counts them: 应到, 实到, 未到, 公出请假, 到会率 and 迟到.
QStringList sqlFigures(TestDatabase& db)
{
    const QString window = QStringLiteral(
        "select s.GH as GH, min(s.SKSJ) as first_swipe from T_KQ_SJCJ s where s.SBDZ = 3 "
        "and s.SKSJ between ? and ? group by s.GH");
    const QVariantList bounds { QDateTime(Day, QTime(0, 0)), QDateTime(Day, QTime(23, 59)) };
    const int expected
        = db.scalar(QStringLiteral("select count(*) from T_KQ_YHRYDJ where HYBH = 60")).toInt();
    const QString arrivedFrom
        = QStringLiteral(" from T_KQ_YHRYDJ r join T_GLZX_YGWH e on e.GH = r.RYGH "
                         "join (")
        + window + QStringLiteral(") w on w.GH = r.RYGH where r.HYBH = 60");
    const int arrived = db.scalar(QStringLiteral("select count(*)") + arrivedFrom, bounds).toInt();
    QVariantList lateBounds = bounds;
    lateBounds << QDateTime(Day, Start);
    const int late = db.scalar(QStringLiteral("select count(*)") + arrivedFrom
                               + QStringLiteral(" and w.first_swipe > ?"),
                           lateBounds)
                         .toInt();
    const int away
        = db.scalar(QStringLiteral("select count(*) from T_KQ_YHRYDJ r join T_GLZX_YGWH e "
                                   "on e.GH = r.RYGH where r.HYBH = 60 and r.SFGC = 1"))
              .toInt();
    const int absent = expected - arrived - away;
    return { QString::number(expected), QString::number(arrived), QString::number(absent),
        QString::number(away), QStringLiteral("%1%").arg(qRound(100.0 * arrived / expected)),
        QString::number(late) };
}

const QStringList FigureLabels = { "应到", "实到", "未到", "公出请假", "到会率", "迟到" };

// The number after a label on the board: "应到人数：7" gives "7".
QString afterColon(const QString& text)
{
    return text.mid(text.indexOf(QChar(u'：')) + 1).remove(QChar(u'位'));
}

// Runs one of poppler's tools on a file; its output, or an empty text and a failed check.
QString poppler(const QString& tool, const QStringList& arguments)
{
    const HostProgram::Result result = HostProgram::run(tool, arguments, 60000);
    if (!result.finished || result.exitCode != 0)
        return QString();
    return QString::fromUtf8(result.output);
}

// Whether a text read from the PDF (in NFKC) holds this text.
bool holds(const QString& read, const QString& text)
{
    return read.contains(text.normalized(QString::NormalizationForm_KC));
}

// The workbook's sheet by name from xlrd's report.
QJsonObject sheetNamed(const QJsonObject& report, const QString& name)
{
    for (const QJsonValue& sheet : report.value("sheets").toArray()) {
        if (sheet.toObject().value("name").toString() == name)
            return sheet.toObject();
    }
    return {};
}

// The label's value in the 概况 sheet's rows.
QString summaryValue(const ExportReading::Rows& rows, const QString& label)
{
    for (const QStringList& row : rows) {
        if (row.value(0) == label)
            return row.value(1);
    }
    return QStringLiteral("(missing %1)").arg(label);
}

// What every sheet of the report is printed as: the exports' print set-up.
QString printFault(const QJsonObject& sheet, int index)
{
    const QJsonObject page = sheet.value("page").toObject();
    if (page.value("paper").toInt() != 9 || !page.value("portrait").toBool()
        || !page.value("fitToPage").toBool() || page.value("fitWidth").toInt() != 1
        || !page.value("printGridlines").toBool())
        return QStringLiteral("not printed A4 portrait, one page wide, with gridlines");
    if (page.value("footer").toString() != QStringLiteral("&C第 &P 页，共 &N 页"))
        return QStringLiteral("footer is \"%1\"").arg(page.value("footer").toString());
    if (!page.value("header").toString().contains(QStringLiteral("第一次全体教职工大会")))
        return QStringLiteral("header is \"%1\"").arg(page.value("header").toString());
    const QJsonObject titles = sheet.value("printTitles").toObject();
    if (titles.value("sheet").toInt(-1) != index || titles.value("firstRow").toInt(-1) != 0)
        return QStringLiteral("row 1 is not printed on every page");
    return QString();
}

} // namespace

class TestMeetingReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init() { MessageBox::clearHistory(); }

    void reportOfTheBoard_data() { TestDatabase::addBackendRows("report"); }
    void reportOfTheBoard();
    void noMeetingChosen();
    void filesWhereTheExportsGo_data();
    void filesWhereTheExportsGo();
    void pagesSplitOverLongLists();
};

void TestMeetingReport::reportOfTheBoard()
{
    SKIP_ON_WINDOWS_WITHOUT_READERS(true);
    STATION_SETUP_DB(db);
    QVERIFY(fill(db));
    TForm1 board;
    TForm2 list;
    PersonListWiring::attach(board, list);
    board.resize(BoardLayout::DesignSize);
    board.show();
    QVERIFY2(openMeeting(board, 60), qPrintable(criticalTexts().join('\n')));
    // 张三 signed in by hand through the session, then the tally that reads it back.
    board.session().requestManualSignIn(QStringLiteral("1004"), QStringLiteral("张三"));
    QVERIFY(settle(board));
    QVERIFY(runTally(board));
    QVERIFY(board.session().signedInByHand().contains(QStringLiteral("1004")));

    const QStringList board6
        = { afterColon(labelText(board, "LB_YDRS")), afterColon(labelText(board, "LB_SDRS")),
              afterColon(labelText(board, "LB_WDRS")), afterColon(labelText(board, "LB_GCRS")),
              board.findChild<ProportionStrip*>()->rateText().remove(QStringLiteral("到会率 ")),
              QString::number(board.session().lastTally().late) };
    const QStringList sql = sqlFigures(db);
    QCOMPARE(sql, QStringList({ "7", "3", "3", "1", "43%", "1" }));
    QCOMPARE(board6, sql);

    // Written from the list window, into the program's folder.
    const QString stem = QStringLiteral("会议签到报告-60-%1-0005").arg(Day.toString("yyyy-MM-dd"));
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QFile::remove(ReportFiles::pdfFile(folder, stem));
    QFile::remove(ReportFiles::xlsFile(folder, stem));
    QSignalSpy finished(list.report(), &ReportRun::finished);
    list.report()->setAsksAfterWriting(false);
    list.writeReport();
    QVERIFY(list.report()->running() || finished.count() == 1);
    // The board's clock goes on while the report is written.
    QVERIFY(finished.wait(60000) || finished.count() == 1);
    QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
    const QString pdf = ReportFiles::pdfFile(folder, stem);
    const QString xls = ReportFiles::xlsFile(folder, stem);
    QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
    QVERIFY2(QFile::exists(xls), qPrintable(xls));
    QVERIFY(list.StatusLine->reportText().contains(QFileInfo(pdf).fileName()));
    QVERIFY(list.StatusLine->reportText().contains(QFileInfo(xls).fileName()));

    // The PDF: its page 1 names the meeting and carries each figure after its label.
    QString error;
    // pdftotext gives some characters of the Noto CJK faces as their Kangxi radicals (the
    // same glyph, "⼀" for "一"): compared in NFKC, which maps them back.
    const QString page1 = ReferenceReaders::pdfPageText(HostProgram::hostPath(pdf), 1, &error)
                              .normalized(QString::NormalizationForm_KC);
    QVERIFY2(!page1.isEmpty(), qPrintable(error));
    QVERIFY2(holds(page1, QStringLiteral("会议签到报告")), qPrintable(page1));
    QVERIFY(holds(page1, QStringLiteral("第一次全体教职工大会")));
    QVERIFY(holds(page1, QStringLiteral("大礼堂")));
    // "页" comes back as a radical of the CJK supplement, which NFKC keeps: any one character.
    const QRegularExpressionMatch footer
        = QRegularExpression(QStringLiteral("第 1 \\S,共 (\\d+) \\S")).match(page1);
    QVERIFY2(footer.hasMatch(), qPrintable(page1));
    QVERIFY(holds(page1, QStringLiteral("数据时间：")));
    const QStringList words = page1.simplified().split(QLatin1Char(' '));
    const int firstLabel = int(words.indexOf(FigureLabels.first()));
    QVERIFY2(firstLabel >= 0, qPrintable(page1));
    QCOMPARE(words.mid(firstLabel, 6), FigureLabels);
    QCOMPARE(words.mid(firstLabel + 6, 6), sql);
    // The department rows, lowest rate first: 文学院 2/4 (50%), 理学院 1/2 (50%)...
    const QString all = poppler(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), HostProgram::hostPath(pdf), QStringLiteral("-") })
                            .normalized(QString::NormalizationForm_KC);
    QVERIFY2(holds(all, QStringLiteral("2003（未登记）")), qPrintable(all));
    QVERIFY(holds(all, QStringLiteral("已手动签到")));
    QVERIFY(holds(all, QStringLiteral("00:12:30")));
    QVERIFY(holds(all, QStringLiteral("欧阳明月")));

    // Its Chinese font is embedded.
    const QString fonts = poppler(QStringLiteral("pdffonts"), { HostProgram::hostPath(pdf) });
    const QStringList fontLines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!fontLines.isEmpty(), qPrintable(fonts));
    for (const QString& line : fontLines) {
        const QStringList cells = line.simplified().split(QLatin1Char(' '));
        // name type [encoding] emb sub uni object ID: "emb" is the fifth from the end.
        QVERIFY2(cells.size() >= 7 && cells.at(cells.size() - 5) == QStringLiteral("yes"),
            qPrintable(fonts));
    }
    QVERIFY2(fonts.contains(QStringLiteral("CJK")) || fonts.contains(QStringLiteral("Hei")),
        qPrintable(fonts));

    // The workbook: one sheet per part, printable as the exports are, the same figures.
    const QJsonObject workbook = ExportReading::readWorkbook(xls, &error);
    QVERIFY2(!workbook.isEmpty(), qPrintable(error));
    QStringList names;
    for (const QJsonValue& sheet : workbook.value("sheets").toArray())
        names << sheet.toObject().value("name").toString();
    QCOMPARE(
        names, QStringList({ "概况", "各部门", "未到", "公出请假", "迟到", "手动签到", "实到" }));
    for (int s = 0; s < names.size(); ++s) {
        const QString fault = printFault(sheetNamed(workbook, names.at(s)), s);
        QVERIFY2(fault.isEmpty(), qPrintable(names.at(s) + QStringLiteral(": ") + fault));
    }
    const ExportReading::Rows summary = ExportReading::sheetRows(sheetNamed(workbook, "概况"));
    QStringList xlsFigures;
    for (const QString& label : FigureLabels)
        xlsFigures << summaryValue(summary, label);
    QCOMPARE(xlsFigures, sql);
    const ExportReading::Rows departments
        = ExportReading::sheetRows(sheetNamed(workbook, "各部门"));
    // Lowest rate first (equal rates by name, as the board orders them), each department's
    // figures as SQL counts them.
    QCOMPARE(ExportReading::lines(departments.mid(2)),
        QStringList({ "（无部门）\t1\t0\t1\t0\t0\t0%", "文学院\t4\t2\t1\t1\t1\t50%",
            "理学院\t2\t1\t1\t0\t0\t50%" }));
    const ExportReading::Rows late = ExportReading::sheetRows(sheetNamed(workbook, "迟到"));
    QCOMPARE(
        ExportReading::lines(late.mid(2)), QStringList({ "文学院\t1002\t王小五\t00:12:30\t8" }));
    const ExportReading::Rows manual = ExportReading::sheetRows(sheetNamed(workbook, "手动签到"));
    QCOMPARE(manual.size(), 3);
    QCOMPARE(manual.at(2).mid(0, 3), QStringList({ "文学院", "1004", "张三" }));
    QCOMPARE(manual.at(2).value(4), QStringLiteral("尚未计入实到"));
    const ExportReading::Rows away = ExportReading::sheetRows(sheetNamed(workbook, "公出请假"));
    QCOMPARE(ExportReading::lines(away.mid(2)), QStringList({ "文学院\t1003\t欧阳明月" }));
    const ExportReading::Rows absent = ExportReading::sheetRows(sheetNamed(workbook, "未到"));
    QCOMPARE(absent.size() - 2, 3);
    const ExportReading::Rows arrived = ExportReading::sheetRows(sheetNamed(workbook, "实到"));
    QCOMPARE(arrived.size() - 2, 3);

    // LibreOffice opens it and reads the same figures.
    QTemporaryDir converted;
    QVERIFY(ReferenceReaders::convertWithLibreOffice(
        { xls }, ReferenceReaders::csvOfEverySheet(), converted.path(), &error));
    const QList<QStringList> csv = ReferenceReaders::readCsv(
        ReferenceReaders::convertedPath(xls, converted.path(), "csv", "概况"), &error);
    QVERIFY2(!csv.isEmpty(), qPrintable(error));
    QStringList officeFigures;
    for (const QString& label : FigureLabels)
        officeFigures << summaryValue(csv, label);
    QCOMPARE(officeFigures, sql);

    // Printed on Qt's PDF printer: as many pages as the PDF, by the same painting.
    const int pdfPages = ReferenceReaders::pdfPageCount(HostProgram::hostPath(pdf), &error);
    QVERIFY2(pdfPages >= 2, qPrintable(error));
    QCOMPARE(footer.captured(1).toInt(), pdfPages);
    QTemporaryDir printed;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(printed.filePath(QStringLiteral("printed.pdf")));
    QCOMPARE(list.report()->print(&printer), pdfPages);
    QCOMPARE(ReferenceReaders::pdfPageCount(
                 HostProgram::hostPath(printed.filePath(QStringLiteral("printed.pdf"))), &error),
        pdfPages);

    // A second report, from Ctrl+P on the board, asks before replacing; "另存为新文件" writes
    // beside the first.
    QShortcut* key = nullptr;
    for (QShortcut* s : board.findChildren<QShortcut*>()) {
        if (s->key() == QKeySequence(Qt::CTRL | Qt::Key_P))
            key = s;
    }
    QVERIFY(key);
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(QMessageBox::No);
    finished.clear();
    emit key->activated();
    QVERIFY(finished.wait(60000) || finished.count() == 1);
    QVERIFY(finished.first().at(0).toBool());
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY(MessageBox::history().first().text.contains(QStringLiteral("替换它")));
    QVERIFY(QFile::exists(ReportFiles::pdfFile(folder, stem + QStringLiteral("(2)"))));
    QVERIFY(QFile::exists(ReportFiles::xlsFile(folder, stem + QStringLiteral("(2)"))));
    for (const QString& s : { stem, stem + QStringLiteral("(2)") }) {
        QFile::remove(ReportFiles::pdfFile(folder, s));
        QFile::remove(ReportFiles::xlsFile(folder, s));
    }
}

void TestMeetingReport::noMeetingChosen()
{
    TForm1 board;
    TForm2 list;
    PersonListWiring::attach(board, list);
    try {
        list.writeReport();
        QFAIL("a report without a meeting");
    } catch (const StationError& e) {
        QCOMPARE(e.message(), QStringLiteral("请先在看板上选择会议，再生成会议报告"));
    }
    QVERIFY(!list.report()->running());
}

void TestMeetingReport::filesWhereTheExportsGo_data()
{
    QTest::addColumn<bool>("programUsable");
    QTest::addColumn<bool>("fallbackUsable");
    QTest::newRow("program folder") << true << true;
    QTest::newRow("program folder refused: documents") << false << true;
    QTest::newRow("both refused") << false << false;
}

// Both files go where the exports go: into the program's folder, else the fall-back folder,
// the workbook beside the PDF; when neither can take them, the text names the file and both
// folders.
void TestMeetingReport::filesWhereTheExportsGo()
{
    QFETCH(bool, programUsable);
    QFETCH(bool, fallbackUsable);
    QTemporaryDir root;
    const QString program = root.filePath(programUsable ? "program" : "missing/program");
    if (programUsable)
        QVERIFY(QDir().mkpath(program));
    // A file where the fall-back folder would be: it cannot be made.
    const QString fallback = root.filePath("documents");
    if (!fallbackUsable) {
        QFile blocker(fallback);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    ReportInput input;
    input.meetingNo = 7;
    input.meetingName = QStringLiteral("大会");
    input.meetingStart = QDateTime(Day, QTime(14, 30));
    const QString stem = MeetingReport::fileStem(input.meetingNo, input.meetingStart);
    const ReportRun::Outcome outcome
        = ReportRun::write(input, { program, fallback }, stem, QDateTime::currentDateTime());
    QCOMPARE(outcome.written, fallbackUsable);
    if (!fallbackUsable) {
        QVERIFY2(outcome.error.startsWith(QStringLiteral("无法生成会议报告")),
            qPrintable(outcome.error));
        QVERIFY2(outcome.error.contains(QStringLiteral("程序文件夹")), qPrintable(outcome.error));
        return;
    }
    const QString folder = programUsable ? program : fallback;
    QCOMPARE(QFileInfo(outcome.where.pdf.fileName).absoluteFilePath(),
        QFileInfo(ReportFiles::pdfFile(folder, stem)).absoluteFilePath());
    QCOMPARE(QFileInfo(outcome.where.xls.fileName).absoluteFilePath(),
        QFileInfo(ReportFiles::xlsFile(folder, stem)).absoluteFilePath());
    QCOMPARE(outcome.where.pdf.inFallback, !programUsable);
    QVERIFY(QFileInfo(outcome.where.pdf.fileName).size() > 1000);
    QVERIFY(QFileInfo(outcome.where.xls.fileName).size() > 1000);
    QCOMPARE(ReportFiles::writtenText(outcome.where).startsWith(QStringLiteral("会议报告已生成：")),
        programUsable);
}

// A long list goes on over pages, each slice under its part's heading, every row once and in
// order; page 1 holds the summary and the departments.
void TestMeetingReport::pagesSplitOverLongLists()
{
    ReportInput input;
    input.meetingNo = 60;
    input.meetingName = QStringLiteral("大会");
    input.meetingStart = QDateTime(Day, Start);
    RowTable absent;
    absent.createInMemory(AttendanceTally::personFields());
    for (int i = 0; i < 95; ++i)
        absent.appendValues(
            { QStringLiteral("张%1").arg(i), QString::number(3000 + i), QStringLiteral("文学院") });
    input.absent = absent;
    input.expected = absent;
    const MeetingReport report(input);
    QCOMPARE(report.part(MeetingReport::Absent).rows.size(), 95);
    QCOMPARE(report.fileStem(),
        QStringLiteral("会议签到报告-60-%1-0005").arg(Day.toString("yyyy-MM-dd")));

    struct Case
    {
        int firstPageLines;
        int pageLines;
    };
    for (const Case c : { Case { 10, 40 }, Case { 3, 20 }, Case { 0, 3 }, Case { 30, 100 } }) {
        const QList<MeetingReport::Page> pages = report.pages({ c.firstPageLines, c.pageLines });
        QVERIFY(pages.first().summary);
        QVERIFY(pages.first().slices.isEmpty() || pages.first().slices.first().part == 0);
        QList<int> rowsSeen(MeetingReport::PartCount, 0);
        for (int p = 0; p < pages.size(); ++p) {
            int lines = 0;
            for (const MeetingReport::Slice& s : pages.at(p).slices) {
                QCOMPARE(s.firstRow, rowsSeen.at(s.part));
                QCOMPARE(s.continued, s.firstRow > 0);
                rowsSeen[s.part] += s.rowCount;
                lines += 2 + std::max(1, s.rowCount) + 1;
                // The lists begin on page 2.
                if (s.part != MeetingReport::Departments)
                    QVERIFY(p >= 1);
            }
            QVERIFY2(
                lines - 1 <= (p == 0 ? std::max(c.firstPageLines, 3) : std::max(3, c.pageLines)),
                qPrintable(QStringLiteral("page %1: %2 lines").arg(p).arg(lines)));
        }
        for (int part = 0; part < MeetingReport::PartCount; ++part)
            QCOMPARE(rowsSeen.at(part), int(report.part(part).rows.size()));
    }
}

QTEST_MAIN(TestMeetingReport)
#include "tst_meetingreport.moc"
