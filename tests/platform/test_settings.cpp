// The INI-backed settings store: exact text round trips, missing keys, one
// file per application and one group per section, refused names, failed
// writes.
#include "common/testmain.h"
#include "platform/realsettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using platform::RealSettings;

namespace {
QString fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("minus one") << "-1";
        QTest::newRow("zero") << "0";
        QTest::newRow("big number") << "2000000";
        QTest::newRow("negative credit") << "-2147483648";
        QTest::newRow("empty") << "";
        QTest::newRow("name with spaces") << "Jo Ann Smith";
        QTest::newRow("comma") << "a,b";
        QTest::newRow("comma and blank") << "Smith, Jo";
        QTest::newRow("equals sign") << "x=y";
        QTest::newRow("leading and trailing blanks") << "  padded  ";
        QTest::newRow("semicolon") << "semi;colon";
        QTest::newRow("hash") << "#not a comment";
        QTest::newRow("quotes") << "say \"hi\"";
        QTest::newRow("backslash") << "back\\slash";
        QTest::newRow("variant lookalike") << "@Variant(\\0\\0\\0\\x7f)";
        QTest::newRow("at sign") << "@home";
        QTest::newRow("brackets") << "[player2]";
        QTest::newRow("true") << "true";
        QTest::newRow("accents") << QString::fromUtf8("Zoë Ångström");
        QTest::newRow("line break") << "two\nlines";
        QTest::newRow("tab") << "a\tb";
    }
    void roundTrip()
    {
        QFETCH(QString, value);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        RealSettings store(folder.path());
        QVERIFY(store.write("darirarura", "player1", "currentplayer", value));
        QCOMPARE(store.read("darirarura", "player1", "currentplayer"), value);
        // And through a fresh store object, as the next run would read it.
        RealSettings again(folder.path());
        QCOMPARE(again.read("darirarura", "player1", "currentplayer"), value);
    }

    void missingKeyReadsEmpty()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path());
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString());   // no file yet
        QVERIFY(store.write("darirarura", "player1", "bank", "500"));
        QCOMPARE(store.read("darirarura", "player1", "games"), QString());  // other key
        QCOMPARE(store.read("darirarura", "player2", "bank"), QString());   // other section
        QCOMPARE(store.read("davivuz", "player1", "bank"), QString());      // other application
    }

    void writeReplacesText()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path());
        QVERIFY(store.write("darirarura", "player3", "bank", "2500"));
        QVERIFY(store.write("darirarura", "player3", "bank", "-75"));
        QCOMPARE(store.read("darirarura", "player3", "bank"), QString("-75"));
    }

    void oneFilePerApplicationOneGroupPerSection()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path());
        QVERIFY(store.write("darirarura", "player1", "bank", "2000000"));
        QVERIFY(store.write("darirarura", "player2", "bank", "125"));
        QVERIFY(store.write("darirarura", "notice", "autoplay", "-1"));
        QVERIFY(store.write("davivuz", "player1", "grand", "2000050"));

        const QString main = QDir(folder.path()).filePath("darirarura.ini");
        const QString jackpots = QDir(folder.path()).filePath("davivuz.ini");
        QCOMPARE(store.fileName("darirarura"), main);
        QCOMPARE(store.fileName("davivuz"), jackpots);
        QVERIFY(QFile::exists(main));
        QVERIFY(QFile::exists(jackpots));

        const QString text = fileText(main);
        QVERIFY2(text.contains("[player1]"), qPrintable(text));
        QVERIFY2(text.contains("[player2]"), qPrintable(text));
        QVERIFY2(text.contains("[notice]"), qPrintable(text));
        QVERIFY2(text.contains("bank=2000000"), qPrintable(text));
        QVERIFY2(text.contains("autoplay=-1"), qPrintable(text));
        QVERIFY2(!text.contains("grand"), qPrintable(text));

        const QString other = fileText(jackpots);
        QVERIFY2(other.contains("[player1]"), qPrintable(other));
        QVERIFY2(other.contains("grand=2000050"), qPrintable(other));
        QVERIFY2(!other.contains("bank"), qPrintable(other));

        // Each section keeps its own value under the same key.
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("2000000"));
        QCOMPARE(store.read("darirarura", "player2", "bank"), QString("125"));
    }

    void defaultFolderIsTheUsersConfigFolder()
    {
        RealSettings store;
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QVERIFY(!folder.isEmpty());
        QCOMPARE(store.fileName("darirarura"), QDir(folder).filePath("darirarura.ini"));
        QVERIFY(store.write("darirarura", "player6", "games", "42"));
        QVERIFY(QFile::exists(QDir(folder).filePath("darirarura.ini")));
        QCOMPARE(store.read("darirarura", "player6", "games"), QString("42"));
    }

    void handEditedListReadsAsText()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path());
        QFile file(store.fileName("darirarura"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[player1]\ncurrentplayer=Smith,Jo\nbank=300\n");
        file.close();
        QCOMPARE(store.read("darirarura", "player1", "currentplayer"), QString("Smith,Jo"));
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("300"));
    }

    void namesThatLeaveTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("app parent") << "../darirarura" << "player1" << "bank";
        QTest::newRow("app dots") << ".." << "player1" << "bank";
        QTest::newRow("app slash") << "a/b" << "player1" << "bank";
        QTest::newRow("app absolute") << "/tmp/x" << "player1" << "bank";
        QTest::newRow("app backslash") << "a\\b" << "player1" << "bank";
        QTest::newRow("app empty") << "" << "player1" << "bank";
        QTest::newRow("section slash") << "darirarura" << "player1/bank" << "x";
        QTest::newRow("section backslash") << "darirarura" << "player1\\x" << "bank";
        QTest::newRow("section dots") << "darirarura" << ".." << "bank";
        QTest::newRow("section empty") << "darirarura" << "" << "bank";
        QTest::newRow("key slash") << "darirarura" << "player1" << "a/bank";
        QTest::newRow("key backslash") << "darirarura" << "player1" << "a\\bank";
        QTest::newRow("key dots") << "darirarura" << "player1" << "..bank";
        QTest::newRow("key empty") << "darirarura" << "player1" << "";
    }
    void namesThatLeaveTheFolderAreRefused()
    {
        QFETCH(QString, app);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QTemporaryDir folder;
        const QString inner = QDir(folder.path()).filePath("config");
        QVERIFY(QDir().mkpath(inner));
        RealSettings store(inner);
        QVERIFY(!store.write(app, section, key, "1"));
        QCOMPARE(store.read(app, section, key), QString());
        // Nothing was written anywhere under the temporary folder.
        QDir top(folder.path());
        QCOMPARE(top.entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
        QCOMPARE(QDir(inner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
    }

    void fileThatCannotBeWrittenFailsTheWrite()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path());
        // A folder where the INI file should be: no file can be saved there.
        QVERIFY(QDir().mkpath(store.fileName("darirarura")));
        QVERIFY(!store.write("darirarura", "player1", "bank", "100"));
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString());
        // Another application's file is unaffected.
        QVERIFY(store.write("davivuz", "player1", "grand", "2000000"));
        QCOMPARE(store.read("davivuz", "player1", "grand"), QString("2000000"));
    }

    void sectionAndKeyNamesKeptAsGiven()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path());
        QVERIFY(store.write("darirarura", "General", "a key=with, odd;chars", "v1"));
        QVERIFY(store.write("darirarura", "player1", "Bank", "upper"));
        QVERIFY(store.write("darirarura", "player1", "bank", "lower"));
        QCOMPARE(store.read("darirarura", "General", "a key=with, odd;chars"), QString("v1"));
        QCOMPARE(store.read("darirarura", "player1", "Bank"), QString("upper"));
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("lower"));
    }
};

SLOTS_TEST_MAIN(TestSettings)
#include "test_settings.moc"
