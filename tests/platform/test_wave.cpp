// Reading the wave images of the sound bank: the format and the samples of
// valid PCM images, and the refusal of everything else.
#include "common/testmain.h"
#include "platform/realsound.h"
#include "waveimages.h"

#include <QtTest>

using namespace waveimages;
using platform::audioFormatOf;
using platform::parseWave;

// QtTest runs each slot once for every row that the slot's _data companion adds, and QFETCH reads
// that row's columns. The images come from the waveimages builders, so the length fields and pad
// bytes agree with each other unless a row changes them by hand.
class TestWave : public QObject {
    Q_OBJECT

private slots:
    void validImages_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("samples");

        // 2205 one-byte frames make an odd body, so chunk() puts a zero pad byte after it. The
        // parser must skip that pad and must not return it as a sample. s16 is 1000 frames, an
        // even 2000 bytes.
        const QByteArray s8 = tone(8, 2205);
        const QByteArray s16 = tone(16, 1000);
        const QByteArray fmt8 = chunk("fmt ", fmtBody(1, 22050, 8));
        const QByteArray fmt16 = chunk("fmt ", fmtBody(1, 22050, 16));
        // The expected samples are the tone bytes exactly as built, without the pad that chunk()
        // added to the image.
        QTest::newRow("8-bit mono 22050") << riff(fmt8 + chunk("data", s8)) << 22050 << 8 << 1 << s8;
        QTest::newRow("8-bit mono 11025")
            << riff(chunk("fmt ", fmtBody(1, 11025, 8)) + chunk("data", s8)) << 11025 << 8 << 1 << s8;
        QTest::newRow("16-bit mono 22050")
            << riff(fmt16 + chunk("data", s16)) << 22050 << 16 << 1 << s16;
        QTest::newRow("16-bit stereo 44100")
            << riff(chunk("fmt ", fmtBody(2, 44100, 16)) + chunk("data", s16)) << 44100 << 16 << 2
            << s16;
        // An odd-length chunk before the data, padded to an even length.
        QTest::newRow("odd chunk before data")
            << riff(fmt8 + chunk("LIST", QByteArray("INFOabc")) + chunk("data", s8)) << 22050 << 8
            << 1 << s8;
        // The data chunk comes before the format chunk here, so the parser must keep the data's
        // place until it has read the format.
        QTest::newRow("data before fmt") << riff(chunk("data", s8) + fmt8) << 22050 << 8 << 1 << s8;
        // An 18-byte format chunk (with its extension size) is still PCM.
        QTest::newRow("fmt with extension size")
            << riff(chunk("fmt ", fmtBody(1, 22050, 8) + le16(0)) + chunk("data", s8)) << 22050 << 8
            << 1 << s8;
        // An odd byte count of 16-bit data: the half frame is dropped.
        QTest::newRow("half frame dropped")
            << riff(fmt16 + chunk("data", s16 + QByteArray(1, '\x7f'))) << 22050 << 16 << 1 << s16;
        // An odd-length data chunk at the very end whose pad byte is missing.
        {
            QByteArray odd = tone(8, 101);
            QByteArray image = riff(fmt8 + chunk("data", odd));
            // chunk() padded the 101-byte body to 102 bytes, and that pad is the image's last
            // byte, so chop(1) drops only the pad.
            image.chop(1);
            // The RIFF length at offset 4 counts every byte after the first eight. Setting it to
            // size - 8 leaves the missing pad as the row's only irregularity.
            image.replace(4, 4, le32(quint32(image.size() - 8)));
            QTest::newRow("missing last pad byte") << image << 22050 << 8 << 1 << odd;
        }
    }
    // The samples are compared byte for byte, so a pad byte or a stray half frame in the result
    // fails the row.
    void validImages()
    {
        QFETCH(QByteArray, image);
        QFETCH(int, rate);
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(QByteArray, samples);
        const auto wave = parseWave(image);
        QVERIFY(wave.has_value());
        QCOMPARE(wave->sampleRate, rate);
        QCOMPARE(wave->bitsPerSample, bits);
        QCOMPARE(wave->channels, channels);
        QCOMPARE(wave->samples, samples);
    }

    // The player reads the samples in place: the span names the same bytes.
    void samplesLieInTheImage_data() { validImages_data(); }
    // This slot reuses every valid row. The same bytes must come back through an offset and length
    // into the image instead of a copy.
    void samplesLieInTheImage()
    {
        QFETCH(QByteArray, image);
        QFETCH(int, rate);
        QFETCH(QByteArray, samples);
        platform::SampleSpan span;
        // With a span to fill, the returned wave carries the format only: its samples stay empty.
        // The span alone says where the data lies, with the pad and any dropped half frame left
        // out.
        const auto wave = platform::parseWaveFormat(image, &span);
        QVERIFY(wave.has_value());
        QCOMPARE(wave->sampleRate, rate);
        QVERIFY(wave->samples.isEmpty());
        QCOMPARE(image.mid(span.offset, span.length), samples);
    }

    // Each row maps a bit depth to the sample format that audioFormatOf must choose: unsigned for
    // 8 bits, signed 16-bit for 16.
    void formats_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("sampleFormat");
        QTest::newRow("8-bit is unsigned") << 8 << 11025 << int(QAudioFormat::UInt8);
        QTest::newRow("16-bit is signed") << 16 << 44100 << int(QAudioFormat::Int16);
    }
    void formats()
    {
        QFETCH(int, bits);
        QFETCH(int, rate);
        QFETCH(int, sampleFormat);
        const auto wave = parseWave(monoImage(rate, bits, 500));
        QVERIFY(wave.has_value());
        const QAudioFormat format = audioFormatOf(*wave);
        QVERIFY(format.isValid());
        QCOMPARE(int(format.sampleFormat()), sampleFormat);
        QCOMPARE(format.sampleRate(), rate);
        QCOMPARE(format.channelCount(), 1);
        // For mono, a frame is one sample: 8 bits give 1 byte per frame and 16 bits give 2.
        QCOMPARE(format.bytesPerFrame(), bits / 8);
    }

    // Most rows start from one good 8-bit image and break a single field or cut the bytes short,
    // so each row tests one refusal.
    void refusedImages_data()
    {
        QTest::addColumn<QByteArray>("image");
        const QByteArray s8 = tone(8, 1000);
        const QByteArray fmt8 = chunk("fmt ", fmtBody(1, 22050, 8));
        const QByteArray good = riff(fmt8 + chunk("data", s8));

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("two zero bytes") << QByteArray(2, '\0');
        // Only the first four bytes change; the length and the rest of the image stay valid.
        QTest::newRow("not RIFF") << QByteArray("RIFX") + good.mid(4);
        // Bytes 8 to 11 hold the form type that follows the RIFF header.
        QTest::newRow("not WAVE") << good.left(8) + QByteArray("AVI ") + good.mid(12);
        QTest::newRow("text") << QByteArray("this is not a sound at all, just some words");
        QTest::newRow("header only") << good.left(12);
        // The header takes 12 bytes and the format chunk's header 8 more, so its 16-byte body ends
        // at 36. Keeping 30 bytes cuts it in the middle.
        QTest::newRow("cut in the fmt chunk") << good.left(30);
        // s8 is 1000 bytes and needs no pad, so dropping 10 cuts into the samples while the RIFF
        // length still claims the full size.
        QTest::newRow("cut in the data") << good.left(good.size() - 10);
        {
            // The RIFF length fixed up, but the data chunk claims more.
            QByteArray image = good.left(good.size() - 10);
            // The RIFF length now matches the shortened image, so only the data chunk's own length
            // runs past the end.
            image.replace(4, 4, le32(quint32(image.size() - 8)));
            QTest::newRow("data chunk longer than image") << image;
        }
        QTest::newRow("no data chunk") << riff(fmt8);
        QTest::newRow("no fmt chunk") << riff(chunk("data", s8));
        // fmtBody's fourth argument is the format tag. Rows whose tag is not 1 are refused even
        // though the data chunk is whole.
        QTest::newRow("float samples")
            << riff(chunk("fmt ", fmtBody(1, 22050, 32, 3)) + chunk("data", s8));
        QTest::newRow("ADPCM") << riff(chunk("fmt ", fmtBody(1, 22050, 4, 2)) + chunk("data", s8));
        // Tag 1 with 24 bits: the depth itself must be refused, since only 8- and 16-bit rows are
        // accepted.
        QTest::newRow("24-bit") << riff(chunk("fmt ", fmtBody(1, 22050, 24)) + chunk("data", s8));
        // Zero channels also make fmtBody's block size zero.
        QTest::newRow("no channels") << riff(chunk("fmt ", fmtBody(0, 22050, 8)) + chunk("data", s8));
        QTest::newRow("zero rate") << riff(chunk("fmt ", fmtBody(1, 0, 8)) + chunk("data", s8));
        // left(12) keeps the tag, channels, rate and byte rate but drops the block size and bits
        // fields, leaving a 12-byte format chunk.
        QTest::newRow("short fmt chunk") << riff(chunk("fmt ", fmtBody(1, 22050, 8).left(12))
                                                 + chunk("data", s8));
        {
            QByteArray image = good;
            // This RIFF length is far larger than the image, and the parser must refuse it.
            image.replace(4, 4, le32(0xFFFFFFF0u));
            QTest::newRow("huge RIFF length") << image;
        }
        {
            QByteArray image = good;
            // indexOf finds the data chunk's id, and its 32-bit length field follows at +4.
            const int at = image.indexOf("data");
            image.replace(at + 4, 4, le32(0xFFFFFFF0u));
            QTest::newRow("huge data length") << image;
        }
    }
    void refusedImages()
    {
        QFETCH(QByteArray, image);
        QVERIFY(!parseWave(image).has_value());
    }
    // The same refused rows, run with no span to fill, must be refused by the in-place reader too.
    void refusedInPlaceToo_data() { refusedImages_data(); }
    void refusedInPlaceToo()
    {
        QFETCH(QByteArray, image);
        QVERIFY(!platform::parseWaveFormat(image, nullptr).has_value());
    }

    // An empty body gets no pad from chunk(). The image is still accepted, with zero samples.
    void emptyDataChunkHasNoSamples()
    {
        const auto wave = parseWave(riff(chunk("fmt ", fmtBody(1, 22050, 8)) + chunk("data", {})));
        QVERIFY(wave.has_value());
        QVERIFY(wave->samples.isEmpty());
    }
};

SLOTS_TEST_MAIN(TestWave)
#include "test_wave.moc"
