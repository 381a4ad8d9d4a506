#pragma once
// Pictures shown as the background of a native window of the keyboard's own, which the window
// system then paints by itself wherever the window is uncovered, moved or cleared, without a
// repaint by the toolkit. The pictures are kept by the window system under a key that the
// caller gives, so that a picture shown once is shown again without its pixels being sent
// again: a highlight that steps from key to key sends each key's picture once.
// Optional: where a platform has no such service, the toolkit paints its windows itself.

#include <chrono>
#include <cstdint>
#include <span>

namespace quovel {

// Opaque pixels, row by row from the top, each 0xFFRRGGBB; RowPixels >= Width apart.
struct PixelPicture {
    const std::uint32_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int RowPixels = 0;
};

// One step of a window's parts shown one after another: from After on (counted from the call
// that gives the steps), the window shows the rectangle, as ShowPart would show it then.
struct TimedPart {
    std::chrono::steady_clock::duration After{};
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

class WindowBackgrounds {
  public:
    virtual ~WindowBackgrounds() = default;

    // Shows the picture at the window's top left and keeps it under key for this window (a
    // picture already kept under that key is replaced). The window is the native handle of
    // a window of this program. False when the window system cannot show it (the window is
    // gone, no memory, pixels it cannot show): then nothing is kept under key, and the
    // caller paints the window itself.
    virtual bool Show(std::uint64_t window, std::uint64_t key, const PixelPicture& picture) = 0;
    // Shows the picture kept under key for the window. False when none is kept under it, or
    // the window system cannot show it any more; the caller then sends it with Show, or
    // paints the window itself.
    virtual bool ShowKept(std::uint64_t window, std::uint64_t key) = 0;
    // Shows only the part of the window within the rectangle (in the window's pixels), the
    // rest of it see-through, the window's background included; an empty rectangle shows none
    // of it. So a window whose background is a picture uncovers more of it without a paint
    // by the toolkit. False when the window system cannot (the window is gone): the caller
    // then paints what it shows itself.
    virtual bool ShowPart(std::uint64_t window, int left, int top, int width, int height) = 0;
    // Shows the window's parts one after another, each at its moment, by the window system
    // alone: the caller is not woken for any of them. The parts are in the order of their
    // moments; those already due show at once, and the last stays shown. ShowPart, ShowParts,
    // EndParts or Forget for the window end the steps not yet shown; a picture shown on it
    // meanwhile (Show, ShowKept) shows through the steps that follow. False when the window
    // system cannot time them (or the window is gone): then nothing of them shows, and the
    // caller shows each part at its moment with ShowPart.
    virtual bool ShowParts(std::uint64_t window, std::span<const TimedPart> parts) = 0;
    // Ends what ShowParts started for the window: none of the window shows any more, and no
    // step still due changes that. Harmless when nothing runs.
    virtual void EndParts(std::uint64_t window) = 0;
    // Drops every picture kept for the window and gives its painting back to the toolkit;
    // harmless for a window that is gone or never had one. Call it before a window is
    // destroyed, and when its kept pictures no longer match what it should show.
    virtual void Forget(std::uint64_t window) = 0;

    // A window of the window system's own inside parent (a native window of this program),
    // above parent's other children, that the pointer passes through to parent, so that
    // parent's toolkit sees every click and move as if it were not there. It shows what
    // Show gives it and is hidden until placed. Moving it costs the toolkit nothing: parent
    // is only asked to put back from its finished picture what it uncovers. 0 when none can
    // be made; it goes with DropOverlay or with parent.
    virtual std::uint64_t MakeOverlay(std::uint64_t parent) = 0;
    // Shows it at x, y in parent's pixels, width by height. False when it is gone (found at
    // the latest at the call after).
    virtual bool PlaceOverlay(std::uint64_t overlay, int x, int y, int width, int height) = 0;
    virtual void HideOverlay(std::uint64_t overlay) = 0;
    // Destroys it with its pictures; harmless when it is gone already.
    virtual void DropOverlay(std::uint64_t overlay) = 0;
};

}  // namespace quovel
