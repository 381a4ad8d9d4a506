#pragma once
// Window backgrounds as a window system that paints them itself would take them, kept for the
// tests to look at: each window's pictures as sent, the one overlay's place and picture, the
// visible parts asked for, timed parts as handed over and, once due, as shown; and each way
// of failing on demand.

#include <QImage>
#include <QRect>
#include <chrono>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/window_backgrounds.h"

namespace quovel::qt {

class RecordingBackgrounds final : public WindowBackgrounds {
  public:
    static constexpr std::uint64_t kOverlay = 77;

    bool RefuseOverlay = false, RefusePictures = false, RefusePlace = false, RefuseTimed = false;
    // The overlay: the window it lies in, its place there, whether it shows, what it shows.
    std::uint64_t Parent = 0;
    QRect Place;
    bool Mapped = false;
    QImage Shown;
    int PicturesSent = 0;  // to the overlay
    // Every window's pictures in the order sent, and the visible parts asked for.
    std::map<std::uint64_t, std::vector<QImage>> Pictures;
    // The parts shown, those of timed parts once due (see Due).
    std::vector<QRect> Parts;
    // Every list of timed parts handed over, as given.
    std::vector<std::vector<TimedPart>> Timed;

    // Adds to Parts the timed parts that are due by now, as the window system shows them.
    void Due() {
        const auto now = std::chrono::steady_clock::now();
        while (!m_pending.empty() && m_pending.front().first <= now) {
            Parts.push_back(m_pending.front().second);
            m_pending.erase(m_pending.begin());
        }
    }
    // Whether timed parts are still to come.
    bool Timing() const { return !m_pending.empty(); }

    bool Show(std::uint64_t window, std::uint64_t key, const PixelPicture& p) override {
        if (RefusePictures) return false;
        const QImage copy = QImage(reinterpret_cast<const uchar*>(p.Pixels), p.Width, p.Height,
                                   p.RowPixels * 4, QImage::Format_RGB32)
                                .copy();
        Pictures[window].push_back(copy);
        m_kept[{window, key}] = copy;
        if (window == kOverlay) {
            Shown = copy;
            ++PicturesSent;
        }
        return true;
    }
    bool ShowKept(std::uint64_t window, std::uint64_t key) override {
        const auto found = m_kept.find({window, key});
        if (RefusePictures || found == m_kept.end()) return false;
        if (window == kOverlay) Shown = found->second;
        return true;
    }
    bool ShowPart(std::uint64_t window, int left, int top, int width, int height) override {
        EndTimed(window);
        Parts.push_back(QRect(left, top, width, height));
        return true;
    }
    bool ShowParts(std::uint64_t window, std::span<const TimedPart> parts) override {
        EndTimed(window);
        if (RefuseTimed) return false;
        Timed.emplace_back(parts.begin(), parts.end());
        const auto now = std::chrono::steady_clock::now();
        for (const TimedPart& part : parts)
            m_pending.emplace_back(now + part.After,
                                   QRect(part.Left, part.Top, part.Width, part.Height));
        m_timing = window;
        Due();
        return true;
    }
    void EndParts(std::uint64_t window) override { ShowPart(window, 0, 0, 0, 0); }
    void Forget(std::uint64_t window) override {
        EndTimed(window);
        Pictures.erase(window);
        std::erase_if(m_kept, [window](const auto& kept) { return kept.first.first == window; });
    }
    std::uint64_t MakeOverlay(std::uint64_t parent) override {
        if (RefuseOverlay) return 0;
        Parent = parent;
        return kOverlay;
    }
    bool PlaceOverlay(std::uint64_t, int x, int y, int width, int height) override {
        if (RefusePlace) return false;
        Place = QRect(x, y, width, height);
        Mapped = true;
        return true;
    }
    void HideOverlay(std::uint64_t) override { Mapped = false; }
    void DropOverlay(std::uint64_t overlay) override {
        Mapped = false;
        Forget(overlay);
    }

  private:
    void EndTimed(std::uint64_t window) {
        if (window != m_timing) return;
        Due();
        m_pending.clear();
    }

    std::map<std::pair<std::uint64_t, std::uint64_t>, QImage> m_kept;
    std::vector<std::pair<std::chrono::steady_clock::time_point, QRect>> m_pending;
    std::uint64_t m_timing = 0;
};

}  // namespace quovel::qt
