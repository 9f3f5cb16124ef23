#pragma once
// Collects the rendered pictures and sounds, writes each one as a file under
// the output folder and lists them all in the resource file slotassets.qrc.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

class Sink {
public:
    explicit Sink(const QString& outDir);

    // :/pic/<name>.png, and :/pic/<name>.raw unpacked for a picture the
    // window shows when it opens
    void picture(const QString& name, const QImage& img);
    // :/list/<list>/<index>.png (and .raw, as above)
    void listPicture(const QString& list, int index, const QImage& img);
    // :/WAVE/<resource>, written as WAVE/<resource>.wav
    void sound(const QString& resource, const QByteArray& wav);

    // Writes the resource lists; false when any file could not be written.
    bool finish();
    int count() const { return int(entries_.size()); }

private:
    struct Entry {
        QString alias; // resource path below its prefix
        QString file;  // file path relative to the output folder
        QString prefix;
        bool unpacked = false;   // listed in slotunpacked.qrc
    };
    void add(const QString& prefix, const QString& name, const QImage& img);
    void writeImage(const QString& relPath, const QImage& img);
    bool writeBytes(const QString& relPath, const QByteArray& bytes);

    QString dir_;
    std::vector<Entry> entries_;
    bool ok_ = true;
};
