// The menu's ABOUT and PAYTABLE buttons, OPTIONS, and the about and
// paytable windows with the link opener.
#include "common/testmain.h"
#include "toolkit/checked.h"
#include "windowsupport.h"

#include <QPointer>
#include <QSignalSpy>

using namespace testsupport;

// Each case starts its own Machine, so side windows, sounds and settings writes from one case
// never reach another.
class TestInfoWindows : public QObject {
    Q_OBJECT
private slots:
    void aboutOpens();
    void aboutCloses_data();
    void aboutCloses();
    void aboutLeftWhereItIsWhenMainNotNormal();
    void linkOpens();
    void linkFailureShowsBox();
    void paytableOpens();
    void paytableCloses_data();
    void paytableCloses();
    void paytableOpensAfreshAtTopLeft();
    void menuGuards_data();
    void menuGuards();
    void silentWithSoundsOff();
    void mainCloseWaitsForSideWindow_data();
    void mainCloseWaitsForSideWindow();
};

void TestInfoWindows::aboutOpens()
{
    Machine m;
    // Storing soundonoff as -1 before start turns sounds on, so the menu sound can be checked.
    m.store("soundonoff", "-1");
    auto& w = m.start();
    w.menupic->show();
    w.about_Click();
    auto* a = w.aboutWindow;
    QVERIFY(a);
    QVERIFY(a->isVisible());
    QVERIFY(!w.isEnabled());
    QVERIFY(w.menupic->isHidden());
    QCOMPARE(m.sounds().last(), QString("sndmenu"));
    QCOMPARE(a->caption(), QString("About ") + QCoreApplication::applicationName());
    // heightTwips is the outer height set for the window; the checks below are made in pixels on
    // the window itself.
    QCOMPARE(a->heightTwips(), 1845);
    QCOMPARE(a->pos(), QPoint(0, 0));
    QVERIFY(a->lblTitle->isVisible());
    QCOMPARE(a->Label2->caption(), QString("See More Games At  :-"));
    QCOMPARE(a->cmdOK->caption(), QString("OK"));
    // The 1845 twips are the window's outer height: its client area is what
    // is left inside the title bar and the border, and the upper band of
    // controls fills it, with no empty band below them.
    QVERIFY2(a->height() >= 85 && a->height() <= 95, qPrintable(QString::number(a->height())));
    // The client fills the window's whole height, so the controls are measured against height().
    QCOMPARE(a->client()->height(), a->height());
    int lowest = 0;
    for (QWidget* c : {static_cast<QWidget*>(a->picIcon), static_cast<QWidget*>(a->lblTitle),
                       static_cast<QWidget*>(a->cmdOK), static_cast<QWidget*>(a->Label2),
                       static_cast<QWidget*>(a->cmdbrinde)}) {
        QVERIFY(c->geometry().bottom() < a->height());
        // lowest ends one pixel below the lowest control's bottom edge, so the band left under the
        // controls is height() minus lowest, allowed up to 4 pixels.
        lowest = std::max(lowest, c->geometry().bottom() + 1);
    }
    QVERIFY2(a->height() - lowest <= 4, qPrintable(QStringLiteral("%1 px under the controls").arg(a->height() - lowest)));
}

void TestInfoWindows::aboutCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "ok";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
}

void TestInfoWindows::aboutCloses()
{
    QFETCH(QString, how);
    Machine m;
    auto& w = m.start();
    w.about_Click();
    QPointer<windows::aboutvantros> a(w.aboutWindow);
    QVERIFY(a);
    // Each of the four routes must close the window in the same way: the main window enabled again
    // and aboutWindow cleared.
    if (how == "ok")
        QTest::mouseClick(a->cmdOK, Qt::LeftButton);
    else if (how == "enter")
        QTest::keyClick(a.data(), Qt::Key_Return);
    else if (how == "escape")
        QTest::keyClick(a.data(), Qt::Key_Escape);
    else
        a->close();
    QVERIFY(w.isEnabled());
    QVERIFY(w.aboutWindow == nullptr);
    // The window is deleted through a deferred delete, so the QPointer turns null only after the
    // posted DeferredDelete events are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(a.isNull());
}

void TestInfoWindows::aboutLeftWhereItIsWhenMainNotNormal()
{
    Machine m;
    auto& w = m.start();
    w.about_Click();
    auto* a = w.aboutWindow;
    QVERIFY(a);
    // 1500 by 750 twips is 100 by 50 pixels, at 15 twips to a pixel.
    a->moveTwips(1500, 750);
    w.setWindowState(Qt::WindowMinimized);
    // With the main window minimized, centreform leaves the window at (100, 50); with it in its
    // normal state it moves it to (0, 0).
    a->centreform(*a);
    QCOMPARE(a->pos(), QPoint(100, 50));
    w.setWindowState(Qt::WindowNoState);
    a->centreform(*a);
    QCOMPARE(a->pos(), QPoint(0, 0));
}

