// Tests of the key index the tally uses for membership by employee number.
#include "logic/people/KeyIndex.h"

#include <QTest>

class TestKeyIndex : public QObject
{
    Q_OBJECT

private slots:
    void idsAreDenseAndStable()
    {
        KeyIndex index(2); // far too small: it must grow on the way
        std::vector<QString> keys;
        for (int i = 0; i < 5000; ++i)
            keys.push_back(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        for (int i = 0; i < 2500; ++i)
            QCOMPARE(index.insert(keys[size_t(i)]), i);
        // The rest in one batch, with duplicates of keys already there and inside the batch.
        std::vector<QString> batch(keys.begin() + 2500, keys.end());
        batch.push_back(keys[7]);
        batch.push_back(keys[4999]);
        const std::vector<int> ids = index.insertAll(batch);
        QCOMPARE(index.size(), 5000);
        for (int i = 0; i < 2500; ++i)
            QCOMPARE(ids[size_t(i)], 2500 + i);
        QCOMPARE(ids[2500], 7);
        QCOMPARE(ids[2501], 4999);
        for (int i = 0; i < 5000; ++i)
            QCOMPARE(index.find(keys[size_t(i)]), i);
    }

    void missingKeys()
    {
        KeyIndex index;
        QCOMPARE(index.find(QStringLiteral("000001")), -1);
        index.insert(QStringLiteral("000001"));
        index.insert(QString());
        const std::vector<int> ids = index.findAll({ QStringLiteral("000001"),
            QStringLiteral("00001"), QStringLiteral("000001 "), QString() });
        QCOMPARE(ids, (std::vector<int> { 0, -1, -1, 1 }));
        // Case matters: employee numbers are compared exactly.
        index.insert(QStringLiteral("a1"));
        QCOMPARE(index.find(QStringLiteral("A1")), -1);
    }
};

QTEST_GUILESS_MAIN(TestKeyIndex)
#include "tst_keyindex.moc"
