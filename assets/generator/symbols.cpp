/*
 * Paints the reel pictures of the game with QPainter. The K, Q, J and 9 letters are built from
 * text paths under layered strokes and gradients, the wild is drawn in code with turning rays, and
 * every other kind is an SVG file read from the folder given to setSourceFolder. tile, figure and
 * the frame functions share the same drawing helpers, which work in tile pixels scaled by box
 * width over kTile. render drives it all, pushing tiles, reel strips, three frame lists and the
 * icon into the Sink. setSourceFolder must be called before the first SVG is needed, because
 * renderers are cached by name.
 */
#include "symbols.h"

#include "art.h"
#include "sink.h"

#include <QRadialGradient>
#include <QSvgRenderer>
#include <QtMath>
#include <map>
#include <memory>

using namespace art;
using reels::Symbol;

namespace symbols {

namespace {

// Read only when a name is first loaded by svg(). Changing it later has no effect on renderers
// that are already cached.
QString g_folder;

// Returns one renderer per file name and builds it on first use from g_folder/<name>.svg. A
// missing or unreadable file stops the program through qFatal, so no caller ever gets an invalid
// renderer.
QSvgRenderer& svg(const QString& name)
{
    static std::map<QString, std::unique_ptr<QSvgRenderer>> cache;
    auto& slot = cache[name];
    if (!slot) {
        slot = std::make_unique<QSvgRenderer>(g_folder + QLatin1Char('/') + name + QStringLiteral(".svg"));
        if (!slot->isValid())
            qFatal("assetgen: cannot read %s.svg in %s", qPrintable(name), qPrintable(g_folder));
    }
    return *slot;
}

void drawSvg(QPainter& p, const QString& name, const QRectF& box) { svg(name).render(&p, box); }

// The deep ground of a reel cell.
void ground(QPainter& p)
{
    // Coordinates are in tile pixels. The centre lies at mid-width and slightly above the middle,
    // so the light part sits high in the cell.
    QRadialGradient g(QPointF(62.5, 55), 95);
    g.setColorAt(0.0, QColor(58, 44, 138));
    g.setColorAt(0.55, QColor(30, 22, 88));
    g.setColorAt(1.0, QColor(10, 8, 38));
    p.fillRect(QRectF(0, 0, kTile, kTile), g);
    // a fine rule between the cells of a strip
    p.fillRect(QRectF(0, 0, kTile, 1), QColor(120, 96, 200, 90));
    p.fillRect(QRectF(0, kTile - 1, kTile, 1), QColor(0, 0, 0, 200));
}

struct LetterStyle {
    QString text;
    QColor colour;
};

// Only king, queen and jack are matched by name. Nine and any other symbol fall to the default
// orange 9.
LetterStyle letterStyle(Symbol s)
{
    switch (s) {
    case reels::king: return {QStringLiteral("K"), QColor(40, 120, 255)};
    case reels::queen: return {QStringLiteral("Q"), QColor(236, 40, 170)};
    case reels::jack: return {QStringLiteral("J"), QColor(30, 190, 80)};
    default: return {QStringLiteral("9"), QColor(255, 130, 20)};
    }
}

// Layers are painted from widest to narrowest, and the order matters: first a 12-unit offset
// shadow, then a 10-unit dark outline, then a 5-unit gold rim, then the colour fill, then the
// shine. Each later stroke is thinner, so the earlier ones show around it as rims. For a 125-pixel
// box the pad is 15, so the letter is fitted into the central 95 x 95.
void drawLetter(QPainter& p, Symbol s, const QRectF& box)
{
    const LetterStyle st = letterStyle(s);
    QPainterPath raw;
    raw.addText(0, 0, serif(120), st.text);
    const qreal pad = box.width() * 0.12;
    const QPainterPath path = fitInto(raw, box.adjusted(pad, pad, -pad, -pad));
    const QRectF ink = path.boundingRect();
    // unit scales the stroke widths with the box, so figure() at other sizes keeps the proportions
    // of the tile.
    const qreal unit = box.width() / kTile;
    p.save();
    p.setPen(QPen(QColor(0, 0, 0, 120), 12 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path.translated(2 * unit, 3 * unit));
    p.setPen(QPen(QColor(16, 8, 30), 10 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(QBrush(gold(ink.top() - 4, ink.bottom() + 4)), 5 * unit, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(linear(ink.topLeft(), ink.bottomLeft(),
                      {{0.0, st.colour.lighter(175)},
                       {0.35, st.colour},
                       {0.8, st.colour.darker(190)},
                       {1.0, st.colour.darker(130)}}));
    p.drawPath(path);
    // shine on the upper half of the letter
    QPainterPath upper;
    upper.addRect(QRectF(ink.left() - 2, ink.top() - 2, ink.width() + 4, ink.height() * 0.42));
    p.setBrush(linear(ink.topLeft(), QPointF(ink.left(), ink.top() + ink.height() * 0.45),
                      {{0.0, QColor(255, 255, 255, 170)}, {1.0, QColor(255, 255, 255, 25)}}));
    // The shine is clipped to the top 42% of the letter's ink box by intersecting paths rather
    // than by a clip region.
    p.drawPath(path.intersected(upper));
    p.restore();
}

// The wild: rays turning behind the word. phase 0..1 makes one full loop.
void drawWild(QPainter& p, const QRectF& box, qreal phase, bool withGround)
{
    // u is the scale from tile pixels to this box. All offsets and radii below are written for a
    // 125-pixel tile and multiplied by u.
    const qreal u = box.width() / kTile;
    const QPointF c = box.center();
    p.save();
    if (withGround) {
        QRadialGradient g(c, box.width() * 0.75);
        g.setColorAt(0.0, QColor(150, 40, 190));
        g.setColorAt(0.6, QColor(70, 14, 120));
        g.setColorAt(1.0, QColor(24, 4, 50));
        p.fillRect(box, g);
        // Only the even sectors of 12 are filled, giving six 30-degree wedges with 30-degree gaps.
        // turn is phase times 60 degrees, and the pattern repeats every 60 degrees, so phase 1
        // looks the same as phase 0 and the loop has no jump.
        const int rays = 12;
        const qreal turn = phase * 360.0 / (rays / 2);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < rays; i += 2) {
            QPainterPath ray;
            const qreal a0 = qDegreesToRadians(turn + i * 360.0 / rays);
            const qreal a1 = qDegreesToRadians(turn + (i + 1) * 360.0 / rays);
            ray.moveTo(c);
            ray.lineTo(c + QPointF(std::cos(a0), std::sin(a0)) * 120 * u);
            ray.lineTo(c + QPointF(std::cos(a1), std::sin(a1)) * 120 * u);
            ray.closeSubpath();
            QRadialGradient rg(c, 95 * u);
            rg.setColorAt(0.0, QColor(255, 200, 255, 150));
            rg.setColorAt(1.0, QColor(255, 120, 255, 10));
            p.setBrush(rg);
            // Wedges reach 120u from the centre, past the corners, and are cut to the box so they
            // do not spill outside the cell.
            p.drawPath(ray.intersected(rounded(box, 0)));
        }
        p.fillRect(QRectF(box.left(), box.top(), box.width(), u), QColor(255, 180, 255, 90));
        p.fillRect(QRectF(box.left(), box.bottom() - u, box.width(), u), QColor(0, 0, 0, 200));
    }
    QPainterPath word = fitInto(textPath(QStringLiteral("WILD"), font(QStringLiteral("DejaVu Sans"), 60, QFont::Black),
                                         QRectF(0, 0, 200, 100)),
                                QRectF(box.left() + 8 * u, c.y() - 30 * u, box.width() - 16 * u, 60 * u));
    const QRectF ink = word.boundingRect();
    // pulse goes 0 at phase 0, 1 at phase 0.5 and back to 0 at phase 1. The glow alpha therefore
    // swings between 60 and 170.
    const qreal pulse = 0.5 - 0.5 * std::cos(phase * 2 * M_PI);
    QRadialGradient glow(c, 70 * u);
    glow.setColorAt(0.0, QColor(255, 230, 120, int(60 + 110 * pulse)));
    glow.setColorAt(1.0, QColor(255, 230, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, 70 * u, 50 * u);
    // As with the letters, the strokes go widest first: a shadow, a dark red outline, then a thin
    // bright red rim under the gold fill.
    p.setPen(QPen(QColor(0, 0, 0, 140), 10 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(word.translated(1.5 * u, 3 * u));
    p.setPen(QPen(QColor(110, 0, 20), 8 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(word);
    p.setPen(QPen(QColor(255, 70, 60), 3.5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(word);
    p.setPen(Qt::NoPen);
    p.setBrush(gold(ink.top(), ink.bottom()));
    p.drawPath(word);
    QPainterPath upper;
    upper.addRect(QRectF(ink.left() - 2, ink.top() - 2, ink.width() + 4, ink.height() * 0.45));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawPath(word.intersected(upper));
    // twinkles that travel round the word
    if (withGround) {
        static const QPointF spots[] = {{18, 30}, {104, 24}, {110, 96}, {22, 100}, {62, 16}, {64, 110}};
        for (int i = 0; i < 6; ++i) {
            // Each spot is shifted by a sixth of the loop. Because only the positive half of the
            // sine is kept, each spot is lit for half the loop. Example: phase 0, i 1 gives t =
            // 1/6 and a of about 0.87, so the spark is nearly full size.
            const qreal t = std::fmod(phase + i / 6.0, 1.0);
            const qreal a = std::max(0.0, std::sin(t * 2 * M_PI));
            sparkle(p, box.topLeft() + spots[i] * u, (5 + 7 * a) * u, 0.25 + 0.75 * a);
        }
    }
    p.restore();
}

// The stone outline in tile pixels, used as the clip for the glint in scatterFrame. It is not
// scaled, so it fits only kTile-sized frames.
const QPolygonF& gemOutline()
{
    static const QPolygonF gem({{42, 22}, {83, 22}, {107, 46}, {62.5, 104}, {18, 46}});
    return gem;
}

} // namespace

void setSourceFolder(const QString& folder) { g_folder = folder; }

QString kindName(Symbol s)
{
    return QString::fromLatin1(reels::symbolName(s));
}

// The ground alone. It is also used as the sixth wild frame and as the base of every bell frame.
QImage blankCell()
{
    QImage img = canvas(kTile, kTile);
    QPainter p(&img);
    prepare(p);
    ground(p);
    return img;
}

// The four letter kinds are drawn in code and the wild is drawn without its ground. Every other
// kind needs an SVG named by kindName in the source folder.
static void drawFigure(QPainter& p, Symbol s, const QRectF& box)
{
    switch (s) {
    case reels::king:
    case reels::queen:
    case reels::jack:
    case reels::nine: drawLetter(p, s, box); break;
    case reels::wild: drawWild(p, box, 0.0, false); break;
    default: drawSvg(p, kindName(s), box); break;
    }
}

QImage tile(Symbol s)
{
    QImage img = canvas(kTile, kTile);
    QPainter p(&img);
    prepare(p);
    // The wild brings its own purple ground and rays, so ground() is skipped for it.
    if (s == reels::wild) {
        drawWild(p, QRectF(0, 0, kTile, kTile), 0.0, true);
    } else {
        ground(p);
        drawFigure(p, s, QRectF(0, 0, kTile, kTile));
    }
    return img;
}

// No ground is painted, leaving the figure on whatever canvas() provides.
QImage figure(Symbol s, int size)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    prepare(p);
    drawFigure(p, s, QRectF(0, 0, size, size));
    return img;
}

// Example: size 250 gives u = 2, so the hand is drawn at (52, 44) with a size of 200 x 200.
QImage thumbsDownBell(int size)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    prepare(p);
    const qreal u = size / qreal(kTile);
    p.setOpacity(0.8);
    drawSvg(p, QStringLiteral("bell"), QRectF(0, 0, size, size));
    p.setOpacity(1.0);
    // a dull wash over the bell
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(img.rect(), QColor(40, 30, 70, 110));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawSvg(p, QStringLiteral("thumbsdown"), QRectF(26 * u, 22 * u, 100 * u, 100 * u));
    return img;
}

// frames must be non-zero. Frame 0 returns the plain tile untouched, so the loop starts exactly on
// the strip picture.
QImage scatterFrame(int frame, int frames)
{
    QImage img = tile(reels::scatter);
    if (frame == 0)
        return img;
    const qreal t = qreal(frame) / frames;
    QPainter p(&img);
    prepare(p);
    QPainterPath gem;
    gem.addPolygon(gemOutline());
    gem.closeSubpath();
    // a halo that swells and fades once per loop
    const qreal pulse = 0.5 - 0.5 * std::cos(t * 2 * M_PI);
    QRadialGradient halo(QPointF(62.5, 58), 62);
    halo.setColorAt(0.0, QColor(160, 240, 255, int(150 * pulse)));
    halo.setColorAt(1.0, QColor(160, 240, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    // Screen only lightens, so the halo brightens the stone without darkening anything under it.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.drawEllipse(QPointF(62.5, 58), 62, 62);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // a glint sweeping across the stone in the first half of the loop
    if (t < 0.6) {
        // The band moves from x = -20 to x = 150 over t in 0 to 0.6. At t = 0.3 it is at x = 65,
        // near the middle of the stone. From 0.6 on, no glint is drawn.
        const qreal x = -20 + (t / 0.6) * 170;
        p.save();
        p.setClipPath(gem);
        QPainterPath band;
        band.addPolygon(QPolygonF({{x, 10}, {x + 26, 10}, {x - 14, 110}, {x - 40, 110}}));
        p.setBrush(linear(QPointF(x - 36, 0), QPointF(x + 10, 0),
                          {{0.0, QColor(255, 255, 255, 0)}, {0.5, QColor(255, 255, 255, 240)}, {1.0, QColor(255, 255, 255, 0)}}));
        p.drawPath(band);
        p.drawPath(band);
        p.restore();
    }
    // twinkles on the corners of the stone, each in its own turn
    static const QPointF corners[] = {{42, 22}, {83, 22}, {107, 46}, {62.5, 62}, {18, 46}};
    for (int i = 0; i < 5; ++i) {
        // t is doubled, so each corner twinkles twice per loop. Each corner is offset by a fifth
        // of the cycle so the corners light one after another.
        const qreal local = std::fmod(t * 2 + i / 5.0, 1.0);
        const qreal a = std::max(0.0, std::sin(local * 2 * M_PI));
        sparkle(p, corners[i], 4 + 10 * a, a);
    }
    return img;
}

// At frame 0 this paints the same picture as tile(wild), since both call drawWild with phase 0 and
// a ground.
QImage wildFrame(int frame, int frames)
{
    QImage img = canvas(kTile, kTile);
    QPainter p(&img);
    prepare(p);
    drawWild(p, QRectF(0, 0, kTile, kTile), qreal(frame) / frames, true);
    return img;
}

// Every index is drawn on the blank cell. 2 to 7 are swing steps, 8 is the thumbs-down bell, 9 is
// the glowing bell, and 1 or any other value gives the plain bell.
QImage bellFrame(int morphIndex)
{
    QImage img = blankCell();
    QPainter p(&img);
    prepare(p);
    const QRectF box(0, 0, kTile, kTile);
    if (morphIndex >= 2 && morphIndex <= 7) {
        // one swing, sampled on a sine: right, further right, back, left, ...
        const qreal angle = 12.0 * std::sin(qDegreesToRadians(30.0 + 60.0 * (morphIndex - 2)));
        p.translate(62.5, 15);
        p.rotate(angle);
        p.translate(-62.5, -15);
        drawSvg(p, QStringLiteral("bell"), box);
    } else if (morphIndex == 8) {
        p.drawImage(0, 0, thumbsDownBell(kTile));
    } else if (morphIndex == 9) {
        QRadialGradient halo(QPointF(62.5, 60), 64);
        halo.setColorAt(0.0, QColor(255, 240, 160, 200));
        halo.setColorAt(1.0, QColor(255, 240, 160, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(QPointF(62.5, 60), 64, 64);
        drawSvg(p, QStringLiteral("bell"), box);
        sparkle(p, QPointF(24, 30), 10);
        sparkle(p, QPointF(102, 40), 8);
    } else {
        drawSvg(p, QStringLiteral("bell"), box);
    }
    return img;
}

// Cells are numbered from 1 and stacked downward. Each kind's tile is rendered once per strip and
// reused for repeats.
QImage strip(int reel)
{
    QImage img = canvas(kTile, kTile * reels::kStripCells);
    QPainter p(&img);
    std::map<int, QImage> tiles;
    for (int cell = 1; cell <= reels::kStripCells; ++cell) {
        const Symbol s = reels::stripPictureCell(reel, cell);
        auto it = tiles.find(int(s));
        if (it == tiles.end())
            it = tiles.emplace(int(s), tile(s)).first;
        p.drawImage(0, (cell - 1) * kTile, it->second);
    }
    return img;
}

void render(Sink& sink)
{
    // The symbol kinds are enumerated by integer value from 0 to kSymbolKinds - 1.
    for (int k = 0; k < reels::kSymbolKinds; ++k) {
        const auto s = Symbol(k);
        sink.picture(QStringLiteral("symbol_") + kindName(s), tile(s));
    }
    for (int reel = 1; reel <= reels::kReels; ++reel)
        sink.picture(QStringLiteral("reel%1").arg(reel), strip(reel));

    // scatter: 17 frames of one loop, frame 1 being the tile; an 18th spare
    for (int i = 1; i <= 18; ++i)
        sink.listPicture(QStringLiteral("ImageList1"), i, scatterFrame((i - 1) % 17, 17));
    // wild: five frames of a loop, then the blank cell
    for (int i = 1; i <= 5; ++i)
        sink.listPicture(QStringLiteral("ImageList2"), i, wildFrame(i - 1, 5));
    // The sixth entry of the wild list is the empty cell, not a wild frame.
    sink.listPicture(QStringLiteral("ImageList2"), 6, blankCell());
    for (int i = 1; i <= 9; ++i)
        sink.listPicture(QStringLiteral("morphing"), i, bellFrame(i));

    // The window icon is the emblem of reel 3.
    QImage icon = canvas(32, 32);
    {
        // The painter lives in its own scope so that it has finished with the image before the
        // icon is handed to the sink.
        QPainter p(&icon);
        prepare(p);
        svg(QStringLiteral("logo")).render(&p, QRectF(0, 0, 32, 32));
    }
    sink.picture(QStringLiteral("icon"), icon);
}

} // namespace symbols
