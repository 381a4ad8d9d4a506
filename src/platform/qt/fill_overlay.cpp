#include "platform/qt/fill_overlay.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/qt/front_end.h"
#include "platform/qt/progress_fill.h"
#include "platform/window_backgrounds.h"

namespace quovel::qt {
namespace {

// The one picture a fill window keeps: each fill's picture replaces the one before.
constexpr std::uint64_t kPictureKey = 1;

// The part of area (in widget's coordinates) that shows within its window, in the window's
// coordinates: a key is clipped to each widget it lies in.
QRect ShownInWindow(const QWidget& widget, const QRect& area) {
    const QWidget* window = widget.window();
    QRect shown = area.intersected(widget.rect()).translated(widget.mapTo(window, QPoint()));
    for (const QWidget* outer = widget.parentWidget(); outer && !shown.isEmpty();
         outer = outer->isWindow() ? nullptr : outer->parentWidget())
        shown &= QRect(outer->mapTo(window, QPoint()), outer->size());
    return shown;
}

// The window system paints the window by itself: each row the fill uncovers would otherwise
// wake the program to hear of it, twice (Qt's reader thread, then its event loop), for a
// paint there is no need of.
void HearNoExposures(QWindow& window) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, id), nullptr);
    if (!attributes) return;
    const std::uint32_t events = attributes->your_event_mask & ~XCB_EVENT_MASK_EXPOSURE;
    std::free(attributes);
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &events);
}

// Sends what Qt holds for the window system now, where it holds it back until later.
void FlushToolkit() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection()) xcb_flush(x11->connection());
}

}  // namespace

