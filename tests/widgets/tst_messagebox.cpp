// Tests of MessageBox: preset answers, their consumption, and the record of shown boxes.
#include "widgets/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void presetAnswerIsReturnedAndRecorded_data();
    void presetAnswerIsReturnedAndRecorded();
    void presetIsUsedOnce();
    void noticeStaysUntilClosed();
};

void TestMessageBox::init()
{
    MessageBox::clearHistory();
    QVERIFY(!MessageBox::hasNextAnswer());
}

void TestMessageBox::presetAnswerIsReturnedAndRecorded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");
    QTest::newRow("information") << "information" << int(QMessageBox::Information)
                                 << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("critical") << "critical" << int(QMessageBox::Critical) << int(QMessageBox::Ok)
                              << int(QMessageBox::Ok);
    QTest::newRow("question, default buttons")
        << "question" << int(QMessageBox::Question) << int(QMessageBox::Ok | QMessageBox::Cancel)
        << int(QMessageBox::Cancel);
    QTest::newRow("question, yes/no")
        << "question yes no" << int(QMessageBox::Question)
        << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
}

void TestMessageBox::presetAnswerIsReturnedAndRecorded()
{
    QFETCH(QString, kind);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, answer);

    const QString title = QStringLiteral("签到");
    const QString text = QStringLiteral("无法打开会议数据库。");
    MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    QVERIFY(MessageBox::hasNextAnswer());

    QMessageBox::StandardButton result = QMessageBox::NoButton;
    if (kind == QLatin1String("information"))
        result = MessageBox::information(nullptr, title, text);
    else if (kind == QLatin1String("critical"))
        result = MessageBox::critical(nullptr, title, text);
    else if (kind == QLatin1String("question"))
        result = MessageBox::question(nullptr, title, text);
    else
        result = MessageBox::question(
            nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);

    QCOMPARE(int(result), answer);
    QVERIFY(!MessageBox::hasNextAnswer());
    const QList<MessageBox::Shown> history = MessageBox::history();
    QCOMPARE(history.size(), 1);
    QCOMPARE(int(history.first().icon), icon);
    QCOMPARE(history.first().title, title);
    QCOMPARE(history.first().text, text);
    QCOMPARE(int(history.first().buttons), buttons);

    MessageBox::clearHistory();
    QVERIFY(MessageBox::history().isEmpty());
}

void TestMessageBox::presetIsUsedOnce()
{
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QCOMPARE(MessageBox::question(nullptr, QStringLiteral("退出"), QStringLiteral("确定退出吗？"),
                 QMessageBox::Yes | QMessageBox::No),
        QMessageBox::Yes);

    // No preset left: the second question really shows a box. Answer it by clicking "否"
    // as soon as it is up.
    QStringList captions;
    QString defaultCaption;
    QTimer answerer;
    answerer.setInterval(10);
    connect(&answerer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answerer.stop();
        for (QAbstractButton* button : box->buttons())
            captions.append(button->text());
        if (box->defaultButton())
            defaultCaption = box->defaultButton()->text();
        box->button(QMessageBox::No)->click();
    });
    answerer.start();
    const QMessageBox::StandardButton result = MessageBox::question(nullptr, QStringLiteral("退出"),
        QStringLiteral("确定退出吗？"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);

    QCOMPARE(result, QMessageBox::No);
    captions.sort();
    QStringList expected { QStringLiteral("否"), QStringLiteral("是") };
    expected.sort();
    QCOMPARE(captions, expected);
    QCOMPARE(defaultCaption, QStringLiteral("是"));
    QCOMPARE(MessageBox::history().size(), 2);
}

// A notice does not wait for its answer: it is open on the screen until closeNotice() or the
// operator closes it, recorded like every box; a preset answer closes it at once.
void TestMessageBox::noticeStaysUntilClosed()
{
    QWidget board;
    board.show();
    const int first = MessageBox::notice(&board, QStringLiteral("Station"), QStringLiteral("甲"));
    const int second = MessageBox::notice(&board, QStringLiteral("Station"), QStringLiteral("乙"));
    QVERIFY(first != second);
    QCOMPARE(
        MessageBox::openNotices(), (QStringList { QStringLiteral("甲"), QStringLiteral("乙") }));
    QCOMPARE(MessageBox::historyTexts(QMessageBox::Critical),
        (QStringList { QStringLiteral("甲"), QStringLiteral("乙") }));
    auto boxes = [&board] {
        QStringList texts;
        for (QMessageBox* box : board.findChildren<QMessageBox*>()) {
            if (box->isVisible())
                texts << box->text();
        }
        texts.sort();
        return texts;
    };
    QTRY_COMPARE(boxes(), (QStringList { QStringLiteral("乙"), QStringLiteral("甲") }));

    // Closed by the code that opened it: gone from the screen; closing it again does nothing.
    MessageBox::closeNotice(first);
    QTRY_COMPARE(boxes(), QStringList { QStringLiteral("乙") });
    QCOMPARE(MessageBox::openNotices(), QStringList { QStringLiteral("乙") });
    MessageBox::closeNotice(first);
    // Closed by the operator's OK.
    QMessageBox* open = nullptr;
    for (QMessageBox* box : board.findChildren<QMessageBox*>()) {
        if (box->isVisible())
            open = box;
    }
    QVERIFY(open);
    open->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(boxes().isEmpty());
    QVERIFY(MessageBox::openNotices().isEmpty());
    MessageBox::closeNotice(second);

    // Answered in advance: recorded, never open.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    MessageBox::notice(&board, QStringLiteral("Station"), QStringLiteral("丙"));
    QVERIFY(!MessageBox::hasNextAnswer());
    QVERIFY(MessageBox::openNotices().isEmpty());
    QCOMPARE(MessageBox::history().size(), 3);
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
