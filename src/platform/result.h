#pragma once
// The one shape of everything that can fail: a value, or a Failure saying why in words
// for the user. Callers test it like a pointer and read the value or the failure:
//
//     Result<std::string> bytes = files.Read(path, kLimit);
//     if (!bytes) return Failure{"cannot read " + path + ": " + bytes.Error().Reason};
//     Use(*bytes);
//
// Result<> (void) is an operation with nothing to hand back but success.

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace quovel {

struct Failure {
    // In words for the user ("Permission denied", "unknown key name {FOO}").
    std::string Reason;
    // Where in the input the failure lies (a byte offset), for failures of parsing; 0
    // otherwise.
    std::size_t Position = 0;
    bool operator==(const Failure&) const = default;
};

template <typename T = void>
class [[nodiscard]] Result {
  public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    explicit operator bool() const { return m_state.index() == 0; }
    bool Ok() const { return m_state.index() == 0; }

    T& Value() & { return std::get<0>(m_state); }
    const T& Value() const& { return std::get<0>(m_state); }
    T&& Value() && { return std::get<0>(std::move(m_state)); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    const Failure& Error() const { return std::get<1>(m_state); }

  private:
    std::variant<T, Failure> m_state;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)), m_ok(false) {}

    explicit operator bool() const { return m_ok; }
    bool Ok() const { return m_ok; }
    const Failure& Error() const { return m_failure; }

  private:
    Failure m_failure;
    bool m_ok = true;
};

}  // namespace quovel
