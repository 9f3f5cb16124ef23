// The sound bank: the 27 wave images of the compiled-in resources, taken
// whole at start-up and played from there by the one-channel sound player.
#include "cabinet/dezeriv.h"

#include <QResource>

namespace cabinet {

void dezeriv::loadsoundbank()
{
    for (int i = 1; i <= kSoundCount; ++i) {
        soundbank[i].name = QString::fromLatin1(kSoundTable[i].name);
        const QResource wave(QStringLiteral(":/WAVE/%1").arg(QLatin1String(kSoundTable[i].resource)));
        // A stored image is used where it lies in the program's resources, not
        // copied: it is read only when it plays. A sound that cannot be loaded
        // stays empty and never plays.
        if (!wave.isValid() || wave.size() <= 0)
            soundbank[i].data = QByteArray();
        else if (wave.compressionAlgorithm() == QResource::NoCompression)
            soundbank[i].data = QByteArray::fromRawData(reinterpret_cast<const char*>(wave.data()), wave.size());
        else
            soundbank[i].data = wave.uncompressedData();
    }
}

void dezeriv::playsound(Sound s, int flags)
{
    if (soundonoff != -1)
        return;
    playsoundAlways(s, flags);
}

void dezeriv::playsoundAlways(Sound s, int flags)
{
    if (s < 1 || s > kSoundCount || !svc.sound || soundbank[s].data.isEmpty())
        return;
    svc.sound->play(soundbank[s], flags);
}

void dezeriv::stopsound()
{
    if (svc.sound)
        svc.sound->stop();
}

} // namespace cabinet
