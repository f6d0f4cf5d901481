// Tests of the workbook export: sheet layout, names and widths, the file written and where,
// failures, and how the set is left.
#include "data/RowSet.h"
#include "data/RowTable.h"
#include "data/StationError.h"
#include "logic/export/WorkbookExport.h"
#include "tests/person_list/ExportReading.h"
#include "tests/support/HostProgram.h"
#include "tests/support/SmallDisk.h"
#include "tests/workbook/ReferenceReaders.h"
#include "workbook/XlsSheet.h"
#include "workbook/XlsWorkbook.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace ExportReading;

namespace {

const QStringList GridColumns = gridColumns();
const QString Caption = QStringLiteral("会议签到数据-未到人数");

// Employee numbers in the table's row order; does not move the current row.
QStringList numbersInOrder(const RowTable& table)
{
    QStringList out;
    const int column = table.fieldIndex(QStringLiteral("GH"));
    for (int row = 0; row < table.recordCount(); ++row)
        out.append(table.text(row, column));
    return out;
}
QStringList numbersInOrder(const RowSet& set)
{
    return numbersInOrder(set.table());
}

// Everything under dir, each entry with its kind and a hash of its content.
QStringList snapshot(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(dir).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            out.append(relative + QStringLiteral(" <dir>"));
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            out.append(relative + QStringLiteral(" <unreadable>"));
            continue;
        }
        out.append(relative + QLatin1Char(' ')
            + QString::fromLatin1(
                QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()));
    }
    out.sort();
    return out;
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A folder in which no file can be created, by root neither: root writes wherever a
// permission bit forbids it, so for root the folder is a read-only bind mount of itself;
// anyone else gets a folder without write permission. Under Wine the program writes as the
// host's user, whom no Windows access list stops: the host side of scripts/test-windows makes
// the bind mount.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& path)
        : m_path(path)
    {
        if (!QDir().mkpath(path)) {
            m_failure = QStringLiteral("cannot create %1").arg(path);
            return;
        }
#ifdef Q_OS_UNIX
        if (geteuid() == 0) {
            m_mounted = run({ QStringLiteral("--bind"), path, path });
            if (m_mounted)
                run({ QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), path });
        } else {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        }
#elif defined(Q_OS_WIN)
        m_hostPath = HostProgram::hostPath(path);
        m_mounted = run({ QStringLiteral("--bind"), m_hostPath, m_hostPath });
        if (m_mounted)
            run({ QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), m_hostPath });
#endif
        QFile probe(QDir(path).filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            m_failure = QStringLiteral("%1 stays writable (as root it needs a read-only bind "
                                       "mount, which needs mount(8) and the right to mount)")
                            .arg(path);
        }
    }

    ~ReadOnlyFolder()
    {
#ifdef Q_OS_UNIX
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { m_path });
        else
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#elif defined(Q_OS_WIN)
        if (m_mounted)
            HostProgram::run(QStringLiteral("umount"), { m_hostPath }, 60000);
#endif
    }

    // Empty when no file can be created in the folder, else why not.
    QString failure() const
    {
        return m_failure;
    }

private:
    static bool run(const QStringList& arguments)
    {
#ifdef Q_OS_WIN
        const HostProgram::Result mount
            = HostProgram::run(QStringLiteral("mount"), arguments, 60000);
        return mount.finished && mount.exitCode == 0;
#else
        return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
#endif
    }

    QString m_path;
    QString m_hostPath; // the folder as the host sees it (Wine)
    QString m_failure;
    bool m_mounted = false;
};

} // namespace

