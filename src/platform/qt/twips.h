#pragma once
// Conversion between the forms model's twips and Qt's logical pixels. Qt applies the
// device pixel ratio itself, so twips per pixel is 1440 / logical dots per inch (15 at 96).

#include <cmath>

namespace quovel::qt {

inline constexpr double kTwipsPerInch = 1440.0;
// Far beyond any screen, small enough that sums of two stay inside an int.
inline constexpr double kPixelLimit = 1000000.0;

struct PixelRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const PixelRect&) const = default;
};

inline double TwipsPerPixel(double logicalDotsPerInch) {
    if (!(logicalDotsPerInch > 0) || !std::isfinite(logicalDotsPerInch)) return 15.0;
    return kTwipsPerInch / logicalDotsPerInch;
}

// Twips per pixel of the screen itself (the unit the window system reports the pointer
// in), from twips per Qt pixel and how many screen pixels one Qt pixel spans.
inline double ScreenTwipsPerPixel(double twipsPerPixel, double devicePixelRatio) {
    if (!(devicePixelRatio > 0) || !std::isfinite(devicePixelRatio)) return twipsPerPixel;
    return twipsPerPixel / devicePixelRatio;
}

// A twip value as a whole number of pixels; NaN reads as 0 and huge values saturate.
inline int ToPixels(double twips, double twipsPerPixel) {
    const double pixels = twips / twipsPerPixel;
    if (std::isnan(pixels)) return 0;
    if (pixels >= kPixelLimit) return static_cast<int>(kPixelLimit);
    if (pixels <= -kPixelLimit) return -static_cast<int>(kPixelLimit);
    return static_cast<int>(std::lround(pixels));
}

// Rounds the edges, not the size, so keys that meet in twips meet on screen too.
inline PixelRect ToPixelRect(double left, double top, double width, double height,
                             double twipsPerPixel) {
    PixelRect rect;
    rect.X = ToPixels(left, twipsPerPixel);
    rect.Y = ToPixels(top, twipsPerPixel);
    const int right = ToPixels(left + width, twipsPerPixel);
    const int bottom = ToPixels(top + height, twipsPerPixel);
    rect.Width = right > rect.X ? right - rect.X : 0;
    rect.Height = bottom > rect.Y ? bottom - rect.Y : 0;
    return rect;
}

inline float ToTwips(int pixels, double twipsPerPixel) {
    return static_cast<float>(pixels * twipsPerPixel);
}

// Font sizes Qt can render: a size of 0 or less (a key without height) gets the smallest,
// a huge magnification the largest.
inline constexpr double kSmallestPointSize = 1.0;
inline constexpr double kLargestPointSize = 400.0;
inline double UsablePointSize(double points) {
    if (std::isnan(points) || points < kSmallestPointSize) return kSmallestPointSize;
    if (points > kLargestPointSize) return kLargestPointSize;
    return points;
}

}  // namespace quovel::qt
