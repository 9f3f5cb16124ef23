// The display-mode switch. On X11 with RandR (Xvnc offers 800 x 600) the
// switch is made and undone for real; everywhere else it is refused and the
// restore does nothing.
#include "common/testmain.h"
#include "platform/realdisplay.h"

#include <QGuiApplication>
#include <QtTest>

using platform::RealDisplayMode;

namespace {
// True when Qt runs on the xcb platform plugin; each test uses it to decide whether to run or
// skip.
bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}
} // namespace

class TestDisplay : public QObject {
    Q_OBJECT

private slots:
    // Logs the platform so a run's output shows why the X11 tests ran or were skipped.
    void initTestCase() { qInfo() << "platform:" << QGuiApplication::platformName(); }

    void refusedWithoutX11_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("800 x 600") << 800 << 600;
        QTest::newRow("0 x 0") << 0 << 0;
        QTest::newRow("1024 x 768") << 1024 << 768;
    }
    // Skipped on X11, where change() may really succeed. Elsewhere every row, even a size a screen
    // could offer, must be refused and leave nothing switched.
    void refusedWithoutX11()
    {
        if (onX11())
            QSKIP("an X11 display is in use");
        QFETCH(int, width);
        QFETCH(int, height);
        RealDisplayMode display;
        QVERIFY(!display.available());
        QVERIFY(!display.change(width, height));
        QVERIFY(!display.switched());
        display.restore();
        QVERIFY(!display.switched());
        // Off X11 no size is known, so currentSize() gives an invalid QSize.
        QVERIFY(!display.currentSize().isValid());
    }

    void switchAndRestore()
    {
        if (!onX11())
            QSKIP("needs an X11 display");
        RealDisplayMode display;
        if (!display.available())
            QSKIP("the X server has no RandR");
        // Taken before any change, so that after restore() the screen can be checked against it.
        const QSize before = display.currentSize();
        QVERIFY(before.isValid());
        // Asking for the size in force counts as no switch (see currentSizeIsNoSwitch), so
        // switched() would stay false and the test would prove nothing.
        if (before == QSize(800, 600))
            QSKIP("the screen is 800 x 600 already");
        // Even with RandR the server may not offer 800 x 600, so both outcomes are checked. A
        // refusal must leave the size untouched.
        if (display.change(800, 600)) {
            qInfo() << "switched from" << before << "to 800 x 600";
            QVERIFY(display.switched());
            QCOMPARE(display.currentSize(), QSize(800, 600));
            display.restore();
            QVERIFY(!display.switched());
            QCOMPARE(display.currentSize(), before);
        } else {
            // Refused cleanly: nothing switched, nothing to undo.
            qInfo() << "800 x 600 refused at" << before;
            QVERIFY(!display.switched());
            QCOMPARE(display.currentSize(), before);
            display.restore();
            QCOMPARE(display.currentSize(), before);
        }
    }

    // A second switch keeps the mode of before the first one for restore().
    void restoreAfterTwoSwitches()
    {
        if (!onX11())
            QSKIP("needs an X11 display");
        RealDisplayMode display;
        if (!display.available())
            QSKIP("the X server has no RandR");
        const QSize before = display.currentSize();
        // Both sizes must differ from before, or one of the changes would be no switch.
        if (before == QSize(800, 600) || before == QSize(640, 480))
            QSKIP("the screen is at one of the test sizes already");
        if (!display.change(800, 600))
            QSKIP("the X server does not offer 800 x 600");
        // This second change may be refused. Either way switched() stays true from the first one,
        // and restore() must go back to before, not to 800 x 600.
        if (display.change(640, 480))
            QCOMPARE(display.currentSize(), QSize(640, 480));
        QVERIFY(display.switched());
        display.restore();
        QVERIFY(!display.switched());
        QCOMPARE(display.currentSize(), before);
    }

    void sizesNotOfferedAreRefused_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("0 x 0") << 0 << 0;
        QTest::newRow("negative") << -800 << -600;
        QTest::newRow("odd size") << 12345 << 777;
        QTest::newRow("width only") << 800 << 0;
    }
    // Runs on every platform. Off X11, before is an invalid QSize, and after the refusal and
    // restore() it is still equal to that.
    void sizesNotOfferedAreRefused()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        RealDisplayMode display;
        const QSize before = display.currentSize();
        QVERIFY(!display.change(width, height));
        QVERIFY(!display.switched());
        display.restore();
        QCOMPARE(display.currentSize(), before);
    }

    void restoreWithoutSwitchDoesNothing()
    {
        RealDisplayMode display;
        const QSize before = display.currentSize();
        // Called twice: a restore with nothing switched, or a repeated one, must change nothing.
        display.restore();
        display.restore();
        QVERIFY(!display.switched());
        QCOMPARE(display.currentSize(), before);
    }

    // Asking for the size in force is no switch: nothing to restore later.
    void currentSizeIsNoSwitch()
    {
        if (!onX11())
            QSKIP("needs an X11 display");
        RealDisplayMode display;
        if (!display.available())
            QSKIP("the X server has no RandR");
        const QSize now = display.currentSize();
        // The call succeeds, yet switched() stays false, so a later restore() has nothing to undo.
        QVERIFY(display.change(now.width(), now.height()));
        QVERIFY(!display.switched());
        QCOMPARE(display.currentSize(), now);
    }
};

SLOTS_TEST_MAIN(TestDisplay)
#include "test_display.moc"
