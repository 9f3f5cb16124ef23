// The sound bank: 27 wave images loaded whole into memory at start-up and
// played from there by the one-channel sound player.
#include "cabinet/dezeriv.h"

#include <QFile>

namespace cabinet {

void dezeriv::loadsoundbank()
{
    for (int i = 1; i <= kSoundCount; ++i) {
        soundbank[i].name = QString::fromLatin1(kSoundTable[i].name);
        QFile f(QStringLiteral(":/WAVE/%1").arg(QLatin1String(kSoundTable[i].resource)));
        // A sound that cannot be loaded stays empty and never plays.
        soundbank[i].data = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
