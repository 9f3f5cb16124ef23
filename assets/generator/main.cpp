// assetgen: renders every picture and sound of the game into files and a
// Qt resource list. Usage: assetgen <svg folder> <output folder>
#include "cabinet.h"
#include "features.h"
#include "sink.h"
#include "sounds.h"
#include "symbols.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: assetgen <svg folder> <output folder>\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    symbols::setSourceFolder(QString::fromLocal8Bit(argv[1]));
    Sink sink(QString::fromLocal8Bit(argv[2]));
    // The sounds are pure computation; they are made beside the pictures.
    std::vector<sounds::Sound> waves;
    std::thread audio([&waves] { waves = sounds::synthesize(); });
    symbols::render(sink);
    cabinet::render(sink);
    features::render(sink);
    audio.join();
    for (const sounds::Sound& s : waves)
        sink.sound(s.resource, s.wave);
    if (!sink.finish())
        return 1;
    std::printf("assetgen: %d resources in %lld ms\n", sink.count(), static_cast<long long>(clock.elapsed()));
    return 0;
}
