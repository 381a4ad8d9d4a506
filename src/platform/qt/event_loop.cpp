#include "platform/qt/event_loop.h"

#include <QSocketNotifier>

namespace quovel::qt {

namespace {

class ReadableWatch final : public EventLoop::Watch {
  public:
    ReadableWatch(std::intptr_t handle, std::function<void()> ready)
        : m_notifier(static_cast<qintptr>(handle), QSocketNotifier::Read),
          m_ready(std::move(ready)) {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] {
            // A copy runs: the receiver may end the watch while it runs.
            const std::function<void()> ready = m_ready;
            ready();
        });
    }

  private:
    QSocketNotifier m_notifier;
    std::function<void()> m_ready;
};

class Loop final : public EventLoop {
  public:
    std::unique_ptr<Watch> WhenReadable(std::intptr_t handle,
                                        std::function<void()> ready) override {
        return std::make_unique<ReadableWatch>(handle, std::move(ready));
    }
};

}  // namespace

EventLoop& QtEventLoop() {
    static Loop loop;
    return loop;
}

}  // namespace quovel::qt
