#pragma once
// The timed highlight on the X server. The pictures are pixmaps of the server's. While steps
// run, a window of ours lies over the whole of the program's window, input passing through
// it, its background a pixmap that starts as the base; each step waits in the server for its
// moment on a connection of its own (a SYNC Await on the server's clock, SERVERTIME), then
// copies the base back where the highlight lay and the step's picture in, and clears those
// two rectangles of the cover, all on the server. The Await also ends when a counter of ours
// reaches the run's number: End first destroys the cover and its pixmap, so that the steps
// it releases act on nothing, then raises the counter. No Xlib header here.

#include <cstdint>
#include <unordered_map>

#include "platform/timed_highlight.h"
#include "platform/x11/x11_connection.h"

namespace quovel {

class X11TimedHighlight final : public TimedHighlight {
  public:
    explicit X11TimedHighlight(X11Connection& connection);
    ~X11TimedHighlight() override;
    X11TimedHighlight(const X11TimedHighlight&) = delete;
    X11TimedHighlight& operator=(const X11TimedHighlight&) = delete;

    bool Keep(std::uint64_t window, std::uint64_t key, const PixelPicture& picture) override;
    bool Run(std::uint64_t window, std::uint64_t base, HighlightStep now,
             std::span<const HighlightStep> steps, std::chrono::steady_clock::time_point start,
             std::chrono::milliseconds interval) override;
    void End(std::uint64_t window) override;
    void Forget(std::uint64_t window) override;

  private:
    struct Picture {
        unsigned long Pixmap = 0;
        int Width = 0, Height = 0;
    };
    struct Kept {
        int Depth = 0;
        void* Visual = nullptr;
        unsigned long Colormap = 0;
        std::unordered_map<std::uint64_t, Picture> Pictures;
        // While steps run: the cover window and the pixmap it shows.
        unsigned long Cover = 0, Shown = 0;
    };
    // The window's entry, read from the server at its first picture; null when the window is
    // gone or pictures of 0xRRGGBB pixels cannot be shown on it.
    Kept* Entry(unsigned long window);
    // Whether the server times requests (the SYNC extension, its clock, a counter of ours and
    // a connection to wait on); found out once.
    bool ServerTimes();
    // The server's clock at the moment, in its milliseconds.
    bool ServerTimeAt(std::chrono::steady_clock::time_point moment, long long& serverMs);
    void EndRun(Kept& kept);
    unsigned long ContextFor(int depth, unsigned long drawable);

    X11Connection& m_connection;
    std::unordered_map<unsigned long, Kept> m_windows;
    std::unordered_map<int, void*> m_contexts;  // a graphics context per depth, on each side
    std::unordered_map<int, void*> m_timingContexts;
    int m_serverTimes = -1;  // unknown yet, 0 no, 1 yes
    _XDisplay* m_timing = nullptr;
    unsigned long m_clock = 0;    // SERVERTIME
    unsigned long m_release = 0;  // ours: a run's steps end when it reaches the run's number
    long long m_runs = 0;
};

}  // namespace quovel