class TestWorkbookExport : public QObject
{
    Q_OBJECT

private slots:
    void targetFile_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no trailing separator")
            << "/data/out" << Caption << "/data/out/会议签到数据-未到人数.xls";
        QTest::newRow("trailing slash")
            << "/data/out/" << Caption << "/data/out/会议签到数据-未到人数.xls";
        QTest::newRow("trailing backslash") << "C:\\out\\"
                                            << "名单"
                                            << "C:\\out\\名单.xls";
        QTest::newRow("characters a file name cannot hold") << "/data"
                                                            << "a/b\\c:d*e?f\"g<h>i|j"
                                                            << "/data/a_b_c_d_e_f_g_h_i_j.xls";
        QTest::newRow("parent folder in the caption") << "/data"
                                                      << "../x"
                                                      << "/data/.._x.xls";
    }

    void targetFile()
    {
        QFETCH(QString, folder);
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        QCOMPARE(WorkbookExport::targetFile(folder, caption), expected);
    }

    void sheetName_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the caption") << Caption << 1 << 1 << Caption;
        QTest::newRow("characters Excel forbids")
            << "签到:数据/未到\\[1]*?" << 1 << 1 << "签到_数据_未到__1___";
        QTest::newRow("apostrophes at the ends") << "'名单'" << 1 << 1 << "_名单_";
        QTest::newRow("cut to 31 characters")
            << QString(40, QChar(0x8868)) << 1 << 1 << QString(31, QChar(0x8868));
        // Several sheets: every name leaves room for the longest ending, so they differ.
        QTest::newRow("second of two") << Caption << 2 << 2 << Caption + "(2)";
        QTest::newRow("first of two, long caption")
            << QString(31, QChar(0x8868)) << 1 << 2 << QString(28, QChar(0x8868));
        QTest::newRow("second of two, long caption")
            << QString(31, QChar(0x8868)) << 2 << 2 << QString(28, QChar(0x8868)) + "(2)";
        QTest::newRow("tenth of ten, long caption")
            << QString(31, QChar(0x8868)) << 10 << 10 << QString(27, QChar(0x8868)) + "(10)";
        QTest::newRow("a caption ending like a second sheet")
            << QString(28, QChar(0x8868)) + "(2)" << 1 << 2 << QString(28, QChar(0x8868));
        QTest::newRow("no cut inside a surrogate pair")
            << QString(30, QChar(0x8868)) + "𠮷" << 1 << 1 << QString(30, QChar(0x8868));
        QTest::newRow("empty caption") << "" << 1 << 1 << "Sheet1";
    }

    void sheetName()
    {
        QFETCH(QString, caption);
        QFETCH(int, number);
        QFETCH(int, count);
        QFETCH(QString, expected);
        const QString name = WorkbookExport::sheetName(caption, number, count);
        QCOMPARE(name, expected);
        // The writer takes every such name.
        XlsWorkbook book;
        book.addSheet(name);
        QVERIFY2(book.save(QDir::temp().filePath(QStringLiteral("sheet-name-check.xls"))),
            qPrintable(book.errorString()));
        QFile::remove(QDir::temp().filePath(QStringLiteral("sheet-name-check.xls")));
    }

    void columnWidths_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<double>>("expected");
        const double normal = XlsSheet::DefaultColumnWidth;
        QTest::newRow("narrow texts keep Excel's width") << Rows { { Caption }, { "1", "甲", "A" },
            { "小计", "", "1" } } << QList<double> { normal, normal, normal };
        // GBK bytes: a Chinese character and "é" take two, ASCII one; the caption row counts
        // not, since its text spans the merged columns.
        QTest::newRow("widest text in GBK bytes") << Rows { { QString(50, QChar(0x8868)) },
            { "000000000001", "欧阳明月", "Café中心" }, { "7", "张三", "A" } }
                                                  << QList<double> { 14, 10, 11 };
        QTest::newRow("at most 62")
            << Rows { { Caption }, { "1", "甲", QString(100, QChar(0x90E8)) } }
            << QList<double> { normal, normal, 62 };
        QTest::newRow("only the caption") << Rows { { Caption } } << QList<double> {};
        // Headings beside the caption count: "签到时间" is 8 bytes, "迟到（分钟）" 12.
        QTest::newRow("headings beside the caption")
            << Rows { { QString(50, QChar(0x8868)), "", "", "签到时间", "迟到（分钟）" },
                   { "1", "甲", "A", "08:40:00", "120" } }
            << QList<double> { normal, normal, normal, 10, 14 };
    }

    void columnWidths()
    {
        QFETCH(Rows, rows);
        QFETCH(QList<double>, expected);
        QCOMPARE(WorkbookExport::columnWidths(rows), QVector<double>(expected));
    }

    void layout_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Rows>("people"); // {GH, Name, BMMC}, in arrival order
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<Rows>("expected");

        const QString file = Caption + QStringLiteral(".xls");
        QTest::newRow("two departments, given unsorted")
            << GridColumns << Caption
            << Rows { { "2", "乙", "A" }, { "5", "丙", "B" }, { "1", "甲", "A" } } << file
            << Rows { { Caption }, { "1", "甲", "A" }, { "2", "乙", "A" }, { "小计", "", "2" },
                   { "5", "丙", "B" }, { "小计", "", "1" }, { "总计", "", "3" } };
        QTest::newRow("empty list")
            << GridColumns << Caption << Rows {} << file
            << Rows { { Caption }, { "小计", "", "0" }, { "总计", "", "0" } };
        QTest::newRow("one department")
            << GridColumns << Caption << Rows { { "9", "乙", "办公室" }, { "10", "甲", "办公室" } }
            << file
            << Rows { { Caption }, { "10", "甲", "办公室" }, { "9", "乙", "办公室" },
                   { "小计", "", "2" }, { "总计", "", "2" } };
        QTest::newRow("departments differing in case")
            << GridColumns << Caption
            << Rows { { "1", "a", "dept" }, { "2", "b", "Dept" }, { "3", "c", "dept" } } << file
            << Rows { { Caption }, { "2", "b", "Dept" }, { "小计", "", "1" }, { "1", "a", "dept" },
                   { "3", "c", "dept" }, { "小计", "", "2" }, { "总计", "", "3" } };
        // Both names are "研发?" in GBK, so the sort by GBK bytes alone would interleave them
        // by number and give 研发😀 two subtotals.
        QTest::newRow("departments GBK cannot tell apart")
            << GridColumns << Caption
            << Rows { { "1", "甲", "研发😀" }, { "2", "乙", "研发😃" }, { "3", "丙", "研发😀" },
                   { "4", "丁", "研发😃" }, { "5", "戊", "研发部" } }
            << file
            << Rows { { Caption }, { "1", "甲", "研发😀" }, { "3", "丙", "研发😀" },
                   { "小计", "", "2" }, { "2", "乙", "研发😃" }, { "4", "丁", "研发😃" },
                   { "小计", "", "2" }, { "5", "戊", "研发部" }, { "小计", "", "1" },
                   { "总计", "", "5" } };
        QTest::newRow("leading zeros")
            << GridColumns << Caption << Rows { { "0100", "乙", "A" }, { "007", "甲", "A" } }
            << file
            << Rows { { Caption }, { "007", "甲", "A" }, { "0100", "乙", "A" }, { "小计", "", "2" },
                   { "总计", "", "2" } };
        QTest::newRow("column the set does not have")
            << QStringList { "GH", "KQSJ", "Name" } << Caption
            << Rows { { "1", "甲", "A" }, { "2", "乙", "B" } } << file
            << Rows { { Caption }, { "1", "", "甲" }, { "小计", "", "1" }, { "2", "", "乙" },
                   { "小计", "", "1" }, { "总计", "", "2" } };
        QTest::newRow("caption with a slash")
            << GridColumns << "签到/未到" << Rows { { "1", "甲", "A" } } << "签到_未到.xls"
            << Rows { { "签到/未到" }, { "1", "甲", "A" }, { "小计", "", "1" },
                   { "总计", "", "1" } };
    }

    void layout()
    {
        QFETCH(QStringList, columns);
        QFETCH(QString, caption);
        QFETCH(Rows, people);
        QFETCH(QString, fileName);
        QFETCH(Rows, expected);

        // The rows on their own, for a set prepared as the export prepares it; the walk ends
        // on the last person it wrote.
        RowSet prepared;
        fillPeople(prepared, people);
        prepared.sort(QStringLiteral("BMMC;GH"));
        prepared.first();
        RowTable preparedTable = prepared.table();
        QCOMPARE(lines(WorkbookExport::sheetRows(prepared, columns, caption)), lines(expected));
        QCOMPARE(
            lines(WorkbookExport::sheetRows(preparedTable, columns, caption)), lines(expected));
        if (!people.isEmpty()) {
            QCOMPARE(
                prepared.fieldText(QStringLiteral("GH")), expected.at(expected.size() - 3).at(0));
            QCOMPARE(preparedTable.fieldText(QStringLiteral("GH")),
                expected.at(expected.size() - 3).at(0));
        }

        // The whole export, read back from the file.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RowSet set;
        fillPeople(set, people);
        QList<WorkbookExport::Saved> saved;
        QString error;
        QVERIFY2(WorkbookExport::run(
                     set, columns, caption, { dir.path(), {} },
                     [&saved](const WorkbookExport::Saved& s) { saved.append(s); }, &error),
            qPrintable(error));
        const QString target = dir.filePath(fileName);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.at(0).fileName, target);
        QCOMPARE(saved.at(0).inFallback, false);
        QCOMPARE(entries(dir.path()), QStringList { fileName });
        // On Windows without the readers the case ends here.
        SKIP_ON_WINDOWS_WITHOUT_READERS(false);
        const QJsonObject report = readWorkbook(target, &error);
        QVERIFY2(!report.isEmpty(), qPrintable(error));
        QCOMPARE(lines(joinedRows(report)), lines(expected));
        const QString fault = sheetFault(report, caption);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void savedMessage()
    {
        const QString file = QDir::temp().filePath(QStringLiteral("名单.xls"));
        QCOMPARE(WorkbookExport::savedMessage({ file, false }),
            QStringLiteral("导出成功，文件位于程序文件夹下：\n") + QDir::toNativeSeparators(file));
        QCOMPARE(WorkbookExport::savedMessage({ file, true }),
            QStringLiteral("程序文件夹不能写入，文件已改存到文档文件夹下：\n")
                + QDir::toNativeSeparators(file));
        QCOMPARE(WorkbookExport::savedMessage({ file, true, true }),
            QStringLiteral("程序文件夹所在的磁盘已满，文件已改存到文档文件夹下：\n")
                + QDir::toNativeSeparators(file));
        QVERIFY(
            WorkbookExport::documentsFallbackFolder().endsWith(QStringLiteral("/会议签到导出")));
    }

    void pageHeader_data()
    {
        QTest::addColumn<WorkbookExport::PageHeader>("header");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        const QDateTime at(QDate(2026, 12, 24), QTime(15, 36, 59));
        const QString exported
            = QStringLiteral("导出时间：%1 15:36")
                  .arg(QLocale::system().toString(at.date(), QLocale::ShortFormat));
        const QString date = QStringLiteral("会议日期：2026/12/24");
        QTest::newRow("meeting, date and time")
            << WorkbookExport::PageHeader { QStringLiteral("安全生产工作会议"), date, at }
            << QStringLiteral("安全生产工作会议") << date + QStringLiteral("  ") + exported;
        QTest::newRow("before any meeting: the time alone")
            << WorkbookExport::PageHeader { QString(), QString(), at } << QString() << exported;
        QTest::newRow("no time known")
            << WorkbookExport::PageHeader { QStringLiteral("例会"), date, QDateTime() }
            << QStringLiteral("例会") << date;
        // The file holds 255 characters of header: a long name loses its end, never the
        // date and time, and a rare character is not split.
        const QString longName
            = QString(118, QChar(0x4F1A)) + QStringLiteral("𠀋") + QString(200, QChar(0x8BAE));
        const QString right = date + QStringLiteral("  ") + exported;
        const int room = XlsSheet::MaxHeaderLength - 4 - int(right.size());
        QString cut = longName.left(room);
        if (cut.endsWith(QChar(0xD840)))
            cut.chop(1);
        QTest::newRow("name too long for the header")
            << WorkbookExport::PageHeader { longName, date, at } << cut << right;
        QTest::newRow("cut falls inside a rare character") << WorkbookExport::PageHeader {
            QString(room - 1, QChar(0x4F1A)) + QStringLiteral("𠀋会议"), date, at
        } << QString(room - 1, QChar(0x4F1A)) << right;
    }

    void pageHeader()
    {
        QFETCH(WorkbookExport::PageHeader, header);
        QFETCH(QString, left);
        QFETCH(QString, right);
        XlsWorkbook book;
        // Two sheets: the header is on both.
        QList<QStringList> rows { { Caption } };
        for (int i = 0; i < XlsSheet::MaxRows; ++i)
            rows.append({ QString::number(i), QStringLiteral("甲"), QStringLiteral("A") });
        WorkbookExport::fillWorkbook(book, rows, Caption, header);
        QCOMPARE(book.sheetCount(), 2);
        for (int s = 0; s < book.sheetCount(); ++s) {
            const XlsSheet::PageSetup page = book.sheet(s).pageSetup();
            QCOMPARE(page.headerLeft, left);
            QCOMPARE(page.headerRight, right);
            QVERIFY(XlsSheet::headerCode(page).size() <= XlsSheet::MaxHeaderLength);
            // The caption stays the bold title of every sheet.
            QCOMPARE(book.sheet(s).cell(0, 0), Caption);
            QCOMPARE(book.sheet(s).cellStyle(0, 0), XlsSheet::CellStyle::Title);
        }
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY2(book.write(&buffer), qPrintable(book.errorString()));
    }

    void freeFileName()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = WorkbookExport::targetFile(dir.path(), Caption);
        QCOMPARE(
            WorkbookExport::freeFileName(file), dir.filePath(Caption + QStringLiteral("(2).xls")));
        for (const QString& taken : { QStringLiteral("(2).xls"), QStringLiteral("(4).xls") }) {
            QFile f(dir.filePath(Caption + taken));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(
            WorkbookExport::freeFileName(file), dir.filePath(Caption + QStringLiteral("(3).xls")));
        // A folder of that name counts as taken.
        QVERIFY(QDir(dir.path()).mkdir(Caption + QStringLiteral("(3).xls")));
        QCOMPARE(
            WorkbookExport::freeFileName(file), dir.filePath(Caption + QStringLiteral("(5).xls")));
    }

    // The operator kept the earlier file: the export goes beside it and the earlier file stays
    // as it was, with the page header in the new one.
    void exportBesideEarlierFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString earlier = WorkbookExport::targetFile(dir.path(), Caption);
        {
            QFile f(earlier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier export");
        }
        RowSet set;
        fillPeople(set, { { "1", "甲", "A" } });
        QList<WorkbookExport::Saved> saved;
        QString error;
        const WorkbookExport::Options options { { QStringLiteral("例会"),
                                                    QStringLiteral("会议日期：2026/12/24"),
                                                    QDateTime(QDate(2026, 12, 24), QTime(9, 5)) },
            Caption + QStringLiteral("(2).xls") };
        QVERIFY2(
            WorkbookExport::run(
                set, GridColumns, Caption, { dir.path(), {} },
                [&saved](const WorkbookExport::Saved& s) { saved.append(s); }, &error, {}, options),
            qPrintable(error));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.at(0).fileName, dir.filePath(Caption + QStringLiteral("(2).xls")));
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier export"));
        SKIP_ON_WINDOWS_WITHOUT_READERS(false);
        const QJsonObject report = readWorkbook(saved.at(0).fileName, &error);
        QVERIFY2(!report.isEmpty(), qPrintable(error));
        QCOMPARE(report.value("sheets")
                     .toArray()
                     .at(0)
                     .toObject()
                     .value("page")
                     .toObject()
                     .value("header")
                     .toString(),
            QStringLiteral("&L例会&R会议日期：2026/12/24  ")
                + QStringLiteral("导出时间：%1 09:05")
                      .arg(QLocale::system().toString(QDate(2026, 12, 24), QLocale::ShortFormat)));
    }

    void secondExportReplacesFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString error;
        RowSet first;
        fillPeople(first, { { "1", "甲", "A" }, { "2", "乙", "B" }, { "3", "丙", "B" } });
        QVERIFY2(WorkbookExport::run(first, GridColumns, Caption, { dir.path(), {} }, {}, &error),
            qPrintable(error));
        RowSet second;
        fillPeople(second, { { "7", "丁", "C" } });
        QVERIFY2(WorkbookExport::run(second, GridColumns, Caption,
                     { dir.path() + QLatin1Char('/'), {} }, {}, &error),
            qPrintable(error));

        const QString fileName = Caption + QStringLiteral(".xls");
        QCOMPARE(entries(dir.path()), QStringList { fileName });
        // On Windows without the readers the case ends here.
        SKIP_ON_WINDOWS_WITHOUT_READERS(false);
        const QJsonObject report = readWorkbook(dir.filePath(fileName), &error);
        QVERIFY2(!report.isEmpty(), qPrintable(error));
        QCOMPARE(lines(joinedRows(report)),
            lines({ { Caption }, { "7", "丁", "C" }, { "小计", "", "1" }, { "总计", "", "1" } }));
    }

    // A save killed part-way leaves QSaveFile's temporary file: the next export removes it,
    // and only it.
    void leftoverTemporaryRemoved()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = WorkbookExport::targetFile(dir.path(), Caption);
        const QStringList left
            = { target + QStringLiteral(".aB3xYz"), target + QStringLiteral(".000000") };
        const QStringList kept = { target + QStringLiteral(".bak"),
            target + QStringLiteral(".aB3xYz7"), dir.filePath(QStringLiteral("其他.xls.aB3xYz")) };
        for (const QString& name : left + kept) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        RowSet set;
        fillPeople(set, { { "1", "甲", "A" } });
        QString error;
        QVERIFY2(WorkbookExport::run(set, GridColumns, Caption, { dir.path(), {} }, {}, &error),
            qPrintable(error));
        for (const QString& name : left)
            QVERIFY2(!QFile::exists(name), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFile::exists(name), qPrintable(name));
        QVERIFY(QFile::exists(target));
    }

    void failure_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("reason"); // part of the reason, when it is our own text
        QTest::newRow("folder is a regular file") << "folder is a file"
                                                  << "不是文件夹";
        QTest::newRow("folder does not exist") << "folder missing"
                                               << "不存在";
        QTest::newRow("a folder has the file's name") << "target is a folder"
                                                      << "已有同名的文件夹";
        // A folder in the file's place is no reason to look elsewhere.
        QTest::newRow("a folder has the file's name, fall-back given")
            << "target is a folder, fall-back given"
            << "已有同名的文件夹";
        QTest::newRow("closed set") << "closed set" << QString();
    }

    void failure()
    {
        QFETCH(QString, situation);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString folder = dir.path();
        QString fallback;
        RowSet set;
        fillPeople(set, { { "3", "丙", "B" }, { "1", "甲", "A" }, { "2", "乙", "B" } });
        set.sort(QStringLiteral("GH"));
        if (situation == QLatin1String("folder is a file")) {
            folder = dir.filePath(QStringLiteral("plain"));
            QFile plain(folder);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write("not a folder");
        } else if (situation == QLatin1String("folder missing")) {
            folder = dir.filePath(QStringLiteral("missing/deeper"));
        } else if (situation.startsWith(QLatin1String("target is a folder"))) {
            QVERIFY(QDir(dir.path()).mkdir(Caption + QStringLiteral(".xls")));
            if (situation.endsWith(QLatin1String("fall-back given")))
                fallback = dir.filePath(QStringLiteral("documents"));
        } else if (situation == QLatin1String("closed set")) {
            set.close();
        }
        const QStringList orderBefore = set.isOpen() ? numbersInOrder(set) : QStringList();
        const QStringList before = snapshot(dir.path());

        bool savedCalled = false;
        QString error;
        QVERIFY(!WorkbookExport::run(
            set, GridColumns, Caption, { folder, fallback },
            [&](const WorkbookExport::Saved&) { savedCalled = true; }, &error));

        const QString prefix
            = QStringLiteral("无法导出到文件“%1”：")
                  .arg(QDir::toNativeSeparators(WorkbookExport::targetFile(folder, Caption)));
        QVERIFY2(error.startsWith(prefix) && error.size() > prefix.size(), qPrintable(error));
        if (!reason.isEmpty())
            QVERIFY2(error.mid(prefix.size()).contains(reason), qPrintable(error));
        QVERIFY(!savedCalled);
        QVERIFY(!set.controlsDisabled());
        if (set.isOpen()) {
            QCOMPARE(set.sortFields(), QStringLiteral("GH"));
            QCOMPARE(numbersInOrder(set), orderBefore);
        }
        // Nothing written, nothing left behind, nothing that was there destroyed.
        QCOMPARE(snapshot(dir.path()), before);
    }

    // A disk that fills while the file is written: "磁盘已满" with the file's path, and the
    // documents folder takes the file as it does for a folder that cannot be written; without
    // it the text says to make room. Nothing is left on the full disk.
    void diskFull_data()
    {
        QTest::addColumn<bool>("fallbackGiven");
        // The people exported, and whether the disk is all but full before: a small workbook,
        // which fits in the file's buffer, fails only when the buffer is written out.
        QTest::addColumn<int>("peopleCount");
        QTest::addColumn<bool>("nearlyFull");
        QTest::newRow("documents folder takes the file") << true << 4000 << false;
        QTest::newRow("no documents folder") << false << 4000 << false;
        QTest::newRow("small workbook, documents folder") << true << 20 << true;
        QTest::newRow("small workbook, no documents folder") << false << 20 << true;
    }

    void diskFull()
    {
        QFETCH(bool, fallbackGiven);
        QFETCH(int, peopleCount);
        QFETCH(bool, nearlyFull);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString programFolder = dir.filePath(QStringLiteral("program"));
        const SmallDisk disk(programFolder);
        if (!disk.failure().isEmpty())
            QSKIP(qPrintable(disk.failure()));
        QStringList before;
        if (nearlyFull) {
            // A few kilobytes left, fewer than the smallest workbook takes.
            QFile filler(QDir(programFolder).filePath(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            QCOMPARE(filler.write(QByteArray(60 * 1024, 'x')), qint64(60 * 1024));
            filler.close();
            before << QStringLiteral("filler");
        }
        const QString documents
            = fallbackGiven ? dir.filePath(QStringLiteral("文档/会议签到导出")) : QString();
        Rows people;
        for (int i = 0; i < peopleCount; ++i) {
            people.append({ QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                QStringLiteral("参会人%1").arg(i), QStringLiteral("部门%1").arg(i % 9) });
        }
        RowSet set;
        fillPeople(set, people);
        QList<WorkbookExport::Saved> saved;
        QString error;
        const bool done = WorkbookExport::run(
            set, GridColumns, Caption, { programFolder, documents },
            [&saved](const WorkbookExport::Saved& s) { saved.append(s); }, &error);

        const QString programFile = WorkbookExport::targetFile(programFolder, Caption);
        QCOMPARE(entries(programFolder), before);
        if (!fallbackGiven) {
            QVERIFY(!done);
            QVERIFY(saved.isEmpty());
            QCOMPARE(error,
                QStringLiteral("无法导出到文件“%1”：磁盘已满，请腾出磁盘空间后重新导出")
                    .arg(QDir::toNativeSeparators(programFile)));
            return;
        }
        QVERIFY2(done, qPrintable(error));
        QCOMPARE(saved.size(), 1);
        const QString documentsFile = WorkbookExport::targetFile(documents, Caption);
        QCOMPARE(saved.at(0).fileName, documentsFile);
        QVERIFY(saved.at(0).inFallback);
        QVERIFY(saved.at(0).programDiskFull);
        QCOMPARE(WorkbookExport::savedMessage(saved.at(0)),
            QStringLiteral("程序文件夹所在的磁盘已满，文件已改存到文档文件夹下：\n")
                + QDir::toNativeSeparators(documentsFile));
        QVERIFY(QFileInfo(documentsFile).size() > (nearlyFull ? 4 * 1024 : 64 * 1024));
    }

    void fallsBackToDocuments_data()
    {
        QTest::addColumn<bool>("fallbackWritable");
        QTest::addColumn<bool>("fallbackHoldsFile");
        QTest::newRow("documents folder takes the file") << true << false;
        QTest::newRow("documents folder holds an earlier file") << true << true;
        QTest::newRow("documents folder cannot be written either") << false << false;
    }

    void fallsBackToDocuments()
    {
        QFETCH(bool, fallbackWritable);
        QFETCH(bool, fallbackHoldsFile);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const ReadOnlyFolder program(dir.filePath(QStringLiteral("Program Files/签到")));
        if (!program.failure().isEmpty())
            QSKIP(qPrintable(program.failure()));
        // Not there yet: the export creates it.
        const QString documents = fallbackWritable
            ? dir.filePath(QStringLiteral("home/文档/会议签到导出"))
            : dir.filePath(QStringLiteral("Program Files/签到/会议签到导出"));

        // Nobody was asked about a file there: it is kept, and the export goes beside it.
        const QString earlier = WorkbookExport::targetFile(documents, Caption);
        if (fallbackHoldsFile) {
            QVERIFY(QDir().mkpath(documents));
            QFile f(earlier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier export");
        }
        RowSet set;
        fillPeople(set, { { "2", "乙", "A" }, { "1", "甲", "A" } });
        QList<WorkbookExport::Saved> saved;
        QString error;
        const bool done = WorkbookExport::run(
            set, GridColumns, Caption,
            { dir.filePath(QStringLiteral("Program Files/签到")), documents },
            [&saved](const WorkbookExport::Saved& s) { saved.append(s); }, &error);

        const QString programFile = WorkbookExport::targetFile(
            dir.filePath(QStringLiteral("Program Files/签到")), Caption);
        QVERIFY(!QFileInfo::exists(programFile));
        const QString documentsFile = fallbackHoldsFile
            ? QDir(documents).filePath(Caption + QStringLiteral("(2).xls"))
            : WorkbookExport::targetFile(documents, Caption);
        if (fallbackHoldsFile) {
            QFile f(earlier);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("earlier export"));
        }
        if (!fallbackWritable) {
            QVERIFY(!done);
            QVERIFY(saved.isEmpty());
            // The error names the file it last tried and says the program's folder failed too.
            QVERIFY2(error.startsWith(QStringLiteral("无法导出到文件“%1”：")
                                          .arg(QDir::toNativeSeparators(documentsFile))),
                qPrintable(error));
            QVERIFY2(error.contains(
                         QStringLiteral("程序文件夹“%1”也不能写入")
                             .arg(QDir::toNativeSeparators(QFileInfo(programFile).absolutePath()))),
                qPrintable(error));
            return;
        }
        QVERIFY2(done, qPrintable(error));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.at(0).fileName, documentsFile);
        QVERIFY(saved.at(0).inFallback);
        const QString message = WorkbookExport::savedMessage(saved.at(0));
        QVERIFY2(message.contains(QStringLiteral("文档文件夹"))
                && message.endsWith(QDir::toNativeSeparators(documentsFile)),
            qPrintable(message));
        const QJsonObject report = readWorkbook(documentsFile, &error);
        QVERIFY2(!report.isEmpty(), qPrintable(error));
        QCOMPARE(lines(joinedRows(report)),
            lines({ { Caption }, { "1", "甲", "A" }, { "2", "乙", "A" }, { "小计", "", "2" },
                { "总计", "", "2" } }));
    }

    void fileInUseIsKept()
    {
#ifndef Q_OS_WIN
        QSKIP("Linux lets a rename replace a file that another program has open, so nothing "
              "can hold the file; this case runs in the Windows build");
#endif
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = WorkbookExport::targetFile(dir.path(), Caption);
        {
            QFile previous(file);
            QVERIFY(previous.open(QIODevice::WriteOnly));
            previous.write("the previous export");
        }
        const QStringList before = snapshot(dir.path());
        // Opened as an office program opens its document: without letting it be deleted or
        // replaced while open (Qt's files on Windows do not share deletion).
        QFile holder(file);
        QVERIFY(holder.open(QIODevice::ReadOnly));

        RowSet set;
        fillPeople(set, { { "1", "甲", "A" } });
        bool savedCalled = false;
        QString error;
        QVERIFY(!WorkbookExport::run(
            set, GridColumns, Caption, { dir.path(), dir.filePath(QStringLiteral("documents")) },
            [&](const WorkbookExport::Saved&) { savedCalled = true; }, &error));
        holder.close();

        QVERIFY(!savedCalled);
        QCOMPARE(error,
            QStringLiteral("无法导出到文件“%1”：文件正被其他程序打开，请关闭后重新导出")
                .arg(QDir::toNativeSeparators(file)));
        // The old file is as it was, and nothing went to the documents folder.
        QCOMPARE(snapshot(dir.path()), before);
    }

    void setRestoredAfterExport_data()
    {
        QTest::addColumn<bool>("viewed"); // a RowSet views follow, or a plain RowTable
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("order");
        // Arrival 2 4 1 3; by name 4 1 3 2; the export's own order is 1 3 2 4.
        for (const bool viewed : { true, false }) {
            const QByteArray form = viewed ? "set: " : "table: ";
            QTest::newRow(form + "by number")
                << viewed << "GH" << QStringList { "1", "2", "3", "4" };
            QTest::newRow(form + "by name")
                << viewed << "Name" << QStringList { "4", "1", "3", "2" };
            QTest::newRow(form + "arrival order")
                << viewed << "" << QStringList { "2", "4", "1", "3" };
        }
    }

    // The set (or table) comes back in its own sort, on the walk's last person; while the window
    // tells where the file went, a set's views hold still in the export's order.
    void setRestoredAfterExport()
    {
        QFETCH(bool, viewed);
        QFETCH(QString, sort);
        QFETCH(QStringList, order);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RowSet set;
        fillPeople(
            set, { { "2", "d", "B" }, { "4", "a", "B" }, { "1", "b", "A" }, { "3", "c", "A" } });
        set.sort(sort);
        QCOMPARE(numbersInOrder(set), order);
        RowTable table = set.table();
        const int setRow = set.currentRow();
        int setResets = 0;
        connect(&set, &RowSet::aboutToReset, this, [&setResets] { ++setResets; });

        bool disabledWhenSaved = false;
        QStringList orderWhenSaved;
        QString current;
        QString error;
        const auto onSaved = [&](const WorkbookExport::Saved&) {
            disabledWhenSaved = set.controlsDisabled();
            orderWhenSaved = viewed ? numbersInOrder(set) : numbersInOrder(table);
            current = viewed ? set.fieldText(QStringLiteral("GH"))
                             : table.fieldText(QStringLiteral("GH"));
        };
        const bool done = viewed
            ? WorkbookExport::run(set, GridColumns, Caption, { dir.path(), {} }, onSaved, &error)
            : WorkbookExport::run(table, GridColumns, Caption, { dir.path(), {} }, onSaved, &error);
        QVERIFY2(done, qPrintable(error));
        // The window's message comes in the export's order, on the last person written; a set's
        // grid holds still meanwhile.
        QCOMPARE(orderWhenSaved, (QStringList { "1", "3", "2", "4" }));
        QCOMPARE(current, QStringLiteral("4"));
        QCOMPARE(disabledWhenSaved, viewed);
        QVERIFY(!set.controlsDisabled());
        QCOMPARE(set.sortFields(), sort);
        QCOMPARE(numbersInOrder(set), order);
        QCOMPARE(table.sortFields(), sort);
        QCOMPARE(numbersInOrder(table), order);
        // The walk ended on the last person by department and number; a table's export leaves
        // the set it was copied from as it was.
        if (viewed) {
            QCOMPARE(set.fieldText(QStringLiteral("GH")), QStringLiteral("4"));
        } else {
            QCOMPARE(table.fieldText(QStringLiteral("GH")), QStringLiteral("4"));
            QCOMPARE(setResets, 0);
            QCOMPARE(set.currentRow(), setRow);
        }
        SKIP_ON_WINDOWS_WITHOUT_READERS(false);
        const QJsonObject report
            = readWorkbook(WorkbookExport::targetFile(dir.path(), Caption), &error);
        QVERIFY2(!report.isEmpty(), qPrintable(error));
        QCOMPARE(lines(joinedRows(report)),
            lines({ { Caption }, { "1", "b", "A" }, { "3", "c", "A" }, { "小计", "", "2" },
                { "2", "d", "B" }, { "4", "a", "B" }, { "小计", "", "2" }, { "总计", "", "4" } }));
    }

    // An exception from onSaved passes on, with the set (or table) restored all the same.
    void restoredWhenOnSavedThrows_data()
    {
        QTest::addColumn<bool>("viewed");
        QTest::newRow("set") << true;
        QTest::newRow("table") << false;
    }
    void restoredWhenOnSavedThrows()
    {
        QFETCH(bool, viewed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RowSet set;
        fillPeople(set, { { "2", "d", "B" }, { "1", "b", "A" }, { "3", "c", "A" } });
        set.sort(QStringLiteral("Name"));
        RowTable table = set.table();
        const auto onSaved
            = [](const WorkbookExport::Saved&) { throw StationError(QStringLiteral("窗口出错")); };
        QString caught;
        try {
            if (viewed)
                WorkbookExport::run(
                    set, GridColumns, Caption, { dir.path(), {} }, onSaved, nullptr);
            else
                WorkbookExport::run(
                    table, GridColumns, Caption, { dir.path(), {} }, onSaved, nullptr);
        } catch (const StationError& e) {
            caught = e.message();
        }
        QCOMPARE(caught, QStringLiteral("窗口出错"));
        QVERIFY(!set.controlsDisabled());
        const QStringList byName { "1", "3", "2" };
        QCOMPARE(viewed ? numbersInOrder(set) : numbersInOrder(table), byName);
        QCOMPARE(viewed ? set.sortFields() : table.sortFields(), QStringLiteral("Name"));
        QCOMPARE(
            viewed ? set.fieldText(QStringLiteral("GH")) : table.fieldText(QStringLiteral("GH")),
            QStringLiteral("2"));
    }
};

QTEST_MAIN(TestWorkbookExport)
#include "tst_workbookexport.moc"
