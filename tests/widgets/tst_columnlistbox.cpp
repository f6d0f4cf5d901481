// Tests of ColumnListBox: newspaper-style column flow, pages that turn, large lists, line
// editing, a11y, and extra pages under a heading with their fields lined up.
#include "widgets/ColumnListBox.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

namespace {

QStringList makeLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("代表%1").arg(i + 1));
    return lines;
}

} // namespace

class TestColumnListBox : public QObject
{
    Q_OBJECT

private slots:
    void itemsFlowDownThenAcross_data();
    void itemsFlowDownThenAcross();
    void pagesInsteadOfScrolling();
    void newLinesKeepThePage();
    void turnsPagesByItself();
    void columnsAsWideAsTheWidestLine();
    void manyLinesNeedNoWidgets();
    void placeholderWhileEmpty();
    void editsLines();
    void itemsAreAccessible();
    void extraPagesUnderTheirHeading();
    void extraFieldsLineUp();
};

void TestColumnListBox::itemsFlowDownThenAcross_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("itemHeight");
    QTest::addColumn<int>("width");
    QTest::newRow("9 lines, 3 rows") << 9 << 3 << 22 << 300;
    QTest::newRow("10 lines, 4 rows") << 10 << 4 << 22 << 300;
    QTest::newRow("7 lines, 3 rows, odd width") << 7 << 3 << 22 << 451;
    QTest::newRow("taller items") << 8 << 3 << 30 << 600;
}

void TestColumnListBox::itemsFlowDownThenAcross()
{
    QFETCH(int, lineCount);
    QFETCH(int, rows);
    QFETCH(int, itemHeight);
    QFETCH(int, width);

    // The item height changes after the first layout, as when the board applies its settings.
    ColumnListBox box;
    box.setLines(makeLines(lineCount));
    box.resize(width, rows * 22);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setItemHeight(itemHeight);
    box.resize(width, rows * itemHeight);
    QCOMPARE(box.rowsPerColumn(), rows);
    QCOMPARE(box.pageCount(), 1);
    QCOMPARE(box.pageLines(), box.lines());

    // The columns share the width evenly, each at least as wide as the widest line.
    const int pitch = box.viewport()->width() / box.columnsPerPage();
    QCOMPARE(box.gridSize().width(), pitch);
    const int widest = box.fontMetrics().horizontalAdvance(box.lines().constLast());
    QVERIFY(pitch >= widest);
    for (int i = 0; i < lineCount; ++i) {
        const QRect rect = box.visualRect(box.model()->index(i, 0));
        const int column = i / rows;
        const int row = i % rows;
        const QString where = QStringLiteral("line %1 at %2,%3 %4x%5")
                                  .arg(i)
                                  .arg(rect.x())
                                  .arg(rect.y())
                                  .arg(rect.width())
                                  .arg(rect.height());
        QVERIFY2(qAbs(rect.x() - column * pitch) <= 2, qPrintable(where));
        QVERIFY2(rect.y() == row * itemHeight, qPrintable(where));
        QVERIFY2(rect.height() == itemHeight, qPrintable(where));
        QVERIFY2(rect.right() < box.viewport()->width(), qPrintable(where));
    }
    QVERIFY(!box.horizontalScrollBar()->isVisible());
    QVERIFY(!box.verticalScrollBar()->isVisible());
}

void TestColumnListBox::pagesInsteadOfScrolling()
{
    ColumnListBox box;
    const QStringList all = makeLines(40);
    box.setLines(all);
    box.resize(300, 5 * 22);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QVERIFY(box.pageCount() > 1);
    QVERIFY(!box.horizontalScrollBar()->isVisible());
    QVERIFY(!box.verticalScrollBar()->isVisible());
    QVERIFY(box.isTurning());
    QStringList shown;
    for (int p = 0; p < box.pageCount(); ++p) {
        box.setPage(p);
        QCOMPARE(box.markText(), QStringLiteral("第 %1/%2 页").arg(p + 1).arg(box.pageCount()));
        QVERIFY(box.rect().contains(box.markRect()));
        // Every line of the page lies inside the box, clear of the mark.
        for (int i = 0; i < box.model()->rowCount(); ++i) {
            const QRect r = box.visualRect(box.model()->index(i, 0));
            QVERIFY(box.viewport()->rect().contains(r.topLeft()));
            QVERIFY(r.bottom() <= 5 * 22);
            QVERIFY(!r.intersects(box.markRect()));
        }
        shown += box.pageLines();
    }
    QCOMPARE(shown, all);
}

