#pragma once

// Errors are results: a fallible operation returns ErrorOr<T> (or ErrorOr<void>)
// and the caller decides. No exception crosses a procedure of the kit.

#include <string>
#include <utility>
#include <variant>

namespace platform {

struct Error {
    int code = 0;            // errno, a library's code, or one of the kit's own numbers
    std::string message;     // for the IT person and the tests; Greek texts are the caller's

    static Error from_errno(int errno_value, std::string what);
};

template<typename T>
class [[nodiscard]] ErrorOr {
public:
    ErrorOr(T value) : m_value(std::move(value)) { }
    ErrorOr(Error error) : m_value(std::move(error)) { }

    bool is_error() const { return std::holds_alternative<Error>(m_value); }
    explicit operator bool() const { return !is_error(); }

    T& value() { return std::get<T>(m_value); }
    T const& value() const { return std::get<T>(m_value); }
    T release_value() { return std::move(std::get<T>(m_value)); }
    Error const& error() const { return std::get<Error>(m_value); }
    Error release_error() { return std::move(std::get<Error>(m_value)); }

    T value_or(T fallback) const { return is_error() ? std::move(fallback) : value(); }

private:
    std::variant<T, Error> m_value;
};

template<>
class [[nodiscard]] ErrorOr<void> {
public:
    ErrorOr() = default;
    ErrorOr(Error error) : m_error(std::move(error)), m_failed(true) { }

    bool is_error() const { return m_failed; }
    explicit operator bool() const { return !m_failed; }
    Error const& error() const { return m_error; }
    Error release_error() { return std::move(m_error); }
    void release_value() { }

private:
    Error m_error;
    bool m_failed = false;
};

}

// Passes a failure up to the caller: auto x = TRY(make_thing());
#define TRY(expression)                                          \
    ({                                                           \
        auto _try_result = (expression);                         \
        if (_try_result.is_error())                              \
            return _try_result.release_error();                  \
        _try_result.release_value();                             \
    })
