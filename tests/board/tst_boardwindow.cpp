// Tests of the board window: layout at the design size and other sizes, clicks, error report.
#include "board/Unit1.h"
#include "data/StationError.h"
#include "logic/layout/BoardLayout.h"
#include "logic/people/FormatAbsentLine.h"
#include "tests/support/FindChild.h"
#include "widgets/ColumnListBox.h"
#include "widgets/ErrorReport.h"
#include "widgets/GradientPanel.h"
#include "widgets/MessageBox.h"
#include "widgets/ShadedLabel.h"

#include <QAccessible>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "board/LogoImage.h"
#include "board/MeetingSelector.h"

#include <QAbstractItemView>
#include <QScreen>

using E = BoardLayout::Element;

class TestBoardWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init() { MessageBox::clearHistory(); }

    void designGeometry_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QRect>("expected");
        // Regions, in window coordinates.
        QTest::newRow("header") << "header" << QRect(0, 0, 1016, 193);
        QTest::newRow("central") << "central" << QRect(0, 217, 1016, 379);
        // The counts row: the rate's 36-pixel line above the counts' 48.
        QTest::newRow("counts") << "countsRow" << QRect(0, 596, 1016, 84);
        QTest::newRow("status") << "statusBar" << QRect(0, 680, 1016, 61);
        // Header elements, relative to the header.
        QTest::newRow("Image3") << "Image3" << QRect(72, 8, 81, 81);
        QTest::newRow("AALabel4") << "AALabel4" << QRect(176, 16, 721, 41);
        QTest::newRow("AALabel5") << "AALabel5" << QRect(176, 80, 457, 33);
        QTest::newRow("LB_HYMC") << "LB_HYMC" << QRect(176, 120, 553, 33);
        QTest::newRow("LB_HYMC2") << "LB_HYMC2" << QRect(176, 152, 553, 33);
        QTest::newRow("CBName") << "CBName" << QRect(176, 120, 545, 35);
        QTest::newRow("LB_HYDD") << "LB_HYDD" << QRect(768, 60, 240, 24);
        QTest::newRow("LB_HYRQ") << "LB_HYRQ" << QRect(768, 92, 240, 24);
        QTest::newRow("LB_HYSJ") << "LB_HYSJ" << QRect(768, 124, 240, 24);
        QTest::newRow("LB_QDSJ") << "LB_QDSJ" << QRect(768, 156, 240, 24);
        // Central area: the absentee block above, the 79-pixel leave block below.
        QTest::newRow("absent block") << "absentBlock" << QRect(0, 0, 1016, 300);
        QTest::newRow("absent column") << "absentColumn" << QRect(0, 0, 160, 300);
        QTest::newRow("absent caption") << "absentCaption" << QRect(16, 96, 144, 33);
        QTest::newRow("LB_WDCount") << "LB_WDCount" << QRect(16, 136, 130, 33);
        QTest::newRow("LB_WD") << "LB_WD" << QRect(190, 0, 826, 284);
        QTest::newRow("leave block") << "leaveBlock" << QRect(0, 300, 1016, 79);
        QTest::newRow("leave column") << "leaveColumn" << QRect(0, 0, 160, 79);
        QTest::newRow("leave caption") << "leaveCaption" << QRect(16, 4, 144, 33);
        QTest::newRow("LB_GCCount") << "LB_GCCount" << QRect(16, 36, 130, 33);
        QTest::newRow("LB_GC") << "LB_GC" << QRect(190, 2, 826, 75);
        // Counts row and status bar.
        QTest::newRow("LB_YDRS") << "LB_YDRS" << QRect(24, 46, 257, 33);
        QTest::newRow("LB_SDRS") << "LB_SDRS" << QRect(266, 46, 257, 33);
        QTest::newRow("LB_WDRS") << "LB_WDRS" << QRect(509, 46, 257, 33);
        QTest::newRow("LB_GCRS") << "LB_GCRS" << QRect(752, 46, 257, 33);
        QTest::newRow("Label4") << "Label4" << QRect(24, 20, 236, 33);
        QTest::newRow("rule 1") << "rule1" << QRect(260, 0, 1, 61);
        QTest::newRow("Label5") << "Label5" << QRect(288, 20, 312, 33);
        QTest::newRow("rule 2") << "rule2" << QRect(600, 0, 1, 61);
        QTest::newRow("LB_SJ") << "LB_SJ" << QRect(632, 20, 377, 33);
    }
    void designGeometry()
    {
        QFETCH(QString, element);
        QFETCH(QRect, expected);
        TForm1 form;
        form.resize(1016, 741);
        QCOMPARE(widget(form, element)->geometry(), expected);
    }

    void initialTextsAndLook()
    {
        TForm1 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("会议签到系统"));
        QVERIFY(!form.windowIcon().isNull());
        QVERIFY(!form.windowIcon().pixmap(32).isNull());
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        const QList<std::pair<ShadedLabel*, QString>> texts = {
            { child<ShadedLabel>(form, "AALabel4"),
                QStringLiteral("澜岫书院会议签到系统（查询端）") },
            { child<ShadedLabel>(form, "AALabel5"), QStringLiteral("会议名称：") },
            { child<ShadedLabel>(form, "LB_HYMC"), QString() },
            { child<ShadedLabel>(form, "LB_HYDD"), QStringLiteral("会议地点：") },
            { child<ShadedLabel>(form, "LB_HYRQ"), QStringLiteral("会议日期：") },
            { child<ShadedLabel>(form, "LB_HYSJ"), QStringLiteral("会议时间：") },
            { child<ShadedLabel>(form, "absentCaption"), QStringLiteral("还未签到：") },
            { child<ShadedLabel>(form, "leaveCaption"), QStringLiteral("公出请假：") },
            { child<ShadedLabel>(form, "LB_YDRS"), QStringLiteral("应到人数：") },
            { child<ShadedLabel>(form, "LB_SDRS"), QStringLiteral("实到人数：") },
            { child<ShadedLabel>(form, "LB_WDRS"), QStringLiteral("还未签到：") },
            { child<ShadedLabel>(form, "LB_GCRS"), QStringLiteral("公出请假：") },
            { child<ShadedLabel>(form, "Label4"), QStringLiteral("正在签到...") },
            { child<ShadedLabel>(form, "Label5"), QStringLiteral("签到模式：自由签到") },
            { child<ShadedLabel>(form, "LB_SJ"), QStringLiteral("时间：") },
        };
        for (const auto& [label, text] : texts) {
            QCOMPARE(label->text(), text);
            QVERIFY2(label->font().bold(), qPrintable(text));
            // The face chosen must hold Chinese characters, or the board would show boxes.
            QVERIFY2(
                QFontMetrics(label->font()).inFontUcs4(0x4F1A), qPrintable(label->font().family()));
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), text);
        }
        QCOMPARE(child<ShadedLabel>(form, "AALabel4")->font().pixelSize(), 35);
        QCOMPARE(child<ShadedLabel>(form, "AALabel4")->topShade(), QColor(0x00, 0x80, 0xFF));
        QCOMPARE(child<ShadedLabel>(form, "AALabel4")->bottomShade(), QColor(0x00, 0x40, 0x80));
        QCOMPARE(child<ShadedLabel>(form, "LB_HYMC")->font().pixelSize(), 27);
        QCOMPARE(child<ShadedLabel>(form, "LB_HYMC")->topShade(), QColor(0x00, 0x40, 0x80));
        QCOMPARE(child<ShadedLabel>(form, "LB_HYDD")->font().pixelSize(), 20);
        QCOMPARE(child<ShadedLabel>(form, "LB_WDCount")->font().pixelSize(), 29);
        QCOMPARE(child<ShadedLabel>(form, "LB_YDRS")->font().pixelSize(), 27);
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->font().pixelSize(), 16);
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->itemHeight(), 22);
        QCOMPARE(child<QComboBox>(form, "CBName")->font().pixelSize(), 20);
        QVERIFY(child<QComboBox>(form, "CBName")->isEditable());
        QVERIFY(!child<QTimer>(form, "Timer1")->isActive());
        QCOMPARE(child<QTimer>(form, "Timer1")->interval(), 1000);
    }

    void scaledGeometry_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<int>("typePixels"); // 0: no type of its own
        // 1920 × 1080: widths follow 1920 / 1016, type and heights 1080 / 741 = 1.457.
        const QSize full(1920, 1080);
        QTest::newRow("1920: header") << full << "header" << QRect(0, 0, 1920, 281) << 0;
        QTest::newRow("1920: central") << full << "central" << QRect(0, 316, 1920, 553) << 0;
        QTest::newRow("1920: counts") << full << "countsRow" << QRect(0, 869, 1920, 122) << 0;
        QTest::newRow("1920: status") << full << "statusBar" << QRect(0, 991, 1920, 89) << 0;
        QTest::newRow("1920: logo") << full << "Image3" << QRect(136, 12, 118, 118) << 0;
        QTest::newRow("1920: title") << full << "AALabel4" << QRect(333, 23, 1362, 60) << 51;
        QTest::newRow("1920: place") << full << "LB_HYDD" << QRect(1451, 87, 454, 35) << 29;
        QTest::newRow("1920: expected") << full << "LB_YDRS" << QRect(45, 67, 486, 48) << 39;
        QTest::newRow("1920: away") << full << "LB_GCRS" << QRect(1421, 67, 486, 48) << 39;
        QTest::newRow("1920: absent list") << full << "LB_WD" << QRect(359, 0, 1561, 415) << 23;
        QTest::newRow("1920: leave block") << full << "leaveBlock" << QRect(0, 438, 1920, 115) << 0;
        // 800 × 600: both follow 800 / 1016 = 0.787.
        const QSize small(800, 600);
        QTest::newRow("800: header") << small << "header" << QRect(0, 0, 800, 152) << 0;
        QTest::newRow("800: counts") << small << "countsRow" << QRect(0, 486, 800, 66) << 0;
        QTest::newRow("800: logo") << small << "Image3" << QRect(57, 6, 64, 64) << 0;
        QTest::newRow("800: place") << small << "LB_HYDD" << QRect(605, 47, 189, 19) << 16;
        QTest::newRow("800: expected") << small << "LB_YDRS" << QRect(19, 36, 202, 26) << 21;
        QTest::newRow("800: absent list") << small << "LB_WD" << QRect(150, 0, 650, 240) << 13;
        QTest::newRow("800: clock") << small << "LB_SJ" << QRect(498, 16, 296, 26) << 21;
    }
    void scaledGeometry()
    {
        QFETCH(QSize, size);
        QFETCH(QString, element);
        QFETCH(QRect, expected);
        QFETCH(int, typePixels);
        TForm1 form;
        form.resize(size);
        form.show(); // a hidden window gets its resize only when shown
        QWidget* w = widget(form, element);
        QCOMPARE(w->geometry(), expected);
        if (typePixels)
            QCOMPARE(w->font().pixelSize(), typePixels);
        // Back at the design size everything is where it was designed.
        form.resize(BoardLayout::DesignSize);
        QCOMPARE(w->geometry(), BoardLayout(BoardLayout::DesignSize).rect(elementOf(element)));
    }

    // The header's right column (place, date, start, sign-in window) on one pitch, every line
    // in its type wholly inside the header and clear of the strip under it.
    void headerRightColumn_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize& size : { QSize(800, 600), QSize(1016, 741), QSize(1366, 768),
                 QSize(1920, 1080), QSize(3840, 2160) })
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())))
                << size;
    }
    void headerRightColumn()
    {
        QFETCH(QSize, size);
        TForm1 form;
        form.resize(size);
        form.show();
        const BoardLayout layout(size);
        QWidget* header = child<QWidget>(form, "header");
        QList<QRect> lines;
        for (const char* name : { "LB_HYDD", "LB_HYRQ", "LB_HYSJ", "LB_QDSJ" }) {
            auto* label = child<ShadedLabel>(form, name);
            QCOMPARE(label->parentWidget(), header);
            // Their type stays the header's 20 at the design size.
            QCOMPARE(label->font().pixelSize(), layout.pixels(20));
            QVERIFY2(QRect(QPoint(0, 0), header->size()).contains(label->geometry()), name);
            // The line of type fits its label's height.
            QVERIFY2(QFontMetrics(label->font()).ascent() <= label->height(), name);
            lines << label->geometry();
        }
        for (qsizetype i = 2; i < lines.size(); ++i) {
            const int pitch = lines.at(i).top() - lines.at(i - 1).top();
            const int first = lines.at(1).top() - lines.at(0).top();
            QVERIFY2(std::abs(pitch - first) <= 2, qPrintable(QString::number(pitch)));
            // No two lines overlap.
            QVERIFY(lines.at(i).top() > lines.at(i - 1).bottom());
        }
        // Clear of the strip: a gap under the last line of at least a quarter of its height.
        QVERIFY(
            header->height() - 1 - lines.constLast().bottom() >= lines.constLast().height() / 4);
        // And under the title's line.
        QVERIFY(lines.constFirst().top() >= child<ShadedLabel>(form, "AALabel4")->geometry().top()
                + child<ShadedLabel>(form, "AALabel4")->font().pixelSize());
    }

    void listLinesScale()
    {
        TForm1 form;
        form.resize(1920, 1080);
        form.show();
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->itemHeight(), 32);
        QCOMPARE(child<ColumnListBox>(form, "LB_GC")->itemHeight(), 32);
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->rowsPerColumn(), 415 / 32);
        form.resize(BoardLayout::DesignSize);
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->itemHeight(), 22);
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->font().pixelSize(), 16);
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->rowsPerColumn(), 284 / 22);
    }

    void absenteesPageInFiveColumns()
    {
        // 154 absentees with two- and three-character names, departments up to six characters.
        const QStringList surnames = { "王", "李", "张", "刘", "欧阳" };
        const QStringList departments = { "文学院", "办公室", "后勤保障处", "经济管理学院" };
        QStringList lines;
        for (int i = 0; i < 154; ++i) {
            const QString name = surnames.at(i % 5) + (i % 3 ? QStringLiteral("晓明") : "伟");
            lines << FormatAbsentLine(name, departments.at(i % 4), 8);
        }
        TForm1 form;
        form.resize(BoardLayout::DesignSize);
        form.show();
        auto* list = child<ColumnListBox>(form, "LB_WD");
        list->setLines(lines);
        QVERIFY2(list->columnsPerPage() >= 5, qPrintable(QString::number(list->columnsPerPage())));
        QVERIFY(list->pageCount() > 1);
        QCOMPARE(list->markText(), QStringLiteral("第 1/%1 页").arg(list->pageCount()));
        // No line is cut: every one fits its column.
        int widest = 0;
        for (QString line : lines) {
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(line));
        }
        QVERIFY(list->gridSize().width() >= widest);
    }

    // The selector's text is set in its list's type at every size: the same face and pixel
    // size in the edit field as in the open list, the board's 20 px scaled.
    void selectorTextHasItsListsType_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pixels");
        QTest::newRow("800x600") << QSize(800, 600) << 16;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 29;
    }
    void selectorTextHasItsListsType()
    {
        QFETCH(QSize, size);
        QFETCH(int, pixels);
        TForm1 form;
        form.resize(size);
        form.show();
        auto* selector = child<MeetingSelector>(form, "CBName");
        selector->addItem(QStringLiteral("17; 年度总结大会; 2026/12/22;08:30~11:30"));
        selector->setCurrentIndex(0);
        selector->showPopup();
        QVERIFY(selector->view()->isVisible());
        const QFontInfo text(selector->lineEdit()->font());
        const QFontInfo list(selector->view()->font());
        selector->hidePopup();
        QCOMPARE(QFontInfo(selector->view()->font()).pixelSize(), pixels);
        QCOMPARE(text.pixelSize(), list.pixelSize());
        QCOMPARE(text.family(), list.family());
        QCOMPARE(text.bold(), list.bold());
        // And back at the design size.
        form.resize(BoardLayout::DesignSize);
        QCOMPARE(QFontInfo(selector->lineEdit()->font()).pixelSize(), 20);
        QCOMPARE(QFontInfo(selector->view()->font()).pixelSize(), 20);
    }

    void selectorListFitsItsItems()
    {
        TForm1 form;
        form.resize(BoardLayout::DesignSize);
        form.show();
        auto* selector = child<MeetingSelector>(form, "CBName");
        const QString longest
            = QStringLiteral("14; 关于深入推进继续教育与国际交流合作高质量发展的专题工作推进会; "
                             "2026/12/1;09:30~11:30");
        selector->addItems({ QStringLiteral("17; 年度总结大会; 2026/12/22;08:30~11:30"), longest });
        const QFontMetrics metrics(selector->view()->font());
        const int screenWidth = selector->screen()->availableGeometry().width();
        // Wider than the selector, as wide as the longest item, or the screen when that is less.
        QVERIFY(selector->popupWidth() > selector->width());
        QCOMPARE(selector->popupWidth() >= metrics.horizontalAdvance(longest),
            metrics.horizontalAdvance(longest) < screenWidth);
        QVERIFY(selector->popupWidth() <= screenWidth);
        selector->showPopup();
        QVERIFY(selector->view()->isVisible());
        QVERIFY(selector->view()->width() >= std::min(selector->popupWidth(), screenWidth) - 4);
        selector->hidePopup();
        // Short items keep the selector's width.
        selector->clear();
        selector->addItem(QStringLiteral("5; 会; 2026/1/1;09:00~10:00"));
        QCOMPARE(selector->popupWidth(), selector->width());
    }

    void longTextsShrinkToFit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1016x741") << QSize(1016, 741);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void longTextsShrinkToFit()
    {
        QFETCH(QSize, size);
        TForm1 form;
        form.resize(size);
        form.show();
        auto* place = child<ShadedLabel>(form, "LB_HYDD");
        place->setText(QStringLiteral("会议地点：行政楼三楼东侧第二会议室（大）"));
        const QRectF inside(QPointF(0, 0), QSizeF(place->size()));
        QVERIFY2(inside.contains(place->textRect()),
            qPrintable(
                QStringLiteral("%1 in %2").arg(place->textRect().width()).arg(place->width())));
        // A text that fits keeps its full size.
        place->setText(QStringLiteral("会议地点：礼堂"));
        const QFontMetricsF metrics(place->font());
        QCOMPARE(place->textRect().width(), metrics.horizontalAdvance(place->text()));
    }

    void logoClickClosesWithoutQuestion()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        MessageBox::clearHistory();
        QTest::mouseClick(child<LogoImage>(form, "Image3"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QVERIFY(MessageBox::history().isEmpty());
    }

    void meetingCaptionBringsSelectorBack()
    {
        TForm1 form;
        child<QComboBox>(form, "CBName")->hide();
        QTest::mouseClick(child<ShadedLabel>(form, "AALabel5"), Qt::LeftButton);
        QVERIFY(!child<QComboBox>(form, "CBName")->isHidden());
        // Other labels do nothing of the kind.
        child<QComboBox>(form, "CBName")->hide();
        QTest::mouseClick(child<ShadedLabel>(form, "LB_HYDD"), Qt::LeftButton);
        QVERIFY(child<QComboBox>(form, "CBName")->isHidden());
    }

    void errorReportText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("chinese gets a full stop")
            << QStringLiteral("“12”不是有效的整数") << QStringLiteral("“12”不是有效的整数.");
        QTest::newRow("letter") << QStringLiteral("abc") << QStringLiteral("abc.");
        QTest::newRow("already a stop") << QStringLiteral("done.") << QStringLiteral("done.");
        QTest::newRow("comma sorts before stop") << QStringLiteral("a,") << QStringLiteral("a,");
        QTest::newRow("empty") << QString() << QString();
    }
    void errorReportText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(ErrorReport::messageText(text), shown);
    }

    void errorReportBox()
    {
        // The program file here is tst_boardwindow: the caption keeps the first letter upper.
        QCOMPARE(ErrorReport::caption(), QStringLiteral("Tst_boardwindow"));
        bool after = false;
        ErrorReport::guard(nullptr, [] { throw StationError(QStringLiteral("出错了")); });
        after = true;
        QVERIFY(after);
        const QList<MessageBox::Shown> shown = MessageBox::history();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().icon, QMessageBox::Critical);
        QCOMPARE(shown.first().title, QStringLiteral("Tst_boardwindow"));
        QCOMPARE(shown.first().text, QStringLiteral("出错了."));
        QCOMPARE(shown.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

private:
    static E elementOf(const QString& name)
    {
        static const QHash<QString, E> elements = { { "header", E::Header },
            { "central", E::CentralArea }, { "countsRow", E::CountsRow },
            { "statusBar", E::StatusBar }, { "Image3", E::Logo }, { "AALabel4", E::Title },
            { "LB_HYDD", E::Place }, { "LB_YDRS", E::ExpectedCount }, { "LB_GCRS", E::AwayCount },
            { "LB_WD", E::AbsentList }, { "leaveBlock", E::LeaveBlock }, { "LB_SJ", E::Clock } };
        return elements.value(name);
    }
    static QWidget* widget(TForm1& f, const QString& name)
    {
        return child<QWidget>(f, qPrintable(name));
    }
};

QTEST_MAIN(TestBoardWindow)
#include "tst_boardwindow.moc"
