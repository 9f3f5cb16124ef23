#pragma once
// Screen units of the window design: positions and sizes are twips, 15 to a
// pixel. The main window also has its own scale of 12000 x 9030 units over its
// 12300 x 9030-twip client area, used for the payline segments and the slid
// banners.
#include <cmath>

namespace tk {

constexpr int kTwipsPerPixel = 15;

inline int px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
constexpr int twips(int pixels) { return pixels * kTwipsPerPixel; }

// The main window's own scale.
constexpr double kWindowScaleX = 12300.0 / 12000.0;   // twips per horizontal unit
constexpr double kWindowScaleY = 1.0;                 // twips per vertical unit
inline double unitXToTwips(double u) { return u * kWindowScaleX; }

} // namespace tk
