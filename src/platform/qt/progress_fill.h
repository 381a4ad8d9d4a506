#pragma once
// How far a key's progress fill has risen: a key of h pixels shows at most h + 1 pictures of
// its fill, so it is painted again only when the fill's height changes, at the moment it
// does, instead of at every frame of an animation.

#include <QColor>
#include <QPalette>
#include <algorithm>
#include <cstdint>

namespace quovel::qt {

// The object name of the timer that raises a key widget's fill, a child of the key.
inline constexpr const char* kFillTimerName = "quovelProgressFill";

// See-through, so that the caption stays readable under it.
inline constexpr int kFillAlpha = 110;

inline QColor FillColour(const QPalette& palette) {
    QColor fill = palette.color(QPalette::Highlight);
    fill.setAlpha(kFillAlpha);
    return fill;
}

// The fill's height in pixels on a key `height` pixels high, `elapsed` milliseconds into an
// interval of `duration`: the share of the interval passed, rounded to the nearest pixel.
inline int FillHeight(int height, std::int64_t elapsed, int duration) {
    if (duration <= 0 || elapsed >= duration) return std::max(height, 0);
    if (elapsed <= 0 || height <= 0) return 0;
    return static_cast<int>(static_cast<double>(height) * static_cast<double>(elapsed) /
                                static_cast<double>(duration) +
                            0.5);
}

// The first millisecond after `elapsed` at which the fill is higher; -1 once it is full.
inline std::int64_t NextFillChange(int height, std::int64_t elapsed, int duration) {
    const int now = FillHeight(height, elapsed, duration);
    if (now >= height || duration <= 0) return -1;
    // Height now + 1 is reached once height * t / duration + 0.5 >= now + 1.
    auto at = static_cast<std::int64_t>((now + 0.5) * duration / height);
    at = std::max(at, elapsed + 1);
    while (FillHeight(height, at, duration) <= now) ++at;
    return at;
}

}  // namespace quovel::qt
