#include "platform/qt/planned_steps.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/qt/caption_box.h"
#include "platform/qt/form_window.h"
#include "platform/qt/front_end.h"
#include "platform/qt/timer_bindings.h"
#include "platform/qt/twips.h"

namespace quovel::qt {
namespace {

constexpr std::uint64_t kBase = 1;

PixelPicture PixelsOf(const QImage& image) {
    return {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
            image.height(), static_cast<int>(image.bytesPerLine() / 4)};
}

}  // namespace

PlannedSteps::PlannedSteps(FrontEnd& frontEnd, TimedHighlight& highlights)
    : m_frontEnd(frontEnd), m_highlights(highlights) {
    m_replan.setSingleShot(true);
    m_settle.setSingleShot(true);
    m_replan.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_replan, &QTimer::timeout, this, [this] {
        if (m_running) return Wake();
        // The loop never rested before the next tick was due: the timer takes it after all.
        if (!m_pending) return;
        m_pending = false;
        Resume(0);
    });
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                         [this] { Start(); });
}

PlannedSteps::~PlannedSteps() {
    if (m_running && qApp) qApp->removeEventFilter(this);
    if (m_keptFor != 0) m_highlights.Forget(m_keptFor);
}

bool PlannedSteps::Take(FormWindow& window, PlannedHighlight plan) {
    if (m_running || plan.Places.empty() || !plan.Highlight || !plan.Timer || !plan.CatchUp ||
        plan.IntervalMs <= 0)
        return false;
    auto* box = dynamic_cast<CaptionBox*>(window.WidgetOf(*plan.Highlight));
    TimerBinding* timer = window.BindingOf(*plan.Timer);
    // Only a box the window system shows is missing from Qt's picture of the keyboard.
    if (!box || !box->ShownThrough() || !timer || !window.windowHandle()) return false;
    if (plan.Places.size() > static_cast<std::size_t>(TimedHighlight::kMostSteps))
        plan.Places.resize(static_cast<std::size_t>(TimedHighlight::kMostSteps));
    if (!timer->Hold()) return false;
    m_window = &window;
    m_box = box;
    m_plan = std::move(plan);
    m_tick = Clock::now();
    m_pending = true;
    m_settled = false;
    m_replan.start(m_plan.IntervalMs);
    return true;
}

void PlannedSteps::Forget(FormWindow& window) {
    if (m_window != &window) return;
    if (m_running) {
        qApp->removeEventFilter(this);
        m_replan.stop();
        m_running = false;
    }
    m_pending = false;
    if (m_keptFor != 0) m_highlights.Forget(m_keptFor);
    m_keptFor = 0;
    m_kept.clear();
    m_window = nullptr;
    m_box = nullptr;
}

std::uint64_t PlannedSteps::KeptPicture(CaptionBox& box, const QString& caption, QSize size) {
    const auto key = std::make_tuple(size.width(), size.height(), caption);
    if (const auto found = m_kept.find(key); found != m_kept.end()) return found->second;
    const QImage image = box.PictureAt(caption, size).convertToFormat(QImage::Format_RGB32);
    const std::uint64_t kept = ++m_lastKey;
    if (!m_highlights.Keep(m_keptFor, kept, PixelsOf(image))) return 0;
    m_kept.emplace(key, kept);
    return kept;
}

