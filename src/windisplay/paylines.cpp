// Placing a payline on the six segment controls.
#include "cabinet/dezeriv.h"
#include "reels/tables.h"

#include <algorithm>

namespace cabinet {

// Places line 1..25 on Lineflash(1..n), n its segment count (at most
// `segments`): each segment gets its end points, in the window's own units,
// and the line's colour. Visibility is left to the caller, and segments after
// the n-th keep the end points and colour of whatever line was placed before.
// Any other line number places nothing.
void dezeriv::drawpayline(int line, int segments)
{
    if (line < 1 || line > reels::kLines)
        return;
    const reels::PaylineDrawing& d = reels::paylinedrawing[line - 1];
    const QColor colour = tk::bgr(d.colour);
    const int n = std::min<int>(d.segmentcount, std::min(segments, reels::kMaxSegments));
    for (int k = 1; k <= n; ++k) {
        tk::Line* seg = Lineflash(k);
        if (!seg)
            continue;
        const reels::Segment& s = d.segments[k - 1];
        seg->setPoints(s.x1, s.y1, s.x2, s.y2);
        seg->setBorderColor(colour);
    }
}

} // namespace cabinet
