#include "platform/dwell.h"

namespace quovel {

DwellChange DwellMachine::Stop() {
    DwellChange change;
    change.Stopped = m_running;
    m_running = {};
    return change;
}

DwellChange DwellMachine::SetInterval(int milliseconds) {
    m_interval = milliseconds > 0 ? milliseconds : 0;
    m_spent = {};
    // A new interval applies from the next rest; a running dwell under the old one stops.
    return Stop();
}

DwellChange DwellMachine::PointerAt(DwellTarget target, bool onEdge, int x, int y) {
    if (m_heldStill) {
        if (x == m_stillX && y == m_stillY) return {};
        m_heldStill = false;
    }
    if (m_interval == 0 || target.Empty() || onEdge) {
        m_spent = {};
        return Stop();
    }
    if (target == m_running || target == m_spent) return {};
    DwellChange change = Stop();
    m_spent = {};
    m_running = target;
    change.Started = target;
    change.Dwell = ++m_dwell;
    change.Milliseconds = m_interval;
    return change;
}

DwellChange DwellMachine::WindowOpened(int x, int y) {
    m_heldStill = true;
    m_stillX = x;
    m_stillY = y;
    if (m_running.Empty()) return {};
    m_spent = m_running;
    return Stop();
}

DwellChange DwellMachine::Expired(std::uint64_t dwell) {
    if (dwell != m_dwell || m_running.Empty()) return {};
    DwellChange change;
    change.Chosen = m_running;
    m_spent = m_running;
    m_running = {};
    return change;
}

}  // namespace quovel