void PlannedSteps::Start() {
    if (!m_pending || m_frontEnd.InHandler()) return;
    if (!m_settled) {
        // What the tick's own drawing makes the window system send back (the keys a moved
        // highlight uncovered, to be painted again) is taken in first: it would wake the
        // program at once. One turn of the loop later it has been.
        m_settled = true;
        QGuiApplication::sync();
        m_settle.start(0);
        return;
    }
    m_pending = false;
    m_replan.stop();
    FormWindow* window = m_window;
    CaptionBox* box = m_box;
    const auto interval = std::chrono::milliseconds(m_plan.IntervalMs);
    const auto shownFailed = [this] { Resume(0); };
    // A handler that ran since the plan was made and restarted or stopped the timer has made
    // it stale.
    TimerBinding* timer = window && m_plan.Timer ? window->BindingOf(*m_plan.Timer) : nullptr;
    if (!timer || !timer->Held()) return;
    if (!box || m_frontEnd.Ended() || m_frontEnd.BoxOpen() || !box->ShownThrough() ||
        !window->windowHandle() || !box->isVisible())
        return shownFailed();
    const auto id = static_cast<std::uint64_t>(window->windowHandle()->winId());
    if (id != m_keptFor || box->PicturesLook() != m_keptLook) {
        if (m_keptFor != 0) m_highlights.Forget(m_keptFor);
        m_kept.clear();
        m_keptFor = id;
        m_keptLook = box->PicturesLook();
    }
    // The keyboard as Qt draws it, without the box, which the window system shows.
    const QImage base = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!m_highlights.Keep(id, kBase, PixelsOf(base))) return shownFailed();

    const double twipsPerPixel = m_frontEnd.TwipsPerPixel();
    const qreal ratio = box->devicePixelRatioF();
    const QPoint offset = box->parentWidget()->mapTo(window, QPoint(0, 0));
    const auto stepAt = [&](const QRect& rect, const QString& caption) {
        const QSize size(rect.width(), rect.height());
        return HighlightStep{KeptPicture(*box, caption, size),
                             static_cast<int>(std::lround((rect.x() + offset.x()) * ratio)),
                             static_cast<int>(std::lround((rect.y() + offset.y()) * ratio))};
    };
    const HighlightStep now = stepAt(box->geometry(), box->Caption());
    if (now.Picture == 0) return shownFailed();
    std::vector<HighlightStep> steps;
    steps.reserve(m_plan.Places.size());
    for (const HighlightPlace& place : m_plan.Places) {
        const PixelRect rect =
            ToPixelRect(place.Left, place.Top, place.Width, place.Height, twipsPerPixel);
        if (rect.Width <= 0 || rect.Height <= 0) break;
        const HighlightStep step = stepAt(QRect(rect.X, rect.Y, rect.Width, rect.Height),
                                          QString::fromStdString(place.Caption));
        if (step.Picture == 0) break;
        steps.push_back(step);
    }
    if (steps.empty()) return shownFailed();
    m_plan.Places.resize(steps.size());
    if (!m_highlights.Run(id, kBase, now, steps, m_tick + interval, interval)) return shownFailed();
    m_running = true;
    qApp->installEventFilter(this);
    // Wakes half a step before the last one planned, to catch up and plan the next ones.
    const auto last = m_tick + interval * static_cast<int>(steps.size()) - interval / 2;
    const auto untilLast =
        std::chrono::duration_cast<std::chrono::milliseconds>(last - Clock::now()).count();
    m_replan.start(static_cast<int>(std::max<long long>(untilLast, 0)));
}

bool PlannedSteps::eventFilter(QObject* watched, QEvent*) {
    // The turn of the loop that let the window system's answers in is no wake.
    if (watched == &m_settle) return false;
    Wake();
    return false;
}

void PlannedSteps::Wake() {
    if (!m_running) return;
    m_running = false;
    qApp->removeEventFilter(this);
    m_replan.stop();
    m_highlights.End(m_keptFor);
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - m_tick).count();
    const int planned = static_cast<int>(m_plan.Places.size());
    const int shown =
        elapsed > 0
            ? static_cast<int>(std::min<double>(std::floor(elapsed / m_plan.IntervalMs), planned))
            : 0;
    const std::function<void(int)> catchUp = m_plan.CatchUp;
    if (shown > 0) m_frontEnd.Dispatch([&] { catchUp(shown); });
    Resume(shown);
}

void PlannedSteps::Resume(int shown) {
    FormWindow* window = m_window;
    TimerBinding* timer = window && m_plan.Timer ? window->BindingOf(*m_plan.Timer) : nullptr;
    if (!timer) return;
    const auto next = m_tick + std::chrono::milliseconds(m_plan.IntervalMs) * (shown + 1);
    const auto until =
        std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    timer->ResumeIn(static_cast<int>(std::clamp<long long>(until, 0, m_plan.IntervalMs)));
}

}  // namespace quovel::qt