void TestColumnListBox::newLinesKeepThePage()
{
    ColumnListBox box;
    box.resize(300, 5 * 22);
    box.setLines(makeLines(60));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const int pages = box.pageCount();
    QVERIFY(pages >= 3);
    box.setPage(1);

    // A tally replaces the lines with others of about the same number.
    QStringList others = makeLines(61);
    others.removeFirst();
    box.setLines(others);
    QCOMPARE(box.page(), 1);
    QCOMPARE(box.pageLines().constFirst(), others.at(box.pageLines().size()));

    // Fewer lines: the page shown is gone, so the last one shows.
    box.setPage(pages - 1);
    box.setLines(makeLines(5));
    QCOMPARE(box.pageCount(), 1);
    QCOMPARE(box.page(), 0);
    QVERIFY(box.markText().isEmpty());
    QVERIFY(!box.isTurning());
}

void TestColumnListBox::turnsPagesByItself()
{
    ColumnListBox box;
    QCOMPARE(box.pageInterval(), 8000);
    box.setPageInterval(30);
    box.resize(300, 2 * 22);
    box.setLines(makeLines(100));
    box.show();
    QVERIFY(box.pageCount() > 2);
    QSignalSpy turned(&box, &ColumnListBox::pageChanged);
    QVERIFY(turned.wait(2000));
    QCOMPARE(box.page(), 1);
    QVERIFY(turned.wait(2000));
    QCOMPARE(box.page(), 2);
}

void TestColumnListBox::columnsAsWideAsTheWidestLine()
{
    ColumnListBox box;
    box.resize(800, 4 * 22);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setLines(makeLines(8));
    const int narrowColumns = box.columnsPerPage();
    // Trailing blanks take no room.
    QStringList padded = makeLines(8);
    padded[3] += QString(80, QLatin1Char(' '));
    box.setLines(padded);
    QCOMPARE(box.columnsPerPage(), narrowColumns);
    // One long line widens every column.
    QStringList longer = makeLines(8);
    longer[5] = QStringLiteral("继续教育与国际交流合作学院继续教育与国际交流合作学院");
    box.setLines(longer);
    const int wide = box.fontMetrics().horizontalAdvance(longer[5]);
    QVERIFY(box.columnsPerPage() < narrowColumns);
    QVERIFY(box.gridSize().width() >= wide);
    QCOMPARE(box.columnsPerPage(),
        qMax(1, (800 + box.fontInfo().pixelSize()) / (wide + box.fontInfo().pixelSize())));
}

void TestColumnListBox::manyLinesNeedNoWidgets()
{
    ColumnListBox box;
    box.resize(900, 600);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const qsizetype widgetsBefore = box.findChildren<QWidget*>().size();

    const QStringList lines = makeLines(20000);
    box.setLines(lines);
    QCOMPARE(box.lineCount(), 20000);
    QCOMPARE(box.lines(), lines);
    const int perPage = box.rowsPerColumn() * box.columnsPerPage();
    QVERIFY(box.rowsPerColumn() >= 20);
    QVERIFY(box.pageCount() >= 20000 / perPage);

    // The last page ends with the last line, and was drawn without new widgets.
    box.setPage(box.pageCount() - 1);
    QCOMPARE(box.pageLines().constLast(), lines.constLast());
    box.repaint();
    QVERIFY(!box.horizontalScrollBar()->isVisible());
    QVERIFY(box.findChildren<QWidget*>().size() <= widgetsBefore);
}

void TestColumnListBox::placeholderWhileEmpty()
{
    ColumnListBox box;
    box.resize(400, 100);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto ink = [&box] {
        QImage image(box.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        box.render(&image);
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    const int blank = ink();
    box.setPlaceholderText(QStringLiteral("请在上方选择会议"));
    const int withText = ink();
    QVERIFY(withText > blank + 50);
    // Lines replace it.
    box.setLines({ QStringLiteral("张三") });
    QVERIFY(ink() < withText);
}

void TestColumnListBox::editsLines()
{
    ColumnListBox box;
    box.addLine(QStringLiteral("张三"));
    box.addLine(QStringLiteral("李四"));
    QCOMPARE(box.lines(), QStringList({ QStringLiteral("张三"), QStringLiteral("李四") }));
    QCOMPARE(box.lineCount(), 2);
    QCOMPARE(box.pageLines(), box.lines());

    box.clear();
    QCOMPARE(box.lineCount(), 0);
    QVERIFY(box.lines().isEmpty());
    QVERIFY(box.pageLines().isEmpty());
}

void TestColumnListBox::itemsAreAccessible()
{
    ColumnListBox box;
    box.setLines(makeLines(10));
    box.resize(300, 100);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::List);
    QAccessibleTableInterface* table = iface->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 10);
    QAccessibleInterface* cell = table->cellAt(3, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("代表4"));
}

