// The compiled-in pictures and sounds: every resource the game names is
// there, with its designed size, format and layout.
#include "common/testmain.h"
#include "reels/tables.h"
#include "toolkit/runtime.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QtEndian>
#include <QtTest>
#include <cmath>

namespace {

QImage picture(const QString& name) { return QImage(QStringLiteral(":/pic/%1.png").arg(name)); }
QImage listPicture(const QString& list, int index)
{
    return QImage(QStringLiteral(":/list/%1/%2.png").arg(list).arg(index));
}
QImage argb(const QImage& img) { return img.convertToFormat(QImage::Format_ARGB32); }

QString kindName(int kind)
{
    return QString::fromLatin1(reels::symbolName(reels::Symbol(kind)));
}

int countWhite(const QImage& img)
{
    const QImage a = argb(img);
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0x00ffffff) == 0x00ffffff)
                ++n;
    return n;
}

int luminance(QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000; }

// A strongly gold pixel: the rims that frame the panels banners stand on.
bool goldRim(QRgb c) { return qRed(c) > 120 && qRed(c) - qBlue(c) > 90 && qGreen(c) > qBlue(c); }

// The box that a picture's opaque pixels take.
QRect inkBox(const QImage& img)
{
    const QImage a = argb(img);
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qAlpha(a.pixel(x, y)) > 32)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Square 1 to 16 of the wheel board: where the ball's frame rings it, the
// frame's line (8, 16, 101 x 86 in the ball's pictures) at the ball's place
// on the square (twips inside the board, to the nearest pixel).
QRectF wheelSquare(int square)
{
    const reels::WheelSquare& s = reels::jackpotwheel[square - 1];
    return QRectF(std::lround(s.left / 15.0) + 8, std::lround(s.top / 15.0) + 16, 101, 86);
}

// A parsed RIFF/WAVE image.
struct Wave {
    bool ok = false;
    int format = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0, byteRate = 0;
    QByteArray data;
    int samples() const { return blockAlign ? int(data.size() / blockAlign) : 0; }
    double seconds() const { return rate ? double(samples()) / rate : 0.0; }
    // sample i as a value in -1..1
    double at(int i) const
    {
        if (bits == 8)
            return (uchar(data[i]) - 128) / 128.0;
        return qFromLittleEndian<qint16>(data.constData() + 2 * i) / 32768.0;
    }
};

Wave parseWave(const QByteArray& b)
{
    Wave w;
    if (b.size() < 12 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE")
        return w;
    const quint32 riffSize = qFromLittleEndian<quint32>(b.constData() + 4);
    if (riffSize + 8 != quint32(b.size()))
        return w;
    bool haveFmt = false, haveData = false;
    int pos = 12;
    while (pos + 8 <= b.size()) {
        const QByteArray id = b.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(b.constData() + pos + 4);
        const int body = pos + 8;
        if (body + qint64(size) > b.size())
            return w;
        if (id == "fmt " && size >= 16) {
            w.format = qFromLittleEndian<quint16>(b.constData() + body);
            w.channels = qFromLittleEndian<quint16>(b.constData() + body + 2);
            w.rate = int(qFromLittleEndian<quint32>(b.constData() + body + 4));
            w.byteRate = int(qFromLittleEndian<quint32>(b.constData() + body + 8));
            w.blockAlign = qFromLittleEndian<quint16>(b.constData() + body + 12);
            w.bits = qFromLittleEndian<quint16>(b.constData() + body + 14);
            haveFmt = true;
        } else if (id == "data") {
            w.data = b.mid(body, int(size));
            haveData = true;
        }
        pos = body + int(size) + int(size & 1);
    }
    w.ok = haveFmt && haveData;
    return w;
}

Wave sound(int id)
{
    QFile f(QStringLiteral(":/WAVE/RESOURCE_ID_%1").arg(id));
    if (!f.open(QIODevice::ReadOnly))
        return Wave();
    return parseWave(f.readAll());
}

} // namespace

class AssetsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(slotassets); }

    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        struct P {
            const char* name;
            int w, h;
        };
        const P all[] = {
            {"background", 800, 600},   {"icon", 32, 32},           {"Image2", 57, 65},
            {"btnopenmenu", 56, 67},    {"about", 100, 30},         {"mnuviewpaytable", 100, 30},
            {"viewpaylines", 100, 30},  {"xit", 100, 30},           {"panfreespin", 800, 135},
            {"payline1", 61, 41},       {"payline2", 60, 42},       {"payline3", 59, 41},
            {"payline4", 56, 42},       {"payline5", 56, 42},       {"autoplayon", 56, 42},
            {"autoplayoff", 57, 41},    {"btnoptions", 76, 41},     {"doublebutton", 106, 97},
            {"pplay1", 63, 44},         {"pplay2", 62, 44},         {"pplay3", 60, 44},
            {"pplay4", 58, 44},         {"pplay5", 56, 44},         {"pplay6", 57, 44},
            {"coinsin", 64, 46},        {"notes", 77, 44},          {"dollar", 40, 40},
            {"halfcoin", 40, 40},       {"LABLASTBET", 106, 19},    {"LABTHISWIN", 111, 19},
            {"pandouble", 270, 390},    {"piccardholder", 100, 153}, {"betred", 64, 26},
            {"suitbet1", 54, 54},       {"suitbet2", 54, 54},       {"suitbet3", 54, 54},
            {"suitbet4", 54, 54},
            {"betblack", 64, 26},       {"cancelbet", 100, 26},     {"gamblewin", 150, 30},
            {"gamblelose", 150, 30},    {"ctlfrees", 446, 65},      {"ctrlfreesleft", 558, 80},
            {"freespinscompleted", 498, 73}, {"takewin", 100, 49},  {"Btnreturn2game", 600, 80},
            {"jackpotframe", 675, 380}, {"jackpotball1", 113, 120}, {"jackpotball2", 120, 120},
            {"jackpotball3", 113, 120}, {"paytable", 518, 519}};
        for (const P& p : all)
            QTest::newRow(p.name) << QString::fromLatin1(p.name) << p.w << p.h;
        for (int reel = 1; reel <= 5; ++reel)
            QTest::newRow(qPrintable(QStringLiteral("reel%1").arg(reel)))
                << QStringLiteral("reel%1").arg(reel) << 125 << 3625;
        for (int kind = 0; kind < reels::kSymbolKinds; ++kind)
            QTest::newRow(qPrintable(kindName(kind))) << QStringLiteral("symbol_") + kindName(kind) << 125 << 125;
    }

    void pictures()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        const QImage img = picture(name);
        QVERIFY2(!img.isNull(), qPrintable(name));
        QCOMPARE(img.size(), QSize(width, height));
    }

    // The pay schedule says what the wild does, as the reel engine counts it:
    // it stands in for each of the ten line symbols and never counts as a
    // scatter, a bell or the reel-3 emblem that may turn into a bell. The
    // picture carries the words it shows as its description.
    void paytableSaysWhatTheWildDoes()
    {
        const QStringList words = picture(QStringLiteral("paytable")).text(QStringLiteral("Description")).split(QLatin1Char('\n'));
        const qsizetype wild = words.indexOf(QStringLiteral("WILD"));
        QVERIFY2(wild >= 0 && wild + 2 < words.size(), qPrintable(words.join(QStringLiteral(" / "))));
        QCOMPARE(words[wild + 1], QStringLiteral("substitutes for the %1 LINE SYMBOLS,").arg(reels::kLineKinds));
        QCOMPARE(words[wild + 2], QStringLiteral("not for SCATTER, BELL or VZ EMBLEM"));
        // the emblem is the one the schedule's reel-3 line names
        QVERIFY(words.contains(QStringLiteral("Reel 3 carries the VZ emblem,")));
        for (const QString& line : words)
            QVERIFY2(!line.contains(QStringLiteral("every"), Qt::CaseInsensitive)
                         && !line.contains(QStringLiteral("except"), Qt::CaseInsensitive),
                     qPrintable(line));
    }

    void lists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("count");
        QTest::newRow("linepics") << QStringLiteral("linepics") << 50;
        QTest::newRow("ImageList1") << QStringLiteral("ImageList1") << 18;
        QTest::newRow("ImageList2") << QStringLiteral("ImageList2") << 6;
        QTest::newRow("morphing") << QStringLiteral("morphing") << 9;
        QTest::newRow("jackpotwin") << QStringLiteral("jackpotwin") << 12;
        QTest::newRow("imagelistcards") << QStringLiteral("imagelistcards") << 24;
    }

    void lists()
    {
        QFETCH(QString, list);
        QFETCH(int, count);
        for (int i = 1; i <= count; ++i) {
            const QImage img = listPicture(list, i);
            QVERIFY2(!img.isNull(), qPrintable(QStringLiteral("%1 %2").arg(list).arg(i)));
            QSize want;
            if (list == QLatin1String("linepics"))
                want = QSize(45, 25);
            else if (list == QLatin1String("jackpotwin"))
                want = QSize(443, 57);
            else if (list == QLatin1String("imagelistcards"))
                want = i <= 4 ? QSize(103, 156) : (i >= 6 && i <= 9) ? QSize(50, 50) : QSize(100, 153);
            else
                want = QSize(125, 125);
            QCOMPARE(img.size(), want);
        }
        QVERIFY(!QFile::exists(QStringLiteral(":/list/%1/%2.png").arg(list).arg(count + 1)));
        QVERIFY(!QFile::exists(QStringLiteral(":/list/%1/0.png").arg(list)));
    }

    // A picture stored unpacked as well reads back as the same pixels as its
    // PNG, without decoding the PNG; the window's background is among them.
    void unpackedCopiesMatchTheirPictures()
    {
        int checked = 0;
        QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.raw")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString raw = it.next();
            const QString base = raw.chopped(4);
            const QImage png = QImage(base + QStringLiteral(".png"));
            QVERIFY2(!png.isNull(), qPrintable(raw));
            const int decoded = tk::packedPicturesDecoded().size();
            QImage unpacked;
            QSize size;
            if (base.startsWith(QLatin1String(":/pic/"))) {
                const QString name = base.mid(6);
                unpacked = tk::resourcePicture(name).toImage();
                size = tk::resourcePictureSize(name);
            } else {
                const QStringList parts = base.mid(7).split(QLatin1Char('/'));   // ":/list/<list>/<index>"
                QCOMPARE(parts.size(), 2);
                unpacked = tk::ImageList(parts[0], parts[1].toInt()).picture(parts[1].toInt()).toImage();
                size = unpacked.size();
            }
            QCOMPARE(tk::packedPicturesDecoded().size(), decoded);
            QCOMPARE(size, png.size());
            QCOMPARE(argb(unpacked), argb(png));
            ++checked;
        }
        QVERIFY(checked > 0);
        QVERIFY(QFile::exists(QStringLiteral(":/pic/background.raw")));
    }

    // The symbol tiles differ from one another, so the strip check below
    // tells the kinds apart.
    void tilesAreDistinct()
    {
        for (int a = 0; a < reels::kSymbolKinds; ++a)
            for (int b = a + 1; b < reels::kSymbolKinds; ++b)
                QVERIFY2(argb(picture(QStringLiteral("symbol_") + kindName(a))) !=
                             argb(picture(QStringLiteral("symbol_") + kindName(b))),
                         qPrintable(kindName(a) + QLatin1Char('/') + kindName(b)));
    }

    // Each strip picture shows, cell by cell, the symbol the strip table
    // puts there: cell k + 1 shows strip position k.
    void stripsFollowTheStripTable()
    {
        QImage tiles[reels::kSymbolKinds];
        for (int kind = 0; kind < reels::kSymbolKinds; ++kind)
            tiles[kind] = argb(picture(QStringLiteral("symbol_") + kindName(kind)));
        for (int reel = 1; reel <= reels::kReels; ++reel) {
            const QImage strip = argb(picture(QStringLiteral("reel%1").arg(reel)));
            for (int cell = 1; cell <= reels::kStripCells; ++cell) {
                const int kind = int(reels::stripPictureCell(reel, cell));
                const QImage shown = strip.copy(0, (cell - 1) * 125, 125, 125);
                QVERIFY2(shown == tiles[kind],
                         qPrintable(QStringLiteral("reel %1 cell %2 is not %3").arg(reel).arg(cell).arg(kindName(kind))));
            }
            // positions 1 and 24 in cells 2 and 25
            QCOMPARE(strip.copy(0, 125, 125, 125), tiles[int(reels::symbol(reel, 1))]);
            QCOMPARE(strip.copy(0, 24 * 125, 125, 125), tiles[int(reels::symbol(reel, 24))]);
        }
    }

    // The first frame of an animation is the picture the strip shows, so the
    // cell does not jump when the animation starts.
    void animationsStartFromTheStripSymbol()
    {
        QCOMPARE(argb(listPicture(QStringLiteral("ImageList1"), 1)), argb(picture(QStringLiteral("symbol_scatter"))));
        QCOMPARE(argb(listPicture(QStringLiteral("morphing"), 1)), argb(picture(QStringLiteral("symbol_bell"))));
        QCOMPARE(argb(listPicture(QStringLiteral("ImageList2"), 1)), argb(picture(QStringLiteral("symbol_wild"))));
        // frames of a loop differ from one another
        for (int i = 2; i <= 17; ++i)
            QVERIFY(listPicture(QStringLiteral("ImageList1"), i) != listPicture(QStringLiteral("ImageList1"), i - 1));
        for (int i = 2; i <= 5; ++i)
            QVERIFY(listPicture(QStringLiteral("ImageList2"), i) != listPicture(QStringLiteral("ImageList2"), i - 1));
        for (int i = 2; i <= 8; ++i)
            QVERIFY(listPicture(QStringLiteral("morphing"), i) != listPicture(QStringLiteral("morphing"), i - 1));
        // the blank cell shows no symbol
        const QImage blank = argb(listPicture(QStringLiteral("ImageList2"), 6));
        for (int kind = 0; kind < reels::kSymbolKinds; ++kind)
            QVERIFY(blank != argb(picture(QStringLiteral("symbol_") + kindName(kind))));
    }

    // White is the see-through colour of the reveal frames: the back has none.
    void cardBackHasNoPureWhite()
    {
        QCOMPARE(countWhite(listPicture(QStringLiteral("imagelistcards"), 5)), 0);
        QCOMPARE(countWhite(picture(QStringLiteral("piccardholder"))), 0);
        QCOMPARE(countWhite(listPicture(QStringLiteral("imagelistcards"), 10)), 0);
    }

    // The reveal uncovers more of the card from frame to frame, from the
    // top-left corner, and keeps a sliver of the back at the bottom-right.
    void revealPeelsFromTopLeftToBottomRight()
    {
        int previous = 0;
        for (int i = 11; i <= 24; ++i) {
            const QImage frame = argb(listPicture(QStringLiteral("imagelistcards"), i));
            const int white = countWhite(frame);
            QVERIFY2(white > previous, qPrintable(QString::number(i)));
            previous = white;
            QCOMPARE(frame.pixel(0, 0) & 0x00ffffff, 0x00ffffffu);
            QVERIFY((frame.pixel(99, 152) & 0x00ffffff) != 0x00ffffffu);
        }
        QVERIFY(previous > 100 * 153 * 3 / 4);
    }

    // The great pip of each card face is shaded smoothly: down a column
    // through its middle the colour changes by a few levels from one pixel
    // to the next, never in a step (a band of another tone, a lobe in grey).
    void greatPipsShadeSmoothly_data()
    {
        QTest::addColumn<int>("suit");
        QTest::newRow("hearts") << 1;
        QTest::newRow("clubs") << 2;
        QTest::newRow("diamonds") << 3;
        QTest::newRow("spades") << 4;
    }

    void greatPipsShadeSmoothly()
    {
        QFETCH(int, suit);
        const QImage face = argb(listPicture(QStringLiteral("imagelistcards"), suit));
        const bool red = suit == 1 || suit == 3;
        // the pip's own pixels: saturated red, or dark on the white card;
        // inside it, those whose neighbours are all the pip's too (no edge
        // pixel blended with the card)
        auto ofPip = [&](int x, int y) {
            const QRgb c = face.pixel(x, y);
            return red ? qRed(c) - qMax(qGreen(c), qBlue(c)) > 90 : luminance(c) < 110;
        };
        auto inPip = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (!ofPip(x + dx, y + dy))
                        return false;
            return true;
        };
        int checked = 0;
        for (const int x : {face.width() / 2 - 6, face.width() / 2, face.width() / 2 + 6}) {
            // runs of pip pixels down the column through the pip (the
            // middle third of the card)
            QList<QRgb> run;
            auto check = [&] {
                for (int i = 1; i < run.size(); ++i) {
                    const QRgb a = run[i - 1], b = run[i];
                    const int step = qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))), qAbs(qBlue(a) - qBlue(b)));
                    QVERIFY2(step <= 8, qPrintable(QStringLiteral("column %1: a step of %2 levels").arg(x).arg(step)));
                    ++checked;
                }
                run.clear();
            };
            for (int y = face.height() / 2 - 32; y <= face.height() / 2 + 32; ++y) {
                if (inPip(x, y))
                    run.append(face.pixel(x, y));
                else
                    check();
            }
            check();
        }
        QVERIFY2(checked > 60, qPrintable(QString::number(checked)));
    }

    // Each prize banner keeps inside the panel it stands on: along its
    // middle row and column, from its middle outwards, no gold rim of that
    // panel comes before the banner's own ends.
    void bannersKeepInsideTheirPanels_data()
    {
        QTest::addColumn<QImage>("banner");
        QTest::addColumn<QImage>("ground");   // the picture of what it stands on
        QTest::addColumn<QPoint>("at");       // where it stands, pixels of the ground
        const QImage board = argb(picture(QStringLiteral("jackpotframe")));
        for (int i = 1; i <= 12; ++i)   // the jackpot banner's control at 1800, 2600 twips
            QTest::addRow("jackpotwin %d", i) << listPicture(QStringLiteral("jackpotwin"), i) << board << QPoint(120, 173);
        // the free-spin banners on the cabinet's lower area
        const QImage bg = argb(picture(QStringLiteral("background")));
        // (the award's banner where its slide leaves it: Left 1600 units,
        // 1640 twips, and Top 7400 twips)
        QTest::newRow("ctlfrees") << picture(QStringLiteral("ctlfrees")) << bg << QPoint(109, 493);
        QTest::newRow("ctrlfreesleft") << picture(QStringLiteral("ctrlfreesleft")) << bg << QPoint(24, 480);
        QTest::newRow("freespinscompleted") << picture(QStringLiteral("freespinscompleted")) << bg << QPoint(33, 480);
    }

    void bannersKeepInsideTheirPanels()
    {
        QFETCH(QImage, banner);
        QFETCH(QImage, ground);
        QFETCH(QPoint, at);
        const QRect ink = inkBox(banner).translated(at);
        QVERIFY(!ink.isEmpty());
        const QPoint mid = ink.center();
        auto rimFrom = [&](QPoint step) {
            QPoint p = mid;
            while (QRect(QPoint(0, 0), ground.size()).contains(p + step) && !goldRim(ground.pixel(p)))
                p += step;
            return p;
        };
        QVERIFY2(rimFrom({-1, 0}).x() < ink.left(), qPrintable(QStringLiteral("left end %1, rim at %2").arg(ink.left()).arg(rimFrom({-1, 0}).x())));
        QVERIFY2(rimFrom({1, 0}).x() > ink.right(), qPrintable(QStringLiteral("right end %1, rim at %2").arg(ink.right()).arg(rimFrom({1, 0}).x())));
        QVERIFY(rimFrom({0, -1}).y() < ink.top());
        QVERIFY(rimFrom({0, 1}).y() > ink.bottom());
    }

    // The wheel's ball marks the square it stands on and leaves the square's
    // words as they are: wherever it stands, in each of its three pictures,
    // the middle of the square (where the words are) shows the board
    // unchanged, while the ball shows round it.
    void wheelBallLeavesTheSquaresWordsReadable()
    {
        const QImage board = argb(picture(QStringLiteral("jackpotframe")));
        for (int ball = 1; ball <= 3; ++ball) {
            const QImage star = picture(QStringLiteral("jackpotball%1").arg(ball));
            for (int square = 1; square <= 16; ++square) {
                QImage shown = board;
                QPainter p(&shown);
                const reels::WheelSquare& place = reels::jackpotwheel[square - 1];
                p.drawImage(QPoint(qRound(place.left / 15.0), qRound(place.top / 15.0)), star);
                p.end();
                const QRectF cell = wheelSquare(square);
                const QRect words = QRectF(cell.center() - QPointF(44, 20), QSizeF(88, 40)).toRect();
                int changed = 0, changedRound = 0;
                for (int y = int(cell.top()); y < int(cell.bottom()); ++y)
                    for (int x = int(cell.left()); x < int(cell.right()); ++x)
                        if (shown.pixel(x, y) != board.pixel(x, y))
                            (words.contains(x, y) ? changed : changedRound) += 1;
                QVERIFY2(changed == 0, qPrintable(QStringLiteral("ball %1 on square %2 covers %3 pixels of its words").arg(ball).arg(square).arg(changed)));
                QVERIFY2(changedRound > 600, qPrintable(QStringLiteral("ball %1 on square %2 marks %3 pixels").arg(ball).arg(square).arg(changedRound)));
            }
        }
    }

    // Lit tabs are in their line's colour, grey tabs are grey.
    void lineTabs()
    {
        for (int line = 1; line <= 25; ++line) {
            const QColor lit(listPicture(QStringLiteral("linepics"), line).pixel(5, 13));
            const uint32_t bgr = reels::paylinedrawing[line - 1].colour; // &HBBGGRR
            const QColor want(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
            QVERIFY2(std::abs(lit.red() - want.red()) <= 40 && std::abs(lit.green() - want.green()) <= 40 &&
                         std::abs(lit.blue() - want.blue()) <= 40,
                     qPrintable(QStringLiteral("line %1 tab is %2").arg(line).arg(lit.name())));
            const QColor grey(listPicture(QStringLiteral("linepics"), 25 + line).pixel(5, 13));
            QVERIFY(grey.saturation() < 30);
            QVERIFY(listPicture(QStringLiteral("linepics"), line) != listPicture(QStringLiteral("linepics"), 25 + line));
        }
    }

    void sounds_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("bits");
        QTest::addColumn<double>("seconds");
        struct S {
            int id, rate, bits;
            double seconds;
        };
        const S all[] = {{101, 11025, 8, 0.37}, {102, 22050, 8, 0.23},  {103, 11025, 8, 0.62},  {104, 22050, 16, 0.11},
                         {105, 11025, 8, 1.14}, {106, 11025, 8, 1.16},  {107, 44100, 8, 0.50},  {108, 44100, 8, 0.50},
                         {109, 44100, 8, 0.50}, {110, 44100, 8, 0.50},  {111, 44100, 8, 0.34},  {112, 44100, 8, 0.33},
                         {113, 44100, 8, 0.80}, {114, 44100, 8, 0.72},  {115, 44100, 8, 1.45},  {117, 44100, 8, 1.49},
                         {118, 44100, 8, 2.53}, {119, 44100, 8, 2.52},  {120, 11025, 8, 2.84},  {121, 11025, 8, 3.02},
                         {122, 44100, 8, 2.40}, {123, 44100, 8, 2.56},  {125, 11025, 8, 5.87},  {126, 44100, 8, 2.53},
                         {127, 44100, 8, 8.73}, {128, 11025, 8, 0.14},  {130, 22050, 8, 0.10},  {131, 22050, 8, 1.46}};
        for (const S& s : all)
            QTest::newRow(qPrintable(QString::number(s.id))) << s.id << s.rate << s.bits << s.seconds;
    }

    void sounds()
    {
        QFETCH(int, id);
        QFETCH(int, rate);
        QFETCH(int, bits);
        QFETCH(double, seconds);
        const Wave w = sound(id);
        QVERIFY(w.ok);
        QCOMPARE(w.format, 1);
        QCOMPARE(w.channels, 1);
        QCOMPARE(w.rate, rate);
        QCOMPARE(w.bits, bits);
        QCOMPARE(w.blockAlign, bits / 8);
        QCOMPARE(w.byteRate, rate * bits / 8);
        QVERIFY2(std::abs(w.seconds() - seconds) <= 0.1 * seconds, qPrintable(QString::number(w.seconds())));
        // audible, and not clipped flat
        double peak = 0;
        for (int i = 0; i < w.samples(); ++i)
            peak = std::max(peak, std::abs(w.at(i)));
        QVERIFY(peak > 0.3);
        QVERIFY(peak < 0.995);
    }

    // Sounds played once begin and end in silence: no click at either end.
    void onceSoundsStartAndEndSilent()
    {
        for (int id : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 117, 118, 119, 120,
                       121, 122, 123, 125, 126, 128, 130, 131}) {
            const Wave w = sound(id);
            QVERIFY(w.ok);
            QVERIFY2(std::abs(w.at(0)) < 0.02, qPrintable(QString::number(id)));
            QVERIFY2(std::abs(w.at(w.samples() - 1)) < 0.02, qPrintable(QString::number(id)));
        }
    }

    // The coin is a short clink: silent from 0.2 s on.
    void coinEndsWithinAFifthOfASecond()
    {
        const Wave w = sound(102);
        QVERIFY(w.ok);
        for (int i = int(0.2 * w.rate); i < w.samples(); ++i)
            QCOMPARE(w.at(i), 0.0);
    }

    // The wheel's roll restarts on every step: it opens with a crisp tick
    // and its end joins its start.
    void wheelRollTicksAtOnceAndLoops()
    {
        const Wave w = sound(123);
        QVERIFY(w.ok);
        double early = 0;
        for (int i = 0; i < w.rate / 10; ++i)
            early = std::max(early, std::abs(w.at(i)));
        QVERIFY(early > 0.5);
        double first = 0;
        for (int i = 0; i < w.rate / 100; ++i)
            first = std::max(first, std::abs(w.at(i)));
        QVERIFY(first > 0.3); // the tick is within the first 10 ms
        QVERIFY(std::abs(w.at(w.samples() - 1) - w.at(0)) < 0.03);
    }

    // The free-spin music loops without a seam: the step from its last
    // sample to its first is no larger than the steps inside it.
    void freeSpinMusicLoopsSeamlessly()
    {
        const Wave w = sound(127);
        QVERIFY(w.ok);
        const int n = w.samples();
        double meanStep = 0;
        for (int i = 1; i < n; ++i)
            meanStep += std::abs(w.at(i) - w.at(i - 1));
        meanStep /= n - 1;
        const double seam = std::abs(w.at(0) - w.at(n - 1));
        QVERIFY2(seam <= std::max(3 * meanStep, 2.0 / 128), qPrintable(QStringLiteral("%1 vs %2").arg(seam).arg(meanStep)));
        // the music plays through the seam: no dropout before or after it
        double tail = 0, head = 0;
        const int window = w.rate / 50;
        for (int i = 0; i < window; ++i) {
            tail += std::abs(w.at(n - 1 - i));
            head += std::abs(w.at(i));
        }
        QVERIFY2(head / window > 0.02 && tail / window > 0.02,
                 qPrintable(QStringLiteral("%1 %2").arg(head / window).arg(tail / window)));
    }
};

SLOTS_TEST_MAIN(AssetsTest)
#include "test_assets.moc"