void TestInfoWindows::linkOpens()
{
    Machine m;
    auto& w = m.start();
    w.about_Click();
    auto* a = w.aboutWindow;
    QVERIFY(a);
    // Two presses open the link twice; the link double records each opening.
    a->cmdbrinde->setValue(1);
    a->cmdbrinde->setValue(1);
    QCOMPARE(m.doubles.link.opened, (QStringList{"https://example.com/games", "https://example.com/games"}));
    QVERIFY(m.boxes.isEmpty());
    // The mouse pointer is back at 0 after a successful opening.
    QCOMPARE(tk::screenMousePointer(), 0);
    QVERIFY(w.aboutWindow == a);   // the window stays open
}

void TestInfoWindows::linkFailureShowsBox()
{
    Machine m;
    auto& w = m.start();
    // The link double is set to fail before the window opens, so the first press takes the error
    // path.
    m.doubles.link.succeed = false;
    w.about_Click();
    auto* a = w.aboutWindow;
    QVERIFY(a);
    int pointerAtBox = -1;
    // The handler records the mouse pointer at the moment the box appears and answers OK, so the
    // test can check that the pointer was reset before the box.
    tk::setMessageBoxHandler([&](const tk::MessageBoxRequest& r) {
        pointerAtBox = tk::screenMousePointer();
        m.boxes.append(r);
        return int(tk::vbOK);
    });
    a->cmdbrinde_Click();
    QCOMPARE(m.boxes.size(), 1);
    // The prompt holds the link and, after a blank line, the error number 0.
    QCOMPARE(m.boxes[0].prompt, QString("error Opening Link to https://example.com/games\r\n\r\n0"));
    QCOMPARE(m.boxes[0].style, int(tk::vbOKOnly));
    QCOMPARE(m.boxes[0].title, QString("ExecuteLink"));
    QCOMPARE(pointerAtBox, 0);   // the default pointer is back before the box
    QCOMPARE(tk::screenMousePointer(), 0);
}

void TestInfoWindows::paytableOpens()
{
    Machine m;
    m.store("soundonoff", "-1");
    auto& w = m.start();
    w.pannomoney->show();
    w.menupic->show();
    w.mnuviewpaytable_Click();
    auto* p = w.paysWindow;
    QVERIFY(p);
    QVERIFY(p->isVisible());
    QVERIFY(!w.isEnabled());
    QVERIFY(w.pannomoney->isHidden());
    QVERIFY(w.menupic->isHidden());
    QCOMPARE(m.sounds().last(), QString("sndmenu"));
    QCOMPARE(p->caption(), QString("DEZERIV PAYTABLE"));
    // The window is 518 by 519 pixels, and the pay schedule's picture is exactly as large as the
    // client area.
    QCOMPARE(p->size(), QSize(518, 519));
    // The pay schedule fills the client area, frame and all: no band of the
    // window's colour shows beside or under it.
    QCOMPARE(p->client()->picture().size(), p->client()->size());
    // its gold frame runs square into every corner, with no pixel of the
    // dark ground showing there
    const QImage pay = p->client()->picture().toImage();
    for (const QPoint corner : {QPoint(0, 0), QPoint(pay.width() - 1, 0), QPoint(0, pay.height() - 1),
                                QPoint(pay.width() - 1, pay.height() - 1)}) {
        const QColor c = pay.pixelColor(corner);
        // A corner counts as frame when red is above 150, green above 100 and blue below red.
        QVERIFY2(c.red() > 150 && c.green() > 100 && c.blue() < c.red(),
                 qPrintable(QStringLiteral("%1,%2 is %3").arg(corner.x()).arg(corner.y()).arg(c.name())));
    }
    QCOMPARE(p->btnunloadpays->caption(), QString("CLOSE PAYTABLE"));
    // The close button sits at x 21, y 469 in the client area, 266 by 30 pixels.
    QCOMPARE(p->btnunloadpays->geometry(), QRect(21, 469, 266, 30));
    QCOMPARE(p->pos(), QPoint(0, 0));
}

void TestInfoWindows::paytableCloses_data()
{
    QTest::addColumn<bool>("button");
    QTest::newRow("CLOSE PAYTABLE") << true;
    QTest::newRow("close box") << false;
}

void TestInfoWindows::paytableCloses()
{
    QFETCH(bool, button);
    Machine m;
    auto& w = m.start();
    w.mnuviewpaytable_Click();
    QPointer<windows::vantrospays> p(w.paysWindow);
    QVERIFY(p);
    // Both routes must enable the main window, clear paysWindow and, after the deferred delete,
    // leave no window.
    if (button)
        QTest::mouseClick(p->btnunloadpays, Qt::LeftButton);
    else
        p->close();
    QVERIFY(w.isEnabled());
    QVERIFY(w.paysWindow == nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p.isNull());
}

