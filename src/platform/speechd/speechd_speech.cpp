#include "platform/speechd/speechd_speech.h"

#include <dlfcn.h>
#include <libspeechd.h>

#include <string>

#include "platform/run_time_library.h"

namespace quovel {
namespace {

// The client library's soname: the one the -dev package's header belongs to.
constexpr const char* kLibrary = "libspeechd.so.2";
constexpr const char* kClientName = "quovel";

}  // namespace

struct SpeechDispatcher::Library {
    void* Handle = nullptr;
    decltype(&spd_open) Open = nullptr;
    decltype(&spd_say) SayText = nullptr;
    decltype(&spd_cancel) Cancel = nullptr;
    decltype(&spd_close) Close = nullptr;
    SPDConnection* Connection = nullptr;

    ~Library() {
        if (Connection && Close) Close(Connection);
        if (Handle) dlclose(Handle);
    }
};

SpeechDispatcher::SpeechDispatcher() = default;
SpeechDispatcher::~SpeechDispatcher() = default;

Result<> SpeechDispatcher::Connect() {
    m_tried = true;
    auto library = std::make_unique<Library>();
    library->Handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library->Handle) {
        m_failure =
            Failure{"speech-dispatcher's library (" + std::string(kLibrary) + ") is not installed"};
        return m_failure;
    }
    void* handle = library->Handle;
    if (!TakeFunction(handle, "spd_open", library->Open) ||
        !TakeFunction(handle, "spd_say", library->SayText) ||
        !TakeFunction(handle, "spd_cancel", library->Cancel) ||
        !TakeFunction(handle, "spd_close", library->Close)) {
        m_failure = Failure{"speech-dispatcher's library lacks what Quovel uses"};
        return m_failure;
    }
    library->Connection = library->Open(kClientName, "highlight", nullptr, SPD_MODE_SINGLE);
    if (!library->Connection) {
        m_failure = Failure{"speech-dispatcher could not be reached"};
        return m_failure;
    }
    m_library = std::move(library);
    return {};
}

Result<> SpeechDispatcher::Say(std::string_view text) {
    if (!m_library) {
        if (m_tried) return m_failure;
        if (Result<> connected = Connect(); !connected) return connected;
    }
    const std::string said(text);
    // The newest highlight is the one that matters: what is still being said of the one
    // before stops.
    (void)m_library->Cancel(m_library->Connection);
    if (m_library->SayText(m_library->Connection, SPD_TEXT, said.c_str()) < 0)
        return Failure{"speech-dispatcher refused the text"};
    return {};
}

}  // namespace quovel
