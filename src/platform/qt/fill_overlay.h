#pragma once
// A dwell's fill shown by a window of its own laid over the key, instead of by repaints of the
// key. The window's background, which the window system keeps and paints by itself, is a
// picture of the key as it shows with its fill full; the window's shape lets only the rows
// the fill has reached show. So each rise of the fill is one change of shape, and nothing is
// painted. Where the window system can time them, the rows from the second on are handed to
// it at once, each with its moment, and it shows them by itself without waking the program.
// The window takes no pointer input (the key beneath keeps the pointer, its hover
// and its dwell), never takes the focus and is no accessible object. Its picture is taken
// again whenever the key is painted again during the dwell. Where the window system keeps
// no pictures, the key paints its fill itself.

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class QImage;
class QWidget;

namespace quovel {
class WindowBackgrounds;
struct TimedPart;
}  // namespace quovel

namespace quovel::qt {

class FrontEnd;
class FillOverlay;

// The object name of the window that shows a key's fill, a child window of the keyboard's.
inline constexpr const char* kFillWindowName = "quovelFillWindow";

// The window one keyboard window lends to the fill of whichever of its keys is filling.
class FillWindow final : public QWindow {
  public:
    FillWindow(QWindow& keyboard, WindowBackgrounds& backgrounds);
    ~FillWindow() override;

    // The fill that shows by this window now, null when none does.
    FillOverlay* Owner() const { return m_owner; }
    void SetOwner(FillOverlay* owner) { m_owner = owner; }
    // Shows only that part of the window (an empty one: nothing of it). False when the window
    // system cannot.
    bool ShowPart(const QRect& part);
    // Shows each part from its moment on, the window system timing them. False when it
    // cannot: nothing of them then shows.
    bool ShowParts(const std::vector<TimedPart>& parts);
    bool Showing() const { return m_showing; }
    // Shows picture as the window's background from now on. False when the window system
    // cannot: the fill is then painted on the key.
    bool SetPicture(const QImage& picture);

  protected:
    bool event(QEvent* event) override;

  private:
    void Forget();

    WindowBackgrounds& m_backgrounds;
    FillOverlay* m_owner = nullptr;
    std::uint64_t m_kept = 0;  // the native window a picture of ours is kept for
    bool m_showing = true;     // a window shows whole until given a shape
};

class FillOverlay {
  public:
    // owner: the widget the fill lies on. lost: called when the overlay stops showing a
    // running fill by itself (the window system could not show its picture, another fill
    // took its window, or the window went away): the owner then paints the fill again.
    FillOverlay(FrontEnd& toolkit, QWidget& owner, std::function<void()> lost);
    ~FillOverlay();
    FillOverlay(const FillOverlay&) = delete;
    FillOverlay& operator=(const FillOverlay&) = delete;

    // Shows a fill over area (in the owner's coordinates) rising from its bottom edge, none of
    // it yet. False when it cannot: then the owner paints the fill itself.
    bool Start(const QRect& area);
    // The fill now stands height pixels high.
    void Rise(int height);
    // From now on the fill rises by itself, each height shown at its moment by the window
    // system, with no call of the owner's: an interval of duration milliseconds, elapsed of
    // it passed (as FillHeight counts). True when it does: the owner then calls Rise no more,
    // and the height it paints by is the clock's. False where the window system cannot time
    // it: the owner goes on calling Rise. Called once the fill shows its first row.
    bool RiseByItself(std::chrono::nanoseconds elapsed, int duration);
    bool RisingByItself() const { return m_byItself; }
    // No fill any more; the key shows as it paints itself.
    void Stop();
    bool Running() const { return m_running; }
    // While true the owner is painted for the overlay's picture: it draws the fill full.
    bool TakingPicture() const { return m_takingPicture; }
    // The owner was painted over the fill's area (other than for the picture): what it shows
    // may have changed, and the picture is taken again. area: where the fill lies now, which
    // a move or a resize changes, and height: how high it stands there.
    void OwnerPainted(const QRect& area, int height);

  private:
    bool TakePicture();
    void Place();
    // Hands the window system the heights still to come, from the one due now. False when
    // it cannot take them.
    bool SendHeights();
    void Lose();
    void Release();
    FillWindow* Window();

    FrontEnd& m_toolkit;
    QWidget& m_owner;
    std::function<void()> m_lost;
    QPointer<FillWindow> m_window;
    QRect m_area;      // in the owner's coordinates
    QRect m_shown;     // the part of the area the window covers, in the keyboard's
    int m_height = 0;  // of the fill, in pixels
    bool m_running = false;
    bool m_takingPicture = false;
    bool m_pictureStale = true;
    bool m_byItself = false;
    std::chrono::steady_clock::time_point m_began;  // of the interval rising by itself
    int m_duration = 0;
    QTimer m_retake;  // takes the picture again once the owner's repaint is done
};

}  // namespace quovel::qt
