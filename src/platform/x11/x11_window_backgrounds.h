#pragma once
// Window backgrounds on the X server: each picture is a pixmap of the server's, put there
// once, and shown by making it the window's background, which the server paints by itself
// wherever the window is exposed. A window's parts shown one after another at given moments
// are timed by the server itself: on a connection of their own, each step waits in the server
// for its moment (the SYNC extension's server time) before its shape request runs, so that
// the program is woken for none of them. No Xlib header here.

#include <cstdint>
#include <unordered_map>

#include "platform/window_backgrounds.h"
#include "platform/x11/x11_connection.h"

namespace quovel {

class X11WindowBackgrounds final : public WindowBackgrounds {
  public:
    explicit X11WindowBackgrounds(X11Connection& connection);
    ~X11WindowBackgrounds() override;
    X11WindowBackgrounds(const X11WindowBackgrounds&) = delete;
    X11WindowBackgrounds& operator=(const X11WindowBackgrounds&) = delete;

    bool Show(std::uint64_t window, std::uint64_t key, const PixelPicture& picture) override;
    bool ShowKept(std::uint64_t window, std::uint64_t key) override;
    bool ShowPart(std::uint64_t window, int left, int top, int width, int height) override;
    bool ShowParts(std::uint64_t window, std::span<const TimedPart> parts) override;
    void EndParts(std::uint64_t window) override;
    void Forget(std::uint64_t window) override;
    std::uint64_t MakeOverlay(std::uint64_t parent) override;
    bool PlaceOverlay(std::uint64_t overlay, int x, int y, int width, int height) override;
    void HideOverlay(std::uint64_t overlay) override;
    void DropOverlay(std::uint64_t overlay) override;

  private:
    struct Kept {
        int Depth = 0;
        void* Visual = nullptr;
        std::unordered_map<std::uint64_t, unsigned long> Pixmaps;
        // Requests sent without waiting for the server's answer, checked at the next call.
        unsigned long UncheckedFirst = 0, UncheckedLast = 0;
        bool Unchecked = false;
        // A window of our own, made by MakeOverlay: where it lies, and whether it is mapped.
        bool Overlay = false;
        bool Mapped = false;
        int X = 0, Y = 0, Width = 0, Height = 0;
        unsigned long Colormap = 0;
        unsigned long Parent = 0;      // read at the first timed parts
        unsigned long Background = 0;  // the pixmap it shows now, 0 for none of ours
        // Timed parts: a window of ours laid just above this one that shows them (this one
        // then shows nothing), the counter whose rise releases the steps still waiting, and
        // the connection the steps wait on.
        unsigned long Shower = 0;
        unsigned long Release = 0;
        _XDisplay* Timing = nullptr;
    };
    // The window's entry, its depth and visual read from the server at the first picture;
    // null when the window is gone or pictures of 0xRRGGBB pixels cannot be shown on it.
    Kept* Entry(unsigned long window);
    // Whether requests sent earlier for the window are known to have failed.
    bool FailedEarlier(Kept& kept);
    // The entry of a window known already; null, and the window dropped, when requests sent
    // earlier for it failed.
    Kept* Live(unsigned long window);
    // Frees the window's pictures and gives its background back to the toolkit; an overlay
    // of ours, found gone, is destroyed and forgotten.
    void Drop(unsigned long window);
    void Unchecked(Kept& kept, unsigned long first);
    unsigned long ContextFor(int depth, unsigned long drawable);
    // Whether the server times requests (the SYNC extension and its server time); asked once.
    bool ServerTimes();
    // Ends the window's timed parts: their window goes, and the steps still waiting are
    // released onto nothing.
    void EndTimed(Kept& kept);
    // The connection the window's steps wait on, opened at its first timed parts; what the
    // server said on it meanwhile (errors of steps released onto nothing) is read and dropped.
    _XDisplay* TimingFor(Kept& kept);

    X11Connection& m_connection;
    std::unordered_map<unsigned long, Kept> m_windows;
    std::unordered_map<int, void*> m_contexts;  // a graphics context per depth
    int m_serverTimes = -1;                     // unknown yet, 0 no, 1 yes
    unsigned long m_serverTime = 0;             // the SERVERTIME counter
};

}  // namespace quovel
