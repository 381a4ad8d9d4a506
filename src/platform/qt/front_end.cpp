#include "platform/qt/front_end.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <cstdio>

#include "platform/qt/twips.h"

namespace quovel::qt {
namespace {

// Until a window manager has framed one of our windows, a frame of this size is assumed.
const QMargins kGuessedFrameMargins(2, 24, 2, 4);

}  // namespace

Renderer::~Renderer() {
    m_toolkit.Forget(*this);
}

void Renderer::ModelChanged() {
    m_toolkit.Queue(*this);
}

FrontEnd::FrontEnd(WindowEvents* events, WindowBackgrounds* backgrounds)
    : m_events(events), m_backgrounds(backgrounds), m_knownMargins(kGuessedFrameMargins) {}

QMessageBox* FrontEnd::OpenBox() const {
    for (auto box = m_openBoxes.rbegin(); box != m_openBoxes.rend(); ++box)
        if (*box) return box->data();
    return nullptr;
}

void FrontEnd::Queue(Renderer& renderer) {
    if (renderer.m_queued) return;
    renderer.m_queued = true;
    m_pending.push_back(&renderer);
}

void FrontEnd::Unqueue(Renderer& renderer) {
    if (!renderer.m_queued) return;
    renderer.m_queued = false;
    std::erase(m_pending, &renderer);
}

void FrontEnd::Forget(Renderer& renderer) {
    Unqueue(renderer);
    // A renderer may destroy others of the same round (an array drawn in one widget drops
    // the binders of its elements): those are skipped.
    if (m_rendering)
        std::replace(m_round.begin(), m_round.end(), &renderer, static_cast<Renderer*>(nullptr));
}

void FrontEnd::RenderPending() {
    if (m_rendering || m_ended) return;
    m_rendering = true;
    // Rendering reads the model only, but a widget may report back (a list's selection);
    // such reports queue again and are rendered in the next round.
    while (!m_pending.empty()) {
        m_round.swap(m_pending);
        for (Renderer* renderer : m_round) renderer->m_queued = false;
        for (std::size_t i = 0; i < m_round.size(); ++i) {
            Renderer* renderer = m_round[i];
            if (!renderer) continue;
            renderer->Render();
        }
        m_round.clear();
    }
    m_rendering = false;
}

void FrontEnd::HandlerFailed() {
    // Nothing of what the handler worked on is named: it may be what the user typed.
    std::fputs("quovel: an event handler failed; the keyboard carries on\n", stderr);
}

double FrontEnd::TwipsPerPixel() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return qt::TwipsPerPixel(screen ? screen->logicalDotsPerInch() : 96.0);
}

}  // namespace quovel::qt
