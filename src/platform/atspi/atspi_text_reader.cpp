#include "platform/atspi/atspi_text_reader.h"

#include <atspi/atspi.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/run_time_library.h"

namespace quovel {
namespace {

// The library's soname, loaded by the engine's thread the first time it reads rather than
// linked: with the object system it brings in, it made every start longer, prediction on
// or off.
constexpr const char* kLibrary = "libatspi.so.0";

// What the reader calls, the object system's functions among them (the library's own
// dependencies).
struct AtspiLibrary {
    decltype(&atspi_init) Init = nullptr;
    decltype(&atspi_exit) Exit = nullptr;
    decltype(&atspi_set_timeout) SetTimeout = nullptr;
    decltype(&atspi_get_desktop) GetDesktop = nullptr;
    decltype(&atspi_accessible_get_child_count) GetChildCount = nullptr;
    decltype(&atspi_accessible_get_child_at_index) GetChildAtIndex = nullptr;
    decltype(&atspi_accessible_get_process_id) GetProcessId = nullptr;
    decltype(&atspi_accessible_clear_cache) ClearCache = nullptr;
    decltype(&atspi_accessible_get_state_set) GetStateSet = nullptr;
    decltype(&atspi_accessible_get_role) GetRole = nullptr;
    decltype(&atspi_accessible_get_collection_iface) GetCollection = nullptr;
    decltype(&atspi_accessible_get_text_iface) GetText = nullptr;
    decltype(&atspi_state_set_new) NewStateSet = nullptr;
    decltype(&atspi_state_set_add) AddState = nullptr;
    decltype(&atspi_state_set_contains) ContainsState = nullptr;
    decltype(&atspi_match_rule_new) NewMatchRule = nullptr;
    decltype(&atspi_collection_get_matches) GetMatches = nullptr;
    decltype(&atspi_text_get_caret_offset) GetCaretOffset = nullptr;
    decltype(&atspi_text_get_text) GetTextRange = nullptr;
    decltype(&g_object_ref) Ref = nullptr;
    decltype(&g_object_unref) Unref = nullptr;
    decltype(&g_error_free) FreeError = nullptr;
    decltype(&g_array_free) FreeArray = nullptr;
    decltype(&g_free) Free = nullptr;
};

// Loaded once and never unloaded (the object system cannot be); null, said once on the
// standard error, when it is not there: the suggestions then follow the keys typed only.
const AtspiLibrary* Library() {
    static const AtspiLibrary* const loaded = []() -> const AtspiLibrary* {
        void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        static AtspiLibrary library;
        const bool complete =
            handle && TakeFunction(handle, "atspi_init", library.Init) &&
            TakeFunction(handle, "atspi_exit", library.Exit) &&
            TakeFunction(handle, "atspi_set_timeout", library.SetTimeout) &&
            TakeFunction(handle, "atspi_get_desktop", library.GetDesktop) &&
            TakeFunction(handle, "atspi_accessible_get_child_count", library.GetChildCount) &&
            TakeFunction(handle, "atspi_accessible_get_child_at_index", library.GetChildAtIndex) &&
            TakeFunction(handle, "atspi_accessible_get_process_id", library.GetProcessId) &&
            TakeFunction(handle, "atspi_accessible_clear_cache", library.ClearCache) &&
            TakeFunction(handle, "atspi_accessible_get_state_set", library.GetStateSet) &&
            TakeFunction(handle, "atspi_accessible_get_role", library.GetRole) &&
            TakeFunction(handle, "atspi_accessible_get_collection_iface", library.GetCollection) &&
            TakeFunction(handle, "atspi_accessible_get_text_iface", library.GetText) &&
            TakeFunction(handle, "atspi_state_set_new", library.NewStateSet) &&
            TakeFunction(handle, "atspi_state_set_add", library.AddState) &&
            TakeFunction(handle, "atspi_state_set_contains", library.ContainsState) &&
            TakeFunction(handle, "atspi_match_rule_new", library.NewMatchRule) &&
            TakeFunction(handle, "atspi_collection_get_matches", library.GetMatches) &&
            TakeFunction(handle, "atspi_text_get_caret_offset", library.GetCaretOffset) &&
            TakeFunction(handle, "atspi_text_get_text", library.GetTextRange) &&
            TakeFunction(handle, "g_object_ref", library.Ref) &&
            TakeFunction(handle, "g_object_unref", library.Unref) &&
            TakeFunction(handle, "g_error_free", library.FreeError) &&
            TakeFunction(handle, "g_array_free", library.FreeArray) &&
            TakeFunction(handle, "g_free", library.Free);
        if (complete) return &library;
        std::fprintf(stderr,
                     "quovel: the accessibility library (%s) is %s: the suggestions follow "
                     "the keys typed only\n",
                     kLibrary, handle ? "not the one Quovel was built for" : "not installed");
        return nullptr;
    }();
    return loaded;
}

// At most this many characters before the caret are read.
constexpr int kCharactersBefore = 400;
// Milliseconds an application has to answer one call.
constexpr int kCallTimeout = 100;

// Holds a GObject reference for one scope.
template <class T>
class Held {
  public:
    Held(const AtspiLibrary& library, T* object) : m_library(library), m_object(object) {}
    ~Held() {
        if (m_object) m_library.Unref(m_object);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

  private:
    const AtspiLibrary& m_library;
    T* m_object;
};

bool HasState(const AtspiLibrary& a, AtspiAccessible* object, AtspiStateType state) {
    Held<AtspiStateSet> states(a, a.GetStateSet(object));
    return states && a.ContainsState(states.get(), state);
}

// The focused object inside the frame.
AtspiAccessible* FocusedIn(const AtspiLibrary& a, AtspiAccessible* frame) {
    if (HasState(a, frame, ATSPI_STATE_FOCUSED)) return static_cast<AtspiAccessible*>(a.Ref(frame));
    Held<AtspiCollection> collection(a, a.GetCollection(frame));
    if (!collection) return nullptr;
    Held<AtspiStateSet> focused(a, a.NewStateSet(nullptr));
    a.AddState(focused.get(), ATSPI_STATE_FOCUSED);
    Held<AtspiMatchRule> rule(
        a, a.NewMatchRule(focused.get(), ATSPI_Collection_MATCH_ALL, nullptr,
                          ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE,
                          nullptr, ATSPI_Collection_MATCH_NONE, FALSE));
    GError* error = nullptr;
    GArray* matches = a.GetMatches(collection.get(), rule.get(),
                                   ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, &error);
    if (error) a.FreeError(error);
    if (!matches) return nullptr;
    AtspiAccessible* found = nullptr;
    for (guint i = 0; i < matches->len; ++i) {
        AtspiAccessible* match = g_array_index(matches, AtspiAccessible*, i);
        if (!found)
            found = match;
        else
            a.Unref(match);
    }
    a.FreeArray(matches, TRUE);
    return found;
}

// The active frame of an application other than this one.
AtspiAccessible* ActiveFrame(const AtspiLibrary& a) {
    Held<AtspiAccessible> desktop(a, a.GetDesktop(0));
    if (!desktop) return nullptr;
    GError* error = nullptr;
    const gint applications = a.GetChildCount(desktop.get(), &error);
    if (error) {
        a.FreeError(error);
        return nullptr;
    }
    const guint self = static_cast<guint>(::getpid());
    for (gint i = 0; i < applications; ++i) {
        Held<AtspiAccessible> application(a, a.GetChildAtIndex(desktop.get(), i, nullptr));
        if (!application) continue;
        if (a.GetProcessId(application.get(), nullptr) == self) continue;
        // No main loop runs on this thread to hear of changes: what is cached is stale.
        a.ClearCache(application.get());
        const gint frames = a.GetChildCount(application.get(), nullptr);
        for (gint f = 0; f < frames; ++f) {
            AtspiAccessible* frame = a.GetChildAtIndex(application.get(), f, nullptr);
            if (!frame) continue;
            if (HasState(a, frame, ATSPI_STATE_ACTIVE)) return frame;
            a.Unref(frame);
        }
    }
    return nullptr;
}

}  // namespace

AtspiTextReader::AtspiTextReader() = default;

AtspiTextReader::~AtspiTextReader() {
    if (m_started) Library()->Exit();
}

std::optional<TargetText> AtspiTextReader::ReadFocusedText() {
    const AtspiLibrary* library = Library();
    if (!library) return std::nullopt;
    const AtspiLibrary& a = *library;
    if (!m_started) {
        a.Init();
        a.SetTimeout(kCallTimeout, kCallTimeout);
        m_started = true;
    }
    Held<AtspiAccessible> frame(a, ActiveFrame(a));
    if (!frame) return std::nullopt;
    Held<AtspiAccessible> focused(a, FocusedIn(a, frame.get()));
    if (!focused) return std::nullopt;
    if (a.GetRole(focused.get(), nullptr) == ATSPI_ROLE_PASSWORD_TEXT) return TargetText{"", true};
    Held<AtspiText> text(a, a.GetText(focused.get()));
    if (!text) return std::nullopt;
    GError* error = nullptr;
    const gint caret = a.GetCaretOffset(text.get(), &error);
    if (error || caret < 0) {
        if (error) a.FreeError(error);
        return std::nullopt;
    }
    const gint start = caret > kCharactersBefore ? caret - kCharactersBefore : 0;
    gchar* before = a.GetTextRange(text.get(), start, caret, &error);
    if (error) {
        a.FreeError(error);
        a.Free(before);
        return std::nullopt;
    }
    TargetText read{before ? before : "", false};
    a.Free(before);
    return read;
}

}  // namespace quovel
