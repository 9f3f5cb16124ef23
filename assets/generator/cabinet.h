#pragma once
// The main window's own pictures: the background, the control panel and its
// buttons, the corner balls, the menu buttons, the meter titles, the payline
// tabs and the payline viewer's return button.
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

class Sink;

namespace cabinet {

QImage background();

// A glossy picture button with its label in one or more lines; the sizes
// give each line's capital height in pixels.
QImage labelButton(int w, int h, const QColor& base, const QStringList& lines, const QList<qreal>& capHeights,
                   qreal radius = 8);

// The colour of payline 1..25.
QColor lineColour(int line);

void render(Sink& sink);

} // namespace cabinet
