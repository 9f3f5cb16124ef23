// The random source: draws stay in 1..n, cover the range evenly, and come
// from one generator seeded from the system's entropy, not reseeded per draw.
#include "common/testmain.h"
#include "platform/realrandom.h"

#include <QSet>
#include <QtTest>

#include <climits>
#include <vector>

using platform::RealRandom;

class TestRandom : public QObject {
    Q_OBJECT

private slots:
    void drawsStayInRange_data()
    {
        QTest::addColumn<int>("n");
        for (int n : {1, 2, 3, 4, 5, 16, 29, 100, 1000000, INT_MAX})
            QTest::addRow("n=%d", n) << n;
    }
    void drawsStayInRange()
    {
        QFETCH(int, n);
        RealRandom random;
        for (int i = 0; i < 5000; ++i) {
            const int v = random.pick(n);
            QVERIFY2(v >= 1 && v <= n, qPrintable(QString("pick(%1) gave %2").arg(n).arg(v)));
        }
    }

    void belowOneGivesOne_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("zero") << 0;
        QTest::newRow("minus one") << -1;
        QTest::newRow("most negative") << INT_MIN;
    }
    void belowOneGivesOne()
    {
        QFETCH(int, n);
        RealRandom random;
        for (int i = 0; i < 100; ++i)
            QCOMPARE(random.pick(n), 1);
    }

    void everyValueComesUp_data()
    {
        QTest::addColumn<int>("n");
        for (int n : {2, 4, 16, 29})
            QTest::addRow("n=%d", n) << n;
    }
    void everyValueComesUp()
    {
        QFETCH(int, n);
        RealRandom random;
        std::vector<int> seen(size_t(n) + 1, 0);
        for (int i = 0; i < 1000 * n; ++i)
            ++seen[size_t(random.pick(n))];
        for (int v = 1; v <= n; ++v)
            QVERIFY2(seen[size_t(v)] > 0, qPrintable(QString("%1 never came up").arg(v)));
    }

    // Pearson's chi-square over many draws, against a bound that a fair
    // source exceeds about once in a billion runs.
    void countsAreEven_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("bound");
        QTest::newRow("n=16") << 16 << 80.0;    // 15 degrees of freedom
        QTest::newRow("n=29") << 29 << 105.0;   // 28 degrees of freedom
    }
    void countsAreEven()
    {
        QFETCH(int, n);
        QFETCH(double, bound);
        RealRandom random;
        const int perValue = 10000;
        std::vector<int> seen(size_t(n) + 1, 0);
        for (int i = 0; i < perValue * n; ++i)
            ++seen[size_t(random.pick(n))];
        double chi = 0;
        for (int v = 1; v <= n; ++v) {
            const double d = seen[size_t(v)] - perValue;
            chi += d * d / perValue;
        }
        QVERIFY2(chi < bound, qPrintable(QString("chi-square %1").arg(chi)));
    }

    // A generator reseeded from a clock before each draw repeats its value
    // for every draw within one clock tick; one continuous sequence over a
    // range this wide hardly ever repeats.
    void successiveDrawsDoNotRepeat()
    {
        RealRandom random;
        QSet<int> values;
        const int draws = 1000;
        for (int i = 0; i < draws; ++i)
            values.insert(random.pick(INT_MAX));
        QVERIFY2(values.size() >= draws - 2, qPrintable(QString("%1 distinct").arg(values.size())));
    }

    void twoSourcesStartDifferently()
    {
        RealRandom first;
        RealRandom second;
        QList<int> a;
        QList<int> b;
        for (int i = 0; i < 8; ++i) {
            a << first.pick(INT_MAX);
            b << second.pick(INT_MAX);
        }
        QVERIFY(a != b);
    }
};

SLOTS_TEST_MAIN(TestRandom)
#include "test_random.moc"
