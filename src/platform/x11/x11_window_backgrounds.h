#pragma once
// Window backgrounds on the X server: each picture is a pixmap of the server's, put there
// once, and shown by making it the window's background, which the server paints by itself
// wherever the window is exposed. No Xlib header here.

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
    };
    // The window's entry, its depth and visual read from the server at the first picture;
    // null when the window is gone or pictures of 0xRRGGBB pixels cannot be shown on it.
    Kept* Entry(unsigned long window);
    // Whether requests sent earlier for the window are known to have failed.
    bool FailedEarlier(Kept& kept);
    // Frees the window's pictures and gives its background back to the toolkit; an overlay
    // of ours, found gone, is destroyed and forgotten.
    void Drop(unsigned long window);
    void Unchecked(Kept& kept, unsigned long first);
    unsigned long ContextFor(int depth, unsigned long drawable);

    X11Connection& m_connection;
    std::unordered_map<unsigned long, Kept> m_windows;
    std::unordered_map<int, void*> m_contexts;  // a graphics context per depth
};

}  // namespace quovel
