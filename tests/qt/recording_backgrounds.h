#pragma once
// Window backgrounds as a window system that paints them itself would take them, kept for the
// tests to look at: each window's pictures as sent, the one overlay's place and picture, the
// visible parts asked for; and each way of failing on demand.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/window_backgrounds.h"

namespace quovel::qt {

class RecordingBackgrounds final : public WindowBackgrounds {
  public:
    static constexpr std::uint64_t kOverlay = 77;

    bool RefuseOverlay = false, RefusePictures = false, RefusePlace = false;
    // The overlay: the window it lies in, its place there, whether it shows, what it shows.
    std::uint64_t Parent = 0;
    QRect Place;
    bool Mapped = false;
    QImage Shown;
    int PicturesSent = 0;  // to the overlay
    // Every window's pictures in the order sent, and the visible parts asked for.
    std::map<std::uint64_t, std::vector<QImage>> Pictures;
    std::vector<QRect> Parts;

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
    bool ShowPart(std::uint64_t, int left, int top, int width, int height) override {
        Parts.push_back(QRect(left, top, width, height));
        return true;
    }
    void Forget(std::uint64_t window) override {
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
    std::map<std::pair<std::uint64_t, std::uint64_t>, QImage> m_kept;
};

}  // namespace quovel::qt
