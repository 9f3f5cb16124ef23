#pragma once
// The symbol tiles of the reels (125 x 125), their animation frames, the
// reel strips and the window icon.
#include "reels/tables.h"

#include <QImage>
#include <QString>

class Sink;

namespace symbols {

constexpr int kTile = reels::kCellPixels;

// Where the vector sources of the symbols lie; set once before drawing.
void setSourceFolder(const QString& folder);

// The name of a kind as used in resource names ("emblem1", "king", ...).
QString kindName(reels::Symbol s);

// The empty cell: the reel's ground without a symbol.
QImage blankCell();
// The tile of one kind, as it stands on the strips.
QImage tile(reels::Symbol s);
// The picture of a kind on a transparent ground, any size (for the pay
// schedule and the window icon).
QImage figure(reels::Symbol s, int size);
// The bell with the thumbs-down hand, transparent ground.
QImage thumbsDownBell(int size);

// Frames of the animations.
QImage scatterFrame(int frame, int frames); // frame 0 is the tile itself
QImage wildFrame(int frame, int frames);    // frame 0 is the tile itself
QImage bellFrame(int morphIndex);           // index of the morph list, 1..9

// The strip picture of a reel, 125 x 3625.
QImage strip(int reel);

void render(Sink& sink);

} // namespace symbols
