#include "platform/atspi/atspi_text_reader.h"

#include <atspi/atspi.h>
#include <unistd.h>

#include <string>

namespace quovel {
namespace {

// At most this many characters before the caret are read.
constexpr int kCharactersBefore = 400;
// Milliseconds an application has to answer one call.
constexpr int kCallTimeout = 100;

// Holds a GObject reference for one scope.
template <class T>
class Held {
  public:
    explicit Held(T* object) : m_object(object) {}
    ~Held() {
        if (m_object) g_object_unref(m_object);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

  private:
    T* m_object;
};

bool HasState(AtspiAccessible* object, AtspiStateType state) {
    Held<AtspiStateSet> states(atspi_accessible_get_state_set(object));
    return states && atspi_state_set_contains(states.get(), state);
}

// The focused object inside the frame.
AtspiAccessible* FocusedIn(AtspiAccessible* frame) {
    if (HasState(frame, ATSPI_STATE_FOCUSED))
        return static_cast<AtspiAccessible*>(g_object_ref(frame));
    Held<AtspiCollection> collection(atspi_accessible_get_collection_iface(frame));
    if (!collection) return nullptr;
    Held<AtspiStateSet> focused(atspi_state_set_new(nullptr));
    atspi_state_set_add(focused.get(), ATSPI_STATE_FOCUSED);
    Held<AtspiMatchRule> rule(atspi_match_rule_new(
        focused.get(), ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_NONE, nullptr,
        ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE, FALSE));
    GError* error = nullptr;
    GArray* matches = atspi_collection_get_matches(
        collection.get(), rule.get(), ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, &error);
    if (error) g_error_free(error);
    if (!matches) return nullptr;
    AtspiAccessible* found = nullptr;
    for (guint i = 0; i < matches->len; ++i) {
        AtspiAccessible* match = g_array_index(matches, AtspiAccessible*, i);
        if (!found)
            found = match;
        else
            g_object_unref(match);
    }
    g_array_free(matches, TRUE);
    return found;
}

// The active frame of an application other than this one.
AtspiAccessible* ActiveFrame() {
    Held<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop) return nullptr;
    GError* error = nullptr;
    const gint applications = atspi_accessible_get_child_count(desktop.get(), &error);
    if (error) {
        g_error_free(error);
        return nullptr;
    }
    const guint self = static_cast<guint>(::getpid());
    for (gint a = 0; a < applications; ++a) {
        Held<AtspiAccessible> application(
            atspi_accessible_get_child_at_index(desktop.get(), a, nullptr));
        if (!application) continue;
        if (atspi_accessible_get_process_id(application.get(), nullptr) == self) continue;
        // No main loop runs on this thread to hear of changes: what is cached is stale.
        atspi_accessible_clear_cache(application.get());
        const gint frames = atspi_accessible_get_child_count(application.get(), nullptr);
        for (gint f = 0; f < frames; ++f) {
            AtspiAccessible* frame =
                atspi_accessible_get_child_at_index(application.get(), f, nullptr);
            if (!frame) continue;
            if (HasState(frame, ATSPI_STATE_ACTIVE)) return frame;
            g_object_unref(frame);
        }
    }
    return nullptr;
}

}  // namespace

AtspiTextReader::AtspiTextReader() = default;

AtspiTextReader::~AtspiTextReader() {
    if (m_started) atspi_exit();
}

std::optional<TargetText> AtspiTextReader::ReadFocusedText() {
    if (!m_started) {
        atspi_init();
        atspi_set_timeout(kCallTimeout, kCallTimeout);
        m_started = true;
    }
    Held<AtspiAccessible> frame(ActiveFrame());
    if (!frame) return std::nullopt;
    Held<AtspiAccessible> focused(FocusedIn(frame.get()));
    if (!focused) return std::nullopt;
    if (atspi_accessible_get_role(focused.get(), nullptr) == ATSPI_ROLE_PASSWORD_TEXT)
        return TargetText{"", true};
    Held<AtspiText> text(atspi_accessible_get_text_iface(focused.get()));
    if (!text) return std::nullopt;
    GError* error = nullptr;
    const gint caret = atspi_text_get_caret_offset(text.get(), &error);
    if (error || caret < 0) {
        if (error) g_error_free(error);
        return std::nullopt;
    }
    const gint start = caret > kCharactersBefore ? caret - kCharactersBefore : 0;
    gchar* before = atspi_text_get_text(text.get(), start, caret, &error);
    if (error) {
        g_error_free(error);
        g_free(before);
        return std::nullopt;
    }
    TargetText read{before ? before : "", false};
    g_free(before);
    return read;
}

}  // namespace quovel
