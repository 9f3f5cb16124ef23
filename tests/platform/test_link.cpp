// The link opener: web addresses go to the desktop, anything else is refused
// before it gets there. The desktop's handlers are replaced by a recorder,
// so no browser starts.
#include "common/testmain.h"
#include "platform/reallink.h"

#include <QDesktopServices>
#include <QUrl>
#include <QtTest>

using platform::RealLink;

class TestLink : public QObject {
    Q_OBJECT

public slots:
    // Slot that the desktop's URL handlers call, registered by its name as a string in
    // initTestCase, so it must stay a slot with this name and a QUrl argument.
    void record(const QUrl& url) { opened << url; }

private:
    QList<QUrl> opened;
    // Every scheme the rows use gets the recorder, so a refused address that still reached the
    // desktop lands in opened instead of starting a program.
    const QStringList schemes{"http", "https", "file", "mailto", "ftp", "javascript", "data", "ssh"};

private slots:
    void initTestCase()
    {
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "record");
    }
    void cleanupTestCase()
    {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Runs before each row, so each row counts only the addresses its own open passed on.
    void init() { opened.clear(); }

    void webAddressesAreOpened_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("https") << "https://games.example.com/";
        QTest::newRow("https with path and query") << "https://example.com/more/games?x=1&y=2";
        QTest::newRow("http") << "http://example.com/games.htm";
        QTest::newRow("upper-case scheme") << "HTTPS://Example.com/Games";
    }
    void webAddressesAreOpened()
    {
        QFETCH(QString, address);
        RealLink link;
        QVERIFY(link.open(address));
        QCOMPARE(opened.size(), 1);
        // Compared as QUrl rather than text, so the upper-case row passes when the opened URL
        // equals the parsed address.
        QCOMPARE(opened.first(), QUrl(address));
    }

    void otherAddressesAreRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        QTest::newRow("local file") << "file:///etc/passwd";
        QTest::newRow("plain path") << "/usr/bin/xterm";
        QTest::newRow("relative path") << "games.htm";
        QTest::newRow("mail") << "mailto:someone@example.com";
        QTest::newRow("ftp") << "ftp://example.com/games";
        QTest::newRow("script") << "javascript:alert(1)";
        QTest::newRow("data") << "data:text/html,<b>x</b>";
        QTest::newRow("ssh") << "ssh://example.com";
        // The last rows keep an http or https scheme yet lack a usable host or carry trailing
        // text, so a check of the scheme alone would pass them.
        QTest::newRow("no host") << "https:///games";
        QTest::newRow("scheme only") << "https:";
        QTest::newRow("scheme-relative") << "//example.com/games";
        QTest::newRow("shell text") << "https://example.com/ ; rm -rf ~";
        QTest::newRow("blank host") << "http:// /";
    }
    void otherAddressesAreRefused()
    {
        QFETCH(QString, address);
        RealLink link;
        QVERIFY(!link.open(address));
        // Refusal must happen before the desktop is called, not only be reported by a false
        // return.
        QVERIFY(opened.isEmpty());
    }
};

SLOTS_TEST_MAIN(TestLink)
#include "test_link.moc"
