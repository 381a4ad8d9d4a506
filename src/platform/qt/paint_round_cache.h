#pragma once
// Qt's pixmap cache, where the style keeps the pictures of key bevels it has drawn, trims
// itself on a timer that starts 30 s after a picture is put into it: a keyboard at rest
// would wake for it after every burst of paints. So, whenever the program is about to wait
// for events after painting and none of the timers that paint again soon (a rising fill,
// the scanning step, the dwell) runs, the cache is emptied, which stops that timer. While
// something moves, the pictures stay and each step paints from them.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace quovel::qt {

class PaintRoundCache final : public QObject {
  public:
    PaintRoundCache();
    ~PaintRoundCache() override;
    PaintRoundCache(const PaintRoundCache&) = delete;
    PaintRoundCache& operator=(const PaintRoundCache&) = delete;

    // A timer whose ticks paint: while it runs the cache is kept.
    void Watch(QTimer& timer);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void AboutToWait();

    std::vector<QPointer<QTimer>> m_timers;
    bool m_painted = false;
};

}  // namespace quovel::qt
