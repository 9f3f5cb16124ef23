#include "sink.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QtEndian>
#include <cstdio>

Sink::Sink(const QString& outDir) : dir_(outDir) { QDir().mkpath(dir_); }

static bool isOpaque(const QImage& img)
{
    if (!img.hasAlphaChannel())
        return true;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

void Sink::writeImage(const QString& relPath, const QImage& img)
{
    // Pictures without a transparent pixel are stored without alpha.
    const QImage out = isOpaque(img) ? img.convertToFormat(QImage::Format_RGB32)
                                     : img.convertToFormat(QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!out.save(&buffer, "PNG")) {
        std::fprintf(stderr, "assetgen: cannot encode %s\n", qPrintable(relPath));
        ok_ = false;
        return;
    }
    writeBytes(relPath, bytes);
}

bool Sink::writeBytes(const QString& relPath, const QByteArray& bytes)
{
    const QString path = dir_ + QLatin1Char('/') + relPath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(path));
        ok_ = false;
        return false;
    }
    return true;
}

// The pictures the main window shows when it opens (any reel symbol may be
// among them), and the frames of the wild and scatter animations that run
// after a win (the scatter frames are let go at every spin and come back at
// the next win): they are also stored unpacked, so they are drawn where they
// lie instead of decoded. About 5 MB in all.
static bool storedUnpacked(const QString& prefix, const QString& name)
{
    static const QStringList pictures = {
        "icon", "background", "panfreespin", "Image2", "btnopenmenu", "payline1", "payline2", "payline3",
        "payline4", "payline5", "autoplayon", "autoplayoff", "btnoptions", "doublebutton", "pplay1", "pplay2",
        "pplay3", "pplay4", "pplay5", "pplay6", "coinsin", "notes", "LABLASTBET"};
    if (prefix == QLatin1String("/pic"))
        return pictures.contains(name) || name.startsWith(QLatin1String("symbol_"));
    return name.startsWith(QLatin1String("linepics/")) || name.startsWith(QLatin1String("ImageList1/"))
        || name.startsWith(QLatin1String("ImageList2/"));
}

// The unpacked form: "RAW1", width, height and QImage format as
// little-endian 32-bit words, then the rows of 32-bit pixels.
static QByteArray unpacked(const QImage& img)
{
    const QImage out = isOpaque(img) ? img.convertToFormat(QImage::Format_RGB32)
                                     : img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes("RAW1");
    for (quint32 word : {quint32(out.width()), quint32(out.height()), quint32(out.format())}) {
        char le[4];
        qToLittleEndian(word, le);
        bytes.append(le, 4);
    }
    for (int y = 0; y < out.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(out.constScanLine(y)), qsizetype(out.width()) * 4);
    return bytes;
}

void Sink::add(const QString& prefix, const QString& name, const QImage& img)
{
    const QString dir = prefix.mid(1);
    const QString rel = QStringLiteral("%1/%2.png").arg(dir, name);
    writeImage(rel, img);
    entries_.push_back({name + QStringLiteral(".png"), rel, prefix});
    if (storedUnpacked(prefix, name)) {
        const QString raw = QStringLiteral("%1/%2.raw").arg(dir, name);
        writeBytes(raw, unpacked(img));
        entries_.push_back({name + QStringLiteral(".raw"), raw, prefix, true});
    }
}

void Sink::picture(const QString& name, const QImage& img)
{
    add(QStringLiteral("/pic"), name, img);
}

void Sink::listPicture(const QString& list, int index, const QImage& img)
{
    add(QStringLiteral("/list"), QStringLiteral("%1/%2").arg(list).arg(index), img);
}

void Sink::sound(const QString& resource, const QByteArray& wav)
{
    const QString rel = QStringLiteral("WAVE/%1.wav").arg(resource);
    writeBytes(rel, wav);
    entries_.push_back({resource, rel, QStringLiteral("/WAVE")});
}

bool Sink::finish()
{
    // Two resource lists: the unpacked pictures go in one of their own. All
    // their sizes are multiples of four bytes, so packed together their
    // pixels stay aligned for 32-bit reads and can be drawn where they lie.
    for (const bool unpacked : {false, true}) {
        QString qrc;
        QTextStream out(&qrc);
        out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n";
        for (const QString& prefix : {QStringLiteral("/pic"), QStringLiteral("/list"), QStringLiteral("/WAVE")}) {
            out << "<qresource prefix=\"" << prefix << "\">\n";
            for (const Entry& e : entries_)
                if (e.prefix == prefix && e.unpacked == unpacked)
                    out << "  <file alias=\"" << e.alias << "\">" << e.file << "</file>\n";
            out << "</qresource>\n";
        }
        out << "</RCC>\n";
        out.flush();
        writeBytes(unpacked ? QStringLiteral("slotunpacked.qrc") : QStringLiteral("slotassets.qrc"), qrc.toUtf8());
    }
    return ok_;
}
