#include "sink.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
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

void Sink::picture(const QString& name, const QImage& img)
{
    const QString rel = QStringLiteral("pic/%1.png").arg(name);
    writeImage(rel, img);
    entries_.push_back({name + QStringLiteral(".png"), rel, QStringLiteral("/pic")});
}

void Sink::listPicture(const QString& list, int index, const QImage& img)
{
    const QString rel = QStringLiteral("list/%1/%2.png").arg(list).arg(index);
    writeImage(rel, img);
    entries_.push_back({QStringLiteral("%1/%2.png").arg(list).arg(index), rel, QStringLiteral("/list")});
}

void Sink::sound(const QString& resource, const QByteArray& wav)
{
    const QString rel = QStringLiteral("WAVE/%1.wav").arg(resource);
    writeBytes(rel, wav);
    entries_.push_back({resource, rel, QStringLiteral("/WAVE")});
}

bool Sink::finish()
{
    QString qrc;
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n";
    for (const QString& prefix : {QStringLiteral("/pic"), QStringLiteral("/list"), QStringLiteral("/WAVE")}) {
        out << "<qresource prefix=\"" << prefix << "\">\n";
        for (const Entry& e : entries_)
            if (e.prefix == prefix)
                out << "  <file alias=\"" << e.alias << "\">" << e.file << "</file>\n";
        out << "</qresource>\n";
    }
    out << "</RCC>\n";
    out.flush();
    writeBytes(QStringLiteral("slotassets.qrc"), qrc.toUtf8());
    return ok_;
}
