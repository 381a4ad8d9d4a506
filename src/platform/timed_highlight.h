#pragma once
// A highlight that the window system steps over a window of the program's by itself, each
// step at its moment, while the program sleeps: the steps are handed over all at once. While
// they run, the window is covered by a picture of itself as the toolkit last drew it (the
// base), so that no step uncovers anything the toolkit would be woken to repaint; each step
// gives back the base where the highlight lay and shows its own picture at its place.
// Optional: where a platform has none, the program takes every step itself.

#include <chrono>
#include <cstdint>
#include <span>

#include "platform/window_backgrounds.h"

namespace quovel {

struct HighlightStep {
    std::uint64_t Picture = 0;  // the key of a picture kept for the window
    int Left = 0, Top = 0;      // in the window's pixels; the picture's size is the step's
};

class TimedHighlight {
  public:
    // The most steps one Run takes: the program hands over the next ones before they run out.
    static constexpr int kMostSteps = 256;

    virtual ~TimedHighlight() = default;

    // Keeps the picture under key for the window (replacing one kept under it), for bases and
    // steps. False when the window system cannot keep or show it (the window is gone, no
    // memory, pixels it cannot show): then nothing is kept under key.
    virtual bool Keep(std::uint64_t window, std::uint64_t key, const PixelPicture& picture) = 0;
    // Covers the window from its top left with the picture kept under base, with the one of
    // now over it at its place, and then shows steps[i] from start + i * interval on. What
    // ran before for the window ends first. False when the window system cannot time the
    // steps, or a picture is not kept, or the window is gone: then nothing of it shows and
    // the caller takes each step itself.
    virtual bool Run(std::uint64_t window, std::uint64_t base, HighlightStep now,
                     std::span<const HighlightStep> steps,
                     std::chrono::steady_clock::time_point start,
                     std::chrono::milliseconds interval) = 0;
    // Ends the steps not yet shown and takes the cover away: the toolkit shows the window
    // again, and no step still due changes anything. Harmless when nothing runs.
    virtual void End(std::uint64_t window) = 0;
    // Ends what runs and drops every picture kept for the window; harmless for a window that
    // is gone or never had one. Call it before the window is destroyed.
    virtual void Forget(std::uint64_t window) = 0;
};

}  // namespace quovel