FillWindow::FillWindow(QWindow& keyboard, WindowBackgrounds& backgrounds)
    : QWindow(&keyboard), m_backgrounds(backgrounds) {
    setObjectName(kFillWindowName);
    // The key beneath keeps the pointer: an X window with an empty input shape.
    setFlags(Qt::Widget | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
}

FillWindow::~FillWindow() {
    Forget();
}

bool FillWindow::event(QEvent* event) {
    // The picture goes with the native window, also when the keyboard's window is made
    // again and takes this one along.
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        Forget();
    return QWindow::event(event);
}

void FillWindow::Forget() {
    if (m_kept != 0) m_backgrounds.Forget(m_kept);
    m_kept = 0;
}

bool FillWindow::ShowPart(const QRect& part) {
    if (part.isEmpty() && !m_showing) return true;
    if (!m_backgrounds.ShowPart(static_cast<std::uint64_t>(winId()), part.x(), part.y(),
                                part.width(), part.height()))
        return false;
    m_showing = !part.isEmpty();
    return true;
}

bool FillWindow::ShowParts(const std::vector<TimedPart>& parts) {
    if (!m_backgrounds.ShowParts(static_cast<std::uint64_t>(winId()), parts)) return false;
    m_showing = true;
    return true;
}

bool FillWindow::SetPicture(const QImage& picture) {
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    PixelPicture shown;
    shown.Pixels = reinterpret_cast<const std::uint32_t*>(pixels.constBits());
    shown.Width = pixels.width();
    shown.Height = pixels.height();
    shown.RowPixels = static_cast<int>(pixels.bytesPerLine() / 4);
    const auto id = static_cast<std::uint64_t>(winId());
    if (!m_backgrounds.Show(id, kPictureKey, shown)) return false;
    m_kept = id;
    return true;
}

FillOverlay::FillOverlay(FrontEnd& toolkit, QWidget& owner, std::function<void()> lost)
    : m_toolkit(toolkit), m_owner(owner), m_lost(std::move(lost)) {
    m_retake.setSingleShot(true);
    QObject::connect(&m_retake, &QTimer::timeout, [this] {
        if (!m_running || !m_pictureStale) return;
        const QRect shown = m_shown;
        const int rows = m_area.height();
        if (!TakePicture()) return;
        if (!m_byItself) {
            Place();
        } else if (m_shown != shown || m_area.height() != rows) {
            // Moved or resized: the heights to come, and where, are not those handed over.
            if (!SendHeights()) Lose();
        }
        // Otherwise the window system goes on, over the new picture.
    });
}

FillOverlay::~FillOverlay() {
    Release();
}

bool FillOverlay::Start(const QRect& area) {
    Stop();
    if (!m_toolkit.Backgrounds() || !m_owner.isVisible() || area.isEmpty()) return false;
    FillWindow* window = Window();
    if (!window) return false;
    if (FillOverlay* before = window->Owner(); before && before != this) {
        // One fill at a time shows by the window; the one before paints its own again.
        before->Lose();
    }
    window->SetOwner(this);
    m_window = window;
    m_area = area;
    m_height = 0;
    m_running = true;
    // Taken at the first row: by then the key's repaint for the pointer's arrival is done.
    m_pictureStale = true;
    Place();
    return true;
}

void FillOverlay::Rise(int height) {
    if (!m_running || m_byItself) return;
    m_height = height;
    if (!m_window) {
        // The keyboard's window went away, and the overlay's with it.
        Lose();
        return;
    }
    if (m_pictureStale && m_height > 0 && !TakePicture()) return;
    Place();
}

bool FillOverlay::RiseByItself(std::chrono::nanoseconds elapsed, int duration) {
    if (!m_running || !m_window || m_pictureStale || duration <= 0) return false;
    m_began = std::chrono::steady_clock::now() - elapsed;
    m_duration = duration;
    m_byItself = SendHeights();
    return m_byItself;
}

bool FillOverlay::SendHeights() {
    if (!m_window) return false;
    using namespace std::chrono;
    const steady_clock::time_point now = steady_clock::now();
    const auto elapsed = duration_cast<milliseconds>(now - m_began).count();
    const int rows = m_area.height();
    m_height = FillHeight(rows, elapsed, m_duration);
    std::vector<TimedPart> parts;
    const auto part = [&](steady_clock::duration after, int height) {
        const QRect reached(m_area.left(), m_area.bottom() + 1 - height, m_area.width(), height);
        const QRect shown =
            height > 0 ? ShownInWindow(m_owner, reached).intersected(m_shown) : QRect();
        const QRect in = shown.isEmpty() ? QRect() : shown.translated(-m_shown.topLeft());
        parts.push_back({after, in.x(), in.y(), in.width(), in.height()});
    };
    part(steady_clock::duration::zero(), m_height);
    for (std::int64_t at = NextFillChange(rows, elapsed, m_duration); at >= 0;
         at = NextFillChange(rows, at, m_duration))
        part(m_began + milliseconds(at) - now, FillHeight(rows, at, m_duration));
    return m_window->ShowParts(parts);
}

void FillOverlay::Stop() {
    m_retake.stop();
    if (!m_running) return;
    m_running = false;
    Release();
}

void FillOverlay::OwnerPainted(const QRect& area, int height) {
    if (!m_running || m_takingPicture) return;
    m_area = area;
    m_height = height;
    m_pictureStale = true;
    if (m_window && m_window->Showing()) m_retake.start(0);
}

// The keyboard as it shows over the fill's area, with the fill full: the owner draws it so
// while the picture is taken, and every widget that lies over the area draws itself on top.
bool FillOverlay::TakePicture() {
    m_pictureStale = false;
    QWidget* keyboard = m_owner.window();
    const QRect shown = ShownInWindow(m_owner, m_area);
    if (shown.isEmpty()) {
        m_shown = shown;
        return true;  // nothing of the key shows: Place hides the window
    }
    m_takingPicture = true;
    const QPixmap picture = keyboard->grab(shown);
    m_takingPicture = false;
    // Moved before its new background shows, so that it never shows at the old place.
    if (m_shown != shown) {
        if (!m_window->ShowPart(QRect())) {
            Lose();
            return false;
        }
        m_shown = shown;
        m_window->setGeometry(m_shown);
        FlushToolkit();
    }
    if (!m_window->SetPicture(picture.toImage())) {
        Lose();
        return false;
    }
    return true;
}

// Shows the rows the fill has reached, and nothing else.
void FillOverlay::Place() {
    if (!m_window) return;
    const QRect rows(m_area.left(), m_area.bottom() + 1 - m_height, m_area.width(), m_height);
    const QRect shown = m_height > 0 ? ShownInWindow(m_owner, rows).intersected(m_shown) : QRect();
    if (!m_window->ShowPart(shown.isEmpty() ? QRect() : shown.translated(-m_shown.topLeft())))
        Lose();
}

void FillOverlay::Lose() {
    const bool wasRunning = m_running;
    m_running = false;
    m_byItself = false;
    Release();
    if (wasRunning && m_lost) m_lost();
}

void FillOverlay::Release() {
    m_retake.stop();
    m_byItself = false;
    if (m_window && m_window->Owner() == this) {
        (void)m_window->ShowPart(QRect());
        m_window->SetOwner(nullptr);
    }
    m_window.clear();
}

FillWindow* FillOverlay::Window() {
    QWindow* keyboard = m_owner.window()->windowHandle();
    if (!keyboard) return nullptr;
    if (auto* window =
            keyboard->findChild<FillWindow*>(kFillWindowName, Qt::FindDirectChildrenOnly))
        return window;
    auto* window = new FillWindow(*keyboard, *m_toolkit.Backgrounds());
    HearNoExposures(*window);
    // The window exists on the server before the window system, on a connection of its own,
    // is told of it.
    QGuiApplication::sync();
    // Shown for good, as nothing: from here on its shape alone, set on the window system's
    // own connection at once, decides what of it shows. Qt's own requests to show or hide
    // it would wait in Qt's queue until something else of Qt's goes out.
    if (!window->ShowPart(QRect())) {
        delete window;
        return nullptr;
    }
    window->show();
    // Below any other window laid over the keyboard: the fill is part of the key.
    window->lower();
    FlushToolkit();
    return window;
}

}  // namespace quovel::qt
