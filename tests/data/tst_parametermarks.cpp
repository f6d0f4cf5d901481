// The parameter marks of a statement, and the statement with some of them replaced, as the
// connection gives date-time parameters their server's form.
#include "data/ParameterMarks.h"

#include <QTest>

class TestParameterMarks : public QObject
{
    Q_OBJECT

private slots:
    void positions_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QList<qsizetype>>("marks");
        QTest::newRow("none") << "select 1" << QList<qsizetype> {};
        QTest::newRow("between") << "s between ? and ?" << QList<qsizetype> { 10, 16 };
        QTest::newRow("in a quoted text") << "x = '?' and y = ?" << QList<qsizetype> { 16 };
        QTest::newRow("a doubled quote inside a text")
            << "x = 'it''s ?' and y = ?" << QList<qsizetype> { 22 };
        QTest::newRow("quoted names") << "[a?] = ? and \"b?\" = ?" << QList<qsizetype> { 7, 20 };
        QTest::newRow("a line comment")
            << "x = ? -- y = ?\nand z = ?" << QList<qsizetype> { 4, 23 };
        QTest::newRow("a block comment") << "x = ? /* ? */ and z = ?" << QList<qsizetype> { 4, 22 };
        QTest::newRow("an open text") << "x = ? and y = 'abc ?" << QList<qsizetype> { 4 };
    }
    void positions()
    {
        QFETCH(QString, statement);
        QFETCH(QList<qsizetype>, marks);
        QCOMPARE(ParameterMarks::positions(statement), marks);
        for (const qsizetype at : marks)
            QCOMPARE(statement.at(at), QLatin1Char('?'));
    }

    void replaced()
    {
        const QString statement = QStringLiteral("where s.SBDZ in (?) and s.SKSJ between ? and ? "
                                                 "and x <> '?'");
        QCOMPARE(ParameterMarks::replaced(statement, { QString(), "f(?)", "g(?, ?)" }),
            QStringLiteral("where s.SBDZ in (?) and s.SKSJ between f(?) and g(?, ?) and x <> '?'"));
        // Fewer texts than marks: the rest stay; none: the statement as it is.
        QCOMPARE(ParameterMarks::replaced(statement, { "h(?)" }),
            QStringLiteral("where s.SBDZ in (h(?)) and s.SKSJ between ? and ? and x <> '?'"));
        QCOMPARE(ParameterMarks::replaced(statement, {}), statement);
    }
};

QTEST_GUILESS_MAIN(TestParameterMarks)
#include "tst_parametermarks.moc"
