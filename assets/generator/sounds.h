#pragma once
// The 28 sounds of the game, synthesized: RESOURCE_ID_101 to _131.
#include <QByteArray>
#include <QString>
#include <vector>

namespace sounds {

struct Sound {
    QString resource; // "RESOURCE_ID_102", ...
    QByteArray wave;  // the RIFF/WAVE image
};

// Pure computation: safe to run beside the picture rendering.
std::vector<Sound> synthesize();

} // namespace sounds