void TestColumnListBox::extraPagesUnderTheirHeading()
{
    ColumnListBox box;
    box.setPageInterval(30);
    box.resize(600, 6 * 22);
    box.setLines(makeLines(4)); // one page of its own
    QStringList departments;
    for (int i = 0; i < 40; ++i)
        departments << QStringLiteral("第%1教研室\t%2/40\t%3%").arg(i + 1).arg(i).arg(i * 100 / 40);
    box.setExtraPages(QStringLiteral("各部门到会"), departments);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QLabel* heading = box.findChild<QLabel*>(QStringLiteral("pageHeading"));
    QVERIFY(heading);

    QVERIFY(box.pageCount() >= 3);
    QVERIFY(box.isTurning());
    QCOMPARE(box.lineCount(), 4);
    QCOMPARE(box.page(), 0);
    QVERIFY(!box.onExtraPage());
    QVERIFY(box.headingText().isEmpty());
    QVERIFY(!heading->isVisible());
    QCOMPARE(box.pageLines(), box.lines());
    QCOMPARE(box.markText(), QStringLiteral("第 1/%1 页").arg(box.pageCount()));

    QStringList shown;
    for (int p = 1; p < box.pageCount(); ++p) {
        box.setPage(p);
        QVERIFY(box.onExtraPage());
        QCOMPARE(box.headingText(), QStringLiteral("各部门到会"));
        QVERIFY(heading->isVisible());
        QCOMPARE(heading->text(), QStringLiteral("各部门到会"));
        QCOMPARE(heading->geometry(), QRect(0, 0, box.width(), 22));
        // The lines start below the heading, one row fewer, and keep clear of the mark.
        QCOMPARE(box.viewport()->geometry().top(), 22);
        QCOMPARE(box.rowsPerColumn(), 5);
        QCOMPARE(box.markText(), QStringLiteral("第 %1/%2 页").arg(p + 1).arg(box.pageCount()));
        QVERIFY(box.viewport()->rect().contains(box.markRect()));
        for (int i = 0; i < box.model()->rowCount(); ++i) {
            const QRect r = box.visualRect(box.model()->index(i, 0));
            QVERIFY(box.viewport()->rect().contains(r.topLeft()));
            QVERIFY(r.bottom() + 22 <= 6 * 22);
            QVERIFY(!r.intersects(box.markRect()));
        }
        shown += box.pageLines();
    }
    QCOMPARE(shown, departments);

    // The turn runs on through the extra pages back to the list's own.
    QSignalSpy turned(&box, &ColumnListBox::pageChanged);
    QVERIFY(turned.wait(2000));
    QCOMPARE(box.page(), 0);
    QVERIFY(!heading->isVisible());
    QCOMPARE(box.viewport()->geometry().top(), 0);
    QCOMPARE(box.rowsPerColumn(), 6);

    // Without extra lines the list is a page of its own again, and stands still.
    box.setExtraPages(QStringLiteral("各部门到会"), {});
    QCOMPARE(box.pageCount(), 1);
    QVERIFY(!box.isTurning());
    QVERIFY(box.markText().isEmpty());
}

void TestColumnListBox::extraFieldsLineUp()
{
    ColumnListBox box;
    box.resize(500, 3 * 22);
    QPalette p = box.palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    box.setPalette(p);
    // No lines of its own: the one extra page alone, no mark.
    const QStringList departments
        = { QStringLiteral("文\t1/2\t50%"), QStringLiteral("继续教育与国际交流学院\t10/20\t50%") };
    box.setExtraPages(QStringLiteral("各部门到会"), departments);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.pageCount(), 1);
    QVERIFY(box.onExtraPage());
    QCOMPARE(box.pageLines(), departments);

    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    box.render(&image);
    // The ink of each line, from its left and right ends.
    auto inkEnds = [&](int line) {
        const QRect r = box.visualRect(box.model()->index(line, 0))
                            .translated(box.viewport()->geometry().topLeft());
        int left = image.width();
        int right = -1;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return std::make_pair(left, right);
    };
    const auto shortName = inkEnds(0);
    const auto longName = inkEnds(1);
    QVERIFY(shortName.second > 0 && longName.second > 0);
    // Both start at the left; the shares end at one stop, past the longer name.
    QVERIFY(std::abs(shortName.first - longName.first) <= 2);
    QVERIFY2(std::abs(shortName.second - longName.second) <= 1,
        qPrintable(QStringLiteral("%1 against %2").arg(shortName.second).arg(longName.second)));
    const int longNameWidth
        = box.fontMetrics().horizontalAdvance(QStringLiteral("继续教育与国际交流学院"));
    QVERIFY(shortName.second > longNameWidth);
}

QTEST_MAIN(TestColumnListBox)
#include "tst_columnlistbox.moc"
