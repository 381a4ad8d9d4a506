#pragma once
// What the Qt tests wait with: the event loop turned until what they look for has happened.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace quovel::qt {

// Processes events until the condition holds or a generous deadline passes; false then.
inline bool WaitFor(const std::function<bool()>& condition, int deadlineMilliseconds = 5000) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > deadlineMilliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace quovel::qt
