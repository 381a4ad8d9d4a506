#include "platform/qt/paint_round_cache.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPixmapCache>
#include <algorithm>

namespace quovel::qt {

PaintRoundCache::PaintRoundCache() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { AboutToWait(); });
}

PaintRoundCache::~PaintRoundCache() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void PaintRoundCache::Watch(QTimer& timer) {
    std::erase_if(m_timers, [](const QPointer<QTimer>& watched) { return watched.isNull(); });
    m_timers.emplace_back(&timer);
}

bool PaintRoundCache::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) m_painted = true;
    return QObject::eventFilter(watched, event);
}

void PaintRoundCache::AboutToWait() {
    if (!m_painted) return;
    const bool moving =
        std::any_of(m_timers.begin(), m_timers.end(),
                    [](const QPointer<QTimer>& timer) { return timer && timer->isActive(); });
    if (moving) return;
    m_painted = false;
    QPixmapCache::clear();
}

}  // namespace quovel::qt