void TestInfoWindows::paytableOpensAfreshAtTopLeft()
{
    Machine m;
    auto& w = m.start();
    w.mnuviewpaytable_Click();
    // 3000 twips is 200 pixels; after closing and deleting, the paytable must reopen as a new
    // window at (0, 0), not where the old one was moved.
    w.paysWindow->moveTwips(3000, 3000);
    w.paysWindow->btnunloadpays_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.mnuviewpaytable_Click();
    QVERIFY(w.paysWindow);
    QVERIFY(w.paysWindow->isVisible());
    QCOMPARE(w.paysWindow->pos(), QPoint(0, 0));
    QVERIFY(!w.isEnabled());
}

void TestInfoWindows::menuGuards_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("options");
    QTest::addColumn<bool>("others");
    // options tells whether OPTIONS opens in that state, others whether ABOUT and PAYTABLE open:
    // OPTIONS opens only when idle, the other two are refused only during free spins.
    QTest::newRow("idle") << "idle" << true << true;
    QTest::newRow("free spins") << "freespins" << false << false;
    QTest::newRow("autoplay") << "autoplay" << false << true;
    QTest::newRow("gamble panel") << "gamble" << false << true;
}

void TestInfoWindows::menuGuards()
{
    QFETCH(QString, state);
    QFETCH(bool, options);
    QFETCH(bool, others);
    for (const char* button : {"options", "about", "paytable"}) {
        // Each button gets a fresh Machine with sounds on, so one opened window cannot block the
        // next button.
        Machine m;
        m.store("soundonoff", "-1");
        auto& w = m.start();
        if (state == "freespins")
            w.freespinmode = tk::True;
        else if (state == "autoplay")
            w.autoplaymode = 10;
        else if (state == "gamble")
            w.pandouble->show();
        // The double button is enabled first so that the check can show OPTIONS disabling it only
        // when the window really opens.
        w.doublebutton->setEnabled(true);
        const int sounds = m.sounds().size();
        bool opened = false;
        bool expected = false;
        if (QByteArray(button) == "options") {
            w.btnoptions_MouseDown(1, 0, 0, 0);
            QVERIFY(w.btnoptions->isHidden());   // the pressed look, whatever follows
            opened = w.optionsWindow != nullptr;
            expected = options;
            QCOMPARE(w.doublebutton->isEnabled(), !options);
        } else if (QByteArray(button) == "about") {
            w.about_Click();
            opened = w.aboutWindow != nullptr;
            expected = others;
        } else {
            w.mnuviewpaytable_Click();
            opened = w.paysWindow != nullptr;
            expected = others;
        }
        // For every button, an opened window disables the main window and plays a sound; a refused
        // one does neither.
        QVERIFY2(opened == expected, button);
        QVERIFY2(w.isEnabled() == !expected, button);
        QVERIFY2((m.sounds().size() > sounds) == expected, button);
    }
}

void TestInfoWindows::silentWithSoundsOff()
{
    // soundonoff is not stored here, and opening and closing each side window then plays no sound
    // at all.
    Machine m;
    auto& w = m.start();
    w.about_Click();
    w.aboutWindow->cmdOK_Click();
    w.mnuviewpaytable_Click();
    w.paysWindow->btnunloadpays_Click();
    QVERIFY(openOptions(m));
    QVERIFY(m.sounds().isEmpty());
}

void TestInfoWindows::mainCloseWaitsForSideWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("options") << "options";
    QTest::newRow("about") << "about";
    QTest::newRow("paytable") << "paytable";
}

// While a side window is open, a close request to the main window changes
// nothing; the side window's own close still works, and after it the main
// window's close ends the game.
void TestInfoWindows::mainCloseWaitsForSideWindow()
{
    QFETCH(QString, window);
    Machine m;
    auto& w = m.start();
    QSignalSpy ended(&w, &cabinet::dezeriv::ended);
    QPointer<QWidget> side;
    // The comma operator runs the click before the side window's pointer is read.
    if (window == "options")
        side = openOptions(m);
    else if (window == "about")
        w.about_Click(), side = w.aboutWindow;
    else
        w.mnuviewpaytable_Click(), side = w.paysWindow;
    QVERIFY(side);
    // Settings writes and sound counts are taken here so that the refused close can be shown to
    // write nothing and play nothing.
    const int writes = m.doubles.settings.writes.size();
    const int sounds = m.sounds().size();

    // close returns false while the side window is open, and the main window stays visible without
    // starting to exit.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(!w.exiting());
    QCOMPARE(ended.count(), 0);
    QCOMPARE(m.doubles.settings.writes.size(), writes);
    QCOMPARE(m.sounds().size(), sounds);
    QVERIFY(side->isVisible());

    // Once the side window has closed, the main window is enabled again and its close succeeds,
    // emitting ended exactly once.
    QVERIFY(side->close());
    QVERIFY(w.isEnabled());
    QVERIFY(w.close());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(m.doubles.settings.batches.last(), 18);
}

SLOTS_TEST_MAIN(TestInfoWindows)
#include "test_infowindows.moc"
