#pragma once
// Builds RIFF WAVE images in memory for the sound tests.
#include <QByteArray>
#include <QtEndian>

namespace waveimages {

inline QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// One chunk with its id, length and the pad byte after an odd body.
inline QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray c = QByteArray(id, 4) + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        c.append('\0');
    return c;
}

inline QByteArray fmtBody(int channels, int rate, int bits, quint16 tag = 1)
{
    const int block = channels * bits / 8;
    return le16(tag) + le16(quint16(channels)) + le32(quint32(rate)) + le32(quint32(rate * block))
        + le16(quint16(block)) + le16(quint16(bits));
}

inline QByteArray riff(const QByteArray& chunks)
{
    return QByteArray("RIFF") + le32(quint32(4 + chunks.size())) + QByteArray("WAVE") + chunks;
}

// A square wave of the given number of frames, mono.
inline QByteArray tone(int bits, int frames)
{
    QByteArray s;
    for (int i = 0; i < frames; ++i) {
        const bool high = (i / 20) % 2;
        if (bits == 8) {
            s.append(char(high ? 0xA0 : 0x60));
        } else {
            const qint16 v = high ? 8000 : -8000;
            s.append(le16(quint16(v)));
        }
    }
    return s;
}

// A complete mono PCM image.
inline QByteArray monoImage(int rate, int bits, int frames)
{
    return riff(chunk("fmt ", fmtBody(1, rate, bits)) + chunk("data", tone(bits, frames)));
}

} // namespace waveimages
